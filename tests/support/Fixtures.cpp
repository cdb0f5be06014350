/*
 * Makes the material the tests run on: variables and folders that undo themselves at scope exit,
 * iNES games and firmware chunks computed from seeds and offsets, and shell scripts that take the
 * place of programs. Firmware goes from TSyntheticFirmware through WriteTo into a folder,
 * MakeBuilder points a builder at that folder, and Build returns the image. As the bytes are
 * computed, At and SyntheticByte give the expected value at an offset without a reference file.
 */
#include "support/Fixtures.h"

#include "base/Error.h"
#include "machines/Catalog.h"
#include "firmware/ChunkStore.h"
#include "machines/Profiles.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace {

void SetVariable(const char* Name, const std::string& Value) {
#ifdef _WIN32
    _putenv_s(Name, Value.c_str());
#else
    setenv(Name, Value.c_str(), 1);
#endif
}

void UnsetVariable(const char* Name) {
#ifdef _WIN32
    _putenv_s(Name, ""); // an empty value removes it
#else
    unsetenv(Name);
#endif
}

} // namespace

// Keeps the Name pointer, not a copy, so the string must outlive the object, as a literal does.
// The old value is copied before SetVariable runs, because the text getenv points to may change
// with it.
TScopedEnv::TScopedEnv(const char* Name, const std::string& Value) : FName(Name) {
    if (const char* Old = std::getenv(Name))
        FOld = Old;
    SetVariable(Name, Value);
}

TScopedEnv::~TScopedEnv() {
    if (FOld)
        SetVariable(FName, *FOld);
    else
        UnsetVariable(FName);
}

TTempDir::TTempDir() {
    std::random_device Random;
    auto Base = std::filesystem::temp_directory_path();
    for (;;) {
        FPath = Base / ("romloom-test-" + std::to_string(Random()));
        // False means the folder already exists: another number is tried, so two test processes
        // never share a folder. Other errors throw.
        if (std::filesystem::create_directory(FPath))
            break;
    }
}

TTempDir::~TTempDir() {
    std::error_code Ignored;
    // A test may have taken away write access to the folder, and remove_all could not empty it
    // then. Errors end in Ignored, since a destructor must not throw.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(FPath, Ignored);
}

std::vector<uint8_t> MakeNesFile(const TNesSpec& Spec) {
    std::vector<uint8_t> File(16, 0);
    File[0] = 'N';
    File[1] = 'E';
    File[2] = 'S';
    File[3] = 0x1A;
    // The header counts PRG in 16 KiB and CHR in 8 KiB units: the default sizes give 2 and 1. The
    // division rounds down, so sizes should be multiples of these.
    uint32_t PrgUnits = Spec.PrgSize / 0x4000;
    uint32_t ChrUnits = Spec.ChrSize / 0x2000;
    File[4] = uint8_t(PrgUnits & 0xFF);
    File[5] = uint8_t(ChrUnits & 0xFF);
    // The low four mapper bits go to the top of byte 6, the next four to the top of byte 7: mapper
    // 4 with Vertical gives 0x41 and 0x00. Higher bits are written for NES 2.0 alone.
    File[6] = uint8_t(((Spec.Mapper & 0x0F) << 4) | (Spec.Vertical ? 1 : 0));
    File[7] = uint8_t(Spec.Mapper & 0xF0);
    if (Spec.Nes20) {
        File[7] |= 0x08;
        File[8] = uint8_t((Spec.Mapper >> 8) & 0x0F);
        // Bits 8 to 11 of both counts: 4 MiB of PRG is 0x100 units, so byte 4 is 0 and the low
        // half of byte 9 is 1.
        File[9] = uint8_t(((PrgUnits >> 8) & 0x0F) | (((ChrUnits >> 8) & 0x0F) << 4));
    }
    // Written through a pointer: element by element, an unoptimised build
    // spends seconds on the larger games.
    File.resize(16 + size_t(Spec.PrgSize) + Spec.ChrSize);
    uint8_t* Prg = File.data() + 16;
    // i * 7 repeats after 256 bytes; adding i >> 8 makes neighbouring pages differ. With Seed 1,
    // byte 0 is 13 and byte 256 is 14.
    for (uint32_t i = 0; i < Spec.PrgSize; ++i)
        Prg[i] = uint8_t((i * 7 + Spec.Seed * 13 + (i >> 8)) & 0xFF);
    if (Spec.PrgSize >= 4) {
        size_t Reset = 16 + Spec.PrgSize - 4;
        File[Reset] = Spec.Seed;
        File[Reset + 1] = 0x80;
    }
    uint8_t* Chr = Prg + Spec.PrgSize;
    for (uint32_t i = 0; i < Spec.ChrSize; ++i)
        Chr[i] = uint8_t((i * 11 + Spec.Seed * 29 + 0x55) & 0xFF);
    return File;
}

