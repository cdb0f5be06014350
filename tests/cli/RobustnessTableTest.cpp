// Keeps docs/robustness.md true. Every bad input of its table is tried here,
// through romloom-cli (through the core where the command line cannot reach),
// and the message the user sees, the exit code and what became of the files
// around it must read exactly as the row does.
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/PassingFirmware.h"

#include "base/Error.h"
#include "platform/Files.h"
#include "firmware/Firmware.h"
#include "app/Mame.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#ifdef _WIN32
// Only for the rows skipped there.
constexpr int SIGHUP = 1, SIGKILL = 9;
#endif

namespace {

// Tries bad inputs on romloom-cli, or on the core directly, and compares what is seen with the
// table in docs/robustness.md. Each entry of Cases gets a fresh TBadInput, spoils something in it,
// runs a command and returns a TRow with the message, the exit code and the changes in the watched
// folders. Temporary paths and dates are replaced by fixed words so that the rows can be compared
// as text. A separate test holds the table and Cases to the same names, and another checks that
// the rows left to the window tests name tests that exist.
struct TRow {
    std::string Message; // what the user sees, temporary folder written as TMP
    std::string Exit;    // exit code of romloom-cli, or "core" for a core call
    std::string Kept;    // what became of the watched folders
};

std::string Trim(const std::string& Text) {
    size_t First = Text.find_first_not_of(" \t\r\n");
    size_t Last = Text.find_last_not_of(" \t\r\n");
    // A text of nothing but blanks has no first character to keep and gives an empty string, which
    // also keeps substr from being called with npos.
    return First == std::string::npos ? "" : Text.substr(First, Last - First + 1);
}

std::string Unquote(const std::string& Cell) {
    // The size check keeps a single backquote from being taken for both ends. Quotes are removed
    // as a pair or not at all.
    bool Quoted = Cell.size() >= 2 && Cell.front() == '`' && Cell.back() == '`';
    return Quoted ? Cell.substr(1, Cell.size() - 2) : Cell;
}

// The rows of the table in docs/robustness.md by case name: "| `case` |
// input | `message` | exit | kept |". On Windows, rows of the two-cell table
// "| `case` | `message` |" give the message there where it differs.
std::map<std::string, TRow> DocumentedRows() {
    std::ifstream In(fs::path(ROMLOOM_SOURCE_DIR) / "docs" / "robustness.md");
    std::map<std::string, TRow> Rows;
    std::map<std::string, std::string> WindowsMessages;
    std::string Line;
    while (std::getline(In, Line)) {
        // Rows of cases start with a backquoted name, so headings, separator lines and prose are
        // passed over. If the file cannot be opened the loop does not run, and each case then
        // fails for want of its row.
        if (!Line.starts_with("| `"))
            continue;
        std::vector<std::string> Cells;
        // Starts behind the first bar and takes a cell up to each following one, so a row with six
        // bars gives five cells. A bar inside a message would split it and make the row fail as
        // one of neither table.
        for (size_t Start = 1, End; (End = Line.find('|', Start)) != std::string::npos;
             Start = End + 1)
            Cells.push_back(Trim(Line.substr(Start, End - Start)));
        if (Cells.size() == 5)
            Rows[Unquote(Cells[0])] = {Unquote(Cells[2]), Cells[3], Cells[4]};
        else if (Cells.size() == 2)
            WindowsMessages[Unquote(Cells[0])] = Unquote(Cells[1]);
        else
            ADD_FAILURE() << "docs/robustness.md: a row of neither table: " << Line;
    }
#ifdef _WIN32
    // The message alone is replaced; exit code and kept folders stay those of the main table. A
    // name that the main table lacks would make a new row here, which the test of the names then
    // reports.
    for (const auto& [Name, Message] : WindowsMessages)
        Rows[Name].Message = Message;
#endif
    return Rows;
}

// Long runs of one character (a 10,000-character path) are written as [N x c].
std::string ShortenRuns(const std::string& Text) {
    std::string Result;
    for (size_t i = 0; i < Text.size();) {
        size_t End = Text.find_first_not_of(Text[i], i);
        // The length of the run that starts at i. It is at least 1, so the loop moves on; a run
        // that reaches the end of the text has no End and is measured from the text's size.
        size_t Run = (End == std::string::npos ? Text.size() : End) - i;
        // Fifteen equal characters stay as they are and sixteen are shortened. A name of 9996
        // letters a reads [9996 x a].
        if (Run >= 16)
            Result += "[" + std::to_string(Run) + " x " + Text[i] + "]";
        else
            Result.append(Run, Text[i]);
        i += Run;
    }
    return Result;
}

std::string ReplaceAll(std::string Text, const std::string& From, const std::string& To) {
    // The search goes on behind the inserted text, so a replacement that contains From is not
    // replaced again without end. From must not be empty, as an empty text is found everywhere.
    for (size_t At = 0; (At = Text.find(From, At)) != std::string::npos; At += To.size())
        Text.replace(At, From.size(), To);
    return Text;
}

// The files of a folder (not its subfolders) with their bytes; absent when
// the folder does not exist.
using TSnapshot = std::optional<std::map<std::string, std::vector<uint8_t>>>;

TSnapshot Snapshot(const fs::path& Folder) {
    // An absent folder is kept apart from an empty one, since Compare words the two differently:
    // still absent, or unchanged with no files.
    if (!fs::is_directory(Folder))
        return std::nullopt;
    std::map<std::string, std::vector<uint8_t>> Files;
    // A link is shown as "NAME -> TARGET", so a link replaced by a file shows.
    for (const auto& Entry : fs::directory_iterator(Folder)) {
        std::string Name = Utf8FromPath(Entry.path().filename());
        // Links are looked at first because is_regular_file follows them and would store the
        // target's bytes under the link's name. Subfolders, pipes and devices match neither branch
        // and do not appear in a snapshot.
        if (Entry.is_symlink())
            Files[Name + " -> " + Utf8FromPath(fs::read_symlink(Entry.path()))] = {};
        else if (Entry.is_regular_file())
            Files[Name] = ReadBytes(Entry.path());
    }
    return Files;
}

// Says what became of a watched folder, e.g. "`out/` unchanged (rom.bin)".
std::string Compare(const std::string& Name, const TSnapshot& Before, const TSnapshot& After) {
    std::string Label = "`" + (Name == "." ? std::string("TMP") : Name) + "/`";
    // Absent on both sides is a result of its own, used by cases that expect a folder not to be
    // created.
    if (!Before && !After)
        return Label + " still absent";
    if (!Before || !After)
        return Label + (After ? " created" : " removed");
    std::vector<std::string> Changes, Names;
    // First come the files that were removed or changed, then those added, each group in name
    // order because the maps are sorted. The text is therefore the same on every run, whatever
    // order the file system lists the folder in.
    for (const auto& [File, Bytes] : *Before) {
        Names.push_back(File);
        auto Now = After->find(File);
        if (Now == After->end())
            Changes.push_back(File + " removed");
        else if (Now->second != Bytes)
            Changes.push_back(File + " changed");
    }
    for (const auto& [File, Bytes] : *After)
        if (!Before->count(File))
            Changes.push_back(File + " added");
    auto Join = [](const std::vector<std::string>& Parts) {
        std::string Text;
        for (const std::string& Part : Parts)
            Text += (Text.empty() ? "" : ", ") + Part;
        return Text;
    };
    if (!Changes.empty())
        return Label + " " + Join(Changes);
    // Names holds the files from before. With no changes these are also the files there now.
    return Label + " unchanged (" + (Names.empty() ? "no files" : Join(Names)) + ")";
}

// A temporary workplace for one bad input: synthetic machine-0 firmware in
// fw/, a good game in games/, an earlier image out/rom.bin that must survive,
// and an empty user firmware folder so that nothing outside is looked at.
class TBadInput {
public:
    // The environment is set for the whole test process so that its children inherit it; each new
    // TBadInput points it at its own folder. The watch on out/ comes last, so the earlier image is
    // part of the snapshot it is compared with.
    TBadInput() {
        MakePassingFirmware(0).WriteTo(Dir / "fw");
        fs::create_directories(Dir / "games");
        fs::create_directories(Dir / "out");
        fs::create_directories(Dir / "scratch");
        fs::create_directories(Dir / "user");
        WriteBytes(Dir / "out" / "rom.bin", {'o', 'l', 'd', ' ', 'i', 'm', 'a', 'g', 'e'});
        WriteNesFile(Dir / "games", "good.nes", {});
#ifdef _WIN32
        _wputenv_s(L"APPDATA", (Dir / "user").c_str());
#else
        setenv("XDG_DATA_HOME", (Dir / "user").c_str(), 1);
#endif
        Watch("out");
    }

    fs::path operator/(const std::string& Name) const {
        return Dir / Name;
    }
    std::string Path(const std::string& Name) const {
        return Utf8FromPath(Dir / Name);
    }
    std::string GoodGame() const {
        return Path("games/good.nes");
    }
    // Name may lead into a subfolder of games/, which the case must have created before. An
    // existing file is replaced.
    std::string Game(const std::string& Name, const std::vector<uint8_t>& Bytes) const {
        WriteBytes(Dir / "games" / Name, Bytes);
        return Path("games/" + Name);
    }

    // Folders whose files must come through unchanged, relative to TMP.
    void Watch(const std::string& Folder) {
        // Watched and Before grow together, so the same index means the same folder. The snapshot
        // is taken at once: files that belong to the setup must be written before this call, or
        // they count as changes.
        Watched.push_back(Folder);
        Before.push_back(Snapshot(Dir / Folder));
    }

    // Watches a folder again from now on, after the case has set it up.
    void Rewatch(const std::string& Folder) {
        // Replaces the snapshot and keeps the folder's place in the row. A folder that is not
        // watched is left alone, so this does not stand in for Watch.
        for (size_t i = 0; i < Watched.size(); ++i)
            if (Watched[i] == Folder)
                Before[i] = Snapshot(Dir / Folder);
    }

    TRow RunCli(std::vector<std::string> Arguments, [[maybe_unused]] bool Unprivileged = false,
                const fs::path& StdoutTo = {}, const fs::path& StderrTo = {}) {
        fs::path Program = ROMLOOM_CLI_PATH;
#ifndef _WIN32
        // Root reads and writes whatever the permission bits say, so the
        // command line runs as user nobody to meet them.
        if (Unprivileged && ::geteuid() == 0) {
            // Without the helper the case cannot meet the permission bits, so it is skipped. The
            // empty row returned is not compared, because the test looks at SkipReason first.
            if (!fs::exists("/usr/bin/setpriv")) {
                SkipReason = "running as root and setpriv is missing";
                return {};
            }
            // The helper's own switches go in front, then the program and its arguments behind the
            // double dash, so that switches of romloom-cli are not taken by the helper.
            Arguments.insert(Arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                 "--", Program.string()});
            Program = "/usr/bin/setpriv";
        }
#endif
        TChildResult Result = RunChild(Program, Arguments, Dir / "scratch", StdoutTo, StderrTo);
        // Standard output is no part of the row, so it is kept for the cases that look into it.
        // Each run replaces it, and the peak memory too, so a case must read them before its next
        // command.
        LastStdout = Result.Stdout;
        LastMaxRssMiB = Result.MaxRssKiB / 1024;
        // What counts as the message is standard error; a command that prints nothing there reads
        // (none).
        return Observed(Result.Stderr, std::to_string(Result.ExitCode));
    }

    // COMMAND (make or test) for machine 0 with the firmware in fw/, then the rest.
    TRow Command(std::vector<std::string> Arguments, bool Unprivileged = false,
                 const fs::path& StdoutTo = {}) {
        // Inserts behind the first argument, which must be the command's name; the list may not be
        // empty.
        Arguments.insert(Arguments.begin() + 1, {"--machine", "0", "--firmware", Path("fw")});
        return RunCli(Arguments, Unprivileged, StdoutTo);
    }

