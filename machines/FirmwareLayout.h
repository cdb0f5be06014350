#pragma once

// Where each machine profile writes into the firmware it builds on, and so
// what a dump of that machine's flash must hold there: the checks a dump
// passes before it is imported are read from these layouts.

#include "machines/ProfileTools.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A place where the profile replaces code: NOPs, a jump, a return.
struct TCodeSite {
    std::string What; // the option or patch that writes here
    uint32_t Offset;
    uint8_t Length;               // the instruction that stands there is this long; 0: any length
    std::vector<uint8_t> Written; // the bytes the profile writes there, opcodes encoded
};

// Run-length data the No Background option blanks.
struct TRunLengthSite {
    std::string What;
    uint32_t Offset;
};

// The firmware's list position and size bytes (offset 0: the machine has none)
// and the bytes that hold the same values again.
struct TListLayout {
    uint32_t X = 0, Y = 0, W = 0, H = 0;
    std::vector<uint32_t> WidthCopies; // hold W
    std::vector<uint32_t> WidthGaps;   // hold 0x20 - W
    uint32_t HeightDoubled = 0;        // holds 2 * H
};

inline TListLayout ListBytes(uint32_t X, uint32_t Y, uint32_t W, uint32_t H) {
    TListLayout List;
    List.X = X;
    List.Y = Y;
    List.W = W;
    List.H = H;
    return List;
}

struct TFirmwareLayout {
    TOpcodeEncoder Encode = PlainOpcode;      // how the menu code holds its opcodes
    TOpcodeEncoder ResetEncode = PlainOpcode; // how the code run at reset holds them
    std::vector<TCodeSite> Code;
    std::vector<TRunLengthSite> RunLength;
    TListLayout List;
};

// The layout of a catalog machine; an empty one for any other number.
TFirmwareLayout FirmwareLayout(uint32_t Machine);

// Count encoded NOPs from Offset, standing in for one instruction of Count bytes.
void AddNopSite(TFirmwareLayout& Layout, const std::string& What, uint32_t Offset, uint8_t Count);

// One site per patched instruction; a row of one-byte NOPs counts as the one
// instruction they replace together.
void AddPatchSites(TFirmwareLayout& Layout, const std::string& What,
                   std::span<const TInstruction> Code);
