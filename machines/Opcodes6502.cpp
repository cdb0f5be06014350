/*
 * Turns 6502 opcodes into mnemonic, length and addressing mode, and instructions into assembler
 * text. A list of the documented opcodes is spread once into a table with a slot for every byte
 * value, and each lookup is then a plain index. Disassemble starts from the same lookup and lets
 * the addressing mode alone decide how the operand bytes are printed. Opcodes must arrive decoded:
 * a firmware that stores them with swapped bits has to be undone by the caller first.
 */
#include "machines/Opcodes6502.h"

#include "base/Error.h"

#include <array>

namespace {

// Carries no length, because the addressing mode fixes it; ModeLength fills it in when the table
// is built.
struct TOpcodeRow {
    uint8_t Opcode;
    const char* Mnemonic;
    uint8_t Mode;
};

// clang-format off
constexpr TOpcodeRow Rows[] = {
    {0x00, "BRK", ModeImplied},   {0x01, "ORA", ModeIndirectX}, {0x05, "ORA", ModeZeroPage},
    {0x06, "ASL", ModeZeroPage},  {0x08, "PHP", ModeImplied},   {0x09, "ORA", ModeImmediate},
    {0x0A, "ASL", ModeAccumulator}, {0x0D, "ORA", ModeAbsolute}, {0x0E, "ASL", ModeAbsolute},
    {0x10, "BPL", ModeRelative},  {0x11, "ORA", ModeIndirectY}, {0x15, "ORA", ModeZeroPageX},
    {0x16, "ASL", ModeZeroPageX}, {0x18, "CLC", ModeImplied},   {0x19, "ORA", ModeAbsoluteY},
    {0x1D, "ORA", ModeAbsoluteX}, {0x1E, "ASL", ModeAbsoluteX}, {0x20, "JSR", ModeAbsolute},
    {0x21, "AND", ModeIndirectX}, {0x24, "BIT", ModeZeroPage},  {0x25, "AND", ModeZeroPage},
    {0x26, "ROL", ModeZeroPage},  {0x28, "PLP", ModeImplied},   {0x29, "AND", ModeImmediate},
    {0x2A, "ROL", ModeAccumulator}, {0x2C, "BIT", ModeAbsolute}, {0x2D, "AND", ModeAbsolute},
    {0x2E, "ROL", ModeAbsolute},  {0x30, "BMI", ModeRelative},  {0x31, "AND", ModeIndirectY},
    {0x35, "AND", ModeZeroPageX}, {0x36, "ROL", ModeZeroPageX}, {0x38, "SEC", ModeImplied},
    {0x39, "AND", ModeAbsoluteY}, {0x3D, "AND", ModeAbsoluteX}, {0x3E, "ROL", ModeAbsoluteX},
    {0x40, "RTI", ModeImplied},   {0x41, "EOR", ModeIndirectX}, {0x45, "EOR", ModeZeroPage},
    {0x46, "LSR", ModeZeroPage},  {0x48, "PHA", ModeImplied},   {0x49, "EOR", ModeImmediate},
    {0x4A, "LSR", ModeAccumulator}, {0x4C, "JMP", ModeAbsolute}, {0x4D, "EOR", ModeAbsolute},
    {0x4E, "LSR", ModeAbsolute},  {0x50, "BVC", ModeRelative},  {0x51, "EOR", ModeIndirectY},
    {0x55, "EOR", ModeZeroPageX}, {0x56, "LSR", ModeZeroPageX}, {0x58, "CLI", ModeImplied},
    {0x59, "EOR", ModeAbsoluteY}, {0x5D, "EOR", ModeAbsoluteX}, {0x5E, "LSR", ModeAbsoluteX},
    {0x60, "RTS", ModeImplied},   {0x61, "ADC", ModeIndirectX}, {0x65, "ADC", ModeZeroPage},
    {0x66, "ROR", ModeZeroPage},  {0x68, "PLA", ModeImplied},   {0x69, "ADC", ModeImmediate},
    {0x6A, "ROR", ModeAccumulator}, {0x6C, "JMP", ModeIndirect}, {0x6D, "ADC", ModeAbsolute},
    {0x6E, "ROR", ModeAbsolute},  {0x70, "BVS", ModeRelative},  {0x71, "ADC", ModeIndirectY},
    {0x75, "ADC", ModeZeroPageX}, {0x76, "ROR", ModeZeroPageX}, {0x78, "SEI", ModeImplied},
    {0x79, "ADC", ModeAbsoluteY}, {0x7D, "ADC", ModeAbsoluteX}, {0x7E, "ROR", ModeAbsoluteX},
    {0x81, "STA", ModeIndirectX}, {0x84, "STY", ModeZeroPage},  {0x85, "STA", ModeZeroPage},
    {0x86, "STX", ModeZeroPage},  {0x88, "DEY", ModeImplied},   {0x8A, "TXA", ModeImplied},
    {0x8C, "STY", ModeAbsolute},  {0x8D, "STA", ModeAbsolute},  {0x8E, "STX", ModeAbsolute},
    {0x90, "BCC", ModeRelative},  {0x91, "STA", ModeIndirectY}, {0x94, "STY", ModeZeroPageX},
    {0x95, "STA", ModeZeroPageX}, {0x96, "STX", ModeZeroPageY}, {0x98, "TYA", ModeImplied},
    {0x99, "STA", ModeAbsoluteY}, {0x9A, "TXS", ModeImplied},   {0x9D, "STA", ModeAbsoluteX},
    {0xA0, "LDY", ModeImmediate}, {0xA1, "LDA", ModeIndirectX}, {0xA2, "LDX", ModeImmediate},
    {0xA4, "LDY", ModeZeroPage},  {0xA5, "LDA", ModeZeroPage},  {0xA6, "LDX", ModeZeroPage},
    {0xA8, "TAY", ModeImplied},   {0xA9, "LDA", ModeImmediate}, {0xAA, "TAX", ModeImplied},
    {0xAC, "LDY", ModeAbsolute},  {0xAD, "LDA", ModeAbsolute},  {0xAE, "LDX", ModeAbsolute},
    {0xB0, "BCS", ModeRelative},  {0xB1, "LDA", ModeIndirectY}, {0xB4, "LDY", ModeZeroPageX},
    {0xB5, "LDA", ModeZeroPageX}, {0xB6, "LDX", ModeZeroPageY}, {0xB8, "CLV", ModeImplied},
    {0xB9, "LDA", ModeAbsoluteY}, {0xBA, "TSX", ModeImplied},   {0xBC, "LDY", ModeAbsoluteX},
    {0xBD, "LDA", ModeAbsoluteX}, {0xBE, "LDX", ModeAbsoluteY}, {0xC0, "CPY", ModeImmediate},
    {0xC1, "CMP", ModeIndirectX}, {0xC4, "CPY", ModeZeroPage},  {0xC5, "CMP", ModeZeroPage},
    {0xC6, "DEC", ModeZeroPage},  {0xC8, "INY", ModeImplied},   {0xC9, "CMP", ModeImmediate},
    {0xCA, "DEX", ModeImplied},   {0xCC, "CPY", ModeAbsolute},  {0xCD, "CMP", ModeAbsolute},
    {0xCE, "DEC", ModeAbsolute},  {0xD0, "BNE", ModeRelative},  {0xD1, "CMP", ModeIndirectY},
    {0xD5, "CMP", ModeZeroPageX}, {0xD6, "DEC", ModeZeroPageX}, {0xD8, "CLD", ModeImplied},
    {0xD9, "CMP", ModeAbsoluteY}, {0xDD, "CMP", ModeAbsoluteX}, {0xDE, "DEC", ModeAbsoluteX},
    {0xE0, "CPX", ModeImmediate}, {0xE1, "SBC", ModeIndirectX}, {0xE4, "CPX", ModeZeroPage},
    {0xE5, "SBC", ModeZeroPage},  {0xE6, "INC", ModeZeroPage},  {0xE8, "INX", ModeImplied},
    {0xE9, "SBC", ModeImmediate}, {0xEA, "NOP", ModeImplied},   {0xEC, "CPX", ModeAbsolute},
    {0xED, "SBC", ModeAbsolute},  {0xEE, "INC", ModeAbsolute},  {0xF0, "BEQ", ModeRelative},
    {0xF1, "SBC", ModeIndirectY}, {0xF5, "SBC", ModeZeroPageX}, {0xF6, "INC", ModeZeroPageX},
    {0xF8, "SED", ModeImplied},   {0xF9, "SBC", ModeAbsoluteY}, {0xFD, "SBC", ModeAbsoluteX},
    {0xFE, "INC", ModeAbsoluteX},
};
// clang-format on

uint8_t ModeLength(uint8_t Mode) {
    // One opcode byte plus the operand: none for implied and accumulator, a 16-bit address for the
    // absolute modes and the indirect jump. Everything else, including immediate, zero page and
    // relative, has one operand byte and falls to the default. A new mode with a different length
    // needs its own case.
    switch (Mode) {
    case ModeImplied:
    case ModeAccumulator:
        return 1;
    case ModeAbsolute:
    case ModeAbsoluteX:
    case ModeAbsoluteY:
    case ModeIndirect:
        return 3;
    default:
        return 2;
    }
}

// Slots without a row stay zeroed: a null mnemonic and length 0. Their mode is 0 as well, which
// equals ModeImplied, so an undocumented opcode shows by its mnemonic or length and not by its
// mode.
const std::array<TOpcodeInfo, 256> Table = [] {
    std::array<TOpcodeInfo, 256> T{};
    // Rows are placed by opcode, so their order is free; of two rows with the same opcode the
    // later would win.
    for (const TOpcodeRow& Row : Rows)
        T[Row.Opcode] = {Row.Mnemonic, ModeLength(Row.Mode), Row.Mode};
    return T;
}();

} // namespace

