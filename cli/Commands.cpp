/*
 * Carries out the commands that list machines, build an image, test it in an emulator, and import
 * or report firmware. A build goes from request to TBuildInput to TBuildResult, whose builder and
 * image feed the reports. File-writing commands prepare their output as pending files and print
 * the result first, so output that cannot be shown stops them before anything is put in place.
 * With JSON requested, each prints one document to stdout instead of text.
 */
#include "cli/Commands.h"

#include "cli/FirmwareCommands.h"
#include "cli/Output.h"
#include "cli/Streams.h"

#include "app/Build.h"
#include "cli/Games.h"
#include "app/Check.h"
#include "cli/MachineArg.h"
#include "cli/Notices.h"
#include "app/BuildReport.h"
#include "base/Checksums.h"
#include "firmware/ChunkStore.h"
#include "app/Emulator.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "app/FindMame.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareInUse.h"
#include "app/GameList.h"
#include "app/ImageFile.h"
#include "app/Mame.h"
#include "builder/MenuName.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/TestPatch.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"
#include "machines/MameDrivers.h"
#include "machines/Profiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <set>

namespace {

using nlohmann::json;

// The index is the bit number in a machine's SupportFlags, so the order must follow the flag bits.
const char* OptionNames[] = {"list X",   "list Y",        "list W",          "list H",
                             "no music", "no background", "no game numbers", "no title"};

// Flags 0x11 has bits 0 and 4 set and gives "list X, no music". No known bit gives "none".
std::string SupportedOptions(uint32_t Flags) {
    std::string Text;
    // The limit equals the length of OptionNames; raise both together when a flag is added. Higher
    // bits are ignored.
    for (int Bit = 0; Bit < 8; ++Bit)
        if (Flags & (1u << Bit))
            Text += std::string(Text.empty() ? "" : ", ") + OptionNames[Bit];
    return Text.empty() ? "none" : Text;
}

// Builds the request's games, each with its menu name fitted for its 1-based
// position as the window fits it. A failure that concerns one game names it.
// The list file's options line fills in Request's options first.
TBuildResult Build(const TBuildInput& Input) {
    try {
        // Failures are caught here rather than in the callers, so that make and test word them
        // alike.
        return BuildGames(Input);
    } catch (const TRomloomError& Error) {
        // An index within Games means that the failure concerns that game; only then are the other
        // refused games named too. An error about the build as a whole skips this step.
        if (Error.Game() < Input.Games.size())
            NameOtherRefusedGames(Input, Error.Game());
        throw TRomloomError(BuildFailureText(Error, Input.Games));
    }
}

// Every file the build read: its games, its chunks and the list file.
std::vector<std::filesystem::path> InputsOf(const TBuildResult& Result,
                                            const TBuildRequest& Request) {
    // Used to refuse an output path that would overwrite a source. The list file has to be added
    // by hand, since the build result does not carry it.
    std::vector<std::filesystem::path> Inputs = Result.Inputs;
    if (!Request.GameList.empty())
        Inputs.push_back(PathFromUtf8(Request.GameList));
    return Inputs;
}

// One object per window, as it stands after the build; before a build the figures would have no
// meaning.
json WindowsJson(const TRomloom& Rom) {
    json Windows = json::array();
    for (const TWindowUse& Window : WindowsAfterBuild(Rom))
        Windows.push_back({{"number", Window.Number},
                           {"start", Window.Start},
                           {"end", Window.End},
                           {"size", Window.Size()},
                           {"used", Window.Used()},
                           {"free", Window.Free()},
                           {"largest_fit", Window.LargestFit()}});
    return Windows;
}

json GamesJson(const TRomloom& Rom) {
    json Games = json::array();
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Game = Rom.Input().Games[i];
        // nlohmann::json makes an object of a list whose elements are all pairs starting with a
        // string, so this is an object and the later update can merge more keys into it.
        json Entry = {{"index", i}, {"number", Game.Number}};
        // The key is left out for a game that has no file name, so readers must treat it as
        // optional.
        if (!Game.FileName.empty())
            Entry["file"] = Game.FileName;
        Entry.update({{"name", Game.Name},
                      {"prg_size", Game.PrgSize},
                      {"chr_size", Game.ChrSize},
                      {"prg_addr", Game.PrgAddr},
                      {"chr_addr", Game.ChrAddr},
                      {"mapper", Game.Mapper},
                      {"mirroring", Game.Mirroring ? "V" : "H"},
                      {"visible", Game.Visible}});
        Games.push_back(Entry);
    }
    return Games;
}

