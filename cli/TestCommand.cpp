// romloom-cli test: builds the test image (header and test patch) and starts
// an emulator on it; MAME gets the flat image in a rom folder of its driver.
#include "cli/BuildJson.h"
#include "cli/BuildRequest.h"
#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/Games.h"
#include "cli/Notices.h"
#include "cli/Output.h"
#include "cli/Streams.h"

#include "app/Emulator.h"
#include "app/FindMame.h"
#include "app/ImageFile.h"
#include "app/Mame.h"
#include "base/Error.h"
#include "builder/Romloom.h"
#include "machines/MameDrivers.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

using nlohmann::json;

// Starts MAME on the rom folder; a MAME that does not start, or is not
// found, has no use for the folder, which goes at once.
void StartMame(const std::string& Mame, const TMameDriver& Driver,
               const std::filesystem::path& Folder) {
    try {
        StartEmulator(Mame, MameArguments(Driver, Folder));
    } catch (...) {
        ReleaseMameRomFolder(Folder);
        std::error_code Ignored;
        std::filesystem::remove_all(Folder, Ignored);
        throw;
    }
}

// Test with MAME: the flat image, as the machine holds it, in a fresh rom
// folder, and MAME started on the machine's driver.
void RunTestInMame(TBuildRequest Request, const TMameDriver& Driver) {
    TBuildInput Input = BuildInputOf(Request, false);
    TBuildResult Result = Build(Input);
    const TRomloom& Rom = *Result.Builder;
    std::filesystem::path Folder = CreateMameRomFolder();
    std::vector<std::string> Warnings =
        WriteMameRomFolder(Folder, Driver, Result.Image, Rom.ChunkSource());
    PrintNotices(Result.Notices, Input.Games, Request.Machine);
    for (const std::string& Warning : Warnings)
        PrintWarning(Warning);
    // Under --json the report follows a successful start, so that a failed one
    // leaves only its error object on stdout.
    if (Request.Json) {
        StartMame(Request.Emulator, Driver, Folder);
        json Json = BuildJson(Rom, Request.Machine, Result.Image, false);
        Json["mame_driver"] = Driver.Driver;
        Json["rom_folder"] = Utf8FromPath(Folder);
        WriteText(stdout, JsonText(Json) + "\n");
        return;
    }
    PrintOut("ROM Space Used: %.2f%%\n", Rom.RomSpaceUsed());
    PrintOut("MAME driver: %s\n", Driver.Driver);
    PrintOut("ROM folder: %s\n", PrintableText(Utf8FromPath(Folder)).c_str());
    std::fflush(stdout);
    StartMame(Request.Emulator, Driver, Folder);
}

// The test image OUT.nes, put in place before the emulator starts on it.
void RunTestImage(TBuildRequest& Request) {
    TBuildInput Input = BuildInputOf(Request, true);
    Input.TestPatch = true;
    TBuildResult Result = Build(Input);
    const TRomloom& Rom = *Result.Builder;
    const std::vector<uint8_t>& Image = Result.Image;
    std::string TestFile = Request.Output + ".nes";
    RefuseWritingOverInputs(PathFromUtf8(TestFile), InputsOf(Result, Request));
    TPendingFile Pending(PathFromUtf8(TestFile), Image);
    std::string Json;
    if (Request.Json) {
        json Report = BuildJson(Rom, Request.Machine, Image, true);
        Report["test_file"] = TestFile;
        Json = JsonText(Report);
    }
    PrintNotices(Result.Notices, Input.Games, Request.Machine);
    if (!Request.Json) {
        PrintOut("ROM Space Used: %.2f%%\n", Rom.RomSpaceUsed());
        PrintOut("Test image: %s\n", PrintableText(TestFile).c_str());
        if (!FlushStdout()) {
            NoteWritten("the test image \"" + TestFile + "\" was not written");
            return;
        }
    }
    // The emulator reads the test file, so it is in place before the start.
    Pending.Commit();
    NoteWritten("the test image \"" + TestFile + "\" was written");
    if (!Request.Emulator.empty())
        StartEmulator(Request.Emulator, {TestFile});
    else if (!Request.Json)
        PrintOut("no emulator was started (give one with --emulator PROGRAM); the test image "
                 "is %s\n",
                 PrintableText(TestFile).c_str());
    if (Request.Json)
        WriteText(stdout, Json + "\n"); // the report only after a successful start, as above
}

void RunTest(TBuildRequest Request) {
    // A bare "mame" is looked for where MAME is usually installed, not only on PATH.
    if (PathFromUtf8(Request.Emulator).filename() == PathFromUtf8(Request.Emulator) &&
        IsMame(Request.Emulator))
        if (std::filesystem::path Found = FindMame(); !Found.empty())
            Request.Emulator = Utf8FromPath(Found);
    if (!Request.Emulator.empty() && IsMame(Request.Emulator)) {
        const TMameDriver* Driver = FindMameDriver(Request.Machine);
        if (Driver && Driver->Driver)
            return RunTestInMame(Request, *Driver);
        PrintWarning(NoMameDriverText(Request.Machine));
    }
    RunTestImage(Request);
}

} // namespace

void AddTestCommand(CLI::App& App, TCommands& Commands) {
    auto Request = std::make_shared<TBuildRequest>();
    CLI::App* Test = App.add_subcommand("test", "Build OUT.nes with header and run an emulator");
    AddBuildOptions(*Test, *Request);
    Test->add_option("--emulator", Request->Emulator, "Emulator program to start");
    Test->add_flag("--json", Request->Json, "Print JSON");
    Test->add_flag("--skip-refused", Request->SkipRefused,
                 "Leave out the games the machine refuses, with a warning for each");
    Commands.push_back({Test, [Test, Request] {
                            FinishBuildRequest(*Test, *Request);
                            if (Request->Output.empty())
                                Request->Output = DefaultImageName(Request->Machine);
                            RunTest(*Request);
                            return 0;
                        }});
}
