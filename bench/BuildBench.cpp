// Times the real build (load the games, build the image, write it) for the
// largest machines against a floor measured in the same run: filling an image
// of the same size, copying the same game bytes into it and writing it to the
// same folder. Prints build / floor (median of several runs) and the peak
// memory of romloom-cli make against image size + game bytes.
//
// Usage: romloom_bench [FOLDER [RUNS [MACHINE...]]]   (FOLDER: where files go, default a
//        temporary folder; RUNS: runs of each, default 7; MACHINE: 7 and/or 8, default both).
// A case that runs after a larger one finds the memory it needs already mapped
// and looks faster than it is, so scripts/bench gives each case a process of its own.
#include "firmware/ChunkStore.h"
#include "platform/Files.h"
#include "builder/MenuName.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "machines/Catalog.h"
#include "machines/Profiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double MiB = 1024.0 * 1024.0;

// A group of alike games: how many, their PRG and CHR sizes and mapper.
struct TGameGroup {
    uint32_t Count;
    uint32_t PrgSize;
    uint32_t ChrSize;
    uint8_t Mapper;
};

struct TCase {
    uint32_t Machine;
    TGameGroup Small; // the many small games of a real list
    TGameGroup Large; // and a few large ones
    bool PeakMemory;  // also measure romloom-cli make's peak memory
};

constexpr TCase Cases[] = {
    {7, {500, 0x8000, 0x2000, 0}, {100, 0x20000, 0x20000, 4}, true},
    {8, {250, 0x8000, 0x2000, 0}, {50, 0x20000, 0x20000, 4}, false},
};

uint8_t FirmwareByte(uint32_t Offset) {
    return uint8_t(((Offset * 2654435761u) >> 24) % 0xFD + 1);
}

void WriteFile(const fs::path& File, const std::vector<uint8_t>& Bytes) {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + File.string());
}

// Synthetic firmware: every chunk at its length, no real firmware.
void WriteFirmware(const TMachineInfo& Machine, const fs::path& Folder) {
    fs::create_directories(Folder);
    for (const TChunkSpec& Chunk : Machine.Firmware) {
        std::vector<uint8_t> Bytes(Chunk.Length);
        for (uint32_t i = 0; i < Chunk.Length; ++i)
            Bytes[i] = FirmwareByte(Chunk.Offset + i);
        WriteFile(Folder / (std::string(Chunk.Name) + ".bin"), Bytes);
    }
}

std::vector<uint8_t> GameFile(const TGameGroup& Group, uint32_t Seed) {
    std::vector<uint8_t> File = {'N',
                                 'E',
                                 'S',
                                 0x1A,
                                 uint8_t(Group.PrgSize / 0x4000),
                                 uint8_t(Group.ChrSize / 0x2000),
                                 uint8_t((Group.Mapper & 0x0F) << 4 | 1),
                                 uint8_t(Group.Mapper & 0xF0)};
    File.resize(16, 0);
    for (uint32_t i = 0; i < Group.PrgSize + Group.ChrSize; ++i)
        File.push_back(uint8_t(i * 7 + Seed * 13 + (i >> 9)));
    return File;
}

struct TGameSet {
    std::vector<fs::path> Files;
    std::vector<std::vector<uint8_t>> Data; // PRG and CHR bytes, as the floor copies them
    uint64_t Bytes = 0;
};

// Short file names, so that 600 menu names fit every machine's name area.
TGameSet WriteGames(const TCase& Case, const fs::path& Folder) {
    fs::create_directories(Folder);
    TGameSet Set;
    uint32_t Seed = 0;
    for (const TGameGroup& Group : {Case.Small, Case.Large}) {
        for (uint32_t i = 0; i < Group.Count; ++i, ++Seed) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "g%03u.nes", Seed);
            std::vector<uint8_t> File = GameFile(Group, Seed);
            Set.Files.push_back(Folder / Name);
            WriteFile(Set.Files.back(), File);
            Set.Data.emplace_back(File.begin() + 16, File.end());
            Set.Bytes += File.size() - 16;
        }
    }
    return Set;
}

double Seconds(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// What romloom-cli make does: load every game, build, write atomically.
double TimeBuild(const TCase& Case, const TGameSet& Games, const fs::path& Firmware,
                 const fs::path& Output) {
    auto Start = std::chrono::steady_clock::now();
    TRomloom Rom(BuildMachine(Case.Machine));
    Rom.SetChunkSource(std::make_shared<TChunkStore>(TChunkStore({Firmware})));
    Rom.Clear();
    for (size_t i = 0; i < Games.Files.size(); ++i) {
        std::string File = Utf8FromPath(Games.Files[i]);
        Rom.AddGame(Games.Files[i], MakeMenuName(Rom, BaseName(File), uint32_t(i + 1)));
    }
    std::vector<uint8_t> Image;
    Rom.Make(Image, false);
    WriteFileAtomic(Output, Image);
    return Seconds(Start);
}

// Writes the image through a temporary file to disk and renames it over the
// output, as the build's writer does.
void WriteImage(const std::vector<uint8_t>& Image, const fs::path& Output) {
    fs::path Temporary = Output;
    Temporary += ".floor";
    int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t Done = 0; Fd >= 0 && Done < Image.size();) {
        ssize_t Written =
            ::write(Fd, Image.data() + Done, std::min<size_t>(1 << 20, Image.size() - Done));
        if (Written <= 0)
            throw std::runtime_error("floor write failed");
        Done += size_t(Written);
    }
    if (Fd < 0 || ::fsync(Fd) != 0 || ::close(Fd) != 0 ||
        std::rename(Temporary.c_str(), Output.c_str()) != 0)
        throw std::runtime_error("floor write failed");
}

