// romloom-cli preview: the menu as MAME draws it, written as a PNG.
#include "cli/BuildRequest.h"
#include "cli/Command.h"
#include "cli/Games.h"
#include "cli/Notices.h"
#include "cli/Output.h"

#include "app/FindMame.h"
#include "app/ImageFile.h"
#include "app/Preview.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace {

struct TPreviewOptions {
    uint32_t Page = 1;
    // Multiplies both the width and the height, so 2 gives four times as many pixels.
    uint32_t Scale = 1;
    std::string Mame; // the MAME to run; empty: the one found on PATH or in its usual places
};

// Builds the request's image in a temporary folder, has MAME draw its menu
// and writes the screen to Request.Output.
void RunPreview(TBuildRequest& Request, const TPreviewOptions& Options) {
    // Told first: without a driver or a MAME there is nothing to build for.
    if (!PreviewPossible(Request.Machine))
        Fail("%s", NoPreviewDriverText(Request.Machine).c_str());
    TPreviewInput Input;
    Input.Mame = Options.Mame.empty() ? FindMame() : PathFromUtf8(Options.Mame);
    // Checked before PreviewMenu, so that a missing emulator is reported without a build being
    // made first.
    if (Input.Mame.empty())
        Fail("%s", NoMameText().c_str());
    // The false leaves the header out, where make passes its --header flag.
    Input.Build = BuildInputOf(Request, false);
    Input.Page = Options.Page;
    Input.Scale = Options.Scale;
    TPreviewResult Result;
    try {
        Result = PreviewMenu(Input);
    } catch (const TRomloomError& Error) {
        // An error about one game is thrown anew with the list line or file name in its text,
        // because the game list is at hand here and may not be further up. Any other error goes on
        // unchanged, with its remedy intact.
        if (Error.Game() < Input.Build.Games.size())
            throw TRomloomError(BuildFailureText(Error, Input.Build.Games));
        throw;
    }
    std::vector<std::filesystem::path> Inputs = Result.Build.Inputs;
    if (!Request.GameList.empty())
        Inputs.push_back(PathFromUtf8(Request.GameList));
    // The input paths are known only from the result, so this check follows the build; it must
    // still come before the write, or a picture named like a game or the game list would replace
    // it.
    RefuseWritingOverInputs(PathFromUtf8(Request.Output), Inputs);
    WriteFileAtomic(PathFromUtf8(Request.Output), Result.Png);
    // Notices come after the write, so a refused or failed write is not preceded by warnings about
    // a picture that was never made.
    PrintNotices(Result.Build.Notices, Input.Build.Games, Request.Machine);
    for (const std::string& Warning : Result.Warnings)
        PrintWarning(Warning);
    std::printf("wrote %s: the menu, page %u of %u, %u x %u pixels\n",
                PrintableText(Request.Output).c_str(), Options.Page, Result.Pages,
                PreviewWidth * Options.Scale, PreviewHeight * Options.Scale);
    if (Result.StockMenu)
        std::printf("%s\n", StockMenuText().c_str());
}

} // namespace

void AddPreviewCommand(CLI::App& App, TCommands& Commands) {
    // Shared ownership keeps both objects alive after this function returns: the options hold
    // references into them while parsing, and the callback reads them afterwards.
    auto Request = std::make_shared<TBuildRequest>();
    auto Options = std::make_shared<TPreviewOptions>();
    CLI::App* Preview = App.add_subcommand("preview", "Save the menu as MAME draws it (PNG)");
    AddBuildOptions(*Preview, *Request, false);
    // Added here for its own help text; CLI11 refuses a name added twice, so AddBuildOptions must
    // not add it as well.
    Preview->add_option("-o,--output", Request->Output,
                        "Picture to write (default: named after the machine, bittboy.png)");
    // The range only bounds the number typed; how many pages the menu really has is known after
    // the build, from Result.Pages.
    Preview->add_option("--page", Options->Page, "The page of the game list shown (1 = the first)")
        ->check(CLI::Range(1u, 100000u));
    Preview->add_option("--scale", Options->Scale, "The picture's size: 1 to 4 times the screen's")
        ->check(CLI::Range(1u, PreviewScaleMax));
    Preview->add_option(
        "--mame", Options->Mame,
        "The MAME to run (default: found on PATH or where it is usually installed)");
    Commands.push_back(
        {Preview, [Preview, Request, Options] {
             FinishBuildRequest(*Preview, *Request);
             // The default is the machine's image name with its extension exchanged, so the
             // picture does not take the name make would give the image.
             if (Request->Output.empty())
                 Request->Output = Utf8FromPath(
                     PathFromUtf8(DefaultImageName(Request->Machine)).replace_extension(".png"));
             RunPreview(*Request, *Options);
             return 0;
         }});
}
