#include "machines/OptionSites.h"

#include "machines/FirmwareLayout.h"

#include <algorithm>

namespace {

void WriteSites(TRomloom& Rom, std::span<const TSite> Sites, TOpcodeEncoder Encode) {
    for (const TSite& Site : Sites) {
        switch (Site.Kind) {
        case TSiteKind::Nops:
            WriteNops(Rom, Site.Offset, Site.Count, Encode);
            break;
        case TSiteKind::Opcode:
            Rom.PutByte(Site.Offset, Encode(Site.Value));
            break;
        case TSiteKind::Bytes:
            Rom.PutBytes(Site.Offset, Site.Bytes);
            break;
        case TSiteKind::Fill:
            Rom.FillRange(Site.Offset, int32_t(Site.Count), Site.Value);
            break;
        case TSiteKind::RunLength: // blanked by BlankBackground, before the tables
            break;
        case TSiteKind::Copy:
            Rom.CopyRange(Site.Source, Site.Offset, Site.Count);
            break;
        }
    }
}

// True when every site shows its option written; nothing when run-length data
// runs past the image.
std::optional<bool> SitesWritten(const TImageView& Rom, std::span<const TSite> Sites,
                                 TOpcodeEncoder Encode) {
    bool All = true;
    for (const TSite& Site : Sites) {
        switch (Site.Kind) {
        case TSiteKind::Nops:
            All = All && NopsAt(Rom, Site.Offset, Site.Count, Encode(0xEA));
            break;
        case TSiteKind::Opcode:
            All = All && Rom.Byte(Site.Offset, "code") == Encode(Site.Value);
            break;
        case TSiteKind::Bytes: {
            auto Found = Rom.Bytes(Site.Offset, Site.Bytes.size(), "option bytes");
            All = All && std::equal(Found.begin(), Found.end(), Site.Bytes.begin());
            break;
        }
        case TSiteKind::Fill:
            for (uint8_t b : Rom.Bytes(Site.Offset, Site.Count, "option bytes"))
                All = All && b == Site.Value;
            break;
        case TSiteKind::RunLength: {
            std::optional<bool> Blanked = RleBlanked(Rom, Site.Offset);
            if (!Blanked)
                return std::nullopt;
            All = All && *Blanked;
            break;
        }
        case TSiteKind::Copy: // its bytes are the firmware's own
            break;
        }
    }
    return All;
}

std::optional<bool> SwitchRead(const TImageView& Rom, std::span<const TSite> Sites,
                               TOpcodeEncoder Encode) {
    if (Sites.empty())
        return std::nullopt;
    return SitesWritten(Rom, Sites, Encode);
}

std::optional<int32_t> ListRead(const TImageView& Rom, uint32_t Offset, const char* What) {
    if (Offset == 0)
        return std::nullopt;
    return Rom.Byte(Offset, What);
}

// The code sites of one switch: NOPs, and a return over a routine's first
// instruction (which may be of any length). Plain bytes are no instructions.
void AddCodeSites(TFirmwareLayout& Layout, const char* What, std::span<const TSite> Sites) {
    for (const TSite& Site : Sites) {
        if (Site.Kind == TSiteKind::Nops)
            AddNopSite(Layout, What, Site.Offset, uint8_t(Site.Count));
        else if (Site.Kind == TSiteKind::Opcode)
            Layout.Code.push_back({What, Site.Offset, 0, {Layout.Encode(Site.Value)}});
        else if (Site.Kind == TSiteKind::RunLength)
            Layout.RunLength.push_back({"background", Site.Offset});
    }
}

} // namespace

void BlankBackground(TRomloom& Rom, const TOptionSites& Sites) {
    if (Rom.Input().Options.NoBackground)
        for (const TSite& Site : Sites.NoBackground)
            if (Site.Kind == TSiteKind::RunLength)
                Rom.BlankRleData(Site.Offset);
}

void WriteOptionSites(TRomloom& Rom, const TOptionSites& Sites) {
    if (Rom.Input().Options.NoMusic)
        WriteSites(Rom, Sites.NoMusic, Sites.Encode);
    if (Rom.Input().Options.NoBackground)
        WriteSites(Rom, Sites.NoBackground, Sites.Encode);
    if (Rom.Input().Options.NoNumbers)
        WriteSites(Rom, Sites.NoNumbers, Sites.Encode);
    if (Sites.ListX)
        Rom.PutOptionByte(Sites.ListX, Rom.Input().Options.ListX);
    if (Sites.ListY)
        Rom.PutOptionByte(Sites.ListY, Rom.Input().Options.ListY);
    if (int32_t H = Rom.Input().Options.ListH; Sites.ListH && H >= 0) {
        Rom.PutByte(Sites.ListH, uint8_t(H));
        if (Sites.HeightDoubled)
            Rom.PutByte(Sites.HeightDoubled, uint8_t(2 * H));
    }
    if (int32_t W = Rom.Input().Options.ListW; W >= 0) {
        for (uint32_t At : Sites.ListW)
            Rom.PutByte(At, uint8_t(W));
        for (uint32_t At : Sites.WidthGaps)
            Rom.PutByte(At, uint8_t(0x20 - W));
    }
    if (Rom.Input().Options.NoTitle)
        WriteSites(Rom, Sites.NoTitle, Sites.Encode);
    if (Sites.After)
        Sites.After(Rom);
}

TImageOptions ReadOptionSites(const TImageView& Rom, const TOptionSites& Sites) {
    TImageOptions Options;
    Options.NoMusic = SwitchRead(Rom, Sites.NoMusic, Sites.Encode);
    Options.NoBackground = SwitchRead(Rom, Sites.NoBackground, Sites.Encode);
    Options.NoNumbers = SwitchRead(Rom, Sites.NoNumbers, Sites.Encode);
    Options.NoTitle = SwitchRead(Rom, Sites.NoTitle, Sites.Encode);
    Options.ListX = ListRead(Rom, Sites.ListX, "list X");
    Options.ListY = ListRead(Rom, Sites.ListY, "list Y");
    Options.ListH = ListRead(Rom, Sites.ListH, "list H");
    Options.ListW = ListRead(Rom, Sites.ListW.empty() ? 0 : Sites.ListW[0], "list width");
    return Options;
}

void AddOptionSites(TFirmwareLayout& Layout, const TOptionSites& Sites) {
    AddCodeSites(Layout, "no music code", Sites.NoMusic);
    AddCodeSites(Layout, "no game numbers code", Sites.NoNumbers);
    AddCodeSites(Layout, "no title code", Sites.NoTitle);
    AddCodeSites(Layout, "background", Sites.NoBackground);
    if (Sites.ListX || Sites.ListY || Sites.ListH || !Sites.ListW.empty()) {
        Layout.List = ListBytes(Sites.ListX, Sites.ListY, Sites.ListW.empty() ? 0 : Sites.ListW[0],
                                Sites.ListH);
        if (Sites.ListW.size() > 1)
            Layout.List.WidthCopies.assign(Sites.ListW.begin() + 1, Sites.ListW.end());
        Layout.List.WidthGaps.assign(Sites.WidthGaps.begin(), Sites.WidthGaps.end());
        Layout.List.HeightDoubled = Sites.HeightDoubled;
    }
}
