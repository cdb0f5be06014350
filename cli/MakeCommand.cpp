// romloom-cli make: builds an image and writes it, with its report when asked.
#include "cli/BuildJson.h"
#include "cli/BuildRequest.h"
#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/Games.h"
#include "cli/MachineArg.h"
#include "cli/Notices.h"
#include "cli/Output.h"
#include "cli/Streams.h"

#include "app/BuildReport.h"
#include "app/ImageFile.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using nlohmann::json;

// With stderr failing, no image is put in place; stdout says so. False then.
bool StderrWorks(const TBuildRequest& Request) {
    if (FlushStderr())
        return true;
    std::string Note = "the image \"" + Request.Output + "\" was not written";
    std::string Line =
        "romloom-cli: cannot write to standard error: " + StderrReason() + "; " + Note;
    if (Request.Json)
        WriteText(stdout, JsonText(json{{"error", Line}}) + "\n");
    else
        PrintOut("%s\n", PrintableText(Line).c_str());
    return false;
}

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
    RefuseWritingOverInputs(PathFromUtf8(Request.Output), Inputs);
    if (!Request.Report.empty())
        RefuseWritingOverInputs(PathFromUtf8(Request.Report), Inputs);
    // Every output is on disk and the result printed before any file is put
    // in place: a command that fails has changed none of them.
    TPendingFile ImageFile(PathFromUtf8(Request.Output), Image);
    std::optional<TPendingFile> ReportFile;
    TWrittenImage Written = DescribeWritten(Request.Output, Image);
    if (!Request.Report.empty())
        ReportFile.emplace(PathFromUtf8(Request.Report),
                           ReportFileBytes(BuildReportText(Rom, Image, "--same-half")));
    std::string Json =
        Request.Json ? JsonText(BuildJson(Rom, Request.Machine, Image, Request.Header)) : "";
    PrintNotices(Result.Notices, Input.Games, Request.Machine);
    // A warning that cannot be shown stops the commit as a result that
    // cannot be printed does; stdout still says so.
    PrintWarnings();
    if (!StderrWorks(Request))
        return;
    if (Request.Json) {
        WriteText(stdout, Json + "\n");
    } else {
        PrintOut("ROM Space Used: %.2f%%\n", Rom.RomSpaceUsed());
        PrintOut("%s\n", PrintableText(WrittenText(Written)).c_str());
    }
    if (!FlushStdout()) {
        NoteWritten("the image \"" + Request.Output + "\" was not written");
        return;
    }
    // The report names the image's CRC32: the two go in place as one step.
    CommitTogether({&ImageFile, ReportFile ? &*ReportFile : nullptr});
}

} // namespace

void AddMakeCommand(CLI::App& App, TCommands& Commands) {
    auto Request = std::make_shared<TBuildRequest>();
    CLI::App* Make = App.add_subcommand("make", "Build an image");
    AddBuildOptions(*Make, *Request);
    Make->add_flag("--header", Request->Header, "Put the 16-byte header in front");
    Make->add_flag("--json", Request->Json, "Print JSON");
    Make->add_flag("--skip-refused", Request->SkipRefused,
                 "Leave out the games the machine refuses, with a warning for each");
    Make->add_option("--report", Request->Report, "Write the build report to this file");
    Commands.push_back({Make, [Make, Request] {
                            FinishBuildRequest(*Make, *Request);
                            if (Request->Output.empty())
                                Request->Output = DefaultImageName(Request->Machine);
                            RunMake(*Request);
                            return 0;
                        }});
}
