/*
 * Compares a build request with what the chosen machine supports and queues a warning for each
 * setting that will have no effect. The option checks need only the request and the machine's
 * catalog entry; the checks for an empty image and for nameless games ask the builder, so its
 * games must already be added. Nothing here stops or changes the build: findings go to WarnLater,
 * and an unknown machine yields none.
 */
#include "cli/Warnings.h"

#include "cli/Output.h"

#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/Catalog.h"

#include <string>

void WarnAboutBuild(const TRomloom& Rom, const TBuildRequest& Request) {
    const TMachineInfo* Machine = FindMachine(Request.Machine);
    if (!Machine)
        return;
    std::string Name = Machine->DisplayName;
    struct TOptionUse {
        const char* Option;
        uint32_t Flag;
        bool Given;
    };
    // Each row ties an option to its support bit and to whether the user set it. For the list
    // sizes -1 means not given, so an explicit 0 still counts as given.
    const TOptionUse Options[] = {
        {"--list-x", SupportListX, Request.ListX != -1},
        {"--list-y", SupportListY, Request.ListY != -1},
        {"--list-w", SupportListW, Request.ListW != -1},
        {"--list-h", SupportListH, Request.ListH != -1},
        {"--no-music", SupportNoMusic, Request.NoMusic},
        {"--no-background", SupportNoBackground, Request.NoBackground},
        {"--no-numbers", SupportNoGameNumbers, Request.NoNumbers},
        {"--no-title", SupportNoTitle, Request.NoTitle},
    };
    for (const TOptionUse& Use : Options)
        if (Use.Given && !(Machine->SupportFlags & Use.Flag))
            WarnLater(Name + " does not support " + Use.Option + "; it has no effect");
    if (Request.SameHalf && SharedLineHalf(Machine->Number) == 0)
        WarnLater(Name + " reaches PRG and CHR without a shared address line; --same-half has "
                         "no effect");

    // Without games there are no names to measure, so the width check below is skipped; otherwise
    // its loop would find no room and warn a second time.
    if (Rom.GameCount() == 0) {
        WarnLater("no game given; the image for " + Name + " is built without games");
        return;
    }
    if (Request.ListW == -1 || !(Machine->SupportFlags & SupportListW))
        return;
    // Game numbers start at 1 and include GameCount. One game with room for a name is enough to
    // keep quiet.
    for (uint32_t Number = 1; Number <= Rom.GameCount(); ++Number)
        if (Rom.GetGameNameMaxLen(Number) > 0)
            return;
    WarnLater("--list-w " + std::to_string(Request.ListW) + " leaves no room for a name on " +
              Name + "; every game name is empty");
}
