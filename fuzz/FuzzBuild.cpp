// A whole build: the input chooses the machine, the options, a few games and
// the bytes of every firmware chunk (of the right length or not), which go to
// a temporary chunk folder. Every build either fails with a Romloom message
// or gives an image of exactly the machine's ROM size (+16 with the header),
// which reads back with the games the build placed; with a few of its menu
// bytes changed it reads back or fails with a Romloom message.
#include "FuzzInput.h"

#include "firmware/ChunkStore.h"
#include "base/Error.h"
#include "platform/Files.h"
#include "builder/MenuName.h"
#include "builder/NesGame.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/ImageReader.h"
#include "machines/Profiles.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Bigger games only slow the search down; every size code fits below this.
constexpr uint32_t MaxGameBody = 4u << 20;
constexpr size_t MaxGames = 4;
// Only a game this small is repeated up to the machine's limit (601 x 64 KiB).
constexpr size_t MaxRepeatedGame = 64u << 10;

fs::path WorkFolder() {
    static const fs::path Folder = [] {
        std::error_code Error;
        fs::path Base =
            fs::is_directory("/dev/shm", Error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return Base / ("romloom-fuzz-" + std::to_string(::getpid()));
    }();
    return Folder;
}

void RemoveWorkFolder() {
    std::error_code Ignored;
    fs::remove_all(WorkFolder(), Ignored);
}

void WriteFile(const fs::path& File, const std::vector<uint8_t>& Bytes) {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    Require(bool(Out), "the fuzz harness can write its files");
}

// Chunk bytes: a fill (a pattern or one byte), then a few patches at chosen offsets.
std::vector<uint8_t> ChunkBytes(TFuzzInput& In, uint32_t Length) {
    std::vector<uint8_t> Bytes(Length);
    uint8_t Fill = In.Byte();
    for (uint32_t i = 0; i < Length; ++i)
        Bytes[i] = Fill == 0 ? uint8_t((i * 2654435761u) >> 24) : Fill;
    for (int Patches = In.Byte() % 8; Patches > 0 && Length > 0; --Patches) {
        uint32_t At = In.Long() % Length;
        for (uint8_t b : In.Bytes(In.Byte() % 48))
            if (At < Length)
                Bytes[At++] = b;
    }
    return Bytes;
}

// One chunk file: usually of the catalog length, sometimes a byte short or
// long, of a chosen length, or missing altogether.
void WriteChunk(TFuzzInput& In, const fs::path& Folder, const std::string& Name, uint32_t Length) {
    uint8_t Mode = In.Byte() % 16;
    if (Mode == 15)
        return;
    uint32_t Actual = Mode == 12   ? Length - 1
                      : Mode == 13 ? Length + 1
                      : Mode == 14 ? In.Word()
                                   : Length;
    WriteFile(Folder / (Name + ".bin"), ChunkBytes(In, Actual));
}

// A game file: 16 header bytes from the input, then a body of the announced
// length (or a little shorter or longer) that starts with input bytes.
std::vector<uint8_t> GameBytes(TFuzzInput& In, uint64_t MaxBody) {
    std::vector<uint8_t> Bytes = In.Bytes(16);
    TNesGame Parsed;
    uint64_t Announced = 0;
    try {
        Parsed.LoadFromBytes(Bytes);
        Announced = uint64_t{Parsed.PrgSize()} + Parsed.ChrSize();
    } catch (const TRomloomError&) {
    }
    uint8_t Mode = In.Byte() % 8;
    uint64_t Body = Mode == 5   ? In.Word()
                    : Mode == 6 ? Announced - 1
                    : Mode == 7 ? Announced + 1
                                : Announced;
    Body = std::min<uint64_t>(Body, MaxBody);
    std::vector<uint8_t> Start = In.Bytes(In.Byte());
    for (uint64_t i = 0; i < Body; ++i)
        Bytes.push_back(i < Start.size() ? Start[i] : uint8_t(i * 7 + (i >> 8)));
    return Bytes;
}

int32_t ListOption(TFuzzInput& In) {
    uint8_t Choice = In.Byte();
    uint8_t Value = In.Byte();
    return (Choice & 1) ? int32_t(Value) : -1;
}

void Configure(TFuzzInput& In, TRomloom& Rom, const fs::path& Folder) {
    uint8_t Flags = In.Byte();
    Rom.Input().Options.NoMusic = Flags & 0x02;
    Rom.Input().Options.NoBackground = Flags & 0x04;
    Rom.Input().Options.NoNumbers = Flags & 0x08;
    Rom.Input().Options.NoTitle = Flags & 0x10;
    Rom.Input().Options.ListX = ListOption(In);
    Rom.Input().Options.ListY = ListOption(In);
    Rom.Input().Options.ListW = ListOption(In);
    Rom.Input().Options.ListH = ListOption(In);
    Rom.SetChunkSource(std::make_shared<TChunkStore>(TChunkStore({Folder})));
}

// Adds the games as the command line does. Bit 7 repeats the first game until
// one more than the machine takes has been offered (with bit 6: exactly as
// many as it takes); a count of 63 reads the count from the input, so that a
// large input fills a machine to its limit with games of its own.
void AddGames(TFuzzInput& In, TRomloom& Rom, const fs::path& Folder) {
    uint8_t Choice = In.Byte();
    bool Many = (Choice & 0x3F) == 0x3F;
    size_t Count =
        Many ? In.Word() % (Rom.Input().Machine.MaxGames + 2) : (Choice & 0x3F) % (MaxGames + 1);
    std::vector<fs::path> Files;
    size_t FirstSize = 0;
    for (size_t i = 0; i < Count; ++i) {
        Files.push_back(Folder / ("game" + std::to_string(i) + ".nes"));
        std::vector<uint8_t> Bytes = GameBytes(In, Many ? MaxRepeatedGame : MaxGameBody);
        FirstSize = i == 0 ? Bytes.size() : FirstSize;
        WriteFile(Files.back(), Bytes);
    }
    if ((Choice & 0x80) && !Files.empty() && FirstSize <= MaxRepeatedGame)
        Files.resize(Rom.Input().Machine.MaxGames + ((Choice & 0x40) ? 0 : 1), Files.front());
    for (size_t i = 0; i < Files.size(); ++i) {
        std::string Name = In.Text(In.Byte() % 40);
        Rom.AddGame(Files[i], MakeMenuName(Rom.Input(), BaseName(Name), uint32_t(i + 1)));
    }
}

// With ROMLOOM_FUZZ_TRACE set, each input prints how its build ended (for
// checking what a seed reaches).
void Trace(const TMachineInfo& Machine, const std::string& Outcome) {
    static const bool On = std::getenv("ROMLOOM_FUZZ_TRACE") != nullptr;
    if (On)
        std::fprintf(stderr, "machine %u: %s\n", Machine.Number, Outcome.c_str());
}

void ReadBack(TFuzzInput& In, const TRomloom& Rom, std::vector<uint8_t>& Image,
              const TMachineInfo& Machine) {
    TImageContents Contents;
    try {
        Contents = ReadImage(Machine.Number, Image);
    } catch (const TRomloomError& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        Require(false, "a built image reads back");
    }
    Require(Contents.Games.size() == Rom.Input().Games.size(), "every registered game reads back");
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Built = Rom.Input().Games[i];
        const TImageGame& Read = Contents.Games[i];
        Require(Read.Name == Built.Name && Read.Number == Built.Number &&
                    Read.PrgSize == Built.PrgSize && Read.ChrSize == Built.ChrSize &&
                    Read.PrgAddr == Built.PrgAddr && Read.ChrAddr == Built.ChrAddr &&
                    Read.Mirroring == Built.Mirroring,
                "a game reads back as it was placed");
    }
    // Changed bytes go where the menus keep their tables.
    size_t Start = Contents.Header ? 16 : 0;
    for (int Changes = In.Byte() % 8; Changes > 0; --Changes)
        Image[Start + 0x40000 + In.Long() % 0x40000] = In.Byte();
    try {
        ReadImage(Machine.Number, Image);
    } catch (const TRomloomError&) {
    }
}

