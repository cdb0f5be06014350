/*
 * Builds the list of places where a machine's profile changes firmware code, and picks the layout
 * for a machine number. The two Add functions encode opcodes with the layout's Encode at once, so
 * a family sets it before calling them.
 */
#include "machines/FirmwareLayout.h"

void AddNopSite(TFirmwareLayout& Layout, const std::string& What, uint32_t Offset, uint8_t Count) {
    Layout.Code.push_back({What, Offset, Count, std::vector<uint8_t>(Count, Layout.Encode(0xEA))});
}

void AddPatchSites(TFirmwareLayout& Layout, const std::string& What,
                   std::span<const TInstruction> Code) {
    for (size_t i = 0; i < Code.size(); ++i) {
        const TInstruction& Op = Code[i];
        bool Nop = Op.Length == 1 && Op.Bytes[0] == 0xEA;
        TCodeSite* Last = Layout.Code.empty() ? nullptr : &Layout.Code.back();
        // i > 0 also guarantees that Last exists, since the previous instruction either added a
        // site or lengthened one.
        bool NopRun = Nop && i > 0 && Code[i - 1].Length == 1 && Code[i - 1].Bytes[0] == 0xEA &&
                      Code[i - 1].Offset + 1 == Op.Offset;
        if (NopRun) {
            Last->Length++;
            Last->Written.push_back(Layout.Encode(0xEA));
            continue;
        }
        // Only the opcode is encoded; operands stay plain. With XORed opcodes, JMP $DB11 becomes
        // ED 11 DB.
        TCodeSite Site{What, Op.Offset, Op.Length, {Layout.Encode(Op.Bytes[0])}};
        for (uint8_t k = 1; k < Op.Length; ++k)
            Site.Written.push_back(Op.Bytes[k]);
        Layout.Code.push_back(Site);
    }
}

TFirmwareLayout FirmwareLayout(uint32_t Machine) {
    switch (Machine) {
    case 0:
    case 1:
        return MiniArcadeLayout(Machine);
    case 3:
        return Sy888bLayout();
    case 4:
    case 6:
        return SingleWindowLayout(Machine);
    case 7:
        return FcPocketLayout();
    case 8:
        return BittBoyLayout();
    case 9:
        return GamerVLayout();
    case 13:
        return Hkb502Layout();
    case 2:
    case 5:
    case 10:
    case 11:
    case 12:
    case 17:
        return LaunchMachineLayout(Machine);
    default:
        return {};
    }
}
