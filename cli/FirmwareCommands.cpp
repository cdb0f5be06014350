// romloom-cli firmware import, verify and forget: a dump through the firmware
// checks, and an imported set moved aside.
#include "cli/FirmwareCommands.h"
#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/MachineArg.h"
#include "cli/Notices.h"
#include "cli/Output.h"
#include "cli/Streams.h"

#include "base/Error.h"
#include "firmware/ChunkStore.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareCheck.h"
#include "machines/Catalog.h"
#include "machines/OpenMenu.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>

namespace {

using nlohmann::json;

// Writes one JSON object with the same six keys whether the checks passed, failed or met an open
// menu dump, so a reader can rely on each key being there. Each check keeps its own name, result
// and detail, in the order the report holds them.
void PrintJson(const TDumpReport& Report) {
    json Checks = json::array();
    for (const TFirmwareCheck& Check : Report.Checks)
        Checks.push_back(
            {{"name", Check.Name}, {"passed", Check.Passed}, {"detail", Check.Detail}});
    json Result = {
        {"machine", Report.Machine}, {"passed", Report.Passed()}, {"open_menu", Report.OpenMenu},
        {"notes", Report.Notes},     {"checks", Checks},          {"findings", Report.Findings}};
    WriteText(stdout, JsonText(Result) + "\n");
}

// Source comes ready quoted from RunFirmwareVerify, so it is printed without further quotes.
// Report.Machine must be a number FindMachine knows, because the result is dereferenced straight
// away.
void PrintText(const TDumpReport& Report, const std::string& Source) {
    const char* Name = FindMachine(Report.Machine)->DisplayName;
    PrintOut("Firmware of %s in %s:\n", Name, PrintableText(Source).c_str());
    for (const std::string& Note : Report.Notes)
        PrintOut("  note: %s\n", PrintableText(Note).c_str());
    // For an open menu dump one fixed text stands in for the list of checks and the verdict. The
    // notes are already out by then, and the exit code still follows Report.Passed().
    if (Report.OpenMenu) {
        PrintOut("%s\n", OpenMenuDumpText);
        return;
    }
    size_t Failed = 0;
    for (const TFirmwareCheck& Check : Report.Checks) {
        // The result is padded to five characters, so "ok" and "FAIL" leave the check names in the
        // same column.
        PrintOut("  %-5s %s: %s\n", Check.Passed ? "ok" : "FAIL", Check.Name.c_str(),
                 Check.Detail.c_str());
        // A failed check adds 1 and a passed one 0: with 5 checks of which 2 fail, the last lines
        // say "2 of 5 checks failed".
        Failed += !Check.Passed;
    }
    if (!Failed) {
        PrintOut("every check passed: this is firmware of %s\n", Name);
        return;
    }
    PrintOut("%zu of %zu checks failed: this is not firmware of %s\n", Failed, Report.Checks.size(),
             Name);
    // The findings say what the dump looks like instead, so they are reached only after a failed
    // check.
    for (const std::string& Finding : Report.Findings)
        PrintOut("  %s\n", PrintableText(Finding).c_str());
}

// firmware verify: prints every check of Machine's firmware on the dump (or
// on the chunks found in Folders) with its result, and what the dump looks
// like when a check fails. Returns true when every check passed.
bool RunFirmwareVerify(uint32_t Machine, const std::string& Dump,
                       const std::vector<std::filesystem::path>& Folders, bool ByteSwap) {
    // Exactly one source is allowed. The two tests are equal when both are missing (true == true)
    // and when both are given (false == false); a dump without folders gives false == true and
    // goes on.
    if (Dump.empty() == Folders.empty())
        throw TUsageError("firmware verify takes either a dump or --firmware DIR");
    TDumpReport Report;
    std::string Source;
    if (!Dump.empty()) {
        Report = ExamineDump(Machine, ReadDump(Machine, PathFromUtf8(Dump)), ByteSwap, Dump);
        // The wording step works on a finished report, so it follows ExamineDump, and it gets the
        // same ByteSwap so that the text fits what was done to the bytes.
        WordDumpReport(Report, ByteSwap);
        Source = "\"" + Dump + "\"";
    } else {
        // Refused before the store is examined, so the flag is never silently ignored; this is
        // also why the wording below can pass false.
        if (ByteSwap)
            throw TUsageError("--byte-swap applies to a dump, not to --firmware");
        Report = ExamineChunks(Machine, TChunkStore(Folders));
        WordDumpReport(Report, false);
        // Folders has at least one entry here, since an empty list beside an empty dump was
        // refused above. Folders a and b read as: the chunks found in "a", "b".
        Source = "the chunks found in \"" + Utf8FromPath(Folders.front()) + "\"";
        for (size_t i = 1; i < Folders.size(); ++i)
            Source += ", \"" + Utf8FromPath(Folders[i]) + "\"";
    }
    if (JsonOutput())
        PrintJson(Report);
    else
        PrintText(Report, Source);
    // A failed check is a result and not an exception: the whole report is printed first, then
    // AddVerifyCommand turns false into ExitFailure.
    return Report.Passed();
}

// What firmware import takes from a dump once it passed the checks.
struct TCheckedDump {
    std::vector<uint8_t> Flash;     // trimmed and swapped as asked
    std::vector<std::string> Notes; // what was done to the dump, what it is known as
    std::string Sha256;             // of Flash, worked out while the dump was read
};

// Reads and checks the dump for firmware import. A dump that fails is
// refused with the failed checks named, unless Force: then it is a warning.
TCheckedDump CheckDumpForImport(uint32_t Machine, const std::string& Dump, bool Force,
                                bool ByteSwap) {
    // The same read, examine and word steps as in RunFirmwareVerify, so import and verify judge a
    // dump alike.
    TDumpReport Report = ExamineDump(Machine, ReadDump(Machine, PathFromUtf8(Dump)), ByteSwap, Dump);
    WordDumpReport(Report, ByteSwap);
    const char* Name = FindMachine(Machine)->DisplayName;
    if (!Report.Passed()) {
        if (!Force)
            Fail("the dump \"%s\" is not firmware of %s: %s; --force imports it anyway",
                 Dump.c_str(), Name, FailureText(Report).c_str());
        // The warning is held back because it speaks of a finished import while nothing has been
        // written yet. RunFirmwareImport drops it again when the import is called off.
        WarnLater(Format("imported the dump \"%s\" although it is not firmware of %s (--force): %s",
                         Dump.c_str(), Name, FailureText(Report).c_str()));
    }
    // The moves come last because FailureText above still reads the report. The hash travels with
    // the bytes it belongs to; code that changes Flash later must also replace Sha256.
    return {std::move(Report.Flash), std::move(Report.Notes), std::move(Report.FlashSha256)};
}

// Imports the checked flash of a dump named Dump into Folder.
TFirmwareImport ImportCheckedDump(uint32_t Machine, const TCheckedDump& Checked,
                                  const std::string& Dump, const std::filesystem::path& Folder,
                                  const TImportOptions& Options) {
    // The checked bytes (trimmed or swapped as asked) go in as they are, as
    // one unit; the dump itself is never written over.
    return ImportFirmwareDump(Machine, Checked.Flash, PathFromUtf8(Dump), Folder, Options);
}

// Runs from the BeforeCommit hook, so "wrote" is printed just before the chunks are put in place.
// It does not flush; the hook does that and decides whether the import goes on.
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
        // This key and "notes" are left out when there is nothing to tell, so readers must treat
        // both as optional. In text form the earlier set is told only by the warning at the end of
        // RunFirmwareImport.
        if (!Import.Backup.empty())
            Result["kept_earlier_set"] = Utf8FromPath(Import.Backup);
        if (!Checked.Notes.empty())
            Result["notes"] = Checked.Notes;
        WriteText(stdout, JsonText(Result) + "\n");
        return;
    }
    for (const std::string& Note : Checked.Notes)
        PrintOut("note: %s\n", PrintableText(Note).c_str());
    for (const auto& File : Import.Written)
        PrintOut("wrote %s\n", PrintableText(Utf8FromPath(File)).c_str());
    PrintOut("wrote %s\n", PrintableText(Utf8FromPath(Import.Manifest)).c_str());
}