// Writes the image over an earlier file as the front ends do, with one fault
// chosen by the input at one call of the writer: an interruption or a short
// write still gives the whole image; a failure leaves the earlier file and no
// temporary file.
void WriteImage(TFuzzInput& In, const fs::path& Folder, const std::vector<uint8_t>& Image) {
    static const int Errors[] = {EINTR, 0, ENOSPC, EIO};
    uint8_t Plan = In.Byte();
    fs::path Target = Folder / "out" / "rom.bin";
    fs::create_directories(Target.parent_path());
    const std::vector<uint8_t> Earlier = {'o', 'l', 'd'};
    WriteFile(Target, Earlier);
    int Calls = 0, At = Plan % 16, Error = Errors[(Plan >> 4) % 4];
    SetFaultHook([&](TFileCall Call, size_t& Count) {
        if (Plan == 0 || Calls++ != At)
            return 0;
        if (Error == 0 && Call == TFileCall::Write)
            Count = Count / 2 + 1;
        return Error;
    });
    bool Written = true;
    try {
        WriteFileAtomic(Target, Image);
    } catch (const TRomloomError& Failure) {
        Written = false;
        Require(std::string(Failure.what()).starts_with("cannot create file"),
                "a write failure says so");
    }
    SetFaultHook(nullptr);
    // Read back in one piece: byte by byte, a 64 MiB image under ASan takes
    // longer than the fuzzer's limit for one input.
    std::ifstream Back(Target, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> Now(Back ? size_t(Back.tellg()) : 0);
    Back.seekg(0);
    Back.read(reinterpret_cast<char*>(Now.data()), std::streamsize(Now.size()));
    Require(Now == (Written ? Image : Earlier), "the file holds the new image or the earlier one");
    Require(Written || Error == ENOSPC || Error == EIO, "only a failure fails a write");
    size_t Files = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Target.parent_path()))
        ++Files;
    Require(Files == 1, "no temporary file is left");
}