// The machine's MAME driver, or null when MAME has none.
json MameJson(uint32_t Machine) {
    const TMameDriver* Driver = FindMameDriver(Machine);
    // Two cases mean that there is no driver: no record for the machine, or a record whose Driver
    // is null. Both must be tested before the fields are used.
    if (!Driver || !Driver->Driver)
        return nullptr;
    json Extras = json::array();
    for (const TMameExtraFile& Extra : Driver->Extras)
        Extras.push_back(
            {{"name", Extra.Name}, {"size", Extra.Size}, {"required", Extra.Required}});
    return {{"driver", Driver->Driver},
            {"rom_file", Driver->RomFile},
            {"file_size", Driver->FileSize},
            {"status", Driver->Status},
            {"extra_files", Extras}};
}

// "bittboy (ROM file "NAME", 33554432 bytes; driver status good)", or "none".
std::string MameText(uint32_t Machine) {
    const TMameDriver* Driver = FindMameDriver(Machine);
    // The same test as in MameJson, so the text and JSON forms agree on which machines have a
    // driver.
    if (!Driver || !Driver->Driver)
        return "none";
    return Format("%s (ROM file \"%s\", %u bytes; driver status %s)", Driver->Driver,
                  Driver->RomFile, Driver->FileSize, Driver->Status);
}

// Position is the machine's place in the catalog list, reported beside its number because the two
// need not be equal.
json MachineJson(const TMachineInfo& Machine, size_t Position) {
    json Chunks = json::array();
    // Firmware chunks carry an offset; the built-in test program added below has none, so "kind"
    // tells readers which keys to expect.
    for (const TChunkSpec& Chunk : Machine.Firmware)
        Chunks.push_back({{"name", Chunk.Name},
                          {"length", Chunk.Length},
                          {"offset", Chunk.Offset},
                          {"kind", "firmware"}});
    // The test program comes with the program: no placeholder may stand for it.
    if (Machine.HasTestProgram)
        Chunks.push_back({{"name", TestChunkName(Machine.Number)},
                          {"length", TestProgramLength},
                          {"kind", "built_in"}});
    // The allowed name characters are read from a built machine description, not from the catalog
    // entry, so a builder is made just for them.
    TRomloom Rom(BuildMachine(Machine.Number));
    return {{"list_position", Position},
            {"number", Machine.Number},
            {"prefix", Machine.Prefix},
            {"name", Machine.DisplayName},
            {"max_games", Machine.MaxGames},
            {"support_flags", Machine.SupportFlags},
            {"supported_mappers", Machine.SupportedMappers},
            {"name_chars", Rom.Input().Machine.NameChars},
            {"notes", Machine.Notes},
            {"rom_size", Machine.RomSize},
            {"chunks", Chunks},
            {"mame", MameJson(Machine.Number)}};
}

// " (cannot be read: REASON)" for a folder that exists but cannot be listed.
std::string FolderState(const std::filesystem::path& Folder) {
    std::error_code Error;
    // The error_code forms are used so that a folder that is absent or locked does not throw and
    // end the whole status listing. An absent folder gets no remark.
    if (!std::filesystem::is_directory(Folder, Error))
        return "";
    std::filesystem::directory_iterator Listing(Folder, Error);
    return Error ? " (cannot be read: " + Error.message() + ")" : "";
}

json BuildJson(const TRomloom& Rom, const TBuildRequest& Request, const std::vector<uint8_t>& Image,
               bool Header) {
    // Image.size() counts the header and rom_size does not, while the checksums are taken over the
    // complete bytes. An image with a 16-byte header would thus report a rom_size 16 less than its
    // file size.
    return {{"machine", Request.Machine},
            {"rom_size", Image.size() - Rom.HeaderSize()},
            {"header", Header},
            {"rom_space_used", Rom.RomSpaceUsed()},
            {"games", GamesJson(Rom)},
            {"windows", WindowsJson(Rom)},
            {"crc32", Format("%08X", Crc32(Image))},
            {"sha256", HexDigits(Sha256(Image))}};
}