// Reads a game's PRG and CHR bytes from its file straight into Target.
void ReadGameInto(const fs::path& File, uint8_t* Target, size_t Count) {
    int Fd = ::open(File.c_str(), O_RDONLY);
    bool Complete = Fd >= 0 && ::pread(Fd, Target, Count, 16) == ssize_t(Count);
    if (Fd >= 0)
        ::close(Fd);
    if (!Complete)
        throw std::runtime_error("cannot read " + File.string());
}

// The least any build must do: fill the image, copy the same game bytes in
// (from memory, or with FromFiles read from the game files straight into
// place) and write it to the same folder.
double TimeFloor(uint32_t RomSize, const TGameSet& Games, const fs::path& Output, bool FromFiles) {
    auto Start = std::chrono::steady_clock::now();
    std::vector<uint8_t> Image(RomSize, 0xFF);
    size_t At = 0;
    for (size_t i = 0; i < Games.Data.size(); ++i) {
        size_t Count = std::min(Games.Data[i].size(), Image.size() - At);
        if (FromFiles)
            ReadGameInto(Games.Files[i], Image.data() + At, Count);
        else
            std::memcpy(Image.data() + At, Games.Data[i].data(), Count);
        At += Count;
    }
    WriteImage(Image, Output);
    return Seconds(Start);
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

// Starts Arguments[0] with stdout going to Output and waits for it; returns
// its resource usage, or throws when it fails.
rusage RunAndWait(std::vector<std::string> Arguments, const char* Output) {
    std::vector<char*> Argv;
    for (std::string& Argument : Arguments)
        Argv.push_back(Argument.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, Output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t Child;
    int Started = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    int Status = 0;
    rusage Usage{};
    if (Started != 0 || ::wait4(Child, &Status, 0, &Usage) != Child || !WIFEXITED(Status) ||
        WEXITSTATUS(Status) != 0)
        throw std::runtime_error("cannot run " + Arguments[0]);
    return Usage;
}

// A child's peak memory counts the memory of the process that started it (it
// is measured when the child replaces itself with the new program), so a
// fresh, small copy of this program starts romloom-cli and reports its peak.
int ReportPeakMemory(int argc, char** argv) {
    rusage Usage = RunAndWait(std::vector<std::string>(argv + 2, argv + argc), "/dev/null");
    std::printf("%llu\n", static_cast<unsigned long long>(Usage.ru_maxrss) * 1024);
    return 0;
}

// The peak resident memory of romloom-cli make for the case, in bytes.
uint64_t PeakMemoryOfCli(const TCase& Case, const TGameSet& Games, const fs::path& Firmware,
                         const fs::path& Output) {
    std::vector<std::string> Arguments = {
        "/proc/self/exe", "--peak-memory",   ROMLOOM_CLI_PATH,
        "make",           "--machine",       std::to_string(Case.Machine),
        "--firmware",     Firmware.string(), "-o",
        Output.string()};
    for (const fs::path& File : Games.Files)
        Arguments.push_back(File.string());
    fs::path Report = Output.parent_path() / "peak-memory.txt";
    RunAndWait(Arguments, Report.c_str());
    std::ifstream In(Report);
    uint64_t Peak = 0;
    In >> Peak;
    return Peak;
}

void RunCase(const TCase& Case, const fs::path& Work, int Runs) {
    const TMachineInfo& Machine = *FindMachine(Case.Machine);
    fs::path Folder = Work / ("machine-" + std::to_string(Case.Machine));
    fs::remove_all(Folder);
    WriteFirmware(Machine, Folder / "firmware");
    TGameSet Games = WriteGames(Case, Folder / "games");
    fs::path Output = Folder / "rom.bin";
    std::vector<double> Builds, Floors, ReadingFloors;
    for (int Run = 0; Run < Runs; ++Run) {
        Builds.push_back(TimeBuild(Case, Games, Folder / "firmware", Output));
        Floors.push_back(TimeFloor(Machine.RomSize, Games, Output, false));
        ReadingFloors.push_back(TimeFloor(Machine.RomSize, Games, Output, true));
    }
    std::printf("machine %2u, %2u MiB, %zu games (%.1f MiB of game data), median of %d runs:\n"
                "  build / floor = %.2f (goal at most 1.5)\n"
                "  build / floor that also reads the game files = %.2f\n",
                Case.Machine, Machine.RomSize >> 20, Games.Files.size(), double(Games.Bytes) / MiB,
                Runs, Median(Builds) / Median(Floors), Median(Builds) / Median(ReadingFloors));
    if (Case.PeakMemory) {
        uint64_t Peak = PeakMemoryOfCli(Case, Games, Folder / "firmware", Output);
        double Floor = double(Machine.RomSize) + double(Games.Bytes);
        std::printf("  peak memory of romloom-cli make = image + game bytes + %.1f MiB"
                    " = %.2f x (image + game bytes) (goal at most + 32 MiB)\n",
                    (double(Peak) - Floor) / MiB, double(Peak) / Floor);
    }
    std::fflush(stdout);
    if (!std::getenv("ROMLOOM_BENCH_KEEP"))
        fs::remove_all(Folder);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--peak-memory")
        return ReportPeakMemory(argc, argv);
    fs::path Work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "romloom-bench";
    int Runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::vector<uint32_t> Wanted;
    for (int i = 3; i < argc; ++i)
        Wanted.push_back(uint32_t(std::atoi(argv[i])));
    try {
        fs::create_directories(Work);
        for (const TCase& Case : Cases)
            if (Wanted.empty() || std::count(Wanted.begin(), Wanted.end(), Case.Machine))
                RunCase(Case, Work, Runs);
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "romloom_bench: %s\n", Error.what());
        return 1;
    }
    return 0;
}
