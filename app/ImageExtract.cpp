#include "app/ImageExtract.h"

#include "base/Error.h"
#include "platform/Files.h"
#include "app/GameList.h"
#include "builder/MenuName.h"
#include "builder/MenuOptions.h"
#include "builder/Placement.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/BuildLimits.h"
#include "machines/Profiles.h"
#include "machines/Catalog.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <set>
#include <string_view>

namespace {

// Characters a file name keeps from a menu name: those of the machines'
// name sets that every file system takes. Everything else becomes "_",
// which no name set holds, so fitting drops it again.
bool FileNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" !#$%&'()-.@").find(c) != std::string_view::npos;
}

// Windows opens a device for these names, whatever extension follows.
bool DeviceName(std::string Stem) {
    Stem = Stem.substr(0, Stem.find('.'));
    while (!Stem.empty() && Stem.back() == ' ')
        Stem.pop_back();
    for (char& c : Stem)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (Stem == "CON" || Stem == "PRN" || Stem == "AUX" || Stem == "NUL")
        return true;
    return Stem.size() == 4 && (Stem.starts_with("COM") || Stem.starts_with("LPT")) &&
           Stem[3] >= '0' && Stem[3] <= '9';
}

// Longer than any menu line, short enough for every file system.
constexpr size_t MaxStem = 120;

std::string SafeStem(const std::string& Name) {
    std::string Stem;
    for (char c : Name.substr(0, MaxStem))
        Stem += FileNameChar(c) ? c : '_';
    auto Edge = [](char c) { return c == ' ' || c == '.'; };
    if (Stem.empty() || Edge(Stem.front()) || DeviceName(Stem))
        Stem.insert(Stem.begin(), '_');
    if (Edge(Stem.back()))
        Stem += '_';
    return Stem;
}

// A name as a list line may carry it: no line break or other control
// character from a crafted image may start a line of its own.
std::string ListName(std::string Name) {
    for (char& c : Name)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return Name;
}

std::string Upper(std::string Text) {
    for (char& c : Text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return Text;
}

// The games a list of the image names, in menu order: the order a rebuild
// registers them in.
std::vector<const TImageGame*> ListedGames(const TImageContents& Contents) {
    std::vector<const TImageGame*> Games;
    for (const TImageGame& Game : Contents.Games)
        if (Game.Visible)
            Games.push_back(&Game);
    std::stable_sort(Games.begin(), Games.end(), [](const TImageGame* a, const TImageGame* b) {
        return a->Number < b->Number;
    });
    return Games;
}

// Whether the builder, placing blocks of the image's sizes in the order a
// rebuild registers them, puts every block where the image holds it.
bool PlacementGives(const TImageContents& Contents, bool SameHalf) {
    const TBuildLimits* Limits = FindBuildLimits(Contents.Machine);
    if (!Limits)
        return false;
    std::vector<const TImageGame*> Games = ListedGames(Contents);
    for (const TImageGame& Game : Contents.Games)
        if (!Game.Visible)
            Games.push_back(&Game);
    std::vector<TPlanGame> Blocks;
    for (const TImageGame* Game : Games)
        Blocks.push_back({Game->PrgSize, Game->ChrSize});
    TWriteWindows Windows = {Limits->Windows[0], Limits->Windows[1], Limits->Windows[2]};
    TPlacementPlan Plan =
        PlanPlacement(Windows, Blocks, SameHalf ? SharedLineHalf(Contents.Machine) : 0);
    if (!Plan.Refusals.empty())
        return false; // these blocks do not fit this way: not how the image was built
    for (size_t i = 0; i < Games.size(); ++i)
        if ((Games[i]->PrgSize && Plan.PrgAddr[i] != Games[i]->PrgAddr) ||
            (Games[i]->ChrSize && Plan.ChrAddr[i] != Games[i]->ChrAddr))
            return false;
    return true;
}

} // namespace

bool PlacedInHalves(const TImageContents& Contents) {
    return SharedLineHalf(Contents.Machine) != 0 && !PlacementGives(Contents, false) &&
           PlacementGives(Contents, true);
}

TMenuOptions MenuOptionsOf(const TImageOptions& Image) {
    TMenuOptions Options;
    Options.ListX = Image.ListX.value_or(-1);
    Options.ListY = Image.ListY.value_or(-1);
    Options.ListW = Image.ListW.value_or(-1);
    Options.ListH = Image.ListH.value_or(-1);
    Options.NoMusic = Image.NoMusic.value_or(false);
    Options.NoBackground = Image.NoBackground.value_or(false);
    Options.NoNumbers = Image.NoNumbers.value_or(false);
    Options.NoTitle = Image.NoTitle.value_or(false);
    return Options;
}

std::vector<uint8_t> GameFile(const TImageGame& Game, std::span<const uint8_t> Rom) {
    TImageView View(Rom);
    std::vector<uint8_t> File(16, 0);
    const uint8_t Header[8] = {'N',
                               'E',
                               'S',
                               0x1A,
                               uint8_t(Game.PrgSize / 0x4000),
                               uint8_t(Game.ChrSize / 0x2000),
                               uint8_t(((Game.Mapper & 0x0F) << 4) | (Game.Mirroring ? 1 : 0)),
                               uint8_t(Game.Mapper & 0xF0)};
    std::copy(std::begin(Header), std::end(Header), File.begin());
    auto Prg = View.Bytes(Game.PrgAddr, Game.PrgSize, "PRG data");
    auto Chr = View.Bytes(Game.ChrAddr, Game.ChrSize, "CHR data");
    File.insert(File.end(), Prg.begin(), Prg.end());
    File.insert(File.end(), Chr.begin(), Chr.end());
    return File;
}