// Starts MAME on the rom folder; a MAME that does not start, or is not
// found, has no use for the folder, which goes at once.
void StartMame(const std::string& Mame, const TMameDriver& Driver,
               const std::filesystem::path& Folder) {
    try {
        StartEmulator(Mame, MameArguments(Driver, Folder));
    } catch (...) {
        // The folder is released before it is removed. Removal uses an error_code, so a failure to
        // delete cannot replace the exception being handled, and the bare throw passes the
        // original on to the caller.
        ReleaseMameRomFolder(Folder);
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
        throw;
    }
}

// Test with MAME: the flat image, as the machine holds it, in a fresh rom
// folder, and MAME started on the machine's driver.
void RunTestInMame(TBuildRequest Request, const TMameDriver& Driver) {
    // MAME gets the image without a header, so false is passed here, where the ordinary test
    // passes true.
    TBuildInput Input = BuildInputOf(Request, false);
    TBuildResult Result = Build(Input);
    const TRomloom& Rom = *Result.Builder;
    std::filesystem::path Folder = CreateMameRomFolder();
    // The warnings are collected while the folder is written and shown only after the build's own
    // notices.
    std::vector<std::string> Warnings =
        WriteMameRomFolder(Folder, Driver, Result.Image, Rom.ChunkSource());
    PrintNotices(Result.Notices, Input.Games, Request.Machine);
    for (const std::string& Warning : Warnings)
        PrintWarning(Warning);
    // Under --json the report follows a successful start, so that a failed one
    // leaves only its error object on stdout.
    if (Request.Json) {
        // StartMame throws when the start fails, so the lines that print the report are then not
        // reached.
        StartMame(Request.Emulator, Driver, Folder);
        json Json = BuildJson(Rom, Request, Result.Image, false);
        Json["mame_driver"] = Driver.Driver;
        Json["rom_folder"] = Utf8FromPath(Folder);
        std::cout << JsonText(Json) << "\n";
        return;
    }
    std::printf("ROM Space Used: %.2f%%\n", Rom.RomSpaceUsed());
    std::printf("MAME driver: %s\n", Driver.Driver);
    std::printf("ROM folder: %s\n", PrintableText(Utf8FromPath(Folder)).c_str());
    // Flushed before the start, so that these lines are out before the emulator can print anything
    // of its own.
    std::fflush(stdout);
    StartMame(Request.Emulator, Driver, Folder);
}

// The order of the tests matters: a chunk that is absent or incomplete is named as such before its
// problem text or length is looked at. A chunk of 8192 bytes where 16384 are expected, with no
// other trouble, is "wrong_length".
const char* ChunkState(const TChunkStatus& Chunk) {
    if (!Chunk.Present)
        return "missing";
    if (Chunk.Incomplete)
        return "incomplete";
    if (!Chunk.Problem.empty())
        return "unusable";
    return Chunk.Size == Chunk.Expected ? "found" : "wrong_length";
}

// Number must be in the catalog: the fallback 0 cannot be told from the position of the first
// machine.
size_t ListPosition(uint32_t Number) {
    auto List = Machines();
    for (size_t i = 0; i < List.size(); ++i)
        if (List[i].Number == Number)
            return i;
    return 0;
}

void PrintFirmwareStatusJson(const TChunkStore& Store) {
    json Folders = json::array();
    for (const auto& Folder : Store.Folders())
        Folders.push_back(Utf8FromPath(Folder));
    json List = json::array();
    for (const TMachineInfo& Machine : Machines()) {
        json Chunks = json::array();
        // Stays true only while every chunk is usable, so one bad chunk makes the whole machine
        // not ready.
        bool Ready = true;
        for (const TChunkStatus& Chunk : FirmwareStatus(Machine.Number, Store)) {
            Ready = Ready && Chunk.Usable();
            json Entry = {
                {"name", Chunk.Name}, {"length", Chunk.Expected}, {"state", ChunkState(Chunk)}};
            // Size and origin mean something only for a chunk that was found; a missing one goes
            // without both keys.
            if (Chunk.Present)
                Entry.update({{"size", Chunk.Size}, {"origin", Chunk.Origin}});
            if (!Chunk.Problem.empty())
                Entry["problem"] = Chunk.Problem;
            Chunks.push_back(Entry);
        }
        List.push_back({{"number", Machine.Number},
                        {"prefix", Machine.Prefix},
                        {"name", Machine.DisplayName},
                        {"ready", Ready},
                        {"chunks", Chunks}});
    }
    json Result = {{"folders", Folders}, {"machines", List}};
    std::cout << JsonText(Result) << "\n";
}

} // namespace

