/*
 * Prepares a folder that MAME can load a flash image from, and the command-line arguments that
 * point it there. CreateMameRomFolder comes first: its result is the RomFolder that
 * WriteMameRomFolder fills and MameArguments names, and both must get the same driver. The image
 * goes into a subfolder named after the driver, padded to the ROM file's size, with the driver's
 * extra files beside it. Failing to write the image ends in Fail, while a required extra file
 * found nowhere only gives a warning. The folder is not removed after use; a later
 * CreateMameRomFolder sweeps out those older than StaleAfter.
 */
#include "core/Mame.h"

#include "core/Error.h"
#include "core/Paths.h"
#include "machines/Catalog.h"
#include "machines/MameDrivers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#ifndef _WIN32
#include <cstdlib>
#endif

namespace {

// Creation and the sweep in RemoveStaleFolders share this prefix; if they differed, old folders
// would never be found again.
constexpr const char* FolderPrefix = "romloom-mame-";

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

[[noreturn]] void FailCreate(const std::filesystem::path& FileName, int Errno) {
    Fail("Cannot create file \"%s\". %s", Utf8FromPath(FileName).c_str(),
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
    // Data is not cut: when it is longer than Size the loop does not run and the file keeps all of
    // Data, so callers check the length first.
    for (uint64_t Done = Data.size(); Good && Done < Size;) {
        // With 2.5 MiB left to fill, the rounds write 1 MiB, 1 MiB and 0.5 MiB.
        size_t Count = size_t(std::min<uint64_t>(Zeros.size(), Size - Done));
        Good = std::fwrite(Zeros.data(), 1, Count, Out.get()) == Count;
        Done += Count;
    }
    // The C library need not set errno on a short write, so EIO stands in when it is zero;
    // otherwise the failure would pass for success.
    int Error = Good ? 0 : (errno ? errno : EIO);
    // Buffered bytes may reach the disk only on closing, so the result of fclose counts too.
    // release() keeps TFileCloser from closing the file a second time. An earlier write error is
    // kept over a closing error.
    if (std::fclose(Out.release()) != 0 && Error == 0)
        Error = errno ? errno : EIO;
    if (Error != 0)
        FailCreate(File, Error);
}

void RemoveStaleFolders(const std::filesystem::path& Temp, std::chrono::minutes StaleAfter) {
    std::error_code Error;
    auto Now = std::filesystem::file_time_type::clock::now();
    // The sweep is a courtesy: an error while opening or advancing the listing ends it quietly and
    // does not stop the new folder from being made.
    for (std::filesystem::directory_iterator It(Temp, Error), End; !Error && It != End;
         It.increment(Error)) {
        std::string Name = Utf8FromPath(It->path().filename());
        if (Name.rfind(FolderPrefix, 0) != 0)
            continue;
        std::error_code Ignored;
        // A link is never followed: only real folders of this name go.
        if (!std::filesystem::is_directory(It->symlink_status(Ignored)))
            continue;
        auto Written = std::filesystem::last_write_time(It->path(), Ignored);
        // A folder whose time cannot be read is kept, as its age is unknown.
        if (!Ignored && Now - Written > StaleAfter)
            std::filesystem::remove_all(It->path(), Ignored);
    }
}

} // namespace

bool IsMame(const std::string& Program) {
    std::string Name = Utf8FromPath(PathFromUtf8(Program).filename());
    // tolower is undefined for negative values, hence the unsigned char. "C:\Tools\MAME64.EXE" on
    // Windows thus compares as "mame64.exe".
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return Name == "mame" || Name == "mame64" || Name == "mame.exe" || Name == "mame64.exe";
}

std::filesystem::path CreateMameRomFolder(std::chrono::minutes StaleAfter) {
    std::error_code Error;
    std::filesystem::path Temp = std::filesystem::temp_directory_path(Error);
    if (Error)
        Fail("Cannot create a temporary folder. %s", Error.message().c_str());
    RemoveStaleFolders(Temp, StaleAfter);
#ifdef _WIN32
    static std::mt19937_64 Random{std::random_device{}()};
    for (int Attempt = 0; Attempt < 16; ++Attempt) {
        std::filesystem::path Folder =
            Temp / Format("%s%08llx", FolderPrefix,
                          static_cast<unsigned long long>(Random() & 0xFFFFFFFF));
        // False without an error means that a folder of this name exists already, so another
        // random name is tried; a real error ends the attempts.
        if (std::filesystem::create_directory(Folder, Error))
            return Folder;
        if (Error)
            break;
    }
    Fail("Cannot create a temporary folder in \"%s\". %s", Utf8FromPath(Temp).c_str(),
         Error ? Error.message().c_str() : "File exists");
#else
    // mkdtemp makes the folder with a unique name, readable by its owner only.
    std::string Template = (Temp / (std::string(FolderPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, so Template holds the finished path afterwards.
    if (!::mkdtemp(Template.data()))
        Fail("Cannot create a temporary folder in \"%s\". %s", Utf8FromPath(Temp).c_str(),
             SystemReason(errno).c_str());
    return Template;
#endif
}

std::vector<std::string> WriteMameRomFolder(const std::filesystem::path& RomFolder,
                                            const TMameDriver& Driver,
                                            std::span<const uint8_t> Image,
                                            const TChunkStore& Store) {
    std::filesystem::path Folder = RomFolder / Driver.Driver;
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    if (Error)
        FailCreate(Folder, Error.value());
    // This must come before WritePadded, which pads a short image but does not shorten a long one.
    if (Image.size() > Driver.FileSize)
        Fail("the image of %u bytes is larger than MAME's ROM file of %u bytes",
             unsigned(Image.size()), Driver.FileSize);
    WritePadded(Folder / PathFromUtf8(Driver.RomFile), Image, Driver.FileSize);

    std::vector<std::string> Warnings;
    for (const TMameExtraFile& Extra : Driver.Extras) {
        std::filesystem::path Target = Folder / PathFromUtf8(Extra.Name);
        bool Copied = false;
        for (const auto& Source : Store.Folders()) {
            std::filesystem::path File = Source / Driver.Driver / PathFromUtf8(Extra.Name);
            std::error_code Ignored;
            // Only a file of exactly the expected size is taken. The folders are tried in the
            // store's order, and a failed copy moves on to the next one.
            if (std::filesystem::is_regular_file(File, Ignored) &&
                std::filesystem::file_size(File, Ignored) == Extra.Size && !Ignored) {
                Copied = std::filesystem::copy_file(File, Target, Ignored);
                if (Copied)
                    break;
            }
        }
        if (Copied || !Extra.Required)
            continue;
        // Empty data makes the whole file padding. An optional file that was not found is simply
        // left out.
        WritePadded(Target, {}, Extra.Size);
        std::filesystem::path Own =
            TChunkStore::UserFirmwareFolder() / Driver.Driver / PathFromUtf8(Extra.Name);
        Warnings.push_back(Format("MAME's driver %s needs \"%s\" (%u bytes) from your own machine; "
                                  "a zero-filled stand-in was written in its place (put your copy "
                                  "at %s to use it)",
                                  Driver.Driver, Extra.Name, Extra.Size,
                                  Utf8FromPath(Own.make_preferred()).c_str()));
    }
    return Warnings;
}

std::vector<std::string> MameArguments(const TMameDriver& Driver,
                                       const std::filesystem::path& RomFolder) {
    // The path is the parent folder, because MAME looks there for a subfolder with the driver's
    // name.
    return {Driver.Driver, "-rompath", Utf8FromPath(RomFolder)};
}

std::string NoMameDriverText(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    return Format("MAME has no driver for %s; Test starts it on the headered test file",
                  Info ? Info->DisplayName : "this machine");
}
