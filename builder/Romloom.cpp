#include "builder/Romloom.h"

#include "base/Error.h"
#include "builder/NesGame.h"
#include "builder/MenuTitle.h"
#include "platform/Paths.h"

#include <algorithm>

namespace {
uint32_t DecimalDigits(uint32_t Number) {
    uint32_t Digits = 1;
    for (; Number >= 10; Number /= 10)
        ++Digits;
    return Digits;
}
} // namespace

TRomloom::TRomloom() = default;

TRomloom::TRomloom(TBuildMachine Machine) : TRomloom() {
    FInput.Machine = std::move(Machine);
}

void TRomloom::Log(const std::string& Text) {
    if (FOnLog)
        FOnLog(*this, Text);
}

void TRomloom::AddGame(const std::filesystem::path& FileName, const std::string& Name) {
    uint32_t Index = GameCount();
    if (Index >= GetMaxGameCount()) {
        TRomloomError Error("maximum game count reached");
        Error.SetGame(Index);
        throw Error;
    }
    FInputFiles.push_back(FileName);
    ForGame(Index, [&] {
        TNesGame Game;
        Game.LoadHeaderFromFile(FileName);
        RegisterGame(std::move(Game), Name, Index, true);
    });
    FInput.Games.back().FileName = Utf8FromPath(FileName);
}

void TRomloom::RegisterGame(TNesGame Game, const std::string& Name, uint32_t Number, bool Visible) {
    // Clear, AddGame and Make never go past the largest machine's count;
    // refuse rather than grow without bound if a caller gets that wrong.
    if (GameCount() >= MaxTableSize)
        throw TRomloomError("maximum game count reached");
    // A header may announce up to 96 MiB; a short file fails here, not when
    // placement reads it.
    if (!Game.HoldsAnnouncedData())
        throw TRomloomError(Game.ShortDataMessage());
    TGameInfo Info;
    Info.Number = Number;
    Info.Name = Name;
    Info.PrgSize = Game.PrgSize();
    Info.ChrSize = Game.ChrSize();
    Info.Mirroring = Game.Mirroring() != 0;
    Info.FourScreen = Game.FourScreen();
    Info.ResetAddr = Game.ResetAddr();
    Info.Mapper = static_cast<uint8_t>(Game.Mapper() & 0xFF);
    Info.FileMapper = Game.Mapper();
    Info.Visible = Visible;
    Info.Source = Game.TakeSource();
    FInput.Games.push_back(std::move(Info));
}

void TRomloom::AddResourceGame(const std::vector<uint8_t>& Stream, const std::string& Name,
                               uint32_t Number, bool Visible, uint32_t PrgSize, uint32_t ChrSize,
                               uint8_t Mirroring, uint16_t Mapper) {
    TNesGame Game;
    Game.LoadFromStream(Stream, PrgSize, ChrSize, Mirroring, Mapper);
    RegisterGame(std::move(Game), Name, Number, Visible);
}

void TRomloom::ReadGameData() {
    for (uint32_t i = 0; i < GameCount(); ++i) {
        const TGameInfo& Game = FInput.Games[i];
        ForGame(i, [&] {
            std::span<uint8_t> Prg, Chr;
            if (Game.PrgSize)
                Prg = {At(Game.PrgAddr, Game.PrgSize, "game data"), Game.PrgSize};
            if (Game.ChrSize)
                Chr = {At(Game.ChrAddr, Game.ChrSize, "game data"), Game.ChrSize};
            Game.Source.ReadData(Prg, Chr);
        });
    }
}

void TRomloom::Make(std::vector<uint8_t>& Stream, bool NesHeader) {
    if (!FInput.Machine.Profile) {
        if (FInput.Machine.Number == NoMachine)
            throw TRomloomError("no machine selected");
        Fail("machine %u is not one of the supported machines", FInput.Machine.Number);
    }
    FHeaderSize = NesHeader ? 16 : 0;
    FStream.clear();
    FOpenMenuChunk.clear();
    FFirmwareFolderChunk.clear();
    // Every chunk of this build comes from one firmware set, never two imports.
    std::unique_ptr<TChunkReading> Reading = ChunkSource().HoldForReading();
    try {
        FInput.Machine.Profile(*this);
        WriteMenuTitle();
        if (FStream.size() != uint64_t{FHeaderSize} + FInput.Machine.RomSize)
            Fail("the image of %s came out %zu bytes long", FInput.Machine.DisplayName, FStream.size());
        ComputeSpaceUsed();
    } catch (...) {
        std::vector<uint8_t>().swap(FStream);
        throw;
    }
    if (Stream.empty())
        Stream.swap(FStream);
    else
        Stream.insert(Stream.end(), FStream.begin(), FStream.end());
    std::vector<uint8_t>().swap(FStream);
}

// The user's title goes into our open menu's title block, ended by $FF.
void TRomloom::WriteMenuTitle() {
    FTitleWritten = false;
    const std::optional<uint32_t>& Block = FInput.Machine.TitleBlock;
    if (FInput.Options.Title.empty() || !UsedOpenMenu() || !Block)
        return;
    FTitleWritten = true;
    // What No Title wrote over the block (the HKB-502 zeroes the text) stays.
    if (TitleHidden(FInput.Options, FInput.Machine))
        return;
    std::string Text = OpenMenuTitle(FInput.Options.Title, FInput.Machine.NameChars).Text;
    PutBytes(*Block + 2, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
    PutByte(*Block + 2 + uint32_t(Text.size()), 0xFF);
}

void TRomloom::ComputeSpaceUsed() {
    auto Room = [](uint32_t Write, uint32_t Max) {
        return Max > Write ? double(Max - Write) : 0.0;
    };
    double Total = double(FStream.size() - FHeaderSize);
    double Free = Room(FWriteAddr1, FMaxWriteAddr1) + Room(FWriteAddr2, FMaxWriteAddr2) +
                  Room(FWriteAddr3, FMaxWriteAddr3);
    FRomSpaceUsed = (Total - Free) / Total * 100.0;
}

uint32_t TRomloom::GetMaxGameCount() const {
    return FInput.Machine.MaxGames;
}

uint32_t TRomloom::GetSupportFlags() const {
    return FInput.Machine.SupportFlags;
}

std::string TRomloom::GetGameNameChars() const {
    return FInput.Machine.NameChars;
}

uint32_t TRomloom::GetGameNameMaxLen(uint32_t GameNumber) const {
    const TBuildMachine& Machine = FInput.Machine;
    uint32_t Digits = std::max(DecimalDigits(GameNumber), Machine.MinDigits);
    int32_t ListW = (Machine.SupportFlags & SupportListW) ? FInput.Options.ListW : -1;
    int32_t Width = ListW >= 0 ? std::min<int32_t>(ListW, 30) : int32_t(Machine.DefaultWidth);
    if (FInput.Options.NoNumbers)
        return uint32_t(Width);
    return uint32_t(std::max<int32_t>(Width - int32_t(Digits) - 1, 0));
}