// The order of Folders is the lookup order that the status command prints, so the user's own
// folders must come before the defaults.
TChunkStore StoreWith(const std::vector<std::filesystem::path>& Firmware) {
    std::vector<std::filesystem::path> Folders = Firmware;
    for (auto& Folder : TChunkStore::DefaultFolders(ProgramFolder()))
        Folders.push_back(Folder);
    return TChunkStore(Folders, !Firmware.empty());
}

void PrintWarning(const std::string& Text) {
    // fprintf returns a negative number when it fails; the reason is noted, because it cannot be
    // printed on the stream that just failed.
    if (std::fprintf(stderr, "romloom-cli: warning: %s\n", PrintableText(Text).c_str()) < 0)
        NoteStderrFailed(errno);
}

void RunMachines(bool Json) {
    auto List = Machines();
    if (Json) {
        json All = json::array();
        // The index is passed along as list_position, so the loop must follow the catalog order.
        for (size_t i = 0; i < List.size(); ++i)
            All.push_back(MachineJson(List[i], i));
        std::cout << JsonText(All) << "\n";
        return;
    }
    // The column widths repeat those of the rows below; "Max games" is nine characters wide, which
    // is why the count is printed with %9u.
    std::printf("%2s  %-6s  %-48s  %s\n", "No", "Prefix", "Machine", "Max games");
    for (const TMachineInfo& Machine : List)
        std::printf("%2u  %-6s  %-48s  %9u\n", Machine.Number, Machine.Prefix,
                    Machine.DisplayName, Machine.MaxGames);
}

void RunInfo(uint32_t Number, bool Json) {
    // The result is used without a null test, so the caller must pass a number that is in the
    // catalog.
    const TMachineInfo& Machine = *FindMachine(Number);
    if (Json) {
        std::cout << JsonText(MachineJson(Machine, ListPosition(Number))) << "\n";
        return;
    }
    TRomloom Rom(BuildMachine(Number));
    std::printf("Machine:           %s\n", Machine.DisplayName);
    std::printf("Number / prefix:   %u / %s\n", Machine.Number, Machine.Prefix);
    std::printf("Max games:         %u\n", Machine.MaxGames);
    std::printf("Supported mappers: %s\n", Machine.SupportedMappers);
    std::printf("Name characters:   %s\n", Rom.Input().Machine.NameChars.c_str());
    std::printf("Menu options:      %s\n", SupportedOptions(Machine.SupportFlags).c_str());
    std::printf("ROM size:          %u bytes\n", Machine.RomSize);
    // A chip may have an empty name; the first character is tested so that no stray comma is
    // printed. The size is in bytes, so 33554432 shows as 32 MiB.
    if (const TFlashChip* Chip = FindFlashChip(Number))
        std::printf("Flash chip:        %s%s, %u MiB\n",
                    *Chip->Name ? (std::string(Chip->Name) + ", ").c_str() : "",
                    Chip->Bus == TFlashBus::Spi ? "serial (SPI)" : "parallel", Chip->Size >> 20);
    std::printf("Notes:             %s\n", Machine.Notes);
    std::printf("MAME driver:       %s\n", MameText(Number).c_str());
    if (const TMameDriver* Driver = FindMameDriver(Number))
        for (const TMameExtraFile& Extra : Driver->Extras)
            std::printf("  extra file \"%s\", %u bytes, %s\n", Extra.Name, Extra.Size,
                        Extra.Required ? "required (yours to provide)" : "optional");
    std::printf("Firmware chunks:\n");
    for (const TChunkSpec& Chunk : Machine.Firmware)
        std::printf("  %s  %7u bytes at 0x%X\n", Chunk.Name, Chunk.Length, Chunk.Offset);
    if (Machine.HasTestProgram)
        std::printf("  %s  %7u bytes (built in)\n", TestChunkName(Number).c_str(),
                    TestProgramLength);
}