std::filesystem::path WriteNesFile(const std::filesystem::path& Folder, const std::string& Name,
                                   const TNesSpec& Spec) {
    auto File = Folder / Name;
    WriteBytes(File, MakeNesFile(Spec));
    return File;
}

void WriteBytes(const std::filesystem::path& File, const std::vector<uint8_t>& Bytes) {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write fixture " + File.string());
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& File) {
    // In one read where the file tells its size: byte by byte, an
    // unoptimised build spends seconds on each large image.
    std::ifstream In(File, std::ios::binary | std::ios::ate);
    std::streamoff Size = In ? std::streamoff(In.tellg()) : -1;
    // A file that cannot be opened ends here too and reads as an empty vector, not as an error.
    if (Size < 0) {
        In.clear();
        In.seekg(0);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), {});
    }
    std::vector<uint8_t> Bytes(static_cast<size_t>(Size));
    In.seekg(0);
    In.read(reinterpret_cast<char*>(Bytes.data()), std::streamsize(Bytes.size()));
    Bytes.resize(size_t(In.gcount()));
    return Bytes;
}

uint8_t SyntheticByte(uint32_t Offset) {
    uint32_t x = Offset * 2654435761u;
    // The remainder is 0 to 252, so the result stays within 0x01 to 0xFD: offset 0 gives 0x01,
    // offset 1 gives 0x9F.
    return uint8_t((x >> 24) % 0xFD + 1);
}

const std::vector<uint8_t> SampleRle = {0x03, 0x41, 0x82, 0x10, 0x11, 0x00};
// Differs from SampleRle in the data bytes alone: 41, 10 and 11 become FF, while 03, 82 and 00
// stay, so the block keeps its length.
const std::vector<uint8_t> SampleRleBlanked = {0x03, 0xFF, 0x82, 0xFF, 0xFF, 0x00};

TSyntheticFirmware::TSyntheticFirmware(uint32_t Machine) : FMachine(Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        throw std::runtime_error("no such machine");
    for (const TChunkSpec& Chunk : Info->Firmware) {
        std::vector<uint8_t> Bytes(Chunk.Length);
        for (uint32_t i = 0; i < Chunk.Length; ++i)
            Bytes[i] = SyntheticByte(Chunk.Offset + i);
        FChunks[Chunk.Name] = std::move(Bytes);
    }
}

void TSyntheticFirmware::Set(uint32_t ImageOffset, const std::vector<uint8_t>& Bytes) {
    for (size_t k = 0; k < Bytes.size(); ++k) {
        uint32_t Offset = ImageOffset + uint32_t(k);
        bool Placed = false;
        for (const TChunkSpec& Chunk : FindMachine(FMachine)->Firmware) {
            // There is no break after a match: where chunks overlap, each one that covers the
            // offset gets the byte, so At may answer from the first it finds.
            if (Offset >= Chunk.Offset && Offset < Chunk.Offset + Chunk.Length) {
                FChunks[Chunk.Name][Offset - Chunk.Offset] = Bytes[k];
                Placed = true;
            }
        }
        if (!Placed)
            throw std::runtime_error("offset outside every firmware chunk");
    }
}