    // "firmware status --firmware TMP/fw": its lines about machine 0, joined by " / ".
    TRow Status(bool Unprivileged = false) {
        TRow Row = RunCli({"firmware", "status", "--firmware", Path("fw")}, Unprivileged);
        std::string Lines;
        // The line break in front ties the match to the start of a line. If machine 0 is not
        // listed, At stays npos, the loop does not run and the message reads (none).
        size_t At = LastStdout.find("\n 0 M01 ");
        for (At = At == std::string::npos ? At : At + 1; At < LastStdout.size();) {
            size_t End = LastStdout.find('\n', At);
            std::string Line = LastStdout.substr(At, End - At);
            // The machine's own line is taken without a check. After it, lines indented by four
            // blanks belong to the same machine, and the first other line ends the collection.
            if (!Lines.empty() && !Line.starts_with("    "))
                break;
            Lines += (Lines.empty() ? "" : " / ") + Trim(Line);
            At = End == std::string::npos ? End : End + 1;
        }
        TRow Seen = Observed(Lines, Row.Exit);
        return Seen;
    }

    // Imports a dump of other bytes than the synthetic firmware into fw/.
    void ImportOther() {
        // Works in this process, without romloom-cli. Cases use it when they need a folder with a
        // manifest, M01.manifest, that they can then alter.
        ImportFirmwareDump(0, OtherDump(), Dir / "dump.bin", Dir / "fw");
    }

    // The core writes an 8 MiB image over out/rom.bin in a child process, which
    // gets Signal once the first mebibyte is written.
    TRow KilledWhileWriting([[maybe_unused]] int Signal) {
#ifdef _WIN32
        return {};
#else
        // The image is built before the fork, so the child does nothing but write.
        TRomloom Rom = MakeBuilder(0, Dir / "fw");
        Rom.AddGame(Dir / "games/good.nes", "GOOD");
        std::vector<uint8_t> Image = Build(Rom);
        std::string Ended = RunForked(
            [&](const TReady& Ready) {
                int Calls = 0;
                // The hook is set in the child alone and leaves this process untouched. It counts
                // write calls: when the second one starts, the first is done, and Ready lets the
                // parent send the signal while the file is half written.
                SetFaultHook([&](TFileCall Call, size_t&) {
                    if (Call == TFileCall::Write && Calls++ == 1)
                        Ready();
                    return 0;
                });
                WriteFileAtomic(Dir / "out/rom.bin", Image);
            },
            [&](int Child) { ::kill(Child, Signal); });
        // The folder is looked at after the child has ended, so a temporary file it left shows up
        // in the row as added.
        return Observed(Ended, "core");
#endif
    }

    // A dump that passes the firmware checks and differs from fw/ in bytes
    // no check reads.
    static std::vector<uint8_t> OtherDump() {
        // The 16 bytes from 0x60100 lie in the first firmware piece, which covers 0x60000 to
        // 0x80000. XOR with a value other than zero changes each of them, and the second piece
        // stays as it was.
        std::vector<uint8_t> Dump = WholeFlash(0, MakePassingFirmware(0));
        for (uint32_t i = 0x60100; i < 0x60110; ++i)
            Dump[i] ^= 0x55;
        return Dump;
    }

    std::string LastStdout;
    long LastMaxRssMiB = -1;

    // Like Command, but with out/rom.bin as the fixed output, the earlier image that most failures
    // must leave alone. Games may also hold options, such as --report or --game-list with their
    // values.
    TRow Make(const std::vector<std::string>& Games, bool Unprivileged = false) {
        std::vector<std::string> Arguments = {
            "make", "--machine", "0", "--firmware", Path("fw"), "-o", Path("out/rom.bin")};
        Arguments.insert(Arguments.end(), Games.begin(), Games.end());
        return RunCli(Arguments, Unprivileged);
    }

    // A stand-in flashrom at TMP/flashrom (a shell script: $op is the operation,
    // $file the file) for dump and flash of machine 4 (SY-889, an 8 MiB SPI
    // chip), whose content is TMP/chip/chip.bin, stock firmware to begin with.
    void FakeFlashrom(const std::string& Body) {
        fs::create_directories(Dir / "chip");
        // An existing chip is kept, so calling this again changes the script but not the content.
        // Call it before watching chip/, as it creates the folder and the file.
        if (!fs::exists(Dir / "chip/chip.bin"))
            WriteBytes(Dir / "chip/chip.bin", WholeFlash(4, MakePassingFirmware(4)));
        // The loop shifts the arguments along, so at its end file holds the last one and op the
        // one before: for a call that ends in -r x.bin, op is -r and file is x.bin. The chip's
        // path stands in single quotes and so must not contain one.
        std::string Script = "#!/bin/sh\nfor a; do op=$file; file=$a; done\nchip='" +
                             Path("chip/chip.bin") + "'\n" + Body + "\n";
        WriteBytes(Dir / "flashrom", {Script.begin(), Script.end()});
        fs::permissions(Dir / "flashrom", fs::perms::owner_all);
        // Created beforehand so that a backup shows as a file added to an empty folder and not as
        // a new folder.
        fs::create_directories(Dir / "user/romloom/backups");
    }
    // "dump --machine 4 ... OUT" or "flash --machine 4 ... FILE" with the stand-in.
    TRow Flash(const std::string& Command, const std::string& File, const fs::path& StdoutTo = {},
               const fs::path& StderrTo = {}) {
#ifndef _WIN32
        // The variable makes the command run the script. It is taken back after the run, so a
        // later case in the same process does not find a script whose folder is gone.
        setenv("ROMLOOM_FLASHROM", Path("flashrom").c_str(), 1);
#endif
        TRow Row = RunCli({Command, "--machine", "4", "--programmer", "fake", File}, false,
                          StdoutTo, StderrTo);
#ifndef _WIN32
        unsetenv("ROMLOOM_FLASHROM");
#endif
        return Row;
    }
    // An image for machine 4 on its stock firmware, in TMP/images/image.bin.
    std::string FlashImage() {
        fs::create_directories(Dir / "images");
        std::vector<uint8_t> Image = WholeFlash(4, MakePassingFirmware(4));
        // One byte differs from the chip's first content, so a finished write shows as chip.bin
        // changed and one that did not happen as unchanged.
        Image[0x1234] ^= 0xFF;
        WriteBytes(Dir / "images/image.bin", Image);
        return Path("images/image.bin");
    }

    TRow Observed(const std::string& Message, const std::string& Exit) const {
        std::string Text = ReplaceAll(Trim(Message), Utf8FromPath(Dir.Path()), "TMP");
#ifdef _WIN32
        std::replace(Text.begin(), Text.end(), '\\', '/');
        // The user's firmware folder is %APPDATA%\Romloom\firmware there.
        Text = ReplaceAll(Text, "TMP/user/Romloom/firmware", "TMP/user/romloom/firmware");
#endif
        std::string Kept;
        // Takes a new snapshot of each watched folder at the moment of the call. A case that goes
        // on working after its command can therefore call Observed again to see the later state.
        for (size_t i = 0; i < Watched.size(); ++i)
            Kept += (Kept.empty() ? "" : "; ") +
                    Compare(Watched[i], Before[i], Snapshot(Dir / Watched[i]));
        // A dated folder name (M01-replaced-2026-12-21-132005) reads DATE.
        static const std::regex Date("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}");
        Text = std::regex_replace(Text, Date, "DATE");
        // So does a backup's stamp (M05-20261221-132005.bin).
        static const std::regex Stamp("-[0-9]{8}-[0-9]{6}\\.bin");
        // Backup names are replaced in the message and in the list of files, as backups are files.
        // Dated folder names need replacing in the message alone, since a snapshot lists no
        // folders.
        Text = std::regex_replace(Text, Stamp, "-DATE.bin");
        Kept = std::regex_replace(Kept, Stamp, "-DATE.bin");
        // Runs are shortened last, after the temporary path has been replaced, so the result does
        // not depend on where the folder lies.
        return {Text.empty() ? "(none)" : ShortenRuns(Text), Exit, ShortenRuns(Kept)};
    }

    // Set by a case that finds it cannot run here. The test then reports a skip and ignores the
    // row that came back.
    std::string SkipReason;

private:
    TTempDir Dir;
    std::vector<std::string> Watched;
    // Before[i] is the state of Watched[i] at the time of its Watch or last Rewatch.
    std::vector<TSnapshot> Before;
};

std::vector<uint8_t> GoodBytes() {
    return MakeNesFile({});
}

std::vector<uint8_t> Cut(std::vector<uint8_t> Bytes, size_t Size) {
    // A size above the present one appends zero bytes, which ResizeChunk uses to make a file one
    // byte too long.
    Bytes.resize(Size);
    return Bytes;
}

// A NES 2.0 header: 12-bit unit counts of 16 KiB PRG and 8 KiB CHR.
std::vector<uint8_t> Nes20Header(uint32_t PrgUnits, uint32_t ChrUnits) {
    std::vector<uint8_t> Header = Cut(MakeNesFile({.Nes20 = true}), 16);
    // The low 8 bits of the counts go to bytes 4 and 5, the high 4 bits share byte 9 with PRG in
    // the lower half. For 0xEFF and 0xEFF these are FF, FF and EE. Such a PRG is 3,839 times 16
    // KiB, or 62,898,176 bytes. A count from 0xF00 on would be read as the exponent form instead.
    Header[4] = uint8_t(PrgUnits & 0xFF);
    Header[5] = uint8_t(ChrUnits & 0xFF);
    Header[9] = uint8_t((PrgUnits >> 8) | ((ChrUnits >> 8) << 4));
    return Header;
}

std::vector<uint8_t> ListBytes(const std::vector<std::string>& Lines) {
    std::vector<uint8_t> Bytes;
    // The last line ends in CR LF as well; a case that wants none cuts off two bytes.
    for (const std::string& Line : Lines) {
        Bytes.insert(Bytes.end(), Line.begin(), Line.end());
        Bytes.insert(Bytes.end(), {'\r', '\n'});
    }
    return Bytes;
}

TRow MakeWithList(TBadInput& B, const std::vector<uint8_t>& List) {
    // The list lies in TMP itself, so a case that names a game without a folder puts the file
    // there too.
    WriteBytes(B / "list.txt", List);
    return B.Make({"--game-list", B.Path("list.txt")});
}

// make with Games; its peak memory must stay within 50 MiB of a command that
// reads nothing. A child's peak counts what it shared with this process
// before it started the command, hence the measure against one.
TRow MakeMeasured(TBadInput& B, const std::vector<std::string>& Games) {
    B.RunCli({"machines"});
    // The next run overwrites the figure, so it is taken out first. The difference between the two
    // runs is what is bounded.
    long Base = B.LastMaxRssMiB;
    TRow Row = B.Make(Games);
    // Under AddressSanitizer freed memory waits in quarantine (hundreds of
    // MiB), which no bound of the program's own can tell apart.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(B.LastMaxRssMiB - Base, 50) << "MiB more than reading nothing, at most";
#endif
    std::cout << "peak memory: " << B.LastMaxRssMiB << " MiB, reading nothing " << Base
              << " MiB\n";
    return Row;
}