// A uint8_t cannot exceed 255, so no bounds check is needed.
TOpcodeInfo OpcodeInfo(uint8_t Opcode) {
    return Table[Opcode];
}

// The caller may pass any values for operand bytes the instruction does not have; they are not
// printed. A9 7F with any third byte gives "LDA #$7F".
std::string Disassemble(uint8_t Opcode, uint8_t Operand1, uint8_t Operand2) {
    TOpcodeInfo Info = OpcodeInfo(Opcode);
    // Has to come before the string is built, since a std::string must not be constructed from a
    // null pointer, and before the switch, where such an opcode would pass for an implied one.
    if (!Info.Mnemonic)
        return Format("undocumented opcode 0x%02X", Opcode);
    // The 6502 stores addresses low byte first: 20 3B F4 has operands 3B and F4, giving $F43B.
    unsigned Word = Operand1 | (Operand2 << 8);
    std::string M = Info.Mnemonic;
    switch (Info.Mode) {
    case ModeImplied:
        return M;
    case ModeAccumulator:
        return M + " A";
    case ModeImmediate:
        return M + Format(" #$%02X", Operand1);
    case ModeZeroPage:
        return M + Format(" $%02X", Operand1);
    case ModeZeroPageX:
        return M + Format(" $%02X,X", Operand1);
    case ModeZeroPageY:
        return M + Format(" $%02X,Y", Operand1);
    // The brackets carry the difference: with X the index is added before the pointer is fetched,
    // with Y after it.
    case ModeIndirectX:
        return M + Format(" ($%02X,X)", Operand1);
    case ModeIndirectY:
        return M + Format(" ($%02X),Y", Operand1);
    // Printed as a signed distance, because the instruction's own address is not known here. It
    // counts from the following instruction: D0 0A gives "BNE +10", and an operand of 0xFE gives
    // -2.
    case ModeRelative:
        return M + Format(" %+d", int(int8_t(Operand1)));
    case ModeAbsolute:
        return M + Format(" $%04X", Word);
    case ModeAbsoluteX:
        return M + Format(" $%04X,X", Word);
    case ModeAbsoluteY:
        return M + Format(" $%04X,Y", Word);
    // Only ModeIndirect is left, used by the one opcode 0x6C, JMP through a pointer.
    default:
        return M + Format(" ($%04X)", Word);
    }
}