// Runs in a fixed order: check the paths, build, prepare the files, print, flush, commit. Each
// early return lies before the commit, so moving the commit up would leave files changed after a
// failed command.
void RunMake(TBuildRequest Request) {
    // The report written over the image would leave no image behind, also
    // when links (or a link to a file not yet there) lead both to one file.
    if (!Request.Report.empty() &&
        SameFinalTarget(PathFromUtf8(Request.Report), PathFromUtf8(Request.Output)))
        throw TUsageError("--report and -o name the same file");
    TBuildInput Input = BuildInputOf(Request, Request.Header);
    TBuildResult Result = Build(Input);
    const TRomloom& Rom = *Result.Builder;
    const std::vector<uint8_t>& Image = Result.Image;
    std::vector<std::filesystem::path> Inputs = InputsOf(Result, Request);
    // This check has to wait for the build, since only its result knows which chunk files were
    // read.
    RefuseWritingOverInputs(PathFromUtf8(Request.Output), Inputs);
    if (!Request.Report.empty())
        RefuseWritingOverInputs(PathFromUtf8(Request.Report), Inputs);
    // Every output is on disk and the result printed before any file is put
    // in place: a command that fails has changed none of them.
    TPendingFile ImageFile(PathFromUtf8(Request.Output), Image);
    // Optional because the report is; it is filled only when a report path was given, and the
    // commit gets a null pointer otherwise.
    std::optional<TPendingFile> ReportFile;
    TWrittenImage Written = DescribeWritten(Request.Output, Image);
    if (!Request.Report.empty())
        ReportFile.emplace(PathFromUtf8(Request.Report),
                           ReportFileBytes(BuildReportText(Rom, Image)));
    // The text is made before anything is printed, so an exception while building it leaves stdout
    // empty and the pending files uncommitted.
    std::string Json = Request.Json ? JsonText(BuildJson(Rom, Request, Image, Request.Header)) : "";
    PrintNotices(Result.Notices, Input.Games, Request.Machine);
    // A warning that cannot be shown stops the commit as a result that
    // cannot be printed does; stdout still says so.
    PrintWarnings();
    // The message goes to stdout because stderr has just failed. Under --json it is wrapped in an
    // object with an "error" key, so stdout still holds valid JSON.
    if (!FlushStderr()) {
        std::string Note = "the image \"" + Request.Output + "\" was not written";
        std::string Line = "romloom-cli: cannot write to standard error: " + StderrReason() + "; " + Note;
        if (Request.Json)
            std::cout << JsonText(json{{"error", Line}}) << "\n";
        else
            std::printf("%s\n", PrintableText(Line).c_str());
        return;
    }
    if (Request.Json) {
        std::cout << Json << "\n";
    } else {
        std::printf("ROM Space Used: %.2f%%\n", Rom.RomSpaceUsed());
        std::printf("%s\n", PrintableText(WrittenText(Written)).c_str());
    }
    // Output is buffered, so a full disk or closed pipe may show only at the flush. It must come
    // before the commit, or the image could be in place without its result having been shown.
    if (!FlushStdout()) {
        NoteWritten("the image \"" + Request.Output + "\" was not written");
        return;
    }
    // The report names the image's CRC32: the two go in place as one step.
    CommitTogether({&ImageFile, ReportFile ? &*ReportFile : nullptr});
}