// make with a list of 32 MiB: Line over and over, then the good game.
TRow MakeWithRepeatedLines(TBadInput& B, const std::string& Line) {
    {
        std::string List;
        List.reserve((32u << 20) + 256);
        // The list ends with a game, so the build has something to do once the repeated lines are
        // read. The line with --no-music is 31 bytes with its line break, which makes about 1.08
        // million of them.
        while (List.size() < (32u << 20))
            List += Line + "\r\n";
        List += B.GoodGame() + "\r\n";
        WriteBytes(B / "list.txt", std::vector<uint8_t>(List.begin(), List.end()));
    } // freed before the command starts, so its memory is the command's own
    return MakeMeasured(B, {"--game-list", B.Path("list.txt")});
}

void ResizeChunk(TBadInput& B, const std::string& Name, size_t Size) {
    fs::path File = B / ("fw/" + Name + ".bin");
    WriteBytes(File, Cut(ReadBytes(File), Size));
}

// The permission bits of a file in octal, e.g. "600".
std::string ModeOf([[maybe_unused]] const fs::path& File) {
#ifdef _WIN32
    return "";
#else
    struct stat Info {};
    ::stat(File.c_str(), &Info);
    // The mask drops the file type and keeps the permission bits with the three special ones. If
    // stat fails, Info is still all zero and the result is 0.
    return Format("%o", unsigned(Info.st_mode & 07777));
#endif
}

// The first chunk of every earlier set an import kept in a folder of Folder.
std::vector<std::vector<uint8_t>> KeptChunks(const fs::path& Folder) {
    std::vector<std::vector<uint8_t>> Kept;
    // Looks for the set by its first file, so folders that hold something else are passed over.
    // The file system sets the order, so a comparison with a fixed list is sound for one kept set
    // at most.
    for (const auto& Entry : fs::directory_iterator(Folder))
        if (Entry.is_directory() && fs::exists(Entry.path() / "M01_00060000.bin"))
            Kept.push_back(ReadBytes(Entry.path() / "M01_00060000.bin"));
    return Kept;
}

// Run is a plain function pointer, so the functions in the table may not capture anything; what
// they need comes through the TBadInput. Name is the key of the row in the document, and PosixOnly
// skips the case on Windows but still counts it as tried.
struct TCase {
    const char* Name;
    bool PosixOnly;
    TRow (*Run)(TBadInput&);
};

