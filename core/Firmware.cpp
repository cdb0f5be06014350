/*
 * Splits a flash dump into a machine's firmware chunks and reports which chunks are available.
 * Both functions take the chunk names and lengths from the machine's catalog entry and fail for an
 * unknown machine. ImportFirmware writes files named so that a TChunkStore searching the same
 * folder finds them, and FirmwareStatus looks them up through such a store.
 */
#include "core/Firmware.h"

#include "core/Error.h"
#include "core/Files.h"
#include "core/OpenMenu.h"
#include "core/Paths.h"
#include "machines/Catalog.h"

#include <algorithm>

namespace {
const TMachineInfo& CatalogMachine(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        Fail("machine %u is not one of the supported machines", Machine);
    return *Info;
}
} // namespace

std::vector<std::filesystem::path> ImportFirmware(uint32_t Machine,
                                                  const std::filesystem::path& Dump,
                                                  const std::filesystem::path& Folder) {
    const TMachineInfo& Info = CatalogMachine(Machine);
    std::vector<uint8_t> Flash = ReadWholeFile(Dump);
    // The size must match exactly, since the chunks are cut at fixed offsets; subspan does no
    // range check of its own and relies on the catalog's ranges lying within RomSize.
    if (Flash.size() != Info.RomSize)
        Fail("the dump \"%s\" is %zu bytes long, but the flash of %s holds %u bytes",
             Quoted(Utf8FromPath(Dump)).c_str(), Flash.size(), Info.DisplayName, Info.RomSize);
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    if (Error)
        Fail("Cannot create folder \"%s\". %s", Quoted(Utf8FromPath(Folder)).c_str(),
             Error.message().c_str());
    std::vector<std::filesystem::path> Written;
    for (const TChunkSpec& Chunk : Info.Firmware) {
        std::filesystem::path File = Folder / (std::string(Chunk.Name) + ".bin");
        // Each file is replaced as a whole, but a failure throws out of the loop and leaves the
        // chunks written before it in place.
        WriteFileAtomic(File, std::span(Flash).subspan(Chunk.Offset, Chunk.Length));
        Written.push_back(File);
    }
    return Written;
}

std::vector<TChunkStatus> FirmwareStatus(uint32_t Machine, const TChunkStore& Store) {
    const TMachineInfo& Info = CatalogMachine(Machine);
    std::vector<TChunkStatus> Result;
    // Adds an entry even for a chunk that is not found, so the result lists everything the machine
    // needs, in catalog order.
    auto Add = [&](const std::string& Name, uint32_t Expected) {
        TChunkStatus Status;
        Status.Name = Name;
        Status.Expected = Expected;
        if (auto Location = Store.Locate(Name)) {
            Status.Present = true;
            // Open menu chunks get their own origin in place of "built-in"; the check below
            // recognises them by that text.
            Status.Origin = Location->IsBuiltIn() && IsOpenMenuChunk(Name)
                                ? std::string(OpenMenuOrigin)
                                : Location->Origin();
            Status.Size = Location->Size;
        }
        Result.push_back(Status);
    };
    for (const TChunkSpec& Chunk : Info.Firmware)
        Add(Chunk.Name, Chunk.Length);
    // As in the build, the open menu never stands in for part of an imported
    // set: beside firmware from a folder, its chunks count as missing.
    auto FromFolder = [](const TChunkStatus& Chunk) {
        return Chunk.Present && Chunk.Origin != OpenMenuOrigin;
    };
    // One present chunk of another origin is enough: with one chunk from a folder and two from the
    // open menu, those two are reported as missing.
    if (std::any_of(Result.begin(), Result.end(), FromFolder))
        for (TChunkStatus& Chunk : Result)
            if (Chunk.Origin == OpenMenuOrigin) {
                Chunk.Present = false;
                Chunk.Origin.clear();
                Chunk.Size = 0;
            }
    // Added after the check above, so a test program neither triggers that rule nor is cleared by
    // it.
    if (Info.HasTestProgram)
        Add(TestChunkName(Machine), TestProgramLength);
    return Result;
}
