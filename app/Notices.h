#pragma once

// What a build has to tell beside its image: a notice says what happened, to
// which game, and which remedy applies; each front end words it.

#include "base/Error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

enum class TNoticeKind {
    ListOption,          // an options line of the list file holds what is no option
    FolderUnreadable,    // a subfolder of a game folder could not be read; its games are left out
    NameLeftOut,         // a menu name lost characters the machine cannot show
    OptionUnsupported,   // a menu option the machine does not have (Option names it)
    SameHalfNoEffect,    // same-half asked on a machine without a shared line
    NoGames,             // the image is built without games
    NoNameRoom,          // the list width leaves no room for any name
    ListOffScreen,       // the list values given put the list past the screen's edge
    OpenMenuUsed,        // no firmware found: the image carries the open menu
    FirmwareFailsChecks, // the firmware in use fails its checks (Folder: where it is)
    TitleIgnored,        // stock firmware shows its own title
    TitleCharsDropped,   // the open menu cannot show some characters of the title
    TitleCut,            // the open menu shows only the start of a long title
    GameWarning,         // what the machine may not show of a game, as check words it
    SplitHalves,         // games whose PRG and CHR lie in different halves
    MameFile,            // what the MAME rom folder lacks or replaced
};

struct TNotice {
    static constexpr uint32_t NoGame = 0xFFFFFFFF;

    TNotice(TNoticeKind NoticeKind, std::string NoticeText, uint32_t NoticeGame = NoGame,
            TRemedy NoticeRemedy = TRemedy::None)
        : Kind(NoticeKind), Text(std::move(NoticeText)), Game(NoticeGame), Remedy(NoticeRemedy) {}

    TNoticeKind Kind;
    std::string Text;       // what happened, in no front end's words
    uint32_t Game = NoGame; // index into the build's games, or NoGame
    TRemedy Remedy = TRemedy::None;
    std::string Option;           // OptionUnsupported: the option, as the command line names it
    std::filesystem::path Folder; // FirmwareFailsChecks: the firmware's folder
    int32_t Value = 0;            // NoNameRoom: the list width
};

// Notices come in two groups: those the input already shows (names, options,
// the list) and those the finished build shows (firmware, title, placement).
bool IsInputNotice(TNoticeKind Kind);
