/*
 * Supplies the inputs of a round trip for one machine: firmware with a background that can be
 * blanked, a set of games fitted to the machine's record family, and the menu options it supports,
 * both as a struct and as command-line arguments. The catalog entry decides each choice.
 * RoundTripGames and SupportedOptions use that entry unchecked, so Machine must be in the catalog.
 */
#include "support/RoundTrip.h"

#include "machines/Catalog.h"
#include "machines/OptionSites.h"
#include "platform/Paths.h"

// The run-length background No Background blanks, from the machine's option sites.
std::optional<uint32_t> BackgroundOf(uint32_t Machine) {
    const TMachine* Found = FindMachine(Machine);
    if (!Found || !Found->OptionSites)
        return std::nullopt;
    // The first run-length site counts; sites of other kinds are passed over, and a machine
    // without one gives no value.
    for (const TSite& Site : Found->OptionSites->NoBackground)
        if (Site.Kind == TSiteKind::RunLength)
            return Site.Offset;
    return std::nullopt;
}

void WriteRoundTripFirmware(uint32_t Machine, const std::filesystem::path& Folder) {
    TSyntheticFirmware Firmware(Machine);
    // The block must be placed before WriteTo, which writes the chunks as they are at that moment.
    if (auto Background = BackgroundOf(Machine))
        Firmware.SetRle(*Background);
    Firmware.WriteTo(Folder);
}

bool LaunchMachine(uint32_t Machine) {
    const TMachine* Found = FindMachine(Machine);
    return Found && Found->Records == TRecordFamily::Launch;
}

// The fields follow TNesSpec: BETA 2 for a Launch machine has 128 KiB each of PRG and CHR, mapper
// 4, Vertical off, a plain iNES header and seed 2. Two games share the title ALPHA, but their
// sizes and seeds differ, so they can be told apart by content.
std::vector<TRoundTripGame> RoundTripGames(uint32_t Machine) {
    if (LaunchMachine(Machine))
        return {{"ALPHA", {0x8000, 0x2000, 0, true, false, 1}},
                {"BETA 2", {0x20000, 0x20000, 4, false, false, 2}},
                {"ALPHA", {0x4000, 0x2000, 0, false, false, 3}},
                {"G", {0x40000, 0x20000, 4, true, false, 4}}};
    if (FindMachine(Machine)->Records == TRecordFamily::NineByte)
        return {{"ALPHA", {0x8000, 0x2000, 0, true, false, 1}},
                {"BETA 2", {0x20000, 0x10000, 4, false, false, 2}},
                {"ALPHA", {0x4000, 0x4000, 4, false, false, 3}}};
    return {{"ALPHA", {0x8000, 0x2000, 0, true, false, 1}},
            {"BETA 2", {0x20000, 0x20000, 4, false, false, 2}},
            {"ALPHA", {0x4000, 0, 1, true, false, 3}},
            {"DELTA", {0x10000, 0, 2, false, false, 4}},
            {"E", {0x8000, 0x8000, 3, false, false, 5}}};
}

std::vector<std::string> WriteRoundTripGames(uint32_t Machine,
                                             const std::filesystem::path& Folder) {
    std::vector<std::string> Files;
    int i = 0;
    for (const TRoundTripGame& Game : RoundTripGames(Machine)) {
        // A numbered folder for each game keeps the two ALPHA.nes files apart, as 1/ALPHA.nes and
        // 3/ALPHA.nes. The returned paths keep the order of RoundTripGames.
        auto Sub = Folder / std::to_string(++i);
        std::filesystem::create_directories(Sub);
        Files.push_back(
            Utf8FromPath(WriteNesFile(Sub, std::string(Game.Name) + ".nes", Game.Spec)));
    }
    return Files;
}

TMenuOptions SupportedOptions(uint32_t Machine) {
    uint32_t Flags = FindMachine(Machine)->SupportFlags;
    TMenuOptions Options;
    // -1 stands for a list value the machine does not support.
    Options.ListX = (Flags & SupportListX) ? 3 : -1;
    Options.ListY = (Flags & SupportListY) ? 5 : -1;
    Options.ListW = (Flags & SupportListW) ? 26 : -1;
    Options.ListH = (Flags & SupportListH) ? 9 : -1;
    Options.NoMusic = Flags & SupportNoMusic;
    Options.NoBackground = Flags & SupportNoBackground;
    Options.NoNumbers = Flags & SupportNoGameNumbers;
    Options.NoTitle = Flags & SupportNoTitle;
    return Options;
}

std::vector<std::string> OptionArguments(const TMenuOptions& Options) {
    // The four list values are passed even when they are -1, while a switch appears only when its
    // option is on. With ListX alone supported the arguments begin --list-x 3 --list-y -1.
    std::vector<std::string> Args = {
        "--list-x", std::to_string(Options.ListX), "--list-y", std::to_string(Options.ListY),
        "--list-w", std::to_string(Options.ListW), "--list-h", std::to_string(Options.ListH)};
    if (Options.NoMusic)
        Args.push_back("--no-music");
    if (Options.NoBackground)
        Args.push_back("--no-background");
    if (Options.NoNumbers)
        Args.push_back("--no-numbers");
    if (Options.NoTitle)
        Args.push_back("--no-title");
    return Args;
}
