// A dump of a machine's flash, as a user's programmer reads it: the input
// picks the machine, the dump's size (the flash, twice it with equal or blank
// halves, the whole chip, or another size), bytes swapped or not, and changes
// to a passing firmware, mostly where the checks look. The dump goes through
// the firmware checks and is imported into a temporary store; the chunks the
// store then holds check exactly as the dump did, the store reports them
// usable, and a chunk or manifest changed afterwards is never built from.
#include "FuzzFiles.h"

#include "firmware/ChunkStore.h"
#include "base/Error.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareCheck.h"
#include "firmware/FirmwareManifest.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/FirmwareLayout.h"
#include "machines/FlashChips.h"
#include "support/PassingFirmware.h"
#include "machines/Profiles.h"

#include <map>

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t>& PassingFlash(uint32_t Machine) {
    static std::map<uint32_t, std::vector<uint8_t>> Cache;
    auto Found = Cache.find(Machine);
    if (Found == Cache.end())
        Found = Cache.emplace(Machine, WholeFlash(Machine, MakePassingFirmware(Machine))).first;
    return Found->second;
}

// The places the checks read: code sites, backgrounds, list bytes, the reset vector.
std::vector<uint32_t> CheckedPlaces(uint32_t Machine) {
    TFirmwareLayout Layout = FirmwareLayout(Machine);
    std::vector<uint32_t> Places = {0x7FFFC, 0x7E000};
    for (const TCodeSite& Site : Layout.Code)
        Places.push_back(Site.Offset);
    for (const TRunLengthSite& Site : Layout.RunLength)
        Places.push_back(Site.Offset);
    for (uint32_t At : {Layout.List.X, Layout.List.Y, Layout.List.W, Layout.List.H,
                        Layout.List.HeightDoubled})
        if (At)
            Places.push_back(At);
    for (uint32_t At : Layout.List.WidthCopies)
        Places.push_back(At);
    for (uint32_t At : Layout.List.WidthGaps)
        Places.push_back(At);
    return Places;
}

void Patch(TFuzzInput& In, std::vector<uint8_t>& Flash, uint32_t Machine) {
    std::vector<uint32_t> Places = CheckedPlaces(Machine);
    for (int Patches = In.Byte() % 8; Patches > 0; --Patches) {
        uint8_t Where = In.Byte();
        uint64_t At = Where & 0x80 ? In.Long() % Flash.size()
                                   : Places[Where % Places.size()] + In.Byte() % 8;
        for (uint8_t b : In.Bytes(In.Byte() % 16))
            if (At < Flash.size())
                Flash[At++] = b;
    }
}

std::vector<uint8_t> Swapped(std::vector<uint8_t> Bytes) {
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
        std::swap(Bytes[i], Bytes[i + 1]);
    return Bytes;
}

// The dump file's bytes for the flash the input made; Blank when it is one
// byte value throughout instead.
std::vector<uint8_t> DumpOf(TFuzzInput& In, std::vector<uint8_t> Flash, uint32_t Machine,
                            bool ByteSwap, bool& Blank) {
    if (ByteSwap)
        Flash = Swapped(std::move(Flash));
    size_t Rom = Flash.size();
    const TFlashChip* Chip = FindFlashChip(Machine);
    switch (In.Byte() % 8) {
    case 0: { // twice the flash, equal halves
        Flash.insert(Flash.end(), Flash.begin(), Flash.end());
        break;
    }
    case 1: // twice the flash, second half blank
        Flash.resize(2 * Rom, In.Byte() & 1 ? 0xFF : 0x00);
        break;
    case 2: // the whole chip
        Flash.resize(Chip ? Chip->Size : Rom, In.Byte());
        break;
    case 3: // a little shorter or longer
        Flash.resize(Rom + (In.Byte() & 1 ? 1 : -1) * (1 + In.Word()), 0xFF);
        break;
    case 4: // one byte of the second half differs
        Flash.insert(Flash.end(), Flash.begin(), Flash.end());
        Flash[Rom + In.Long() % Rom] ^= uint8_t(In.Byte() | 1);
        break;
    case 5: // one byte value throughout
        std::fill(Flash.begin(), Flash.end(), In.Byte());
        Blank = true;
        break;
    default:
        break;
    }
    return Flash;
}

bool SameChecks(const std::vector<TFirmwareCheck>& A, const std::vector<TFirmwareCheck>& B) {
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].Name != B[i].Name || A[i].Passed != B[i].Passed || A[i].Detail != B[i].Detail)
            return false;
    return true;
}

bool Builds(uint32_t Machine, const fs::path& Store) {
    TRomloom Rom(BuildMachine(Machine));
    Rom.SetChunkSource(std::make_shared<TChunkStore>(TChunkStore({Store})));
    std::vector<uint8_t> Image;
    try {
        Rom.Make(Image, false);
    } catch (const TRomloomError&) {
        return false;
    }
    Require(Image.size() == FindMachine(Machine)->RomSize, "a build from the store is whole");
    return true;
}