// Only a bare program name is searched for: "mame" equals its own filename(), while "tools/mame"
// does not and is used as given. Request is taken by value, so the found path changes only this
// copy.
void RunTest(TBuildRequest Request) {
    // A bare "mame" is looked for where MAME is usually installed, not only on PATH.
    if (PathFromUtf8(Request.Emulator).filename() == PathFromUtf8(Request.Emulator) &&
        IsMame(Request.Emulator))
        if (std::filesystem::path Found = FindMame(); !Found.empty())
            Request.Emulator = Utf8FromPath(Found);
    if (!Request.Emulator.empty() && IsMame(Request.Emulator)) {
        const TMameDriver* Driver = FindMameDriver(Request.Machine);
        // A machine with a driver is tested in MAME from a rom folder, and nothing below runs.
        if (Driver && Driver->Driver)
            return RunTestInMame(Request, *Driver);
        // Without a driver the run goes on with the ordinary test image, which is handed to the
        // same emulator.
        PrintWarning(NoMameDriverText(Request.Machine));
    }
    TBuildInput Input = BuildInputOf(Request, true);
    // Must be set before Build, which reads it from the input; RunMake leaves it alone.
    Input.TestPatch = true;
    TBuildResult Result = Build(Input);
    const TRomloom& Rom = *Result.Builder;
    const std::vector<uint8_t>& Image = Result.Image;
    // The suffix is added to the full output name, so "bittboy.bin" gives "bittboy.bin.nes" and
    // the image that make writes under the plain name is not touched.
    std::string TestFile = Request.Output + ".nes";
    RefuseWritingOverInputs(PathFromUtf8(TestFile), InputsOf(Result, Request));
    TPendingFile Pending(PathFromUtf8(TestFile), Image);
    std::string Json;
    if (Request.Json) {
        // This inner Result hides the build result, but Rom and Image still refer to the outer
        // one, which lives to the end of the function.
        json Result = BuildJson(Rom, Request, Image, true);
        Result["test_file"] = TestFile;
        Json = JsonText(Result);
    }
    PrintNotices(Result.Notices, Input.Games, Request.Machine);
    if (!Request.Json) {
        std::printf("ROM Space Used: %.2f%%\n", Rom.RomSpaceUsed());
        std::printf("Test image: %s\n", PrintableText(TestFile).c_str());
        // A result that cannot be printed ends the test before the file is put in place and before
        // an emulator starts.
        if (!FlushStdout()) {
            NoteWritten("the test image \"" + TestFile + "\" was not written");
            return;
        }
    }
    // The emulator reads the test file, so it is in place before the start.
    Pending.Commit();
    // Noted before the start, because the emulator may fail to launch while the file is already on
    // disk.
    NoteWritten("the test image \"" + TestFile + "\" was written");
    if (!Request.Emulator.empty())
        StartEmulator(Request.Emulator, {TestFile});
    else if (!Request.Json)
        std::printf("No emulator was started (give one with --emulator PROGRAM); the test image "
                    "is %s\n",
                    PrintableText(TestFile).c_str());
    if (Request.Json)
        std::cout << Json << "\n"; // the report only after a successful start, as above
}

namespace {

// Runs from the BeforeCommit callback of the import, so the paths it lists are those about to be
// put in place.
void PrintImport(uint32_t Machine, const std::filesystem::path& Folder, const TCheckedDump& Checked,
                 const TFirmwareImport& Import) {
    if (JsonOutput()) {
        json Files = json::array();
        for (const auto& File : Import.Written)
            Files.push_back(Utf8FromPath(File));
        json Result = {{"machine", Machine},
                       {"folder", Utf8FromPath(Folder)},
                       {"written", Files},
                       {"manifest", Utf8FromPath(Import.Manifest)}};
        // The two optional keys appear only when an earlier set was kept or the dump check left
        // notes. In text form the kept set is told by a warning after the import instead.
        if (!Import.Backup.empty())
            Result["kept_earlier_set"] = Utf8FromPath(Import.Backup);
        if (!Checked.Notes.empty())
            Result["notes"] = Checked.Notes;
        std::cout << JsonText(Result) << "\n";
        return;
    }
    for (const std::string& Note : Checked.Notes)
        std::printf("note: %s\n", PrintableText(Note).c_str());
    for (const auto& File : Import.Written)
        std::printf("wrote %s\n", PrintableText(Utf8FromPath(File)).c_str());
    std::printf("wrote %s\n", PrintableText(Utf8FromPath(Import.Manifest)).c_str());
}

} // namespace

