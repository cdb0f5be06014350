#include "app/Mame.h"

#include "base/Error.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"
#include "machines/MameDrivers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* FolderPrefix = "romloom-mame-";

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

[[noreturn]] void FailCreate(const std::filesystem::path& FileName, int Errno) {
    Fail("cannot create file \"%s\". %s", Utf8FromPath(FileName).c_str(),
         SystemReason(Errno).c_str());
}

// Writes Data and then zero bytes up to Size bytes in all.
void WritePadded(const std::filesystem::path& File, std::span<const uint8_t> Data, uint64_t Size) {
#ifdef _WIN32
    std::unique_ptr<std::FILE, TFileCloser> Out(_wfopen(File.c_str(), L"wb"));
#else
    std::unique_ptr<std::FILE, TFileCloser> Out(std::fopen(File.c_str(), "wb"));
#endif
    if (!Out)
        FailCreate(File, errno);
    static const std::vector<uint8_t> Zeros(1 << 20, 0);
    bool Good = Data.empty() || std::fwrite(Data.data(), 1, Data.size(), Out.get()) == Data.size();
    for (uint64_t Done = Data.size(); Good && Done < Size;) {
        size_t Count = size_t(std::min<uint64_t>(Zeros.size(), Size - Done));
        Good = std::fwrite(Zeros.data(), 1, Count, Out.get()) == Count;
        Done += Count;
    }
    int Error = Good ? 0 : (errno ? errno : EIO);
    if (std::fclose(Out.release()) != 0 && Error == 0)
        Error = errno ? errno : EIO;
    if (Error != 0)
        FailCreate(File, Error);
}

// The file in each of our folders that marks it as ours; while a Test runs,
// it is held locked by Romloom and then by the MAME it started, which
// inherits it.
constexpr const char* MarkerName = ".romloom-mame";

// True when nobody holds the folder's marker locked: no session uses it.
bool Unused(const std::filesystem::path& Marker) {
#ifdef _WIN32
    // The creating program keeps the marker open without sharing deletion.
    std::error_code Error;
    return std::filesystem::is_regular_file(Marker, Error);
#else
    int Fd = ::open(Marker.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0)
        return false;
    bool Free = ::flock(Fd, LOCK_EX | LOCK_NB) == 0;
    ::close(Fd);
    return Free;
#endif
}

// Whether the folder is one this user made: on POSIX owned by this user.
bool OwnFolder([[maybe_unused]] const std::filesystem::path& Folder) {
#ifdef _WIN32
    return true;
#else
    struct stat Info {};
    return ::lstat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) &&
           Info.st_uid == ::geteuid();
#endif
}

// Removes our folders of earlier Tests: older than StaleAfter, made by this
// user, marked as ours and used by no running session.
void RemoveStaleFolders(const std::filesystem::path& Temp, std::chrono::minutes StaleAfter) {
    std::error_code Error;
    auto Now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator It(Temp, Error), End; !Error && It != End;
         It.increment(Error)) {
        std::string Name = Utf8FromPath(It->path().filename());
        if (Name.rfind(FolderPrefix, 0) != 0)
            continue;
        std::error_code Ignored;
        // A link is never followed: only real folders of this name go.
        if (!std::filesystem::is_directory(It->symlink_status(Ignored)) || !OwnFolder(It->path()))
            continue;
        auto Written = std::filesystem::last_write_time(It->path(), Ignored);
        if (Ignored || Now - Written <= StaleAfter)
            continue;
        std::filesystem::path Marker = It->path() / MarkerName;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(Marker, Ignored)) &&
            Unused(Marker))
            std::filesystem::remove_all(It->path(), Ignored);
    }
}

// The markers this program holds open, by folder, until it releases them.
#ifdef _WIN32
using THeldMarker = HANDLE;
void CloseMarker(THeldMarker Marker) { CloseHandle(Marker); }
#else
using THeldMarker = int;
void CloseMarker(THeldMarker Marker) { ::close(Marker); }
#endif
std::mutex HeldMutex;
std::map<std::filesystem::path, THeldMarker> Held;

void Hold(const std::filesystem::path& Folder, THeldMarker Marker) {
    std::lock_guard<std::mutex> Lock(HeldMutex);
    Held[Folder] = Marker;
}

