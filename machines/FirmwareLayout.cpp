/*
 * Turns a profile's patches into the list of code sites a dump is compared with. The helpers
 * append sites encoded with the layout's current encoder, so Encode has to be set before they are
 * called.
 */
#include "machines/FirmwareLayout.h"

#include "machines/Catalog.h"

void AddNopSite(TFirmwareLayout& Layout, const std::string& What, uint32_t Offset, uint8_t Count) {
    Layout.Code.push_back({What, Offset, Count, std::vector<uint8_t>(Count, Layout.Encode(0xEA))});
}

void AddPatchSites(TFirmwareLayout& Layout, const std::string& What,
                   std::span<const TInstruction> Code) {
    for (size_t i = 0; i < Code.size(); ++i) {
        const TInstruction& Op = Code[i];
        bool Nop = Op.Length == 1 && Op.Bytes[0] == 0xEA;
        TCodeSite* Last = Layout.Code.empty() ? nullptr : &Layout.Code.back();
        // Looking back within this Code alone keeps a run from joining a site of an earlier call,
        // and means Last is not null here.
        bool NopRun = Nop && i > 0 && Code[i - 1].Length == 1 && Code[i - 1].Bytes[0] == 0xEA &&
                      Code[i - 1].Offset + 1 == Op.Offset;
        if (NopRun) {
            Last->Length++;
            Last->Written.push_back(Layout.Encode(0xEA));
            continue;
        }
        // The opcode is encoded; operands are stored plain.
        TCodeSite Site{What, Op.Offset, Op.Length, {Layout.Encode(Op.Bytes[0])}};
        for (uint8_t k = 1; k < Op.Length; ++k)
            Site.Written.push_back(Op.Bytes[k]);
        Layout.Code.push_back(Site);
    }
}

TFirmwareLayout FirmwareLayout(uint32_t Machine) {
    const TMachine* Found = FindMachine(Machine);
    return Found ? Found->Layout() : TFirmwareLayout{};
}