// The dump is checked first, then imported into the given folder, or into the user's firmware
// folder when Into is empty.
void RunFirmwareImport(uint32_t Machine, const std::string& Dump, const std::string& Into,
                       bool Force, bool ByteSwap) {
    std::filesystem::path Folder =
        Into.empty() ? TChunkStore::UserFirmwareFolder() : PathFromUtf8(Into);
    TCheckedDump Checked = CheckDumpForImport(Machine, Dump, Force, ByteSwap);
    // The report is printed before the chunks are put in place: one that
    // cannot be written leaves the firmware folder as it was.
    TImportOptions Options;
    // The lambda captures locals by reference, which holds because the import calls it while this
    // function is still running.
    Options.BeforeCommit = [&](const TFirmwareImport& Import) {
        PrintImport(Machine, Folder, Checked, Import);
        if (!FlushStdout()) {
            NoteWritten("the firmware was not imported");
            // Throwing is how the callback stops the import; the catch below turns it into a quiet
            // return, as the failure has been noted already.
            throw TStdoutFailed{};
        }
    };
    // Declared outside the try block because the warning about the kept set needs it afterwards.
    TFirmwareImport Import;
    try {
        Import = ImportCheckedDump(Machine, Checked, Dump, Folder, Options);
    } catch (const TStdoutFailed&) {
        DiscardWarnings(); // "imported ... (--force)" would not be true
        return;
    }
    // Warned of only after the import has returned, when the earlier set has really been moved to
    // its backup.
    if (!Import.Backup.empty())
        PrintWarning("the firmware of " + std::string(FindMachine(Machine)->DisplayName) +
                     " already in \"" + Quoted(Utf8FromPath(Folder)) +
                     "\" held other bytes; that earlier set is kept in \"" +
                     Quoted(Utf8FromPath(Import.Backup)) + "\"");
}

void RunFirmwareStatus(const std::vector<std::filesystem::path>& Firmware) {
    TChunkStore Store = StoreWith(Firmware);
    if (JsonOutput()) {
        PrintFirmwareStatusJson(Store);
        return;
    }
    std::printf("Firmware folders, in lookup order:\n");
    for (const auto& Folder : Store.Folders())
        std::printf("  %s%s\n", PrintableText(Utf8FromPath(Folder)).c_str(),
                    FolderState(Folder).c_str());
    for (const TMachineInfo& Machine : Machines()) {
        auto Chunks = FirmwareStatus(Machine.Number, Store);
        // Runs a test over this machine's chunks; it holds a reference to Chunks and is used only
        // within this turn of the loop.
        auto Any = [&](auto Test) { return std::any_of(Chunks.begin(), Chunks.end(), Test); };
        // The built-in test program beside the open menu is no firmware.
        bool OpenMenu = std::all_of(Chunks.begin(), Chunks.end(), [](const TChunkStatus& Chunk) {
            return Chunk.Origin == OpenMenuOrigin || !IsFirmwareChunk(Chunk.Name);
        });
        // Starts from the good outcome, which the tests below replace with the first trouble that
        // fits: incomplete, then unusable for a stated reason, then not usable for whatever else.
        // A machine with one incomplete and one missing chunk therefore reads "firmware
        // incomplete".
        const char* State = OpenMenu ? OpenMenuOrigin : "ready";
        if (Any([](const TChunkStatus& Chunk) { return Chunk.Incomplete; }))
            State = "firmware incomplete";
        else if (Any([](const TChunkStatus& Chunk) { return !Chunk.Problem.empty(); }))
            State = "firmware cannot be used";
        else if (Any([](const TChunkStatus& Chunk) { return !Chunk.Usable(); }))
            State = "firmware missing";
        std::printf("%2u %s %s: %s\n", Machine.Number, Machine.Prefix, Machine.DisplayName, State);
        for (const TChunkStatus& Chunk : Chunks) {
            // A stated problem is shown first because it says more than the length or origin
            // would. Size and origin are read only once the chunk is known to be present, and a
            // chunk that passes all tests shows where it came from.
            if (!Chunk.Problem.empty())
                std::printf("    %-13s %s\n", Chunk.Name.c_str(),
                            PrintableText(Chunk.Problem).c_str());
            else if (!Chunk.Present)
                std::printf("    %-13s missing\n", Chunk.Name.c_str());
            else if (Chunk.Size != Chunk.Expected)
                std::printf("    %-13s wrong length %llu, expected %u (%s)\n", Chunk.Name.c_str(),
                            static_cast<unsigned long long>(Chunk.Size), Chunk.Expected,
                            PrintableText(Chunk.Origin).c_str());
            else
                std::printf("    %-13s %s\n", Chunk.Name.c_str(),
                            PrintableText(Chunk.Origin).c_str());
        }
    }
}
