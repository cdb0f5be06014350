// The least work any program must do for what romloom-cli make, extract and
// firmware import do, as a process of its own, so that scripts/bench can time
// romloom-cli against it:
//
//   least_work make OUT SIZE FILE...
//       an image of SIZE bytes: every FILE's bytes (a .nes file's after its
//       16-byte header) read once straight into place, one after the other,
//       the rest 0xFF; written to a temporary file beside OUT, synced and
//       renamed over OUT.
//   least_work extract IMAGE DIR SIZE...
//       IMAGE read once; for each SIZE a file DIR/gNNN.nes of a 16-byte
//       header and SIZE bytes of the image, then DIR/games.txt naming them,
//       each written to a temporary file, synced (in groups, as romloom-cli
//       syncs a set of files) and renamed.
//   least_work import DUMP DIR OFFSET:LENGTH...
//       DUMP read once; each piece written to DIR/chunkN.bin the same way,
//       and DIR/manifest listing them (the import writes a manifest too).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& What) {
    std::fprintf(stderr, "least_work: %s: %s\n", What.c_str(), std::strerror(errno));
    std::exit(1);
}

// Memory for Size bytes, in 2 MiB pages where Linux gives them.
uint8_t* Buffer(size_t Size) {
    void* Memory =
        ::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Memory == MAP_FAILED)
        Die("mmap");
    ::madvise(Memory, Size, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(Memory);
}

size_t ReadAt(int Fd, uint8_t* Data, size_t Count, off_t Offset, const char* Name) {
    size_t Done = 0;
    while (Done < Count) {
        ssize_t Read = ::pread(Fd, Data + Done, Count - Done, Offset + off_t(Done));
        if (Read < 0)
            Die(Name);
        if (Read == 0)
            break;
        Done += size_t(Read);
    }
    return Done;
}

// Reads a whole file into a fresh buffer; Size is set to its length.
uint8_t* ReadWhole(const char* Name, size_t& Size) {
    int Fd = ::open(Name, O_RDONLY | O_CLOEXEC);
    struct stat Info;
    if (Fd < 0 || ::fstat(Fd, &Info) != 0)
        Die(Name);
    Size = size_t(Info.st_size);
    uint8_t* Data = Buffer(Size);
    if (ReadAt(Fd, Data, Size, 0, Name) != Size)
        Die(Name);
    ::close(Fd);
    return Data;
}

// Files written as romloom-cli writes them: each to a temporary file beside
// its target with its writeback started, flushed in groups of 64 (the file
// system then commits its journal about once a group), every one flushed
// before the first is renamed over its target.
class TFileSet {
public:
    void Add(const std::string& Target, const uint8_t* Data, size_t Size) {
        if (FOpen.size() - FFlushed >= 64)
            Flush();
        std::string Temporary = Target + ".tmp";
        int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (Fd < 0)
            Die(Temporary);
        for (size_t Done = 0; Done < Size;) {
            ssize_t Written = ::write(Fd, Data + Done, Size - Done);
            if (Written <= 0)
                Die(Temporary);
            Done += size_t(Written);
        }
        ::sync_file_range(Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        FOpen.push_back(Fd);
        FTargets.push_back(Target);
    }
    void Flush() {
        for (; FFlushed < FOpen.size(); ++FFlushed)
            if (::fsync(FOpen[FFlushed]) != 0 || ::close(FOpen[FFlushed]) != 0)
                Die(FTargets[FFlushed]);
    }
    void Commit() {
        Flush();
        for (const std::string& Target : FTargets)
            if (::rename((Target + ".tmp").c_str(), Target.c_str()) != 0)
                Die(Target);
    }

private:
    std::vector<int> FOpen;
    std::vector<std::string> FTargets;
    size_t FFlushed = 0;
};

void WriteAtomic(const std::string& Target, const uint8_t* Data, size_t Size) {
    TFileSet File;
    File.Add(Target, Data, Size);
    File.Commit();
}

int Make(int argc, char** argv) {
    size_t Size = std::strtoull(argv[3], nullptr, 0);
    uint8_t* Image = Buffer(Size);
    size_t At = 0;
    for (int i = 4; i < argc && At < Size; ++i) {
        std::string Name = argv[i];
        bool Nes = Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".nes") == 0;
        int Fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat Info;
        if (Fd < 0 || ::fstat(Fd, &Info) != 0)
            Die(Name);
        size_t Skip = Nes ? 16 : 0;
        size_t Count = std::min(size_t(Info.st_size) - Skip, Size - At);
        if (ReadAt(Fd, Image + At, Count, off_t(Skip), argv[i]) != Count)
            Die(Name);
        ::close(Fd);
        At += Count;
    }
    std::memset(Image + At, 0xFF, Size - At);
    WriteAtomic(argv[2], Image, Size);
    return 0;
}

int Extract(int argc, char** argv) {
    size_t Size;
    uint8_t* Image = ReadWhole(argv[2], Size);
    std::string Folder = argv[3], List;
    std::vector<uint8_t> File;
    TFileSet Files;
    size_t At = 0;
    for (int i = 4; i < argc; ++i) {
        size_t Count = std::min<size_t>(std::strtoull(argv[i], nullptr, 0), Size - At);
        File.assign(16, 0);
        File.insert(File.end(), Image + At, Image + At + Count);
        At += Count;
        char Name[32];
        std::snprintf(Name, sizeof Name, "g%03d.nes", i - 4);
        Files.Add(Folder + "/" + Name, File.data(), File.size());
        List += std::string(Name) + "\n";
    }
    Files.Add(Folder + "/games.txt", reinterpret_cast<const uint8_t*>(List.data()), List.size());
    Files.Commit();
    return 0;
}

int Import(int argc, char** argv) {
    size_t Size;
    uint8_t* Dump = ReadWhole(argv[2], Size);
    TFileSet Files;
    std::string Manifest;
    for (int i = 4; i < argc; ++i) {
        char* Colon = nullptr;
        size_t Offset = std::strtoull(argv[i], &Colon, 0);
        size_t Length = std::strtoull(Colon + 1, nullptr, 0);
        if (Offset + Length > Size) {
            errno = ERANGE;
            Die(argv[i]);
        }
        Files.Add(std::string(argv[3]) + "/chunk" + std::to_string(i - 4) + ".bin", Dump + Offset,
                  Length);
        Manifest += "chunk" + std::to_string(i - 4) + ".bin " + std::to_string(Length) + "\n";
    }
    Files.Add(std::string(argv[3]) + "/manifest", reinterpret_cast<const uint8_t*>(Manifest.data()),
              Manifest.size());
    Files.Commit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string Mode = argc > 1 ? argv[1] : "";
    if (Mode == "make" && argc >= 4)
        return Make(argc, argv);
    if (Mode == "extract" && argc >= 4)
        return Extract(argc, argv);
    if (Mode == "import" && argc >= 4)
        return Import(argc, argv);
    std::fprintf(stderr, "usage: least_work make OUT SIZE FILE... | extract IMAGE DIR SIZE... | "
                         "import DUMP DIR OFFSET:LENGTH...\n");
    return 2;
}