void Build(TFuzzInput& In, const TMachineInfo& Machine, bool Header) {
    fs::path Folder = WorkFolder();
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    TRomloom Rom(BuildMachine(Machine.Number));
    Configure(In, Rom, Folder);
    for (const TChunkSpec& Chunk : Machine.Firmware)
        WriteChunk(In, Folder, Chunk.Name, Chunk.Length);
    if (Machine.HasTestProgram)
        WriteChunk(In, Folder, TestChunkName(Machine.Number), TestProgramLength);
    std::vector<uint8_t> Image;
    double SpaceBefore = Rom.RomSpaceUsed();
    try {
        AddGames(In, Rom, Folder);
        Rom.Make(Image, Header);
    } catch (const TRomloomError& Error) {
        Trace(Machine, Error.what());
        Require(Image.empty(), "a failed build hands out no image");
        Require(Rom.RomSpaceUsed() == SpaceBefore, "a failed build keeps the space used");
        return;
    }
    Trace(Machine, Format("%zu-byte image, %zu games, %.2f%% used", Image.size(),
                          Rom.Input().Games.size(), Rom.RomSpaceUsed()));
    Require(Image.size() == Machine.RomSize + (Header ? 16u : 0u),
            "the image is exactly the machine's ROM size");
    Require(Rom.RomSpaceUsed() >= 0.0 && Rom.RomSpaceUsed() <= 100.0, "space used is a percentage");
    ReadBack(In, Rom, Image, Machine);
    WriteImage(In, Folder, Image);
}

} // namespace

// The chunk and game files of the last input go when the run ends.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WorkFolder(); // made first, so that it is destroyed after the handler ran
    std::atexit(RemoveWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput In(Data, Size);
    auto List = Machines();
    const TMachineInfo& Machine = List[In.Byte() % List.size()];
    bool Header = In.Byte() & 1;
    Build(In, Machine, Header);
    return 0;
}
