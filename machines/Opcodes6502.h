#pragma once

// The documented 6502 instruction set, for reading firmware code back.

#include <cstdint>
#include <string>

struct TOpcodeInfo {
    const char* Mnemonic; // nullptr for an undocumented opcode
    uint8_t Length;       // 1 to 3 bytes, 0 for an undocumented opcode
    uint8_t Mode;         // addressing mode, see below
};

// Addressing modes of TOpcodeInfo::Mode.
enum : uint8_t {
    ModeImplied,
    ModeAccumulator,
    ModeImmediate,
    ModeZeroPage,
    ModeZeroPageX,
    ModeZeroPageY,
    ModeIndirectX,
    ModeIndirectY,
    ModeRelative,
    ModeAbsolute,
    ModeAbsoluteX,
    ModeAbsoluteY,
    ModeIndirect,
};

// What a plain (decoded) opcode is; Length 0 for an undocumented one.
TOpcodeInfo OpcodeInfo(uint8_t Opcode);

// "JSR $F43B", "LDA #$7F", "NOP": the instruction of a plain opcode and the
// operand bytes that follow it (as many as its length needs).
std::string Disassemble(uint8_t Opcode, uint8_t Operand1, uint8_t Operand2);
