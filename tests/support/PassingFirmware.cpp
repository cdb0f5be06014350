/*
 * Builds firmware bytes from a machine's layout description, so that one routine serves each
 * machine whose layout is known. It first places the reset code, then walks the code, run-length
 * and list sites, writing the least that each needs. The flash builder lays such chunks over a
 * filler pattern.
 */
#include "support/PassingFirmware.h"

#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"

TSyntheticFirmware MakePassingFirmware(uint32_t Machine) {
    TSyntheticFirmware Firmware(Machine);
    TFirmwareLayout Layout = FirmwareLayout(Machine);
    Firmware.Set(0x7FFFC, {0x00, 0xE0});
    Firmware.Set(0x7E000, {Layout.ResetEncode(0x78)}); // SEI
    for (const TCodeSite& Site : Layout.Code) {
        if (Site.Length == 3)
            Firmware.Set(Site.Offset, {Layout.Encode(0x20), 0x00, 0xC0}); // JSR $C000
        else if (Site.Length == 1)
            Firmware.Set(Site.Offset, {Layout.Encode(0xE8)}); // INX
        else
            Firmware.Set(Site.Offset, {Layout.Encode(0xA9), 0x01}); // LDA #$01
    }
    for (const TRunLengthSite& Site : Layout.RunLength)
        Firmware.SetRle(Site.Offset);
    const TListLayout& List = Layout.List;
    // An offset of 0 means the layout has no such value, so nothing is written for it.
    for (auto [Offset, Value] : {std::pair{List.X, PassingListX}, std::pair{List.Y, PassingListY},
                                 std::pair{List.W, PassingListW}, std::pair{List.H, PassingListH}})
        if (Offset)
            Firmware.Set(Offset, {Value});
    for (uint32_t At : List.WidthCopies)
        Firmware.Set(At, {PassingListW});
    // A gap is what remains of a 32-tile row after the list: 32 - 20 = 12.
    for (uint32_t At : List.WidthGaps)
        Firmware.Set(At, {uint8_t(0x20 - PassingListW)});
    if (List.HeightDoubled)
        Firmware.Set(List.HeightDoubled, {uint8_t(2 * PassingListH)});
    return Firmware;
}

// Firmware has to be made for the same Machine, as at() throws for a chunk name it lacks.
std::vector<uint8_t> WholeFlash(uint32_t Machine, const TSyntheticFirmware& Firmware) {
    const TMachineInfo& Info = *FindMachine(Machine);
    std::vector<uint8_t> Flash(Info.RomSize);
    for (uint32_t i = 0; i < Info.RomSize; ++i)
        Flash[i] = SyntheticByte(i);
    for (const TChunkSpec& Chunk : Info.Firmware) {
        const std::vector<uint8_t>& Bytes = Firmware.Chunks().at(Chunk.Name);
        std::copy(Bytes.begin(), Bytes.end(), Flash.begin() + Chunk.Offset);
    }
    return Flash;
}