// Filled by the parser through the references bound in AddImportCommand. Machine stays the text
// the user typed until ResolveMachine, and an empty Into stands for the user's own firmware
// folder.
struct TImportRequest {
    std::string Machine, Dump, Into;
    bool Json = false, Force = false, ByteSwap = false;
};

// Checks the dump first and refuses one that fails, unless Force.
void RunFirmwareImport(const TImportRequest& Request) {
    uint32_t Machine = ResolveMachine(Request.Machine);
    const std::string& Dump = Request.Dump;
    std::filesystem::path Folder =
        Request.Into.empty() ? TChunkStore::UserFirmwareFolder() : PathFromUtf8(Request.Into);
    TCheckedDump Checked = CheckDumpForImport(Machine, Dump, Request.Force, Request.ByteSwap);
    // The report is printed before the chunks are put in place: one that
    // cannot be written leaves the firmware folder as it was.
    TImportOptions Options;
    // The hash of the very bytes handed over in Checked.Flash, worked out during the check.
    Options.FlashSha256 = Checked.Sha256;
    // The hook captures local variables by reference. That holds because it is called inside
    // ImportCheckedDump, while they still exist; it must not be kept for later.
    Options.BeforeCommit = [&](const TFirmwareImport& Import) {
        PrintImport(Machine, Folder, Checked, Import);
        // Output may still sit in a buffer, and a full disk or closed pipe can show only at the
        // flush. Throwing from here leaves the import before its commit.
        if (!FlushStdout()) {
            NoteWritten("the firmware was not imported");
            throw TStdoutFailed{};
        }
    };
    // Declared outside the try block because Backup is read after it. Only TStdoutFailed is
    // caught; other errors go on to the caller.
    TFirmwareImport Import;
    try {
        Import = ImportCheckedDump(Machine, Checked, Dump, Folder, Options);
    } catch (const TStdoutFailed&) {
        DiscardWarnings(); // "imported ... (--force)" would not be true
        return;
    }
    // Said only once the import has gone through, since it tells of a set that has by then been
    // moved. An empty Backup means there is none to report.
    if (!Import.Backup.empty())
        PrintWarning("the firmware of " + std::string(FindMachine(Machine)->DisplayName) +
                     " already in \"" + Quoted(Utf8FromPath(Folder)) +
                     "\" held other bytes; that earlier set is kept in \"" +
                     Quoted(Utf8FromPath(Import.Backup)) + "\"");
}