// Marks a new folder as ours and holds the mark locked for as long as this
// program and the programs it starts run.
void MarkAsOurs(const std::filesystem::path& Folder) {
    std::filesystem::path Marker = Folder / MarkerName;
#ifdef _WIN32
    HANDLE File = CreateFileW(Marker.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        Fail("cannot create file \"%s\". %s", Utf8FromPath(Marker).c_str(),
             SystemReason(EACCES).c_str());
    // Left open on purpose: the folder's lock until it is released.
    Hold(Folder, File);
#else
    // Not closed on exec: MAME inherits the lock and holds it while it runs.
    int Fd = ::open(Marker.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (Fd < 0 || ::flock(Fd, LOCK_SH) != 0) {
        int Error = errno;
        if (Fd >= 0)
            ::close(Fd);
        FailCreate(Marker, Error);
    }
    // Left open on purpose: the folder's lock until it is released and its MAME ends.
    Hold(Folder, Fd);
#endif
}

} // namespace

bool IsMame(const std::string& Program) {
    std::string Name = Utf8FromPath(PathFromUtf8(Program).filename());
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return Name == "mame" || Name == "mame64" || Name == "mame.exe" || Name == "mame64.exe";
}

std::filesystem::path CreateMameRomFolder(std::chrono::minutes StaleAfter) {
    std::error_code Error;
    std::filesystem::path Temp = std::filesystem::temp_directory_path(Error);
    if (Error)
        Fail("cannot create a temporary folder. %s", Error.message().c_str());
    RemoveStaleFolders(Temp, StaleAfter);
#ifdef _WIN32
    static std::mt19937_64 Random{std::random_device{}()};
    for (int Attempt = 0; Attempt < 16; ++Attempt) {
        std::filesystem::path Folder =
            Temp / Format("%s%08llx", FolderPrefix,
                          static_cast<unsigned long long>(Random() & 0xFFFFFFFF));
        if (std::filesystem::create_directory(Folder, Error)) {
            MarkAsOurs(Folder);
            return Folder;
        }
        if (Error)
            break;
    }
    Fail("cannot create a temporary folder in \"%s\". %s", Utf8FromPath(Temp).c_str(),
         Error ? Error.message().c_str() : "File exists");
#else
    // mkdtemp makes the folder with a unique name, readable by its owner only.
    std::string Template = (Temp / (std::string(FolderPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(Template.data()))
        Fail("cannot create a temporary folder in \"%s\". %s", Utf8FromPath(Temp).c_str(),
             SystemReason(errno).c_str());
    MarkAsOurs(Template);
    return Template;
#endif
}

void ReleaseMameRomFolder(const std::filesystem::path& RomFolder) {
    std::lock_guard<std::mutex> Lock(HeldMutex);
    auto It = Held.find(RomFolder);
    if (It == Held.end())
        return;
    CloseMarker(It->second);
    Held.erase(It);
}

std::vector<std::string> WriteMameRomFolder(const std::filesystem::path& RomFolder,
                                            const TMameDriver& Driver,
                                            std::span<const uint8_t> Image,
                                            const TChunkSource& Store) {
    std::filesystem::path Folder = RomFolder / Driver.Driver;
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    if (Error)
        FailCreate(Folder, Error.value());
    if (Image.size() > Driver.FileSize)
        Fail("the image of %s bytes is larger than MAME's ROM file of %s bytes",
             Grouped(Image.size()).c_str(), Grouped(Driver.FileSize).c_str());
    WritePadded(Folder / PathFromUtf8(Driver.RomFile), Image, Driver.FileSize);

    std::vector<std::string> Warnings;
    for (const TMameExtraFile& Extra : Driver.Extras) {
        std::filesystem::path Target = Folder / PathFromUtf8(Extra.Name);
        bool Copied = false;
        for (const auto& Source : Store.Folders()) {
            std::filesystem::path File = Source / Driver.Driver / PathFromUtf8(Extra.Name);
            std::error_code Ignored;
            if (std::filesystem::is_regular_file(File, Ignored) &&
                std::filesystem::file_size(File, Ignored) == Extra.Size && !Ignored) {
                Copied = std::filesystem::copy_file(File, Target, Ignored);
                if (Copied)
                    break;
            }
        }
        if (Copied || !Extra.Required)
            continue;
        WritePadded(Target, {}, Extra.Size);
        std::filesystem::path Own =
            TChunkStore::UserFirmwareFolder() / Driver.Driver / PathFromUtf8(Extra.Name);
        Warnings.push_back(Format("MAME's driver %s needs \"%s\" (%s bytes) from your own machine; "
                                  "a zero-filled stand-in was written in its place (put your copy "
                                  "at %s to use it)",
                                  Driver.Driver, Extra.Name, Grouped(Extra.Size).c_str(),
                                  Utf8FromPath(Own.make_preferred()).c_str()));
    }
    return Warnings;
}

std::vector<std::string> MameArguments(const TMameDriver& Driver,
                                       const std::filesystem::path& RomFolder) {
    // In a window and straight to the game: a user testing a build wants to see it at once.
    return {Driver.Driver, "-rompath", Utf8FromPath(RomFolder), "-window", "-skip_gameinfo"};
}

std::vector<std::string> HeadlessMameArguments(const THeadlessMame& Run) {
    std::vector<std::string> Arguments = {Run.Driver,
                                          "-rompath",
                                          Utf8FromPath(Run.RomFolder),
                                          "-video",
                                          "none",
                                          "-sound",
                                          "none",
                                          "-nothrottle",
                                          "-skip_gameinfo",
                                          "-noreadconfig",
                                          "-noplugins",
                                          "-cfg_directory",
                                          Utf8FromPath(Run.Work / "cfg"),
                                          "-nvram_directory",
                                          Utf8FromPath(Run.Work / "nvram"),
                                          "-snapshot_directory",
                                          Utf8FromPath(Run.Work / "snap"),
                                          "-seconds_to_run",
                                          std::to_string(Run.Seconds)};
    if (!Run.Script.empty())
        Arguments.insert(Arguments.end(), {"-autoboot_script", Utf8FromPath(Run.Script)});
    return Arguments;
}

std::string NoMameDriverText(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    return Format("MAME has no driver for %s; Test starts it on the headered test file",
                  Info ? Info->DisplayName : "this machine");
}