void TSyntheticFirmware::SetRle(uint32_t ImageOffset) {
    Set(ImageOffset, SampleRle);
}

void TSyntheticFirmware::WriteTo(const std::filesystem::path& Folder) const {
    std::filesystem::create_directories(Folder);
    for (const auto& [Name, Bytes] : FChunks)
        WriteBytes(Folder / (Name + ".bin"), Bytes);
}

uint8_t TSyntheticFirmware::At(uint32_t ImageOffset) const {
    for (const TChunkSpec& Chunk : FindMachine(FMachine)->Firmware)
        if (ImageOffset >= Chunk.Offset && ImageOffset < Chunk.Offset + Chunk.Length)
            return FChunks.at(Chunk.Name)[ImageOffset - Chunk.Offset];
    return 0xFF;
}

TRomloom MakeBuilder(uint32_t Machine, const std::filesystem::path& Folder) {
    TRomloom Rom(BuildMachine(Machine));
    Rom.SetChunkSource(std::make_shared<TChunkStore>(TChunkStore({Folder})));
    return Rom;
}

std::vector<uint8_t> Build(TRomloom& Rom, bool Header) {
    std::vector<uint8_t> Image;
    Rom.Make(Image, Header);
    return Image;
}

uint16_t WordAt(const std::vector<uint8_t>& Bytes, size_t Offset) {
    return uint16_t(Bytes.at(Offset) | (Bytes.at(Offset + 1) << 8));
}

// An exception of another type is not caught and reaches the caller.
std::string MessageOf(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const TRomloomError& Error) {
        return Error.what();
    }
    return "(no error)";
}

// Offset + Count must not exceed the image size; the iterators are not checked.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& Image, uint32_t Offset, uint32_t Count) {
    return {Image.begin() + Offset, Image.begin() + Offset + Count};
}

// An empty range gives true; To must not exceed the image size.
bool AllOf(const std::vector<uint8_t>& Image, uint32_t From, uint32_t To, uint8_t Value) {
    for (uint32_t i = From; i < To; ++i)
        if (Image[i] != Value)
            return false;
    return true;
}

bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::filesystem::path InstalledFlashrom() {
#ifdef _WIN32
    return {};
#else
    if (SanitizedBuild())
        return {};
    for (const char* Candidate : {"/usr/sbin/flashrom", "/usr/bin/flashrom", "/sbin/flashrom"})
        if (std::filesystem::exists(Candidate))
            return Candidate;
    return {};
#endif
}

bool TooLargeUnderSanitizers(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    // Exactly 8 MiB still runs; an unknown machine gives false.
    return SanitizedBuild() && Info && Info->RomSize > 0x800000;
}

std::filesystem::path SnapshotMame(const TTempDir& Dir, const std::filesystem::path& Picture) {
    std::filesystem::create_directories(Dir / "bin");
    // The script walks its arguments, keeps the word after -snapshot_directory and ignores the
    // rest. Picture stands in single quotes, so its path may hold blanks but no apostrophe.
    return Script(Dir, "bin/mame",
                  "while [ $# -gt 0 ]; do\n"
                  "  [ \"$1\" = -snapshot_directory ] && snap=\"$2\"\n  shift\ndone\n"
                  "mkdir -p \"$snap\" && cp '" +
                      Picture.string() + "' \"$snap/menu.png\"");
}

std::filesystem::path Script(const TTempDir& Dir, const std::string& Name,
                             const std::string& Body) {
    std::filesystem::path File = Dir / Name;
    std::string Text = "#!/bin/sh\n" + Body + "\n";
    WriteBytes(File, std::vector<uint8_t>(Text.begin(), Text.end()));
    // Replaces the mode with 0700; without the execute bit the script could not be started by its
    // path.
    std::filesystem::permissions(File, std::filesystem::perms::owner_all);
    return File;
}
