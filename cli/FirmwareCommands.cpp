#include "cli/FirmwareCommands.h"

#include "cli/MachineArg.h"
#include "cli/Output.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "firmware/FirmwareCheck.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <random>

namespace {

using nlohmann::json;

void PrintJson(const TDumpReport& Report) {
    json Checks = json::array();
    for (const TFirmwareCheck& Check : Report.Checks)
        Checks.push_back(
            {{"name", Check.Name}, {"passed", Check.Passed}, {"detail", Check.Detail}});
    json Result = {{"machine", Report.Machine},
                   {"passed", Report.Passed()},
                   {"open_menu", Report.OpenMenu},
                   {"notes", Report.Notes},
                   {"checks", Checks},
                   {"findings", Report.Findings}};
    std::cout << JsonText(Result) << "\n";
}

void PrintText(const TDumpReport& Report, const std::string& Source) {
    const char* Name = FindMachine(Report.Machine)->DisplayName;
    std::printf("Firmware of %s in %s:\n", Name, PrintableText(Source).c_str());
    for (const std::string& Note : Report.Notes)
        std::printf("  note: %s\n", PrintableText(Note).c_str());
    if (Report.OpenMenu) {
        std::printf("%c%s.\n", std::toupper(static_cast<unsigned char>(OpenMenuDumpText[0])),
                    OpenMenuDumpText + 1);
        return;
    }
    size_t Failed = 0;
    for (const TFirmwareCheck& Check : Report.Checks) {
        std::printf("  %-5s %s: %s\n", Check.Passed ? "ok" : "FAIL", Check.Name.c_str(),
                    Check.Detail.c_str());
        Failed += !Check.Passed;
    }
    if (!Failed) {
        std::printf("Every check passed: this is firmware of %s.\n", Name);
        return;
    }
    std::printf("%zu of %zu checks failed: this is not firmware of %s.\n", Failed,
                Report.Checks.size(), Name);
    for (const std::string& Finding : Report.Findings)
        std::printf("  %s\n", PrintableText(Finding).c_str());
}

} // namespace

bool RunFirmwareVerify(uint32_t Machine, const std::string& Dump,
                       const std::vector<std::filesystem::path>& Folders, bool ByteSwap) {
    if (Dump.empty() == Folders.empty())
        throw TUsageError("firmware verify takes either a dump or --firmware DIR");
    TDumpReport Report;
    std::string Source;
    if (!Dump.empty()) {
        Report = ExamineDump(Machine, ReadWholeFile(PathFromUtf8(Dump)), ByteSwap, Dump);
        Source = "\"" + Dump + "\"";
    } else {
        if (ByteSwap)
            throw TUsageError("--byte-swap applies to a dump, not to --firmware");
        Report = ExamineChunks(Machine, TChunkStore(Folders));
        Source = "the chunks found in \"" + Utf8FromPath(Folders.front()) + "\"";
        for (size_t i = 1; i < Folders.size(); ++i)
            Source += ", \"" + Utf8FromPath(Folders[i]) + "\"";
    }
    if (JsonOutput())
        PrintJson(Report);
    else
        PrintText(Report, Source);
    return Report.Passed();
}

TCheckedDump CheckDumpForImport(uint32_t Machine, const std::string& Dump, bool Force,
                                bool ByteSwap) {
    TDumpReport Report = ExamineDump(Machine, ReadWholeFile(PathFromUtf8(Dump)), ByteSwap, Dump);
    const char* Name = FindMachine(Machine)->DisplayName;
    if (!Report.Passed()) {
        if (!Force)
            Fail("the dump \"%s\" is not firmware of %s: %s; --force imports it anyway",
                 Dump.c_str(), Name, FailureText(Report).c_str());
        WarnLater(Format("imported the dump \"%s\" although it is not firmware of %s (--force): %s",
                         Dump.c_str(), Name, FailureText(Report).c_str()));
    }
    return {std::move(Report.Flash), std::move(Report.Notes)};
}

TFirmwareImport ImportCheckedDump(uint32_t Machine, const TCheckedDump& Checked,
                                  const std::string& Dump, const std::filesystem::path& Folder,
                                  const TImportOptions& Options) {
    // The checked bytes (trimmed or swapped as asked) go in as they are, as
    // one unit; the dump itself is never written over.
    return ImportFirmwareDump(Machine, Checked.Flash, PathFromUtf8(Dump), Folder, Options);
}
