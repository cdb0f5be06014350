#pragma once

// Where the menu's game list lies on the machine's screen and what its first
// lines show, so a front end can draw the screen before an image is built.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TChunkSource;
class TRomloom;

// The menus' screen: 32 x 30 tiles of 8 x 8 pixels.
inline constexpr int32_t ScreenColumns = 32;
inline constexpr int32_t ScreenRows = 30;

// The game list in tiles: first column X, top row Y, W cells per line and H
// lines, each two tile rows high.
struct TListPlace {
    int32_t X = 0, Y = 0, W = 0, H = 0;
    bool FromFirmware = false; // X, Y and H were read from the firmware in use
};

// The machine's own list: X, Y and H as the firmware Store finds holds them
// (the bytes the list options replace), W the machine's line width. Where the
// machine has no such bytes or its firmware cannot be read, the place the
// open menus use: Y 6, H 10 and the lines centred.
TListPlace OwnListPlace(uint32_t Machine, const TChunkSource& Store);

// When Store serves Machine our open menu, the list X that menu holds; -1
// for any other firmware, or a menu without a list X byte. A build's input
// takes it as its OpenMenuX.
int32_t OpenMenuListX(uint32_t Machine, const TChunkSource& Store);

// One game as the list has it: the name its menu name is fitted from.
struct TPreviewGame {
    std::string Name;
    bool Chosen = false; // typed or tidied (FitMenuName)
};

struct TPreviewLine {
    int32_t Row = 0;    // screen row of the line's upper half
    std::string Number; // the game number right-aligned to the count's digits; empty when hidden
    std::string Name;   // the menu name as the build fits it
    std::string Text;   // what the line's cells show: number, a blank, the name, cut to Cells
};

// What Romloom's open menu draws around its list: a frame, the title, the
// counter of the game under the cursor and the cursor itself.
struct TMenuFrame {
    bool Shown = false; // the machine runs our open menu; nothing below is drawn otherwise
    std::string Title;  // as the menu shows it; empty when hidden
    int32_t TitleRow = 0, TitleColumn = 0;
    std::string Counter;                    // "1/12"; empty when hidden
    int32_t CounterRow = 0, CounterEnd = 0; // the column of its last character
    int32_t CursorPixel = 0;                // the cursor's left edge, in pixels
    // The frame's edges, in pixels from the screen's top left corner.
    int32_t FrameLeft = 0, FrameTop = 0, FrameRight = 0, FrameBottom = 0;
};

struct TMenuPreview {
    TListPlace Place;     // the list as the menu places it; it may run past the screen's edges
    int32_t Cells = 0;    // cells of a line on the screen: W cut at the right edge
    bool Guessed = false; // X, Y or H is the machine's own, which its firmware did not tell
    std::vector<TPreviewLine> Lines; // the first games, as many as H lines and the screen hold
    TMenuFrame Frame;
};

// The list of Rom's machine and options over Own (the machine's own place,
// taken where an option is default or not supported), with the first of Games.
// A line is shown when both its tile rows lie on the screen. Where Rom's
// machine runs our open menu (its firmware in Rom's chunk source is ours),
// Frame holds what that menu draws around the list.
TMenuPreview MenuPreview(const TRomloom& Rom, const TListPlace& Own,
                         std::span<const TPreviewGame> Games);