// A new case needs a row of the same name in docs/robustness.md, and a new row needs a case,
// unless a window test holds it. Names must stay distinct when their dashes become underscores,
// since the test names are made that way.
const TCase Cases[] = {
    {"empty-file", false, [](TBadInput& B) { return B.Make({B.Game("empty.nes", {})}); }},
    {"15-byte-file", false,
     [](TBadInput& B) { return B.Make({B.Game("short.nes", Cut(GoodBytes(), 15))}); }},
    {"header-only", false,
     [](TBadInput& B) { return B.Make({B.Game("header.nes", Cut(GoodBytes(), 16))}); }},
    {"trainer", false,
     [](TBadInput& B) {
         std::vector<uint8_t> File = GoodBytes();
         File[6] |= 0x04; // trainer flag
         // The trainer's 512 bytes are really there, between header and PRG, so the file is
         // complete and the trainer itself is the one thing to object to.
         File.insert(File.begin() + 16, 512, 0x00);
         return B.Make({B.Game("trainer.nes", File)});
     }},
    {"prg-short", false,
     [](TBadInput& B) { return B.Make({B.Game("cut.nes", Cut(GoodBytes(), 16 + 20000))}); }},
    {"nes20-near-maximum", false,
     [](TBadInput& B) {
         // The header promises about 60 MiB of PRG and 30 MiB of CHR, but just 32 KiB follow. The
         // program must notice this from the file's size instead of believing the header.
         std::vector<uint8_t> File = Nes20Header(0xEFF, 0xEFF);
         File.resize(16 + 0x8000, 0xEA);
         return B.Make({B.Game("huge.nes", File)});
     }},
    {"nes20-maximum-complete", false,
     [](TBadInput& B) {
         // The counterpart of the case above: the file holds all 62,898,176 bytes that its header
         // promises, so it cannot be refused as cut short.
         std::vector<uint8_t> File = Nes20Header(0xEFF, 0);
         File.resize(16 + 0xEFFu * 0x4000, 0xEA);
         return B.Make({B.Game("huge.nes", File)});
     }},
    {"nes20-exponent-size", false,
     [](TBadInput& B) {
         std::vector<uint8_t> File = GoodBytes();
         File[7] |= 0x08; // NES 2.0
         File[9] = 0x0F;  // PRG size as exponent and multiplier
         return B.Make({B.Game("exponent.nes", File)});
     }},
    {"nes20-mapper-4095", false,
     [](TBadInput& B) {
         std::vector<uint8_t> File = GoodBytes();
         // Mapper 4095 is 0xFFF, spread over three bytes: bits 0 to 3 in the upper half of byte 6,
         // 4 to 7 in the upper half of byte 7 and 8 to 11 in byte 8. The lower half of byte 6
         // holds flags and is kept.
         File[6] = uint8_t((File[6] & 0x0F) | 0xF0);
         File[7] = 0xF8; // NES 2.0, mapper bits 4-7
         File[8] = 0x0F; // mapper bits 8-11
         return B.Make({B.Game("plane15.nes", File)});
     }},
    {"directory", false,
     [](TBadInput& B) {
         fs::create_directory(B / "games/folder.nes");
         return B.Make({B.Path("games/folder.nes")});
     }},
    {"missing-file", false, [](TBadInput& B) { return B.Make({B.Path("games/gone.nes")}); }},
    {"unreadable-file", true,
     [](TBadInput& B) {
         std::string Game = B.Game("locked.nes", GoodBytes());
         // The bits are taken away after the file is written. The command must run unprivileged,
         // since root would read it all the same.
         fs::permissions(B / "games/locked.nes", fs::perms::none);
         return B.Make({Game}, true);
     }},
    {"recursive-with-an-unreadable-subfolder", true,
     [](TBadInput& B) {
         fs::create_directories(B / "games/locked");
         B.Game("locked/a.nes", GoodBytes());
         fs::permissions(B / "games/locked", fs::perms::none);
         // The command runs as another user when the tests run as root, and that user must be able
         // to create new.bin. The unreadable subfolder is then the one obstacle.
         fs::permissions(B / "out", fs::perms::all);
         TRow Row = B.Command(
             {"make", "-o", B.Path("out/new.bin"), "--recursive", B.Path("games")}, true);
         // The folder gets its rights back so that its content can be deleted with the temporary
         // folder.
         fs::permissions(B / "games/locked", fs::perms::owner_all);
         return Row;
     }},
    {"read-error", true, [](TBadInput& B) { return B.Make({"/proc/self/mem"}); }},
#ifndef _WIN32
    {"named-pipe", true,
     [](TBadInput& B) {
         ::mkfifo((B / "games/pipe.nes").c_str(), 0644);
         // Nobody writes to the pipe, so opening it in the ordinary way would wait without end. A
         // command that comes back at all has passed half of this case.
         return B.Make({B.Path("games/pipe.nes")});
     }},
#endif
    {"endless-file", true, [](TBadInput& B) { return B.Make({"/dev/zero"}); }},
    {"oversized-file", false,
     [](TBadInput& B) {
         std::string Game = B.Game("huge.nes", GoodBytes());
         // Growing the file this way adds 300 MiB without writing them, so the case is quick to
         // set up.
         fs::resize_file(B / "games/huge.nes", uint64_t{300} << 20);
         return B.Make({Game});
     }},
    {"list-invalid-utf8", false,
     [](TBadInput& B) {
         return MakeWithList(B, ListBytes({B.GoodGame(), B.Path("games/caf\xE9 \xFF.nes")}));
     }},
    {"list-named-missing", false,
     [](TBadInput& B) {
         return MakeWithList(
             B, ListBytes({"; comment", "", B.GoodGame() + " | Mine", "games/gone.nes|Gone"}));
     }},
    {"report-over-image", false,
     [](TBadInput& B) {
         return B.Make({"--report", B.Path("out/rom.bin"), B.GoodGame()});
     }},
    {"report-with-control-bytes-in-a-name", true,
     [](TBadInput& B) {
         // POSIX allows these bytes in a file name, a line break among them, which would split the
         // report's row in two if it were written as it is.
         std::string Game = B.Game("x\x1b[2J\x07\x9b\nz.nes", GoodBytes());
         TRow Row = B.Make({"--report", B.Path("out/r.txt"), Game});
         std::vector<uint8_t> Bytes = ReadBytes(B / "out/r.txt");
         std::string Report(Bytes.begin(), Bytes.end());
         // The cast matters: where char is signed, bytes from 0x80 on are negative and would count
         // as control bytes. The line feeds between the report's rows are allowed.
         EXPECT_FALSE(std::any_of(Report.begin(), Report.end(),
                                  [](char c) { return (unsigned char)c < 0x20 && c != '\n'; }));
         // The message is the report's row of the game.
         size_t Start = Report.find("\n   1  ");
         // Cuts out the row from the line break in front of it to the next one. Trim in Observed
         // then removes the break and the blanks.
         return B.Observed(Report.substr(Start, Report.find('\n', Start + 1) - Start), Row.Exit);
     }},
    {"report-links-to-the-new-image", true,
     [](TBadInput& B) {
         // The link points to a file that does not exist yet, so there is no file on disk by which
         // the two paths could be found equal. The link has to be followed to its name. Rewatch
         // makes it part of the state before.
         fs::create_symlink("new.bin", B / "out/dang");
         B.Rewatch("out");
         return B.Command({"make", "-o", B.Path("out/new.bin"), "--report", B.Path("out/dang"),
                           B.GoodGame()});
     }},
    {"image-links-to-the-new-report", true,
     [](TBadInput& B) {
         // The same with the parts exchanged: now the image's path is the link and the report's
         // path is its target.
         fs::create_symlink("new.bin", B / "out/dang");
         B.Rewatch("out");
         return B.Command({"make", "-o", B.Path("out/dang"), "--report", B.Path("out/new.bin"),
                           B.GoodGame()});
     }},
    {"image-and-report-link-to-one-missing-file", true,
     [](TBadInput& B) {
         // Neither path names the other here. Both lead to new.bin, which is missing, so each of
         // them has to be resolved before they can be compared.
         fs::create_symlink("new.bin", B / "out/a");
         fs::create_symlink("new.bin", B / "out/b");
         B.Rewatch("out");
         return B.Command(
             {"make", "-o", B.Path("out/a"), "--report", B.Path("out/b"), B.GoodGame()});
     }},
    {"list-100000-lines", false,
     [](TBadInput& B) {
         // The list is valid line by line; its length is what is tried, far above the 240 games
         // machine 0 can hold.
         return MakeWithList(B, ListBytes(std::vector<std::string>(100000, B.GoodGame())));
     }},
    {"list-10000-character-line", false,
     [](TBadInput& B) { return MakeWithList(B, ListBytes({std::string(9996, 'a') + ".nes"})); }},
    {"list-with-a-zero-byte", false,
     [](TBadInput& B) {
         std::vector<uint8_t> List = ListBytes({B.GoodGame(), B.GoodGame()});
         // Four bytes from the end is the place between the n and the e of the last .nes, so the
         // zero byte sits within a name and not between lines.
         List.insert(List.begin() + long(List.size()) - 4, 0);
         return MakeWithList(B, List);
     }},
    // The name is longer than Windows lets a path be, which it reports in other words.
    {"list-line-at-the-limit", true,
     [](TBadInput& B) {
         // 65,532 letters and .nes make 65,536 characters, the longest line still taken; the next
         // case has one more. The good game in front shows which line the message is about.
         return MakeWithList(B, ListBytes({B.GoodGame(), std::string(65532, 'a') + ".nes"}));
     }},
    {"list-line-over-the-limit", false,
     [](TBadInput& B) {
         return MakeWithList(B, ListBytes({B.GoodGame(), std::string(65533, 'a') + ".nes"}));
     }},
    {"list-last-line-without-a-line-break", false,
     [](TBadInput& B) {
         std::vector<uint8_t> List = ListBytes({B.GoodGame(), B.Game("last.nes", GoodBytes())});
         // Takes off the final CR LF. A reader that waits for a line break would lose the last
         // game without a word, hence the count of two below.
         List.resize(List.size() - 2);
         TRow Row = MakeWithList(B, List);
         // Inspect runs after the row was made, so it does not affect it. It is used for its
         // standard output alone.
         B.RunCli({"inspect", "--machine", "0", B.Path("out/rom.bin"), "--json"});
         EXPECT_EQ(nlohmann::json::parse(B.LastStdout)["games"].size(), 2u) << B.LastStdout;
         return Row;
     }},
    {"list-line-naming-a-file-that-starts-with-a-semicolon", false,
     [](TBadInput& B) {
         WriteBytes(B / ";tetris.nes", GoodBytes());
         // A line that starts with a semicolon looks like a comment, yet here it names an existing
         // file. That the image holds one game shows how the line was read.
         TRow Row = MakeWithList(B, ListBytes({";tetris.nes"}));
         B.RunCli({"inspect", "--machine", "0", B.Path("out/rom.bin"), "--json"});
         EXPECT_EQ(nlohmann::json::parse(B.LastStdout)["games"].size(), 1u) << B.LastStdout;
         return Row;
     }},
    {"dump-wrong-size", false,
     [](TBadInput& B) {
         B.Watch("fw");
         // One byte below 8 MiB, the size of the chip.
         WriteBytes(B / "dump.bin", std::vector<uint8_t>(0x800000 - 1, 0x5A));
         return B.RunCli(
             {"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into", B.Path("fw")});
     }},
    {"dump-blank", false,
     [](TBadInput& B) {
         B.Watch("fw");
         WriteBytes(B / "dump.bin", std::vector<uint8_t>(0x800000, 0xFF));
         return B.RunCli(
             {"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into", B.Path("fw")});
     }},
    {"chunk-one-byte-short", false,
     [](TBadInput& B) {
         // The piece should have 0x20000 bytes. This case and the next go one byte below and one
         // above.
         ResizeChunk(B, "M01_00060000", 0x20000 - 1);
         return B.Make({B.GoodGame()});
     }},
    {"chunk-one-byte-long", false,
     [](TBadInput& B) {
         ResizeChunk(B, "M01_00060000", 0x20000 + 1);
         return B.Make({B.GoodGame()});
     }},
    {"chunk-missing", false,
     [](TBadInput& B) {
         fs::remove(B / "fw/M01_007FA000.bin");
         return B.Make({B.GoodGame()});
     }},
    {"bittboy-half-firmware", false,
     [](TBadInput& B) {
         // Our open menu stands in for the whole firmware, never for half of it.
         fs::create_directories(B / "fw8");
         // Machine 8 has two firmware pieces and gets the first alone.
         WriteBytes(B / "fw8/M09_00000000.bin", TSyntheticFirmware(8).Chunks().at("M09_00000000"));
         return B.RunCli({"make", "--machine", "8", "--firmware", B.Path("fw8"), "-o",
                          B.Path("out/rom.bin"), B.GoodGame()});
     }},
    {"output-folder-missing", false,
     [](TBadInput& B) {
         // Watched although it does not exist, so that the row can say still absent, which means
         // the command did not create it.
         B.Watch("missing");
         return B.RunCli({"make", "--machine", "0", "--firmware", B.Path("fw"), "-o",
                          B.Path("missing/rom.bin"), B.GoodGame()});
     }},
    {"output-folder-read-only", true,
     [](TBadInput& B) {
         fs::create_directory(B / "locked");
         // The earlier image must be written before the folder is closed. The command then runs
         // unprivileged, as the bits would not stop root.
         WriteBytes(B / "locked/rom.bin", {'o', 'l', 'd'});
         fs::permissions(B / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
         B.Watch("locked");
         return B.RunCli({"make", "--machine", "0", "--firmware", B.Path("fw"), "-o",
                          B.Path("locked/rom.bin"), B.GoodGame()},
                         true);
     }},
    {"output-is-a-folder", false,
     [](TBadInput& B) {
         // Watches TMP itself, which shows whether a file was left beside the folder given as
         // output.
         B.Watch(".");
         return B.RunCli({"make", "--machine", "0", "--firmware", B.Path("fw"), "-o", B.Path("out"),
                          B.GoodGame()});
     }},
    {"disk-full", false,
     [](TBadInput& B) {
         TRomloom Rom = MakeBuilder(0, B / "fw");
         Rom.AddGame(B / "games/good.nes", "GOOD");
         std::vector<uint8_t> Image = Build(Rom);
         // The disk fills up once 4 MiB of the 8 MiB image are written.
         SetWriteProbe([](size_t Written) { return Written < (4u << 20); });
         std::string Message;
         try {
             WriteFileAtomic(B / "out/rom.bin", Image);
         } catch (const TRomloomError& Error) {
             Message = Error.what();
         }
         // The probe belongs to the whole process, so it is taken out again before anything else
         // is written. The catch above makes sure that this line is reached when the write fails.
         SetWriteProbe(nullptr);
         return B.Observed(Message, "core");
     }},
    {"file-size-limit", true,
     [](TBadInput& B) {
#ifdef _WIN32
         (void)B;
         return TRow{};
#else
         TRomloom Rom = MakeBuilder(0, B / "fw");
         Rom.AddGame(B / "games/good.nes", "GOOD");
         std::vector<uint8_t> Image = Build(Rom);
         // A child whose files may grow to 4 MiB: the system takes the part
         // of a write below the limit, then refuses the rest.
         fs::path Said = B / "scratch/message.txt";
         // The limit would hold for the rest of the process, hence the child. SIGXFSZ is ignored
         // because by default it ends the process; ignored, the write fails with an error the
         // program can report.
         std::string Ended = RunForked([&](const TReady&) {
             ::signal(SIGXFSZ, SIG_IGN);
             struct rlimit Limit {
                 4u << 20, 4u << 20
             };
             ::setrlimit(RLIMIT_FSIZE, &Limit);
             try {
                 WriteFileAtomic(B / "out/rom.bin", Image);
             } catch (const TRomloomError& Error) {
                 // The child's memory is lost to the parent, so the message goes through a file.
                 // The stream is a temporary and closes at the end of its statement, before _exit,
                 // which flushes nothing. _exit also keeps the child from running the test
                 // program's own cleanup.
                 std::ofstream(Said) << Error.what();
                 ::_exit(1);
             }
         });
         EXPECT_EQ(Ended, "exit 1");
         std::ifstream In(Said);
         std::string Message((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
         return B.Observed(Message, "core");
#endif
     }},
    {"over-the-game-limit", false,
     [](TBadInput& B) { return B.Make(std::vector<std::string>(241, B.GoodGame())); }},
    {"image-wrong-size", false,
     [](TBadInput& B) {
         // The image given here is the nine-byte text in out/rom.bin, far from 8 MiB. The output
         // folder does not exist and should not come into being.
         B.Watch("out/games");
         return B.RunCli(
             {"extract", "--machine", "0", B.Path("out/rom.bin"), "-o", B.Path("out/games")});
     }},
    {"image-count-out-of-range", false,
     [](TBadInput& B) {
         TRomloom Rom = MakeBuilder(0, B / "fw");
         Rom.AddGame(B / "games/good.nes", "GOOD");
         std::vector<uint8_t> Image = Build(Rom);
         Image[0x681C7] = Image[0x681C8] = 0xFF; // the menu's game count
         // The changed image gets a name of its own in TMP, and extract reads it from there while
         // out/rom.bin keeps its old bytes.
         WriteBytes(B / "image.bin", Image);
         B.Watch("out/games");
         return B.RunCli(
             {"extract", "--machine", "0", B.Path("image.bin"), "-o", B.Path("out/games")});
     }},
    {"extract-over-a-list-of-the-user", false,
     [](TBadInput& B) {
         TRomloom Rom = MakeBuilder(0, B / "fw");
         Rom.AddGame(B / "games/good.nes", "GOOD");
         WriteBytes(B / "image.bin", Build(Rom));
         fs::create_directories(B / "mine");
         // The name games.txt is the one extract uses for its own list, so the user's file stands
         // in its way.
         WriteBytes(B / "mine/games.txt", {'m', 'i', 'n', 'e'});
         B.Watch("mine");
         return B.RunCli(
             {"extract", "--machine", "0", B.Path("image.bin"), "-o", B.Path("mine")});
     }},
    {"extract-over-the-image", false,
     [](TBadInput& B) {
         TRomloom Rom = MakeBuilder(0, B / "fw");
         Rom.AddGame(B / "games/good.nes", "GOOD");
         fs::create_directories(B / "image");
         // The game is called GOOD, so extract would write GOOD.nes into the very folder where the
         // image goes by that name, over the file it is reading from.
         WriteBytes(B / "image/GOOD.nes", Build(Rom));
         B.Watch("image");
         return B.RunCli(
             {"extract", "--machine", "0", B.Path("image/GOOD.nes"), "-o", B.Path("image")});
     }},
    {"extract-force-over-a-link", true,
     [](TBadInput& B) {
         TRomloom Rom = MakeBuilder(0, B / "fw");
         Rom.AddGame(B / "games/good.nes", "GOOD");
         WriteBytes(B / "image.bin", Build(Rom));
         fs::create_directories(B / "outside");
         fs::create_directories(B / "ex");
         WriteBytes(B / "outside/keep.txt", {'k', 'e', 'e', 'p'});
         // The link leads out of the output folder. Watching both folders shows whether --force
         // replaced the link itself or wrote through it into the other file.
         fs::create_symlink("../outside/keep.txt", B / "ex/GOOD.nes");
         B.Watch("outside");
         B.Watch("ex");
         return B.RunCli(
             {"extract", "--machine", "0", B.Path("image.bin"), "-o", B.Path("ex"), "--force"});
     }},
    {"extract-force-over-two-links-to-one-file", true,
     [](TBadInput& B) {
         TRomloom Rom = MakeBuilder(0, B / "fw");
         // Both games have the same bytes and their names lead to links with one target. Writing
         // through the links would put both games into one file outside the folder.
         Rom.AddGame(B / "games/good.nes", "A");
         Rom.AddGame(B / "games/good.nes", "B");
         WriteBytes(B / "image.bin", Build(Rom));
         fs::create_directories(B / "outside");
         fs::create_directories(B / "ex");
         WriteBytes(B / "outside/keep.nes", {'k', 'e', 'e', 'p'});
         fs::create_symlink("../outside/keep.nes", B / "ex/A.nes");
         fs::create_symlink("../outside/keep.nes", B / "ex/B.nes");
         B.Watch("outside");
         B.Watch("ex");
         TRow Row = B.RunCli(
             {"extract", "--machine", "0", B.Path("image.bin"), "-o", B.Path("ex"), "--force"});
         // Each game its own file, as the list says.
         EXPECT_EQ(ReadBytes(B / "ex/A.nes"), ReadBytes(B / "ex/B.nes"));
         // The size check rules out that both names still show the four bytes of the linked file,
         // which would be equal too.
         EXPECT_EQ(ReadBytes(B / "ex/A.nes").size(), GoodBytes().size());
         return Row;
     }},
    // --- Never over an input ---
    {"output-is-a-game", false,
     [](TBadInput& B) {
         B.Watch("games");
         return B.Command({"make", "-o", B.GoodGame(), B.GoodGame()});
     }},
    {"output-is-the-list-file", false,
     [](TBadInput& B) {
         WriteBytes(B / "list.txt", ListBytes({B.GoodGame()}));
         // The list lies in TMP itself, so TMP is watched here.
         B.Watch(".");
         return B.Command({"make", "-o", B.Path("list.txt"), "--game-list", B.Path("list.txt")});
     }},
    {"output-is-a-firmware-chunk", false,
     [](TBadInput& B) {
         B.Watch("fw");
         return B.Command({"make", "-o", B.Path("fw/M01_00060000.bin"), B.GoodGame()});
     }},
    {"output-is-a-manifest", false,
     [](TBadInput& B) {
         // The import writes the manifest that the output path then names. It must come before the
         // watch, so that the new set is the state compared with.
         B.ImportOther();
         B.Watch("fw");
         return B.Command({"make", "-o", B.Path("fw/M01.manifest"), B.GoodGame()});
     }},
    {"report-over-a-manifest", false,
     [](TBadInput& B) {
         B.ImportOther();
         B.Watch("fw");
         return B.Make({"--report", B.Path("fw/M01.manifest"), B.GoodGame()});
     }},
    {"output-links-to-a-game", true,
     [](TBadInput& B) {
         // The link's name differs from the game's, so comparing paths as text would not show that
         // both are one file. Games and out are watched, one for the target and one for the link.
         fs::create_symlink("../games/good.nes", B / "out/link.nes");
         B.Watch("games");
         B.Rewatch("out");
         return B.Command({"make", "-o", B.Path("out/link.nes"), B.GoodGame()});
     }},
    {"test-file-is-a-game", false,
     [](TBadInput& B) {
         B.Watch("games");
         return B.Command({"test", "-o", B.Path("games/good"), B.GoodGame()});
     }},
    {"dump-is-an-output", false,
     [](TBadInput& B) {
         // A whole 8 MiB dump lies under the name of a firmware piece, in the folder it is
         // imported into. Writing the first piece would destroy the dump.
         WriteBytes(B / "fw/M01_00060000.bin", TBadInput::OtherDump());
         B.Watch("fw");
         return B.RunCli({"firmware", "import", "--machine", "0", B.Path("fw/M01_00060000.bin"),
                          "--into", B.Path("fw")});
     }},
    // --- Links, special files and names that are no file ---
    {"output-is-a-link", true,
     [](TBadInput& B) {
         // The link leads to the earlier image beside it. The snapshot lists link and target
         // separately, so the row shows which of the two the build changed.
         fs::create_symlink("rom.bin", B / "out/link.bin");
         B.Rewatch("out");
         return B.Command({"make", "-o", B.Path("out/link.bin"), B.GoodGame()});
     }},
    {"output-is-a-named-pipe", true,
     [](TBadInput& B) {
#ifndef _WIN32
         ::mkfifo((B / "out/pipe").c_str(), 0644);
#endif
         return B.Command({"make", "-o", B.Path("out/pipe"), B.GoodGame()});
     }},
    {"output-is-a-device", true,
     [](TBadInput& B) {
         return B.Command({"make", "-o", "/dev/null", B.GoodGame()});
     }},
    {"output-ends-in-a-separator", false,
     [](TBadInput& B) {
         return B.Command({"make", "-o", B.Path("out") + "/", B.GoodGame()});
     }},
    {"output-is-the-current-folder", false,
     [](TBadInput& B) {
         return B.Command({"make", "-o", ".", B.GoodGame()});
     }},
    {"output-name-of-255-bytes", true,
     [](TBadInput& B) {
         // 251 letters and .bin make 255 bytes, the longest name common file systems take. A
         // temporary file that added anything to the full name could not be created.
         return B.Command(
             {"make", "-o", B.Path("out/" + std::string(251, 'a') + ".bin"), B.GoodGame()});
     }},
    // --- Keep what the user set ---
    {"output-read-only", true,
     [](TBadInput& B) {
         // Renaming over a file asks for a writable folder and not for a writable file. With the
         // folder open to all, the file's own read-only bits are what the program has to respect.
         fs::permissions(B / "out", fs::perms::all);
         fs::permissions(B / "out/rom.bin",
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return B.Command({"make", "-o", B.Path("out/rom.bin"), B.GoodGame()}, true);
     }},
    {"output-mode-600-kept", true,
     [](TBadInput& B) {
         fs::permissions(B / "out/rom.bin", fs::perms::owner_read | fs::perms::owner_write);
         TRow Row = B.Command({"make", "-o", B.Path("out/rom.bin"), B.GoodGame()});
         // The mode is no part of a snapshot, so it is added to the text by hand after the build.
         Row.Kept += "; rom.bin mode " + ModeOf(B / "out/rom.bin");
         return Row;
     }},
    // --- No leftovers ---
    {"stale-temporary-removed", true,
     [](TBadInput& B) {
         std::string Prefix = TemporaryPrefix(B / "out/rom.bin");
         // Two leftovers of the output's own name, and below one that belongs to other.bin. After
         // the rewatch the row shows for each of them whether it was removed.
         for (const char* Writer : {"3fffff-0.tmp", "1-0.tmp"})
             WriteBytes(B / ("out/" + Prefix + Writer), {'x'});
         WriteBytes(B / ("out/" + TemporaryPrefix(B / "out/other.bin") + "3fffff-0.tmp"), {'x'});
         B.Rewatch("out");
         return B.Command({"make", "-o", B.Path("out/rom.bin"), B.GoodGame()});
     }},
    {"killed-by-sigint", true, [](TBadInput& B) { return B.KilledWhileWriting(SIGINT); }},
    {"killed-by-sigterm", true, [](TBadInput& B) { return B.KilledWhileWriting(SIGTERM); }},
    {"killed-by-sighup", true, [](TBadInput& B) { return B.KilledWhileWriting(SIGHUP); }},
    {"killed-by-sigkill-then-written-again", true,
     [](TBadInput& B) {
         TRow Killed = B.KilledWhileWriting(SIGKILL);
         // SIGKILL cannot be caught, so the process had no chance to clean up. What it left is
         // noted here, before the next write to the same path.
         std::string Left = B.Observed("", "").Kept;
         WriteFileAtomic(B / "out/rom.bin", std::vector<uint8_t>{'n', 'e', 'w'});
         // Looks at the folder again after the second write, so the kept column describes the
         // final state, while the message tells what lay there in between.
         TRow Row = B.Observed(Killed.Message, "core");
         Row.Message += Left.find(".tmp added") != std::string::npos
                            ? ", which left its temporary file; the next write removed it"
                            : ", which left no temporary file";
         return Row;
     }},
    // --- Reading and writing a flash chip (a stand-in flashrom; see FakeFlashrom) ---
    {"flash-reads-disagree", true,
     [](TBadInput& B) {
         std::string Image = B.FlashImage();
         // The first read copies the chip and leaves the marker flashrom.n; later reads find it
         // and get four bytes changed at offset 256. Any other operation copies the file to the
         // chip, so a write that went ahead would show in chip/.
         B.FakeFlashrom("[ \"$op\" = -r ] || { cp \"$file\" \"$chip\"; exit 0; }\n"
                        "cp \"$chip\" \"$file\"\n"
                        "if [ -e \"$0.n\" ]; then printf 'XXXX' | dd of=\"$file\" bs=1 seek=256 "
                        "conv=notrunc 2>/dev/null; else : > \"$0.n\"; fi");
         B.Watch("chip");
         B.Watch("user/romloom/backups");
         return B.Flash("flash", Image);
     }},
    {"flash-image-replaced-while-reading", true,
     [](TBadInput& B) {
         std::string Image = B.FlashImage();
         std::vector<uint8_t> Checked = ReadBytes(Image);
         // Each read of the chip fills the image file with random bytes, so by the time of writing
         // the path no longer holds what was checked. The -v branch ends with the status of cmp
         // and compares chip and file in earnest.
         B.FakeFlashrom("[ \"$op\" = -r ] && cp \"$chip\" \"$file\" && head -c 8388608 "
                        "/dev/urandom > '" + Image + "'\n"
                        "[ \"$op\" = -w ] && cp \"$file\" \"$chip\"\n"
                        "[ \"$op\" = -v ] && { cmp -s \"$file\" \"$chip\"; exit; }\nexit 0");
         B.Watch("chip");
         B.Watch("user/romloom/backups");
         TRow Row = B.Flash("flash", Image);
         // The chip must hold the bytes as they were before the command started, which means they
         // were kept and not read from the path again.
         EXPECT_TRUE(ReadBytes(B / "chip/chip.bin") == Checked) << "the checked bytes";
         return Row;
     }},
    {"flash-short-read", true,
     [](TBadInput& B) {
         std::string Image = B.FlashImage();
         // A read gives 1,000 bytes and still reports success, so the length has to be noticed by
         // the program itself.
         B.FakeFlashrom("[ \"$op\" = -r ] || { cp \"$file\" \"$chip\"; exit 0; }\n"
                        "head -c 1000 \"$chip\" > \"$file\"");
         B.Watch("chip");
         B.Watch("user/romloom/backups");
         return B.Flash("flash", Image);
     }},
    {"dump-short-read", true,
     [](TBadInput& B) {
         B.FakeFlashrom("head -c 1000 \"$chip\" > \"$file\"");
         return B.Flash("dump", B.Path("out/dump.bin"));
     }},
    {"flashrom-ended-by-a-signal", true,
     [](TBadInput& B) {
         // The shell kills itself, so the command sees a child ended by a signal and not an exit
         // code.
         B.FakeFlashrom("kill -9 $$");
         return B.Flash("dump", B.Path("out/dump.bin"));
     }},
    {"flashrom-writes-no-file", true,
     [](TBadInput& B) {
         std::string Image = B.FlashImage();
         // A read does nothing and reports success. The file that should have been written is
         // missing, though the exit code says all went well.
         B.FakeFlashrom("[ \"$op\" = -r ] || cp \"$file\" \"$chip\"\nexit 0");
         B.Watch("chip");
         B.Watch("user/romloom/backups");
         return B.Flash("flash", Image);
     }},
    {"flash-to-a-full-stdout", true,
     [](TBadInput& B) {
         std::string Image = B.FlashImage();
         B.FakeFlashrom("[ \"$op\" = -r ] && cp \"$chip\" \"$file\"\n"
                        "[ \"$op\" = -w ] && cp \"$file\" \"$chip\"\nexit 0");
         B.Watch("chip");
         B.Watch("user/romloom/backups");
         // Each write to /dev/full fails as on a full disk. Just the messages are affected; chip
         // and backups are ordinary files, and the row tells what became of them.
         return B.Flash("flash", Image, "/dev/full");
     }},
    {"flash-failing-with-a-full-stderr", true,
     [](TBadInput& B) {
         std::string Image = B.FlashImage();
         // The write ends with code 4 after the reads have succeeded, while standard error takes
         // no text.
         B.FakeFlashrom("[ \"$op\" = -r ] && cp \"$chip\" \"$file\"\n[ \"$op\" = -w ] && exit 4\n"
                        "exit 0");
         B.Watch("chip");
         B.Watch("user/romloom/backups");
         TRow Row = B.Flash("flash", Image, {}, "/dev/full");
         // Since standard error is lost, the message is looked for in standard output, from the
         // last line that carries the program's name onwards. If there is none the message reads
         // (none).
         size_t Last = B.LastStdout.rfind("romloom-cli: ");
         return B.Observed(Last == std::string::npos ? "" : B.LastStdout.substr(Last), Row.Exit);
     }},
    {"dump-to-a-full-stdout", true,
     [](TBadInput& B) {
         B.FakeFlashrom("cp \"$chip\" \"$file\"");
         return B.Flash("dump", B.Path("out/dump.bin"), "/dev/full");
     }},
    {"dump-interrupted", true,
     [](TBadInput& B) {
         // The second read ends romloom-cli with SIGTERM once the first read's file is there.
         B.FakeFlashrom("cp \"$chip\" \"$file\"\n"
                        "if [ -e \"$0.n\" ]; then kill -TERM $PPID; sleep 1; else : > \"$0.n\"; "
                        "fi");
         B.Watch("user/romloom/backups");
         TRow Dump = B.Flash("dump", B.Path("out/dump.bin"));
         // The marker of the first run is removed so that flash starts afresh: its first read is
         // whole and the second one interrupts it, just as with dump. Both commands must end with
         // the same code.
         fs::remove(B / "flashrom.n");
         TRow Flash = B.Flash("flash", B.FlashImage());
         EXPECT_EQ(Flash.Exit, Dump.Exit);
         return Dump;
     }},
    {"stale-scratch-files", true,
     [](TBadInput& B) {
         B.FakeFlashrom("cp \"$chip\" \"$file\"");
         for (const char* Name : {".romloom-read-0badf00d.bin", ".romloom-read-12345678.bin"})
             WriteBytes(B / "out" / Name, std::vector<uint8_t>(100, 1));
         // One leftover is an hour old and the other new, so the row shows whether age decides
         // which of them is removed.
         fs::last_write_time(B / "out/.romloom-read-0badf00d.bin",
                             fs::file_time_type::clock::now() - std::chrono::hours(1));
         B.Rewatch("out");
         return B.Flash("dump", B.Path("out/dump.bin"));
     }},
    {"backup-to-a-full-disk", true,
     [](TBadInput& B) {
         std::string Image = B.FlashImage();
         B.FakeFlashrom("[ \"$op\" = -r ] && cp \"$chip\" \"$file\"\n"
                        "[ \"$op\" = -w ] && cp \"$file\" \"$chip\"\nexit 0");
#ifdef _WIN32
         return TRow{};
#else
         // Room for the two reads of the chip (16 MiB) and not for the backup.
         std::string Folder = B.Path("user/romloom/backups");
         // Two reads of 8 MiB fit into 18 MiB and leave 2 MiB, too little for a backup of another
         // 8 MiB.
         std::string Mount = "mount -t tmpfs -o size=18m tmpfs '" + Folder + "' 2>/dev/null";
         if (std::system(Mount.c_str()) != 0) {
             B.SkipReason = "a small file system for the backups needs mount (root)";
             return TRow{};
         }
         // Watched after mounting, because the new file system hides the folder's earlier content.
         // For the same reason the command runs, and the row is made, before it is unmounted.
         B.Watch("chip");
         B.Watch("user/romloom/backups");
         TRow Row = B.Flash("flash", Image);
         std::system(("umount '" + Folder + "'").c_str());
         return Row;
#endif
     }},
    {"mame-does-not-start", true,
     [](TBadInput& B) {
         fs::create_directories(B / "tmp");
         fs::create_directories(B / "bin");
         // The emulator is a script that ends at once with code 1, as a MAME that cannot start
         // would.
         std::string Script = "#!/bin/sh\nexit 1\n";
         WriteBytes(B / "bin/mame", {Script.begin(), Script.end()});
         fs::permissions(B / "bin/mame", fs::perms::owner_all);
         B.Watch("tmp");
#ifdef _WIN32
         return TRow{};
#else
         const char* Old = std::getenv("TMPDIR");
         // Copied because setenv may change or release the text that getenv returned. Old itself
         // is used later just to tell whether the variable was set at all.
         std::string Before = Old ? Old : "";
         setenv("TMPDIR", B.Path("tmp").c_str(), 1);
         // The file of the user's own that machine 0's MAME driver loads.
         fs::create_directories(B / "user/romloom/firmware/tup240");
         WriteBytes(B / "user/romloom/firmware/tup240/internal.bin",
                    std::vector<uint8_t>(4096, 0));
         TRow Row = B.Command({"test", "-o", B.Path("out/rom.bin"), "--emulator",
                               B.Path("bin/mame"), B.GoodGame()});
         if (Old)
             setenv("TMPDIR", Before.c_str(), 1);
         else
             unsetenv("TMPDIR");
         return Row;
#endif
     }},
    // --- An image and its report put in place together ---
    {"image-and-report-interrupted-between-renames", true,
     []([[maybe_unused]] TBadInput& B) {
#ifdef _WIN32
         return TRow{};
#else
         WriteBytes(B / "out/r.txt", {'o', 'l', 'd'});
         B.Rewatch("out");
         std::string Ended = RunForked(
             [&](const TReady& Ready) {
                 int Renames = 0;
                 // Counts the renames in the child. When the second is about to happen the first
                 // file is in place, and Ready has the parent end the child at that point.
                 SetFaultHook([&](TFileCall Call, size_t&) {
                     if (Call == TFileCall::Rename && Renames++ == 1)
                         Ready(); // the image is in place, the report not yet
                     return 0;
                 });
                 TPendingFile Image(B / "out/rom.bin", std::vector<uint8_t>{'n', 'e', 'w'});
                 TPendingFile Report(B / "out/r.txt", std::vector<uint8_t>{'n', 'e', 'w'});
                 CommitTogether({&Image, &Report});
             },
             [&](int Child) { ::kill(Child, SIGTERM); });
         return B.Observed(Ended, "core");
#endif
     }},
    {"two-commits-of-one-image-and-report", false,
     [](TBadInput& B) {
         // A stops between its image and its report; B commits both meanwhile.
         std::atomic<bool> Between = false;
         // Holds the id of thread A, which sets it before its commit. The hook also runs for the
         // other thread, and this id tells them apart.
         std::atomic<std::thread::id> First;
         int Renames = 0; // A's alone
         SetFaultHook([&](TFileCall Call, size_t&) {
             // The thread is compared first, so Renames counts and is touched by A alone and needs
             // no lock. At A's second rename the hook waits half a second, long enough for the
             // other commit to try to get in between.
             if (Call == TFileCall::Rename && std::this_thread::get_id() == First.load() &&
                 Renames++ == 1) {
                 Between = true;
                 std::this_thread::sleep_for(std::chrono::milliseconds(500));
             }
             return 0;
         });
         auto Commit = [&](char Build) {
             TPendingFile Image(B / "out/rom.bin", std::vector<uint8_t>{uint8_t(Build)});
             TPendingFile Report(B / "out/r.txt", std::vector<uint8_t>{uint8_t(Build)});
             CommitTogether({&Image, &Report});
         };
         std::thread A([&] {
             First = std::this_thread::get_id();
             Commit('A');
         });
         // Waits until A stands between its two files, so that the commit of B falls into the gap
         // on each run and not by luck.
         while (!Between)
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
         Commit('B');
         A.join();
         // The hook refers to local variables, so it must go before they do. Both commits are over
         // by then, as A has been joined.
         SetFaultHook(nullptr);
         // Gives the letter found in each file. Two different letters would be an image of one
         // build beside the report of the other.
         return B.Observed(Format("image %c, report %c", char(ReadBytes(B / "out/rom.bin")[0]),
                                  char(ReadBytes(B / "out/r.txt")[0])),
                           "core");
     }},
    // --- Output that cannot be written ---
    {"make-json-to-a-full-disk", true,
     [](TBadInput& B) {
         return B.Command({"make", "-o", B.Path("out/rom.bin"), "--json", B.GoodGame()}, false,
                          "/dev/full");
     }},
    {"make-to-a-full-disk", true,
     [](TBadInput& B) {
         return B.Command({"make", "-o", B.Path("out/rom.bin"), B.GoodGame()}, false, "/dev/full");
     }},
    {"make-warning-to-a-full-disk", true,
     [](TBadInput& B) {
         // --title is ignored with a warning on the stock firmware.
         TRow Row = B.RunCli({"make", "--machine", "0", "--firmware", B.Path("fw"), "-o",
                              B.Path("out/rom.bin"), "--title", "X", B.GoodGame()},
                             false, {}, "/dev/full");
         return B.Observed(B.LastStdout, Row.Exit);
     }},
    {"import-json-to-a-full-disk", true,
     [](TBadInput& B) {
         WriteBytes(B / "dump.bin", TBadInput::OtherDump());
         B.Watch("fw");
         TRow Row = B.RunCli({"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into",
                              B.Path("fw"), "--json"},
                             false, "/dev/full");
         // An earlier set is kept as a folder, which a snapshot does not list. That none is left
         // is therefore checked here and not through the row.
         for (const auto& Entry : fs::directory_iterator(B / "fw"))
             EXPECT_FALSE(Entry.is_directory()) << "left behind: " << Entry.path();
         return Row;
     }},
    {"extract-to-a-full-disk", true,
     [](TBadInput& B) {
         TRomloom Rom = MakeBuilder(0, B / "fw");
         Rom.AddGame(B / "games/good.nes", "GOOD");
         WriteBytes(B / "image.bin", Build(Rom));
         // The folder does not exist at the start, so the row shows whether the failed command
         // left one behind.
         B.Watch("out/games");
         return B.RunCli(
             {"extract", "--machine", "0", B.Path("image.bin"), "-o", B.Path("out/games")}, false,
             "/dev/full");
     }},
    {"json-switch-with-a-value", false,
     [](TBadInput& B) {
         return B.Command({"make", "-o", B.Path("out/rom.bin"), "--json=false", B.GoodGame()});
     }},
    {"report-to-a-missing-folder", false,
     [](TBadInput& B) {
         return B.Make({"--report", B.Path("nodir/r.txt"), B.GoodGame()});
     }},
    {"report-is-a-folder", false,
     [](TBadInput& B) {
         fs::create_directories(B / "report");
         return B.Make({"--report", B.Path("report"), B.GoodGame()});
     }},
    {"report-is-a-named-pipe", true,
     [](TBadInput& B) {
#ifndef _WIN32
         ::mkfifo((B / "out/pipe").c_str(), 0644);
#endif
         B.Rewatch("out");
         return B.Make({"--report", B.Path("out/pipe"), B.GoodGame()});
     }},
    {"json-with-a-name-not-utf8", true,
     [](TBadInput& B) {
         std::string Game = B.Game("caf\xE9.nes", GoodBytes());
         TRow Row = B.Command({"make", "-o", B.Path("out/rom.bin"), "--json", Game});
         nlohmann::json Report = nlohmann::json::parse(B.LastStdout);
         // The byte E9 alone is not valid UTF-8 and JSON text must be. The replacement character
         // U+FFFD, bytes EF BF BD, is expected in its place, while the build itself goes on.
         EXPECT_EQ(Report["games"][0]["file"], B.Path("games/caf\xEF\xBF\xBD.nes"));
         return Row;
     }},
    {"escape-sequences-in-a-name", true,
     [](TBadInput& B) {
         std::vector<uint8_t> File = GoodBytes();
         // The trainer makes the build refuse the game, so an error that contains the file's name
         // is printed. The escape sequences in that name are what the case is about.
         File[6] |= 0x04; // trainer flag
         File.insert(File.begin() + 16, 512, 0x00);
         return B.Make({B.Game("x\x1B]0;owned\x07\x1B[2J.nes", File)});
     }},
    // --- Firmware import as one unit ---
    {"dump-of-one-byte-value-forced", false,
     [](TBadInput& B) {
         B.Watch("fw");
         WriteBytes(B / "dump.bin", std::vector<uint8_t>(0x800000, 0xFF));
         return B.RunCli({"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into",
                          B.Path("fw"), "--force"});
     }},
    {"import-over-a-different-set", false,
     [](TBadInput& B) {
         B.Watch("fw");
         WriteBytes(B / "dump.bin", TBadInput::OtherDump());
         TRow Row = B.RunCli(
             {"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into", B.Path("fw")});
         // One earlier set must be kept, and its first piece must hold the bytes from before the
         // import.
         EXPECT_EQ(KeptChunks(B / "fw"), (std::vector<std::vector<uint8_t>>{
                                             MakePassingFirmware(0).Chunks().at("M01_00060000")}));
         return Row;
     }},
    // POSIX only: under wine one of the two imports failed once in about ten
    // runs, and not when run alone; the Linux run keeps the real race.
    {"import-over-links", true,
     [](TBadInput& B) {
         // The chunks in fw/ are links to the files of another folder.
         fs::create_directories(B / "elsewhere");
         // The files move to the other folder and links take their place, so the set reads the
         // same as before. Both folders are watched, which shows a write that went through a link.
         for (const char* Chunk : {"M01_00060000.bin", "M01_007FA000.bin"}) {
             fs::rename(B / "fw" / Chunk, B / "elsewhere" / Chunk);
             fs::create_symlink(fs::path("../elsewhere") / Chunk, B / "fw" / Chunk);
         }
         B.Watch("elsewhere");
         B.Watch("fw");
         WriteBytes(B / "dump.bin", TBadInput::OtherDump());
         TRow Row = B.RunCli(
             {"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into", B.Path("fw")});
         // The earlier bytes are kept as files, not as links to what changed.
         EXPECT_EQ(KeptChunks(B / "fw"), (std::vector<std::vector<uint8_t>>{
                                             MakePassingFirmware(0).Chunks().at("M01_00060000")}));
         // Goes through subfolders too, because the kept set lies in one of them. Links there
         // would lead to files that may change later.
         for (const auto& Entry : fs::recursive_directory_iterator(B / "fw"))
             EXPECT_FALSE(Entry.is_symlink()) << Entry.path();
         return Row;
     }},
    {"import-with-the-dated-names-taken", false,
     [](TBadInput& B) {
         // Every dated name of four seconds is taken by a folder of the user's
         // own, and the import runs inside them: where taking them is slow
         // (wine), the seconds move further ahead and the test waits for them.
         std::vector<fs::path> Taken;
         // Takes the 99 names that the import could choose in one second: the plain one and those
         // ending in -2 to -99. Each folder holds a file of its own, by which it can be recognised
         // afterwards. Local time is used, as in the names of the import.
         auto TakeSecond = [&](std::time_t At) {
             std::tm Parts{};
#ifdef _WIN32
             localtime_s(&Parts, &At);
#else
             localtime_r(&At, &Parts);
#endif
             char Date[32];
             std::strftime(Date, sizeof Date, "%Y-%m-%d-%H%M%S", &Parts);
             for (int Attempt = 1; Attempt < 100; ++Attempt) {
                 std::string Name = std::string("M01-replaced-") + Date +
                                    (Attempt == 1 ? "" : "-" + std::to_string(Attempt));
                 Taken.push_back(B / "fw" / Name);
                 fs::create_directories(Taken.back());
                 WriteBytes(Taken.back() / "mine.txt", {'m'});
             }
         };
         const int Seconds = 4;
         std::time_t From = 0;
         // Tries leads of 0, 2, 6, 14, 30 and 62 seconds. Each round takes 4 times 99 folders,
         // which may last longer than the seconds it covers.
         for (int Lead = 0; Lead <= 64; Lead = Lead * 2 + 2) {
             From = std::time(nullptr) + Lead;
             for (int Second = 0; Second < Seconds; ++Second)
                 TakeSecond(From + Second);
             Lead == 0 ? B.Watch("fw") : B.Rewatch("fw");
             // Good enough when the present second is before From + 2, so that at least part of
             // the taken time is still to come when the import starts.
             if (std::time(nullptr) + 2 < From + Seconds)
                 break;
         }
         // With a lead the taken seconds may not have begun yet. An import started too early would
         // find a free name and try nothing.
         while (std::time(nullptr) < From)
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
         WriteBytes(B / "dump.bin", TBadInput::OtherDump());
         TRow Row = B.RunCli(
             {"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into", B.Path("fw")});
         for (const fs::path& Folder : Taken)
             EXPECT_EQ(ReadBytes(Folder / "mine.txt"), std::vector<uint8_t>{'m'}) << Folder;
         return Row;
     }},
    {"two-imports-at-once", true,
     [](TBadInput& B) {
         B.Watch("fw");
         WriteBytes(B / "a.bin", TBadInput::OtherDump());
         std::vector<uint8_t> Second = TBadInput::OtherDump();
         // 16 other bytes of the first piece, apart from those OtherDump changes, so the two dumps
         // can be told apart by that piece.
         for (uint32_t i = 0x60010; i < 0x60020; ++i)
             Second[i] ^= 0x33;
         WriteBytes(B / "b.bin", Second);
         // Both children are started before the first is waited for, so they overlap. Each gets a
         // name of its own as the last argument.
         std::vector<TRunningChild> Imports;
         for (const char* Dump : {"a.bin", "b.bin"})
             Imports.emplace_back(ROMLOOM_CLI_PATH,
                                  std::vector<std::string>{"firmware", "import", "--machine", "0",
                                                           B.Path(Dump), "--into", B.Path("fw")},
                                  B / "scratch", Dump);
         for (TRunningChild& Import : Imports)
             EXPECT_EQ(Import.Wait().ExitCode, 0);
         // One import's set whole, never a mix (the dumps differ in the first
         // chunk); the build checks it against its manifest too.
         auto Holds = [&](const std::vector<uint8_t>& Dump) {
             return ReadBytes(B / "fw/M01_00060000.bin") == Slice(Dump, 0x60000, 0x20000) &&
                    ReadBytes(B / "fw/M01_007FA000.bin") == Slice(Dump, 0x7FA000, 0x6000);
         };
         // Comparing two truth values for being different means that exactly one dump is in place:
         // neither both nor none.
         EXPECT_NE(Holds(TBadInput::OtherDump()), Holds(Second));
         return B.Make({B.GoodGame()});
     }},
    {"import-while-another-runs", true,
     [](TBadInput& B) {
         B.Watch("fw");
         WriteBytes(B / "dump.bin", TBadInput::OtherDump());
#ifdef _WIN32
         return TRow{};
#else
         // This process holds the folder as a running import would.
         int Held = ::open((B / "fw").c_str(), O_RDONLY | O_DIRECTORY);
         ::flock(Held, LOCK_EX);
         // The lock is held through the whole run and ends when the descriptor is closed, so the
         // import must either wait or give up with a message.
         TRow Row = B.RunCli(
             {"firmware", "import", "--machine", "0", B.Path("dump.bin"), "--into", B.Path("fw")});
         ::close(Held);
         return Row;
#endif
     }},
    {"build-during-an-import", true,
     [](TBadInput& B) {
         B.ImportOther();
         std::vector<uint8_t> Manifest = ReadBytes(B / "fw/M01.manifest");
         std::string Text(Manifest.begin(), Manifest.end());
         // 14 is the length of the words replaced. The pieces themselves are complete; the
         // manifest alone says that an import is under way.
         Text.replace(Text.find("state complete"), 14, "state importing");
         WriteBytes(B / "fw/M01.manifest", {Text.begin(), Text.end()});
         B.Watch("fw");
#ifdef _WIN32
         return TRow{};
#else
         // This process holds the folder as the running import does.
         int Held = ::open((B / "fw").c_str(), O_RDONLY | O_DIRECTORY);
         ::flock(Held, LOCK_EX);
         // With the manifest at importing and the lock held, the folder looks as it does in the
         // middle of an import that is still alive.
         TRow Row = B.Make({B.GoodGame()});
         ::close(Held);
         return Row;
#endif
     }},
    {"build-waits-for-an-import", true,
     [](TBadInput& B) {
         B.ImportOther();
         // Watched while the manifest is still complete. The thread below puts these bytes back,
         // so the folder should count as unchanged at the end.
         B.Watch("fw");
         std::vector<uint8_t> Complete = ReadBytes(B / "fw/M01.manifest");
         std::string Text(Complete.begin(), Complete.end());
         Text.replace(Text.find("state complete"), 14, "state importing");
         WriteBytes(B / "fw/M01.manifest", {Text.begin(), Text.end()});
#ifdef _WIN32
         return TRow{};
#else
         // This process holds the folder as the running import does, and
         // finishes it a second into the build.
         int Held = ::open((B / "fw").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         ::flock(Held, LOCK_EX);
         // The manifest is finished before the lock is released, since a build that gets the lock
         // must find it complete. The descriptor is closed on exec because a flock lasts as long
         // as any copy of it is open, and the child would otherwise hold the lock it waits for.
         std::thread Import([&] {
             std::this_thread::sleep_for(std::chrono::seconds(1));
             WriteBytes(B / "fw/M01.manifest", Complete);
             ::close(Held);
         });
         TRow Row = B.Make({B.GoodGame()});
         Import.join();
         return Row;
#endif
     }},
    {"chunk-changed-after-import", false,
     [](TBadInput& B) {
         B.ImportOther();
         std::vector<uint8_t> Chunk = ReadBytes(B / "fw/M01_007FA000.bin");
         // One bit of the second piece is turned and its size stays, so the change can be noticed
         // just by comparing with what the manifest recorded.
         Chunk[100] ^= 1;
         WriteBytes(B / "fw/M01_007FA000.bin", Chunk);
         B.Watch("fw");
         return B.Make({B.GoodGame()});
     }},
    {"import-that-did-not-finish", false,
     [](TBadInput& B) {
         B.ImportOther();
         std::vector<uint8_t> Manifest = ReadBytes(B / "fw/M01.manifest");
         std::string Text(Manifest.begin(), Manifest.end());
         // The same manifest as in the two cases above, but nobody holds the folder: the import
         // that wrote it is gone and waiting would not help.
         Text.replace(Text.find("state complete"), 14, "state importing");
         WriteBytes(B / "fw/M01.manifest", {Text.begin(), Text.end()});
         B.Watch("fw");
         return B.Make({B.GoodGame()});
     }},
    {"import-killed-before-its-chunks", true,
     [](TBadInput& B) {
#ifdef _WIN32
         (void)B;
         return TRow{};
#else
         // Killed once the manifest that says "importing" is in place, before
         // the first chunk is renamed over the earlier set.
         std::string Ended = RunForked([&](const TReady&) {
             int Renames = 0;
             // The hook runs in the child. The first rename puts the manifest in place; at the
             // second the process kills itself, before that rename is done.
             SetFaultHook([&](TFileCall Call, size_t&) {
                 if (Call == TFileCall::Rename && Renames++ == 1)
                     ::raise(SIGKILL);
                 return 0;
             });
             ImportFirmwareDump(0, TBadInput::OtherDump(), B / "dump.bin", B / "fw");
         });
         EXPECT_EQ(Ended, "killed by SIGKILL");
         // Status is asked before the build, and both must notice the unfinished import. The row
         // holds the build's answer; that of status is checked here.
         TRow Status = B.Status();
         EXPECT_NE(Status.Message.find("an import into it did not finish"), std::string::npos)
             << Status.Message;
         return B.Make({B.GoodGame()});
#endif
     }},
    {"status-of-an-incomplete-set", false,
     [](TBadInput& B) {
         B.ImportOther();
         // Removed after a complete import, so the manifest still lists a file that is no longer
         // there.
         fs::remove(B / "fw/M01_007FA000.bin");
         return B.Status();
     }},
    // --- Clear reasons ---
    {"chunk-is-a-folder", false,
     [](TBadInput& B) {
         fs::remove(B / "fw/M01_00060000.bin");
         // A folder under the name of the piece: the name exists, yet it cannot be read as a file.
         fs::create_directory(B / "fw/M01_00060000.bin");
         return B.Make({B.GoodGame()});
     }},
    {"chunk-is-a-named-pipe", true,
     [](TBadInput& B) {
         fs::remove(B / "fw/M01_00060000.bin");
#ifndef _WIN32
         ::mkfifo((B / "fw/M01_00060000.bin").c_str(), 0644);
#endif
         return B.Make({B.GoodGame()});
     }},
    {"chunk-is-a-link-to-itself", true,
     [](TBadInput& B) {
         fs::remove(B / "fw/M01_00060000.bin");
         // Following the link leads back to it, so the system gives up with an error of its own,
         // other than that for a missing file.
         fs::create_symlink("M01_00060000.bin", B / "fw/M01_00060000.bin");
         return B.Make({B.GoodGame()});
     }},
    {"chunk-is-a-dangling-link", true,
     [](TBadInput& B) {
         fs::remove(B / "fw/M01_00060000.bin");
         // The name is there but its target is not. A message that the piece is missing would
         // puzzle a user who sees it in the folder.
         fs::create_symlink("gone.bin", B / "fw/M01_00060000.bin");
         return B.Make({B.GoodGame()});
     }},
    {"chunk-unreadable", true,
     [](TBadInput& B) {
         fs::permissions(B / "fw/M01_00060000.bin", fs::perms::none);
         return B.Make({B.GoodGame()}, true);
     }},
    {"firmware-folder-unreadable", true,
     [](TBadInput& B) {
         fs::permissions(B / "fw", fs::perms::none);
         TRow Row = B.Make({B.GoodGame()}, true);
         // The folder gets its rights back so that its content can be deleted afterwards.
         fs::permissions(B / "fw", fs::perms::owner_all);
         return Row;
     }},
    {"status-of-an-unreadable-chunk", true,
     [](TBadInput& B) {
         fs::permissions(B / "fw/M01_00060000.bin", fs::perms::none);
         return B.Status(true);
     }},
    // --- Bounded memory ---
    {"twenty-64-mib-games", true,
     [](TBadInput& B) {
         std::vector<uint8_t> File = Nes20Header(0xEFF, 0);
         File.resize(16 + 0xEFFu * 0x4000, 0xEA);
         std::string Game = B.Game("huge.nes", File);
         // The same file is given twenty times, which costs disk space once, while each mention
         // counts as a game of its own.
         TRow Row = B.Make(std::vector<std::string>(20, Game));
    // Without the bound twenty copies of 64 MiB were kept (1.3 GB); under
    // AddressSanitizer freed memory waits in quarantine for a while.
#ifdef __SANITIZE_ADDRESS__
         EXPECT_LT(B.LastMaxRssMiB, 1000) << "MiB at most";
#else
         EXPECT_LT(B.LastMaxRssMiB, 400) << "MiB at most";
#endif
         return Row;
     }},
    {"list-of-64-mib", true,
     [](TBadInput& B) {
         // Short lines, each the good game by a relative path: 9.6 million rows.
         fs::copy_file(B / "games/good.nes", B / "g.nes");
         {
             std::vector<uint8_t> List;
             List.reserve(64u << 20);
             while (List.size() < (64u << 20))
                 List.insert(List.end(), {'g', '.', 'n', 'e', 's', '\r', '\n'});
             WriteBytes(B / "list.txt", List);
         } // freed before the command starts, so its memory is the command's own
         return MakeMeasured(B, {"--game-list", B.Path("list.txt")});
     }},
    {"options-lines-of-32-mib", true,
     [](TBadInput& B) { return MakeWithRepeatedLines(B, "; romloom-options: --no-music"); }},
    {"bad-options-lines-of-32-mib", true,
     [](TBadInput& B) { return MakeWithRepeatedLines(B, "; romloom-options: --bogus"); }},
    {"utf16-list-of-64-mib", true,
     [](TBadInput& B) {
         fs::copy_file(B / "games/good.nes", B / "g.nes");
         {
             // FF FE marks the text as UTF-16 with the low byte first, so each character is
             // followed by a zero byte. A line takes 14 bytes, which gives about 4.8 million
             // lines, half as many as in the case above.
             std::vector<uint8_t> List = {0xFF, 0xFE};
             List.reserve(64u << 20);
             while (List.size() < (64u << 20))
                 for (char c : std::string("g.nes\r\n"))
                     List.insert(List.end(), {uint8_t(c), 0});
             WriteBytes(B / "list.txt", List);
         }
         return MakeMeasured(B, {"--game-list", B.Path("list.txt")});
     }},
    {"options-line-with-an-open-quote", false,
     [](TBadInput& B) {
         TRow Row = MakeWithList(
             B, ListBytes({"; romloom-options: --title \"x --no-music", B.GoodGame()}));
         B.RunCli({"inspect", "--machine", "0", B.Path("out/rom.bin"), "--json"});
         // The open quote makes the line unusable as a whole; the --no-music behind it must not
         // take effect on its own.
         EXPECT_EQ(nlohmann::json::parse(B.LastStdout)["options"]["no_music"], false);
         return Row;
     }},
    {"list-options-with-a-leading-zero", false,
     [](TBadInput& B) {
         TRow Row = B.Command({"make", "-o", B.Path("out/rom.bin"), "--list-x", "010", "--list-y",
                               "010", "--list-w", "010", "--list-h", "010", B.GoodGame()});
         B.RunCli({"inspect", "--machine", "0", B.Path("out/rom.bin"), "--json"});
         nlohmann::json Options = nlohmann::json::parse(B.LastStdout)["options"];
         // Read as octal, 010 would be 8. All four options must be stored as 10.
         for (const char* Name : {"list_x", "list_y", "list_w", "list_h"})
             EXPECT_EQ(Options[Name], 10) << Name;
         return Row;
     }},
    {"mame-folders-of-others-kept", true,
     [](TBadInput& B) {
#ifdef _WIN32
         (void)B;
         return TRow{};
#else
         // Rom folders of earlier Tests, an hour old, in the temporary folder.
         auto Old = fs::file_time_type::clock::now() - std::chrono::hours(1);
         for (const char* Name : {"romloom-mame-ours", "romloom-mame-unmarked", "romloom-mame-in-use"}) {
             fs::create_directories(B / "temp" / Name);
             // Of the three folders one is marked, one is not, and one is marked and in use. Each
             // stands for a different answer to whether it may be removed.
             if (std::string(Name) != "romloom-mame-unmarked")
                 WriteBytes(B / "temp" / Name / ".romloom-mame", {});
             // Set after the marker is written, since creating a file in a folder renews the
             // folder's time.
             fs::last_write_time(B / "temp" / Name, Old);
         }
         int Held = ::open((B / "temp/romloom-mame-in-use/.romloom-mame").c_str(), O_RDONLY);
         ::flock(Held, LOCK_SH);
         std::string Previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
         setenv("TMPDIR", (B / "temp").c_str(), 1);
         // The core is called in this process, which is why TMPDIR was changed here and is
         // restored right after. The lock on the third folder must last until this call is over.
         fs::path Fresh = CreateMameRomFolder();
         Previous.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", Previous.c_str(), 1);
         ::close(Held);
         std::string Left;
         for (const char* Name : {"romloom-mame-ours", "romloom-mame-unmarked", "romloom-mame-in-use"})
             Left += std::string(Left.empty() ? "" : ", ") + Name +
                     (fs::exists(B / "temp" / Name) ? " kept" : " removed");
         // The new folder is not part of what is compared, so it is removed before the result is
         // returned.
         fs::remove_all(Fresh);
         return B.Observed(Left, "core");
#endif
     }},
};

std::string MarkdownRow(const std::string& Name, const TRow& Row) {
    // Written in the form of the table, so that the row can be taken over into the document; the
    // input column is left as dots for a person to fill in.
    return "| `" + Name + "` | ... | `" + Row.Message + "` | " + Row.Exit + " | " + Row.Kept + " |";
}

void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// The parameter is the whole case. The workplace is made in the test itself, so no case sees the
// files of another.
class TRobustnessRow : public testing::TestWithParam<TCase> {};

TEST_P(TRobustnessRow, MatchesTheDocumentedRow) {
    const TCase& Case = GetParam();
#ifdef _WIN32
    if (Case.PosixOnly)
        GTEST_SKIP() << "needs POSIX permissions, special files or POSIX error texts";
#endif
    TBadInput Bench;
    TRow Seen = Case.Run(Bench);
    // Looked at before the comparison, as a case that could not run returns an empty or partial
    // row.
    if (!Bench.SkipReason.empty())
        GTEST_SKIP() << Bench.SkipReason;
    auto Rows = DocumentedRows();
    auto Documented = Rows.find(Case.Name);
    if (Documented == Rows.end())
        ADD_FAILURE() << "docs/robustness.md has no row " << Case.Name;
    else {
        EXPECT_EQ(Seen.Message, Documented->second.Message);
        EXPECT_EQ(Seen.Exit, Documented->second.Exit);
        EXPECT_EQ(Seen.Kept, Documented->second.Kept);
    }
    // HasFailure also covers checks that failed inside the case, not just the three comparisons.
    // The row is printed so that it can be set beside the documented one.
    if (HasFailure())
        std::cout << "observed: " << MarkdownRow(Case.Name, Seen) << "\n";
}

INSTANTIATE_TEST_SUITE_P(BadInputs, TRobustnessRow, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& Info) {
                             std::string Name = Info.param.Name;
                             // GoogleTest does not allow dashes in test names.
                             std::replace(Name.begin(), Name.end(), '-', '_');
                             return Name;
                         });

TEST(RobustnessTable, ListsExactlyTheCasesTried) {
    std::set<std::string> Tried, Documented;
    for (const TCase& Case : Cases)
        Tried.insert(Case.Name);
    // Rows with the exit word window are held by the window tests and have no case here. All
    // others must match in both directions, so neither an undocumented case nor a row without a
    // case passes.
    for (const auto& [Name, Row] : DocumentedRows())
        if (Row.Exit != "window")
            Documented.insert(Name);
#ifdef _WIN32
    // The case is compiled out on Windows, unlike the other POSIX cases, which are in the table
    // there and are skipped when run.
    Documented.erase("named-pipe");
#endif
    EXPECT_EQ(Tried, Documented);
}

// The window tests by name, "Suite.Test", as the window test sources define them.
std::set<std::string> WindowTests() {
    std::set<std::string> Names;
    // Matches TEST and TEST_F at the start of a line with both names on that line. A name moved to
    // the next line, or a TEST_P, would not be found.
    std::regex Test(R"(^TEST(?:_F)?\((\w+),\s*(\w+)\))");
    for (const auto& Entry : fs::directory_iterator(fs::path(ROMLOOM_SOURCE_DIR) / "tests" / "ui")) {
        std::ifstream In(Entry.path());
        std::smatch Match;
        for (std::string Line; std::getline(In, Line);)
            if (std::regex_search(Line, Match, Test))
                Names.insert(Match[1].str() + "." + Match[2].str());
    }
    return Names;
}

// A row held by the window names the window test that holds it.
TEST(RobustnessTable, WindowRowsNameWindowTestsThatExist) {
    std::set<std::string> Tests = WindowTests();
    // An empty set means that the sources were not found or are written in another way. Stopping
    // here gives one clear message instead of one for each row.
    ASSERT_FALSE(Tests.empty()) << "no window test found in tests/ui";
    size_t WindowRows = 0;
    for (const auto& [Name, Row] : DocumentedRows()) {
        if (Row.Exit != "window")
            continue;
        ++WindowRows;
        EXPECT_TRUE(Tests.count(Name)) << "docs/robustness.md: no window test " << Name;
    }
    // Without any window row the loop would pass having checked nothing, for example if the word
    // in the exit column were changed.
    EXPECT_GT(WindowRows, 0u);
}

} // namespace
