#include "machines/Catalog.h"

#include "base/Error.h"

#include <array>

// Each family's file defines its machines' descriptors.
extern const TMachine MachineM01, MachineM02, MachineM03, MachineM04, MachineM05, MachineM06,
    MachineM07, MachineM08, MachineM09, MachineM10, MachineM11, MachineM12, MachineM13, MachineM14,
    MachineM18;

namespace {

// The machine list, in the order the window and `machines` show it.
constexpr std::array List = {
    &MachineM01, &MachineM02, &MachineM03, &MachineM12, &MachineM04,
    &MachineM05, &MachineM06, &MachineM07, &MachineM08, &MachineM09,
    &MachineM10, &MachineM11, &MachineM13, &MachineM14, &MachineM18,
};

// A number outside the catalog: no options, no limit on the line width.
constexpr TMachine Unknown = [] {
    TMachine M{};
    M.Number = NoMachine;
    M.Prefix = M.DisplayName = M.ExtraChars = "";
    M.DefaultWidth = 100;
    M.MinDigits = 1;
    M.SupportedMappers = MachineFacts::Mappers04;
    M.Notes = "none";
    return M;
}();

} // namespace

std::span<const TMachine> Machines() {
    // One array of the descriptors, copied once, so callers may index and
    // count the list.
    static const std::array<TMachine, List.size()> Copies = [] {
        std::array<TMachine, List.size()> Each{};
        for (size_t i = 0; i < List.size(); ++i)
            Each[i] = *List[i];
        return Each;
    }();
    return Copies;
}

const TMachine* FindMachine(uint32_t Number) {
    for (const TMachine& Machine : Machines())
        if (Machine.Number == Number)
            return &Machine;
    return nullptr;
}

const TMachine& RequireMachine(uint32_t Number) {
    if (const TMachine* Machine = FindMachine(Number))
        return *Machine;
    Fail("machine %u is not one of the supported machines", Number);
}

const TMachine& UnknownMachine() {
    return Unknown;
}

uint32_t SharedLineHalf(uint32_t Number) {
    const TMachine* Found = FindMachine(Number);
    return Found ? Found->SharedLineHalf : 0;
}

// Chunk names count from one and pad to two digits: machine 0 gives M01 and machine 17 gives M18.
// The prefixes written out in Catalog must agree with this, or names built here would not match
// the listed chunks.
std::string ChunkPrefix(uint32_t Number) {
    return Format("M%.2u", Number + 1);
}

// Machine 8 gives M09_IMAGE. Picture chunks are in no firmware list, so CatalogChunkLength returns
// 0 for them.
std::string PictureChunkName(uint32_t Number) {
    return ChunkPrefix(Number) + "_IMAGE";
}

// Builds a name for any number, even for a machine without a test program; CatalogChunkLength
// checks the row's flag before it accepts one.
std::string TestChunkName(uint32_t Number) {
    return ChunkPrefix(Number) + "_TEST";
}

uint32_t CatalogChunkLength(const std::string& Name) {
    for (const TMachine& Machine : Machines()) {
        for (const TChunkSpec& Chunk : Machine.Firmware)
            if (Name == Chunk.Name)
                return Chunk.Length;
        if (Machine.HasTestProgram && Name == TestChunkName(Machine.Number))
            return TestProgramLength;
    }
    return 0;
}