// The parser keeps references to the request's fields and fills them after this function has
// returned. The shared pointer copied into the command's lambda keeps the request alive until
// then, so the entry in Commands must outlive the parsing.
void AddImportCommand(CLI::App& Firmware, TCommands& Commands) {
    auto Request = std::make_shared<TImportRequest>();
    CLI::App* Import = Firmware.add_subcommand("import", "Cut the chunks out of a dump");
    Import->add_option("--machine", Request->Machine, "Machine number, prefix or name")->required();
    Import->add_option("dump", Request->Dump, "Dump of the machine's flash chip")->required();
    Import->add_option("--into", Request->Into, "Folder to write the chunks to");
    Import->add_flag("--json", Request->Json, "Print JSON");
    Import->add_flag("--force", Request->Force, "Import a dump that fails the firmware checks");
    Import->add_flag("--byte-swap", Request->ByteSwap, "Swap the bytes of every 16-bit word first");
    Commands.push_back({Import, [Request] {
                            RunFirmwareImport(*Request);
                            return 0;
                        }});
}

// Dump and Folders exclude each other, but the parser accepts any mix; RunFirmwareVerify enforces
// the rule.
struct TVerifyRequest {
    std::string Machine, Dump;
    std::vector<std::filesystem::path> Folders;
    bool ByteSwap = false, Json = false;
};

