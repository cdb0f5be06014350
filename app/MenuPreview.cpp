/*
 * Works out where a machine's game list lies on the screen and what its first lines show, without
 * building an image. The machine's own place comes from bytes in its firmware chunks, or from a
 * default place when they cannot be read. MenuPreview then lays the build's list options over that
 * place, cuts the lines to the screen, fits the names and adds a frame when the firmware in use is
 * the open menu. Nothing is kept between calls: the caller passes the own place in.
 */
#include "app/MenuPreview.h"

#include "app/FirmwareState.h"
#include "builder/MenuTitle.h"

#include "builder/MenuName.h"
#include "builder/Romloom.h"
#include "firmware/ChunkStore.h"
#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"
#include "machines/OpenMenu.h"

#include <algorithm>
#include <optional>

namespace {

// The byte at ROM offset Offset of the firmware chunk that holds it, or
// nothing when no chunk of the machine covers it or it cannot be read.
std::optional<uint8_t> FirmwareByte(const TMachineInfo& Info, const TChunkSource& Store,
                                    uint32_t Offset) {
    for (const TChunkSpec& Chunk : Info.Firmware) {
        // Offset is compared first so that the unsigned difference cannot wrap. A chunk at 0x100
        // of length 0x80 covers 0x100 to 0x17F.
        if (Offset < Chunk.Offset || Offset - Chunk.Offset >= Chunk.Length)
            continue;
        std::optional<TChunkLocation> Location = Store.Locate(Chunk.Name);
        // A chunk of another size would put the wanted byte elsewhere or past its end. The first
        // chunk that covers the offset decides; no later one is tried.
        if (!Location || !Location->Problem.empty() || Location->Size != Chunk.Length)
            return std::nullopt;
        try {
            return TChunkStore::Read(*Location)[Offset - Chunk.Offset];
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Zero still takes one digit: 0 gives 1, 9 gives 1 and 12 gives 2.
int32_t Digits(size_t Number) {
    int32_t Count = 1;
    for (; Number >= 10; Number /= 10)
        ++Count;
    return Count;
}

// A negative option means unset, so 0 counts as a value the user gave.
bool Honoured(int32_t Option, uint32_t Flags, uint32_t Bit) {
    return (Flags & Bit) && Option >= 0;
}

// The option's value (its low byte, as the build writes it) where it is set
// and the machine honours it, else Own.
int32_t Effective(int32_t Option, uint32_t Flags, uint32_t Bit, int32_t Own) {
    // Only the low byte counts: an option of 300 shows as 44.
    return Honoured(Option, Flags, Bit) ? (Option & 0xFF) : Own;
}

// Where the open menu draws around its list (data/openmenu's screen layout);
// the cursor's place is from the list's left edge.
TMenuFrame OpenMenuLayout() {
    TMenuFrame Frame;
    Frame.Shown = true;
    Frame.TitleRow = 2;
    Frame.TitleColumn = 2;
    Frame.CounterRow = 26;
    Frame.CounterEnd = 29;
    Frame.CursorPixel = -20;
    Frame.FrameLeft = 12;
    Frame.FrameTop = 12;
    Frame.FrameRight = 244;
    Frame.FrameBottom = 228;
    return Frame;
}

// For firmware other than the open menu the frame returned is the default one, whose Shown is
// false. Title and Counter stay empty when their option hides them and the machine supports that
// option.
TMenuFrame OpenMenuFrame(const TRomloom& Rom, const TListPlace& Place, size_t Games) {
    const TImageInput& Input = Rom.Input();
    if (MachineFirmwareState(Input.Machine.Number, Rom.ChunkSource()).Kind !=
        TFirmwareKind::OpenMenu)
        return {};
    TMenuFrame Frame = OpenMenuLayout();
    uint32_t Flags = Input.Machine.SupportFlags;
    if (!(Input.Options.NoTitle && (Flags & SupportNoTitle)))
        Frame.Title = Input.Options.Title.empty()
                          ? "ROMLOOM"
                          : OpenMenuTitle(Input.Options.Title, Input.Machine.NameChars).Text;
    // The counter goes with the numbers.
    if (!(Input.Options.NoNumbers && (Flags & SupportNoGameNumbers)) && Games > 0)
        Frame.Counter = "GAME 1/" + std::to_string(Games);
    // A list near the left edge has its arrow at the edge, never wrapped.
    Frame.CursorPixel = std::max(Frame.CursorPixel + 8 * Place.X, 0);
    return Frame;
}

} // namespace

TListPlace OwnListPlace(uint32_t Machine, const TChunkSource& Store) {
    const TMachineInfo* Info = FindMachine(Machine);
    TListPlace Place;
    Place.W = int32_t(Info ? Info->DefaultWidth : UnknownMachine().DefaultWidth);
    // Centred with the odd column on the right: a width of 28 gives X 2, and 27 also gives 2. A
    // width above the screen's gives 0.
    Place.X = std::max<int32_t>((ScreenColumns - Place.W) / 2, 0);
    Place.Y = 6;
    Place.H = 10;
    if (!Info)
        return Place;
    TListLayout List = FirmwareLayout(Machine).List;
    // An offset of 0 stands for no such byte. The three are taken together or not at all, so the
    // place never mixes firmware values with defaults.
    if (!List.X || !List.Y || !List.H)
        return Place;
    std::optional<uint8_t> X = FirmwareByte(*Info, Store, List.X);
    std::optional<uint8_t> Y = FirmwareByte(*Info, Store, List.Y);
    std::optional<uint8_t> H = FirmwareByte(*Info, Store, List.H);
    if (X && Y && H)
        Place = {*X, *Y, Place.W, *H, true};
    return Place;
}

int32_t OpenMenuListX(uint32_t Machine, const TChunkSource& Store) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info || Info->Firmware.empty())
        return -1;
    // Our open menu is what Store serves when its first chunk is the very one
    // Romloom carries (not, say, one cut from an image).
    const char* Name = Info->Firmware.front().Name;
    std::optional<TChunkLocation> First = Store.Locate(Name);
    std::optional<TChunkLocation> Ours = BuiltInChunks().Locate(Name);
    // The chunk must be built in and also equal ours byte for byte; otherwise the answer is -1, as
    // it is when the X byte cannot be read.
    if (!First || !Ours || !First->IsBuiltIn() ||
        !std::ranges::equal(First->BuiltIn, Ours->BuiltIn))
        return -1;
    uint32_t ListX = FirmwareLayout(Machine).List.X;
    std::optional<uint8_t> X = ListX ? FirmwareByte(*Info, Store, ListX) : std::nullopt;
    return X ? int32_t(*X) : -1;
}

TMenuPreview MenuPreview(const TRomloom& Rom, const TListPlace& Own,
                         std::span<const TPreviewGame> Games) {
    uint32_t Flags = Rom.Input().Machine.SupportFlags;
    TMenuPreview Preview;
    TListPlace& Place = Preview.Place;
    // Each value is chosen by itself: with only ListX set to 4, and supported, X is 4 while Y, W
    // and H stay Own's.
    Place.X = Effective(Rom.Input().Options.ListX, Flags, SupportListX, Own.X);
    Place.Y = Effective(Rom.Input().Options.ListY, Flags, SupportListY, Own.Y);
    Place.W = Effective(Rom.Input().Options.ListW, Flags, SupportListW, Own.W);
    Place.H = Effective(Rom.Input().Options.ListH, Flags, SupportListH, Own.H);
    Place.FromFirmware = Own.FromFirmware;
    bool AllSet = Honoured(Rom.Input().Options.ListX, Flags, SupportListX) &&
                  Honoured(Rom.Input().Options.ListY, Flags, SupportListY) &&
                  Honoured(Rom.Input().Options.ListH, Flags, SupportListH);
    // W plays no part here, as OwnListPlace takes it from the catalog whether or not the firmware
    // could be read.
    Preview.Guessed = !Own.FromFirmware && !AllSet;
    // X 6 and W 28 leave 26 cells; X 32 or more leaves none, and then no lines are made, though
    // the frame is.
    Preview.Cells = std::clamp(ScreenColumns - Place.X, 0, Place.W);
    Preview.Frame = OpenMenuFrame(Rom, Place, Games.size());
    if (Preview.Cells == 0)
        return Preview;
    bool Numbers = !(Rom.Input().Options.NoNumbers && (Flags & SupportNoGameNumbers));
    int32_t NumberWidth = Digits(Games.size());
    size_t Count = std::min(Games.size(), size_t(std::max(Place.H, 0)));
    for (size_t i = 0; i < Count; ++i) {
        TPreviewLine Line;
        Line.Row = Place.Y + 2 * int32_t(i);
        // A line needs both its tile rows. From Y 20 the lines start at rows 20 to 28, so five fit
        // and the sixth, at row 30, ends the loop.
        if (Line.Row + 1 >= ScreenRows)
            break;
        uint32_t Number = uint32_t(i + 1);
        Line.Name = FitMenuName(Rom.Input(), Games[i].Name, Games[i].Chosen, Number).Text;
        if (Numbers) {
            std::string Shown = std::to_string(Number);
            // The width follows the count of all games, not of the lines shown: with 120 games the
            // first number is padded to "  1".
            int32_t Pad = std::max<int32_t>(NumberWidth - int32_t(Shown.size()), 0);
            Line.Number = std::string(size_t(Pad), ' ') + Shown;
            Line.Text = Line.Number + " ";
        }
        Line.Text = (Line.Text + Line.Name).substr(0, size_t(Preview.Cells));
        Preview.Lines.push_back(std::move(Line));
    }
    return Preview;
}