// Changes the imported set as a user's file manager or a failing disk might.
void Tamper(TFuzzInput& In, uint32_t Machine, const TFirmwareImport& Import) {
    uint8_t How = In.Byte() % 6;
    if (How == 0 || Import.Written.empty())
        return;
    const fs::path& Chunk = Import.Written[In.Byte() % Import.Written.size()];
    std::vector<uint8_t> Bytes = ReadFuzzFile(Chunk);
    if (How == 1 && !Bytes.empty())
        Bytes[In.Long() % Bytes.size()] ^= uint8_t(In.Byte() | 1);
    else if (How == 2)
        Bytes.resize(Bytes.size() - 1);
    if (How <= 2) {
        WriteFuzzFile(Chunk, Bytes);
    } else if (How == 3) {
        fs::remove(Chunk);
    } else {
        // The manifest: cut short, or replaced by bytes of the input.
        std::vector<uint8_t> Manifest = ReadFuzzFile(Import.Manifest);
        if (How == 4)
            Manifest.resize(In.Word() % (Manifest.size() + 1));
        else
            Manifest = In.Bytes(In.Word() % 2048);
        WriteFuzzFile(Import.Manifest, Manifest);
        if (auto Parsed = ParseManifest(Manifest))
            return; // a well-formed manifest may describe the set again
    }
    Require(!Builds(Machine, Import.Manifest.parent_path()), "a changed set is never built from");
    bool AllUsable = true;
    for (const TChunkStatus& Status :
         FirmwareStatus(Machine, TChunkStore({Import.Manifest.parent_path()})))
        AllUsable = AllUsable && Status.Usable();
    Require(!AllUsable, "the status shows a changed set");
}

void Examine(TFuzzInput& In, uint32_t Machine) {
    const TMachineInfo& Info = *FindMachine(Machine);
    bool ByteSwap = In.Byte() & 1;
    std::vector<uint8_t> Flash = PassingFlash(Machine);
    Patch(In, Flash, Machine);
    bool Blank = false;
    std::vector<uint8_t> Dump = DumpOf(In, Flash, Machine, ByteSwap, Blank);
    TDumpReport Report;
    try {
        Report = ExamineDump(Machine, Dump, ByteSwap, "dump.bin");
    } catch (const TRomloomError&) {
        Require(Dump.size() != Info.RomSize, "a dump of the flash's size is examined");
        bool Refused = false;
        try {
            ImportFirmwareDump(Machine, Dump, "dump.bin", FreshFolder("store"));
        } catch (const TRomloomError&) {
            Refused = true;
        }
        Require(Refused, "the import refuses a dump of another size");
        return;
    }
    Require(Report.Flash.size() == Info.RomSize, "an examined dump is the flash's size");
    Require(Report.Passed() == AllPassed(Report.Checks), "passed means every check passed");
    Require(Report.Passed() || !FailureText(Report).empty(), "a failure says why");
    Require(Blank || Report.Flash == Flash, "the flash examined is the one dumped");

    fs::path Store = FreshFolder("store");
    TFirmwareImport Import;
    try {
        if (In.Byte() & 1) {
            WriteFuzzFile(FuzzFolder() / "dump.bin", Report.Flash);
            Import = ImportFirmware(Machine, FuzzFolder() / "dump.bin", Store);
        } else {
            Import = ImportFirmwareDump(Machine, Report.Flash, "dump.bin", Store);
        }
    } catch (const TRomloomError&) {
        bool OneValue = std::all_of(Report.Flash.begin(), Report.Flash.end(),
                                    [&](uint8_t b) { return b == Report.Flash[0]; });
        Require(OneValue, "only a dump of one byte value is refused");
        return;
    }
    TChunkStore Chunks({Store});
    for (const TChunkStatus& Status : FirmwareStatus(Machine, Chunks))
        Require(Status.Usable(), "every imported chunk is usable");
    std::vector<TFirmwareCheck> FromDump = CheckFirmware(Machine, Report.Flash);
    std::vector<TFirmwareCheck> FromStore = ExamineChunks(Machine, Chunks).Checks;
    FromStore.erase(FromStore.begin(), FromStore.begin() + long(Info.Firmware.size()));
    Require(SameChecks(FromDump, FromStore), "the imported chunks check as the dump did");

    // The same dump again keeps the set; another one keeps the earlier set aside.
    if (In.Byte() & 1) {
        std::vector<uint8_t> Other = Report.Flash;
        const TChunkSpec& Chunk = Info.Firmware[In.Byte() % Info.Firmware.size()];
        Other[Chunk.Offset + In.Long() % Chunk.Length] ^= 0x5A;
        TFirmwareImport Again = ImportFirmwareDump(Machine, Other, "other.bin", Store);
        Require(!Again.Backup.empty(), "a different set keeps the earlier one");
        Require(ReadFuzzFile(Again.Backup / fs::path(Import.Written.front()).filename()) ==
                    std::vector<uint8_t>(Report.Flash.begin() + Info.Firmware[0].Offset,
                                         Report.Flash.begin() + Info.Firmware[0].Offset +
                                             Info.Firmware[0].Length),
                "the earlier set's bytes are kept");
        Import = Again;
    }
    Tamper(In, Machine, Import);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput In(Data, Size);
    auto List = Machines();
    Examine(In, List[In.Byte() % List.size()].Number);
    return 0;
}