std::vector<TExtractedGame> PlanExtraction(const TImageContents& Contents,
                                           const std::filesystem::path& Folder) {
    std::vector<const TImageGame*> Games = ListedGames(Contents);
    std::string NameChars = BuildMachine(Contents.Machine).NameChars;
    std::set<std::string> Taken = {Upper(ExtractListName)};
    std::vector<TExtractedGame> Plan;
    for (const TImageGame* Game : Games) {
        std::string Stem = SafeStem(Game->Name);
        while (!Taken.insert(Upper(Stem + ".nes")).second)
            Stem += '_';
        std::filesystem::path File =
            std::filesystem::absolute(Folder) / PathFromUtf8(Stem + ".nes");
        // The list names its games beside itself, so the folder can move.
        std::string Path = Stem + ".nes";
        bool Named = MakeMenuName(BaseName(Path), NameChars, INT_MAX) != Game->Name;
        Plan.push_back({Game, File, GameListLine(Path, Named, ListName(Game->Name))});
    }
    return Plan;
}

namespace {

void WriteExtraction(const TImageContents& Contents, std::span<const uint8_t> Image,
                     const std::vector<TExtractedGame>& Plan, const std::filesystem::path& ListFile,
                     const std::function<void(const std::vector<TExtractedGame>&)>& BeforeCommit) {
    std::span<const uint8_t> Rom = RomBytes(Contents, Image);
    std::vector<std::string> Lines;
    // A link in the folder is replaced, never written through: it could
    // lead out of the folder, or two links to one file would lose a game.
    TPendingFiles Files(TLinkTarget::Replace);
    TMenuOptions Options = MenuOptionsOf(Contents.Options);
    // A title of the user's own on our open menu goes with the options, as
    // the menu shows it (a crafted image's control bytes never end the line).
    if (auto Title = ReadOpenMenuTitle(Contents.Machine, Rom); Title && *Title != "ROMLOOM")
        Options.Title = OpenMenuTitle(*Title, BuildMachine(Contents.Machine).NameChars).Text;
    Options.SameHalf = PlacedInHalves(Contents);
    if (OptionsLine(Options) != OptionsLinePrefix)
        Lines.push_back(OptionsLine(Options));
    for (const TExtractedGame& Entry : Plan) {
        Files.Add(Entry.File, GameFile(*Entry.Game, Rom));
        Lines.push_back(Entry.ListLine);
    }
    Files.Add(ListFile, FormatGameList(Lines));
    Files.Flush();
    if (BeforeCommit)
        BeforeCommit(Plan);
    Files.Commit();
}

} // namespace

std::vector<std::filesystem::path> FilesExtractionReplaces(const TImageContents& Contents,
                                                           const std::filesystem::path& Folder) {
    std::vector<std::filesystem::path> Targets;
    for (const TExtractedGame& Entry : PlanExtraction(Contents, Folder))
        Targets.push_back(Entry.File);
    Targets.push_back(std::filesystem::absolute(Folder) / ExtractListName);
    std::vector<std::filesystem::path> There;
    std::error_code Error;
    for (const auto& Target : Targets)
        if (std::filesystem::exists(std::filesystem::symlink_status(Target, Error)))
            There.push_back(Target);
    return There;
}

std::vector<TExtractedGame>
ExtractGames(const TImageContents& Contents, std::span<const uint8_t> Image,
             const std::filesystem::path& Folder, const std::filesystem::path& InputFile,
             bool Replace,
             const std::function<void(const std::vector<TExtractedGame>&)>& BeforeCommit) {
    std::error_code Error;
    if (std::filesystem::exists(Folder, Error) && !std::filesystem::is_directory(Folder, Error))
        Fail("cannot create folder \"%s\". It is a file", Quoted(Utf8FromPath(Folder)).c_str());
    std::vector<TExtractedGame> Plan = PlanExtraction(Contents, Folder);
    std::vector<std::filesystem::path> Targets;
    for (const TExtractedGame& Entry : Plan)
        Targets.push_back(Entry.File);
    Targets.push_back(std::filesystem::absolute(Folder) / ExtractListName);
    for (const auto& Target : Targets) {
        if (!InputFile.empty() && std::filesystem::equivalent(Target, InputFile, Error))
            Fail("cannot create file \"%s\". It is the image being read",
                 Quoted(Utf8FromPath(Target)).c_str());
        if (!Replace && std::filesystem::exists(std::filesystem::symlink_status(Target, Error)))
            Fail("cannot create file \"%s\". A file of that name is there already; --force "
                 "replaces it",
                 Quoted(Utf8FromPath(Target)).c_str());
    }
    bool Created = !std::filesystem::exists(std::filesystem::symlink_status(Folder, Error));
    std::filesystem::create_directories(Folder, Error);
    if (Error)
        Fail("cannot create folder \"%s\". %s", Quoted(Utf8FromPath(Folder)).c_str(),
             Error.message().c_str());
    try {
        WriteExtraction(Contents, Image, Plan, Targets.back(), BeforeCommit);
    } catch (...) {
        // A folder this run created goes again, if nothing else came into it.
        if (Created)
            std::filesystem::remove(Folder, Error);
        throw;
    }
    return Plan;
}