void AddVerifyCommand(CLI::App& Firmware, TCommands& Commands) {
    auto Request = std::make_shared<TVerifyRequest>();
    CLI::App* Verify =
        Firmware.add_subcommand("verify", "Check that a dump is the machine's firmware");
    Verify->add_option("--machine", Request->Machine, "Machine number, prefix or name")->required();
    // Not required, unlike in import, because --firmware may take its place.
    Verify->add_option("dump", Request->Dump, "Dump of the machine's flash chip");
    // Each --firmware takes one folder and may be repeated. Without allow_extra_args(false) the
    // list would also swallow the words after it: in "--firmware a x.bin" the second word must
    // stay the dump, so that the clash is noticed.
    Verify->add_option("--firmware", Request->Folders, "Folder with firmware chunks instead")
        ->allow_extra_args(false)
        ->check(CLI::ExistingDirectory);
    Verify->add_flag("--byte-swap", Request->ByteSwap, "Swap the bytes of every 16-bit word first");
    Verify->add_flag("--json", Request->Json, "Print JSON");
    Commands.push_back({Verify, [Request] {
                            return RunFirmwareVerify(ResolveMachine(Request->Machine),
                                                     Request->Dump, Request->Folders,
                                                     Request->ByteSwap)
                                       ? 0
                                       : ExitFailure;
                        }});
}

// An empty From stands for the user's own firmware folder, as Into does for import.
struct TForgetRequest {
    std::string Machine, From;
};

// firmware forget: the imported set moves aside into a dated folder, and the
// machine builds on what it has without it (the open menu where it has one).
void AddForgetCommand(CLI::App& Firmware, TCommands& Commands) {
    auto Request = std::make_shared<TForgetRequest>();
    CLI::App* Forget = Firmware.add_subcommand(
        "forget", "Move a machine's imported firmware aside into a dated folder");
    Forget->add_option("--machine", Request->Machine, "Machine number, prefix or name")
        ->required();
    Forget->add_option("--from", Request->From,
                       "Firmware folder to take it from (default: your firmware folder)");
    Commands.push_back({Forget, [Request] {
                            uint32_t Machine = ResolveMachine(Request->Machine);
                            const char* Name = FindMachine(Machine)->DisplayName;
                            std::filesystem::path Folder =
                                Request->From.empty() ? TChunkStore::UserFirmwareFolder()
                                                      : PathFromUtf8(Request->From);
                            std::filesystem::path Kept = ForgetFirmware(Machine, Folder);
                            // An empty path means that no set was moved, which is reported as an
                            // error instead of a silent success.
                            if (Kept.empty())
                                Fail("no firmware of %s is in \"%s\"", Name,
                                     Quoted(Utf8FromPath(Folder)).c_str());
                            // The ending tells what the machine can still do: with an open menu it
                            // goes on building, without one it needs a new import first.
                            PrintOut("moved the firmware of %s into %s; %s\n", Name,
                                     PrintableText(Utf8FromPath(Kept)).c_str(),
                                     HasOpenMenu(Machine)
                                         ? "it builds on the built-in open menu again"
                                         : "import its firmware again to build for it");
                            return 0;
                        }});
}

} // namespace

void AddFirmwareCommands(CLI::App& App, TCommands& Commands) {
    CLI::App* Firmware = App.add_subcommand("firmware", "Import or check firmware");
    // Exactly one subcommand must follow, so "firmware" alone is a usage error and does not end
    // quietly with nothing done.
    Firmware->require_subcommand(1);
    AddImportCommand(*Firmware, Commands);
    AddFirmwareStatusCommand(*Firmware, Commands);
    AddVerifyCommand(*Firmware, Commands);
    AddForgetCommand(*Firmware, Commands);
}
