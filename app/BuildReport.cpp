#include "app/BuildReport.h"
#include "builder/SplitHalves.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "base/Version.h"
#include "machines/BuildLimits.h"
#include "machines/Catalog.h"

namespace {

std::string Hex(uint32_t Value) {
    return Format("%08X", Value);
}

std::string WindowCell(const std::vector<TWindowUse>& Windows, const TGameInfo& Game) {
    std::string Cell;
    if (Game.PrgSize > 0)
        Cell = std::to_string(WindowOf(Windows, Game.PrgAddr));
    if (Game.ChrSize > 0) {
        std::string Chr = std::to_string(WindowOf(Windows, Game.ChrAddr));
        if (Chr != Cell)
            Cell += Cell.empty() ? Chr : "+" + Chr;
    }
    return Cell;
}

} // namespace

uint32_t TWindowUse::LargestFit() const {
    for (uint64_t Size = uint64_t{1} << 31; Size >= 0x2000; Size >>= 1) {
        uint64_t Candidate = (uint64_t{Next} + Size - 1) / Size * Size;
        if (Candidate + Size <= End)
            return uint32_t(Size);
    }
    return 0;
}

std::vector<TWindowUse> WindowsAfterBuild(const TRomloom& Rom) {
    std::vector<TWindowUse> Windows;
    const TBuildLimits* Limits = FindBuildLimits(Rom.Input().Machine.Number);
    if (!Limits)
        return Windows;
    for (int N = 1; N <= 3; ++N) {
        const TRomloom::TWindow& Set = Limits->Windows[size_t(N - 1)];
        if (Set.End <= Set.Start)
            continue;
        Windows.push_back({N, Set.Start, Set.End, Rom.WriteWindow(N).Start});
    }
    return Windows;
}

int WindowOf(const std::vector<TWindowUse>& Windows, uint32_t Offset) {
    for (const TWindowUse& Window : Windows)
        if (Offset >= Window.Start && Offset < Window.End)
            return Window.Number;
    return 0;
}

std::string OptionsText(const TRomloom& Rom) {
    std::string Text;
    auto Add = [&](const std::string& Item) { Text += (Text.empty() ? "" : ", ") + Item; };
    const std::pair<const char*, int32_t> Lists[] = {{"list X", Rom.Input().Options.ListX},
                                                     {"list Y", Rom.Input().Options.ListY},
                                                     {"list W", Rom.Input().Options.ListW},
                                                     {"list H", Rom.Input().Options.ListH}};
    for (const auto& [Name, Value] : Lists)
        if (Value >= 0)
            Add(Format("%s %d", Name, int(Value)));
    const std::pair<const char*, bool> Flags[] = {
        {"no music", Rom.Input().Options.NoMusic},
        {"no background", Rom.Input().Options.NoBackground},
        {"no game numbers", Rom.Input().Options.NoNumbers},
        {"no title", Rom.Input().Options.NoTitle},
        {"same half", Rom.Input().Options.SameHalf}};
    for (const auto& [Name, Set] : Flags)
        if (Set)
            Add(Name);
    return Text.empty() ? "none" : Text;
}

std::vector<uint8_t> ReportFileBytes(const std::string& Text) {
    std::vector<uint8_t> Bytes;
    for (char c : Text) {
#ifdef _WIN32
        if (c == '\n')
            Bytes.push_back('\r');
#endif
        Bytes.push_back(uint8_t(c));
    }
    return Bytes;
}

std::string BuildReportText(const TRomloom& Rom, std::span<const uint8_t> Image,
                            const std::string& SameHalfOption) {
    const TMachineInfo* Machine = FindMachine(Rom.Input().Machine.Number);
    std::vector<TWindowUse> Windows = WindowsAfterBuild(Rom);
    std::string Text = Format("Romloom %s build report\n\n", RomloomVersion());
    Text += Format("Machine:        %s (%u, %s)\n", Machine ? Machine->DisplayName : "unknown",
                   Rom.Input().Machine.Number, Machine ? Machine->Prefix : "-");
    Text += "Options:        " + OptionsText(Rom) + "\n";
    Text += Format("ROM Space Used: %.2f%%\n\n", Rom.RomSpaceUsed());

    Text += Format("%4s  %-30s  %-8s  %-8s  %6s  %-6s  %-10s  %-10s  %-6s  %s\n", "#", "Name",
                   "PRG size", "CHR size", "Mapper", "Mirror", "PRG offset", "CHR offset", "Window",
                   "File");
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Game = Rom.Input().Games[i];
        std::string Number = Game.Visible ? std::to_string(i + 1) : "-";
        // Names as the terminal shows them: a control byte would break the table.
        std::string File =
            Game.FileName.empty() ? "(built-in program)" : PrintableText(Game.FileName);
        Text += Format("%4s  %-30s  %-8s  %-8s  %6d  %-6s  %-10s  %-10s  %-6s  %s\n",
                       Number.c_str(), PrintableText(Game.Name).c_str(), Hex(Game.PrgSize).c_str(),
                       Hex(Game.ChrSize).c_str(), int(Game.Mapper), Game.Mirroring ? "V" : "H",
                       Game.PrgSize ? Hex(Game.PrgAddr).c_str() : "-",
                       Game.ChrSize ? Hex(Game.ChrAddr).c_str() : "-",
                       WindowCell(Windows, Game).c_str(), File.c_str());
    }

    if (std::vector<uint32_t> Split = SplitHalfGames(Rom.Input()); !Split.empty()) {
        Text += Format("\nPRG and CHR in different %u MiB halves (the machine may show these "
                       "without graphics; %s keeps each game in one half):\n",
                       SharedLineHalf(Rom.Input().Machine.Number) >> 20, SameHalfOption.c_str());
        for (uint32_t Index : Split)
            Text += Format("%4u  %s\n", Index + 1,
                           PrintableText(SplitHalfWarning(Rom.Input(), Index)).c_str());
    }

    Text += Format("\n%-6s  %-8s  %-8s  %-8s  %-8s  %-8s  %s\n", "Window", "Start", "End", "Size",
                   "Used", "Free", "Largest that fits");
    for (const TWindowUse& Window : Windows)
        Text += Format("%-6d  %-8s  %-8s  %-8s  %-8s  %-8s  %s\n", Window.Number,
                       Hex(Window.Start).c_str(), Hex(Window.End).c_str(),
                       Hex(Window.Size()).c_str(), Hex(Window.Used()).c_str(),
                       Hex(Window.Free()).c_str(), Hex(Window.LargestFit()).c_str());

    Text += Format("\nImage size:     %s bytes%s\n", Grouped(Image.size()).c_str(),
                   Rom.HeaderSize() ? " (16-byte header included)" : "");
    Text += Format("CRC32:          %08X\n", Crc32(Image));
    Text += "SHA-256:        " + HexDigits(Sha256(Image)) + "\n";
    return Text;
}
