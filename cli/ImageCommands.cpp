// romloom-cli inspect and extract: what an image holds, and its games as files.
#include "app/ImageExtract.h"
#include "base/Error.h"
#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/MachineArg.h"
#include "cli/Output.h"
#include "cli/Streams.h"
#include "machines/Catalog.h"
#include "app/ExtractCheck.h"
#include "machines/ImageReader.h"
#include "machines/OpenMenu.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <span>

namespace {

using nlohmann::json;

// A name as the terminal may show it: bytes outside printable ASCII as "?".
std::string Printable(const std::string& Name) {
    std::string Text = Name;
    for (char& c : Text)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return Text;
}

json OptionsJson(const TImageOptions& Options) {
    // Starts as an object so that an image without known options gives {} and not null.
    json Result = json::object();
    // Tests whether the optional holds a value, not the value itself: a 0 or false is written, and
    // a key is left out only when the option is unset.
    auto Put = [&](const char* Key, const auto& Value) {
        if (Value)
            Result[Key] = *Value;
    };
    Put("list_x", Options.ListX);
    Put("list_y", Options.ListY);
    Put("list_w", Options.ListW);
    Put("list_h", Options.ListH);
    Put("no_music", Options.NoMusic);
    Put("no_background", Options.NoBackground);
    Put("no_numbers", Options.NoNumbers);
    Put("no_title", Options.NoTitle);
    return Result;
}

json GamesJson(const TImageContents& Contents) {
    json Games = json::array();
    for (const TImageGame& Game : Contents.Games) {
        // Mode and mapper start as null, so each entry has the same keys whether or not its record
        // tells them. "number" is the value as held, one less than the slot that the text output
        // prints.
        json Entry = {{"index", Game.Index},      {"number", Game.Number},
                      {"name", Game.Name},        {"prg_size", Game.PrgSize},
                      {"chr_size", Game.ChrSize}, {"prg_addr", Game.PrgAddr},
                      {"chr_addr", Game.ChrAddr}, {"mode", nullptr},
                      {"mapper", nullptr},        {"mirroring", Game.Mirroring ? "V" : "H"},
                      {"visible", Game.Visible}};
        // Only what the record holds: most hold a mode that several mappers share.
        if (Game.Mode)
            Entry["mode"] = ModeName(*Game.Mode);
        if (std::optional<uint8_t> Mapper = RecordedMapper(Game))
            Entry["mapper"] = *Mapper;
        Games.push_back(Entry);
    }
    return Games;
}

// Joins the options that are set: ListX 3 with NoMusic true gives "list X 3, music: off". Unset
// ones are skipped, and "none" means that not one is set.
std::string OptionsText(const TImageOptions& Options) {
    std::string Text;
    // The comma goes in front of a part, and only when text is already there, so none is left at
    // either end.
    auto Add = [&](const std::string& Part) { Text += (Text.empty() ? "" : ", ") + Part; };
    auto List = [&](const char* Name, const std::optional<int32_t>& Value) {
        if (Value)
            Add(std::string(Name) + " " + std::to_string(*Value));
    };
    List("list X", Options.ListX);
    List("list Y", Options.ListY);
    List("list W", Options.ListW);
    List("list H", Options.ListH);
    // Said as what the menu does: "music: off" for a set No Music.
    auto Switch = [&](const char* Name, const std::optional<bool>& Off) {
        if (Off)
            Add(std::string(Name) + (*Off ? ": off" : ": on"));
    };
    Switch("music", Options.NoMusic);
    Switch("background", Options.NoBackground);
    Switch("game numbers", Options.NoNumbers);
    Switch("title", Options.NoTitle);
    return Text.empty() ? "none" : Text;
}

// The title our open menu on the image shows, or nullopt for stock firmware.
std::optional<std::string> TitleOf(const TImageContents& Contents, std::span<const uint8_t> Image) {
    return ReadOpenMenuTitle(Contents.Machine, RomBytes(Contents, Image));
}

// Contents.Machine must be a number the catalogue knows, because the result of FindMachine is
// dereferenced at once.
void PrintText(const TImageContents& Contents, std::span<const uint8_t> Image) {
    const TMachineInfo& Machine = *FindMachine(Contents.Machine);
    PrintOut("Machine:      %u %s\n", Machine.Number, Machine.DisplayName);
    PrintOut("Image:        %s bytes of ROM, %s\n", Grouped(Contents.RomSize).c_str(),
             Contents.Header ? "with 16-byte header" : "no header");
    PrintOut("Games:        %u\n", Contents.GameCount);
    PrintOut("Menu options: %s\n", OptionsText(Contents.Options).c_str());
    // Stock firmware gives no title, and then the "Menu:" line is left out altogether.
    if (std::optional<std::string> Title = TitleOf(Contents, Image))
        PrintOut("Menu:         Romloom's open menu, title \"%s\"\n", Printable(*Title).c_str());
    // The widths match those of the rows below and have to change with them. An address printed as
    // 0x%07X takes nine characters, like the %-9s of its heading: 0x12000 becomes 0x0012000.
    PrintOut("%4s  %-30s %9s %9s  %-9s %-9s %-9s %6s  %s\n", "Slot", "Name", "PRG", "CHR", "PRG at",
             "CHR at", "Mode", "Mapper", "Mirroring");
    for (const TImageGame& Game : Contents.Games) {
        std::string Name = Printable(Game.Name);
        // The mark adds 11 characters to a column of 30, so a built-in name of more than 19
        // characters pushes the rest of its row to the right.
        if (!Game.Visible)
            Name += " (built in)";
        std::optional<uint8_t> Mapper = RecordedMapper(Game);
        // The strings behind these c_str() calls are temporaries that live until the end of the
        // whole call, so they may be used here but not kept in a pointer beforehand. Number counts
        // from 0 and the slot from 1.
        PrintOut("%4u  %-30s %9s %9s  0x%07X 0x%07X %-9s %6s  %s\n", Game.Number + 1, Name.c_str(),
                 Grouped(Game.PrgSize).c_str(), Grouped(Game.ChrSize).c_str(), Game.PrgAddr,
                 Game.ChrAddr, Game.Mode ? ModeName(*Game.Mode).c_str() : "-",
                 Mapper ? std::to_string(*Mapper).c_str() : "-", Game.Mirroring ? "V" : "H");
    }
}

// Prints what an image holds: its games as the menu tables list them and the
// menu options its bytes show (JSON: the field names of make's report).
void RunInspect(uint32_t Machine, const std::string& Image, bool Json) {
    // The bytes are kept beside the parsed contents because the title is read from them in a
    // second step, in both output forms.
    std::vector<uint8_t> Bytes = ReadWholeFile(PathFromUtf8(Image));
    TImageContents Contents = ReadImage(Machine, Bytes);
    if (!Json) {
        PrintText(Contents, Bytes);
        return;
    }
    json Result = {{"machine", Contents.Machine},
                   {"rom_size", Contents.RomSize},
                   {"header", Contents.Header},
                   {"game_count", Contents.GameCount},
                   {"options", OptionsJson(Contents.Options)},
                   {"games", GamesJson(Contents)}};
    // Unlike the options, the title keeps its key when there is none: it is null for stock
    // firmware.
    std::optional<std::string> Title = TitleOf(Contents, Bytes);
    Result["title"] = Title ? json(*Title) : json(nullptr);
    WriteText(stdout, JsonText(Result) + "\n");
}

// Whether the list extract wrote builds the image again: said on stdout when
// it does, warned with where they differ and what was left out when not.
void ReportRebuild(const TImageContents& Contents, const std::vector<uint8_t>& Bytes,
                   const std::filesystem::path& ListFile) {
    TRebuildCheck Check;
    try {
        // The games are already in the folder at this point, so a list that fails to build is a
        // warning and not an error of the extraction. Check then holds no result, hence the
        // return.
        Check = CheckExtraction(Contents, Bytes, ListFile);
    } catch (const TRomloomError& Error) {
        WarnLater(std::string(ExtractListName) + " does not build this image again: " +
                  Error.what());
        return;
    }
    // Reported apart from the comparison below: left-out options and a difference in bytes can
    // both be warned of in one run.
    if (!Check.LeftOut.empty()) {
        std::string Options;
        for (const std::string& Option : Check.LeftOut)
            Options += (Options.empty() ? "" : ", ") + Option;
        WarnLater(std::string(ExtractListName) + " leaves out " + Options +
                  ": the image does not hold what a build writes for the values it shows");
    }
    // FirstDiffer and Where are read only when the images differ. The offset is printed in hex, so
    // 4096 shows as 0x1000.
    if (Check.Same)
        PrintOut("%s rebuilds this image byte for byte\n", ExtractListName);
    else
        WarnLater(Format("%s does not rebuild this image byte for byte: they first differ at "
                         "0x%llX, in %s",
                         ExtractListName, static_cast<unsigned long long>(Check.FirstDiffer),
                         Check.Where.c_str()));
}

// Writes the image's games as iNES files and the list file games.txt into
// Folder; files of those names already there are replaced only with Force.
void RunExtract(uint32_t Machine, const std::string& Image, const std::string& Folder, bool Force) {
    std::filesystem::path ImagePath = PathFromUtf8(Image);
    std::vector<uint8_t> Bytes = ReadWholeFile(ImagePath);
    TImageContents Contents = ReadImage(Machine, Bytes);
    // What it writes is printed before the files are put in place: a report
    // that cannot be written leaves the folder as it was.
    auto Report = [&](const std::vector<TExtractedGame>& Extracted) {
        for (const TExtractedGame& Entry : Extracted)
            PrintOut("wrote %s\n", PrintableText(Utf8FromPath(Entry.File)).c_str());
        // Built-in programs are taken from the image's contents, since the list of extracted files
        // does not name them.
        for (const TImageGame& Game : Contents.Games)
            if (!Game.Visible)
                PrintOut("left out %s, the machine's built-in program\n",
                         Printable(Game.Name).c_str());
        // The absolute path is printed, so the line still says where the list is when Folder was
        // given relative to the working directory.
        PrintOut("wrote %s\n",
                 PrintableText(Utf8FromPath(std::filesystem::absolute(PathFromUtf8(Folder)) /
                                            ExtractListName))
                     .c_str());
        // Printed lines may still sit in the buffer; only the flush shows whether stdout took
        // them, and it has to happen while ExtractGames can still be stopped.
        if (!FlushStdout()) {
            NoteWritten("no file was extracted");
            // Thrown through ExtractGames to leave it from inside its callback; the handler below
            // catches just this type, and other errors go on to the caller.
            throw TStdoutFailed{};
        }
    };
    try {
        ExtractGames(Contents, Bytes, PathFromUtf8(Folder), ImagePath, Force, Report);
    } catch (const TStdoutFailed&) {
        // No list was put in place, so there is nothing to check, and the note was already given
        // in Report.
        return;
    }
    // Comes after ExtractGames has returned, because the check works from the list file on disk.
    // The path is formed as in Report, so the file checked is the one that was printed.
    ReportRebuild(Contents, Bytes, std::filesystem::absolute(PathFromUtf8(Folder)) /
                                       ExtractListName);
}

// Serves both commands: inspect binds Json, extract binds Folder and Force, and the fields a
// command does not bind keep their defaults.
struct TImageRequest {
    std::string Machine, Image, Folder;
    bool Json = false, Force = false;
};

// The options refer to the fields of this object, so the caller must hold the pointer until the
// command has run; both callbacks capture it for that reason.
std::shared_ptr<TImageRequest> AddImageOptions(CLI::App& Command) {
    auto Request = std::make_shared<TImageRequest>();
    Command.add_option("--machine", Request->Machine, "Machine number, prefix or name")->required();
    Command.add_option("image", Request->Image, "Image file (flat or with header)")->required();
    return Request;
}

} // namespace

// Each command gets a request of its own from AddImageOptions, so that values parsed for one
// cannot show up in the other.
void AddImageCommands(CLI::App& App, TCommands& Commands) {
    CLI::App* Inspect = App.add_subcommand("inspect", "List the games an image holds");
    auto Shown = AddImageOptions(*Inspect);
    Inspect->add_flag("--json", Shown->Json, "Print JSON");
    // The machine is resolved inside the callback, since its text is still empty while the
    // commands are being set up.
    Commands.push_back({Inspect, [Shown] {
                            RunInspect(ResolveMachine(Shown->Machine), Shown->Image, Shown->Json);
                            return 0;
                        }});
    CLI::App* Extract =
        App.add_subcommand("extract", "Write an image's games as .nes files and a list file");
    auto Written = AddImageOptions(*Extract);
    Extract->add_option("-o,--output", Written->Folder, "Folder to write the games to")->required();
    Extract->add_flag("--force", Written->Force, "Replace files of the same names in the folder");
    Commands.push_back({Extract, [Written] {
                            RunExtract(ResolveMachine(Written->Machine), Written->Image,
                                       Written->Folder, Written->Force);
                            // Returned also when the list does not rebuild the image: that outcome
                            // is given as a warning only.
                            return 0;
                        }});
}
