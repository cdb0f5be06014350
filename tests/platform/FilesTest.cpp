#include "platform/Files.h"
#include "base/Error.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

using TBytes = std::vector<uint8_t>;

std::vector<std::string> FolderNames(const std::filesystem::path& Folder) {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

TBytes Pattern(size_t Size, uint8_t Seed) {
    TBytes Bytes(Size);
    for (size_t i = 0; i < Size; ++i)
        Bytes[i] = uint8_t(Seed + i * 13 + (i >> 12));
    return Bytes;
}

// Installs a write probe for one test and always removes it again.
class ScopedProbe {
public:
    explicit ScopedProbe(TWriteProbe Probe) { SetWriteProbe(Probe); }
    ~ScopedProbe() { SetWriteProbe(nullptr); }
};

TEST(Files, ReadWholeFileReturnsEveryByte) {
    TTempDir Dir;
    for (size_t Size : {size_t(0), size_t(1), size_t(65536), size_t(65537), size_t(300000),
                        size_t(1) << 20, (size_t(1) << 20) + 1, size_t(3) << 20}) {
        TBytes Bytes = Pattern(Size, uint8_t(Size));
        WriteBytes(Dir / "f.bin", Bytes);
        EXPECT_EQ(ReadWholeFile(Dir / "f.bin"), Bytes) << Size;
    }
}

// Followers of a read see every byte in order, each on its own, also where
// the data moves in memory as more arrives than the file first reported (a
// pipe reports nothing); what a follower throws is thrown by the read.
TEST(Files, FollowersOfAReadSeeEveryByteInOrder) {
    TTempDir Dir;
    const TBytes Data = Pattern((5 << 20) + 77, 3);
    std::vector<TBytes> Seen(3);
    std::vector<TReadFollower> Followers;
    for (TBytes& Copy : Seen)
        Followers.push_back([&Copy](std::span<const uint8_t> Piece) {
            Copy.insert(Copy.end(), Piece.begin(), Piece.end());
        });
    WriteBytes(Dir / "f.bin", Data);
    EXPECT_EQ(ReadWholeFile(Dir / "f.bin", Followers), Data);
    for (const TBytes& Copy : Seen)
        EXPECT_TRUE(Copy == Data);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0644), 0);
    // Held open for writing before the read starts, closed at the end.
    int Fd = ::open((Dir / "pipe").c_str(), O_RDWR);
    ASSERT_GE(Fd, 0);
    std::thread Writer([&] {
        for (size_t Done = 0; Done < Data.size();) {
            ssize_t Written = ::write(Fd, Data.data() + Done, Data.size() - Done);
            if (Written <= 0)
                break;
            Done += size_t(Written);
        }
        ::close(Fd);
    });
    for (TBytes& Copy : Seen)
        Copy.clear();
    EXPECT_EQ(ReadWholeFile(Dir / "pipe", Followers), Data);
    Writer.join();
    for (const TBytes& Copy : Seen)
        EXPECT_TRUE(Copy == Data);
#endif
    const TReadFollower Failing[] = {[](std::span<const uint8_t>) { Fail("no room"); }};
    EXPECT_EQ(MessageOf([&] { ReadWholeFile(Dir / "f.bin", Failing); }), "no room");
}

TEST(Files, ReadFailuresNameTheFile) {
    TTempDir Dir;
    auto Missing = Dir / "missing.bin";
    EXPECT_EQ(MessageOf([&] { ReadWholeFile(Missing); }),
              "cannot open file \"" + Missing.string() + "\". No such file or directory");
    TBytes Buffer(10);
    WriteBytes(Dir / "short.bin", TBytes(5, 1));
    EXPECT_EQ(MessageOf([&] { ReadFileInto(Dir / "short.bin", Buffer.data(), 10); }),
              "cannot open file \"" + (Dir / "short.bin").string() + "\". Input/output error");
#ifdef __linux__
    // A file that opens but fails to read (here at the first byte).
    EXPECT_EQ(MessageOf([&] { ReadWholeFile("/proc/self/mem"); }),
              "cannot open file \"/proc/self/mem\". Input/output error");
#endif
}

TEST(Files, WriteFileAtomicCreatesAndReplaces) {
    TTempDir Dir;
    auto Target = Dir / "rom.bin";
    WriteFileAtomic(Target, Pattern(3 << 20, 1));
    EXPECT_EQ(ReadBytes(Target), Pattern(3 << 20, 1));
    WriteFileAtomic(Target, TBytes{1, 2, 3});
    EXPECT_EQ(ReadBytes(Target), (TBytes{1, 2, 3}));
    WriteFileAtomic(Target, {});
    EXPECT_TRUE(ReadBytes(Target).empty());
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
}

// A full disk at the start, in the middle or at the last chunk of the data
// leaves the old file byte for byte and no temporary file.
TEST(Files, FullDiskLeavesTheOldFileAndNoTemporary) {
    struct TCase {
        const char* Name;
        TWriteProbe Probe;
    };
    const TCase Cases[] = {
        {"AtOnce", [](size_t) { return false; }},
        {"AfterOneMiB", [](size_t Written) { return Written < (1u << 20); }},
        {"AtTheLastChunk", [](size_t Written) { return Written < (2u << 20); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        auto Target = Dir / "rom.bin";
        const TBytes Old = Pattern(100000, 7);
        WriteBytes(Target, Old);
        ScopedProbe Probe(Case.Probe);
        EXPECT_EQ(MessageOf([&] { WriteFileAtomic(Target, Pattern((2 << 20) + 5, 9)); }),
                  "cannot create file \"" + Target.string() + "\". No space left on device");
        EXPECT_EQ(ReadBytes(Target), Old);
        EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
    }
}

TEST(Files, FullDiskWithoutAnOldFileLeavesNothing) {
    TTempDir Dir;
    ScopedProbe Probe([](size_t) { return false; });
    EXPECT_THROW(WriteFileAtomic(Dir / "new.bin", TBytes{1}), TRomloomError);
    EXPECT_TRUE(FolderNames(Dir.Path()).empty());
}

TEST(Files, TargetThatCannotBeCreatedFailsCleanly) {
    TTempDir Dir;
    auto InMissingFolder = Dir / "no" / "rom.bin";
    EXPECT_EQ(MessageOf([&] { WriteFileAtomic(InMissingFolder, TBytes{1}); }),
              "cannot create file \"" + InMissingFolder.string() + "\". No such file or directory");
    // A folder in the target's place is not replaced by a file.
    std::filesystem::create_directory(Dir / "taken");
    std::filesystem::create_directory(Dir / "taken" / "inside");
    EXPECT_THROW(WriteFileAtomic(Dir / "taken", TBytes{1}), TRomloomError);
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "taken" / "inside"));
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"taken"});
}

// Every call the writer makes, failed, cut short or interrupted in turn: an
// interruption or a short write still gives the whole file; a failure leaves
// the old file byte for byte and no temporary file, with the system's reason.
TEST(Files, FaultAtEveryCallOfTheWriter) {
    const TBytes Data = Pattern((1 << 20) + 333, 5), Old = Pattern(1000, 3);
    struct TFault {
        const char* Name;
        int Error; // 0: a short write instead
        bool Succeeds;
    };
    const TFault Faults[] = {{"EINTR", EINTR, true},
                             {"short write", 0, true},
                             {"ENOSPC", ENOSPC, false},
                             {"EIO", EIO, false}};
    for (const TFault& Fault : Faults) {
        for (int At = 0;; ++At) {
            SCOPED_TRACE(std::string(Fault.Name) + " at call " + std::to_string(At));
            TTempDir Dir;
            auto Target = Dir / "rom.bin";
            WriteBytes(Target, Old);
            int Calls = 0;
            bool Hit = false;
            SetFaultHook([&](TFileCall Call, size_t& Count) {
                if (Calls++ != At)
                    return 0;
                Hit = true;
                if (Fault.Error != 0)
                    return Fault.Error;
                if (Call == TFileCall::Write)
                    Count = Count / 3 + 1;
                return 0;
            });
            std::string Message = MessageOf([&] { WriteFileAtomic(Target, Data); });
            SetFaultHook(nullptr);
            if (!Hit)
                break; // past the last call
            // A failed close after a complete write still counts as failed.
            if (Fault.Succeeds) {
                EXPECT_EQ(Message, "(no error)");
                EXPECT_EQ(ReadBytes(Target), Data);
            } else {
                EXPECT_EQ(Message, "cannot create file \"" + Target.string() + "\". " +
                                       SystemReason(Fault.Error));
                EXPECT_EQ(ReadBytes(Target), Old);
            }
            EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
            ASSERT_LT(At, 50);
        }
    }
}

// The order of the writer's steps is what makes a power cut safe: every byte
// written and flushed to the disk before the file is closed and renamed over
// the target, so no name ever leads to an empty or partly written file.
TEST(Files, WriterFlushesBeforeItClosesAndRenames) {
    const TBytes Data = Pattern((3 << 20) + 17, 7);
    TTempDir Dir;
    WriteBytes(Dir / "rom.bin", Pattern(100, 1));
    std::string Steps;
    size_t Handed = 0, HandedAtSync = 0;
    TBytes AtRename;
    SetFaultHook([&](TFileCall Call, size_t& Count) {
        const char* Names[] = {"create", "write", "sync", "close", "rename"};
        if (Steps.empty() || !Steps.ends_with(std::string(Names[int(Call)]) + " ") ||
            Call != TFileCall::Write)
            Steps += std::string(Names[int(Call)]) + " ";
        if (Call == TFileCall::Write)
            Handed += Count;
        if (Call == TFileCall::Sync)
            HandedAtSync = Handed;
        if (Call == TFileCall::Rename)
            for (const std::string& Name : FolderNames(Dir.Path()))
                if (Name.ends_with(".tmp"))
                    AtRename = ReadBytes(Dir / Name);
        return 0;
    });
    WriteFileAtomic(Dir / "rom.bin", Data);
    SetFaultHook(nullptr);
    EXPECT_EQ(Steps, "create write sync close rename ");
    EXPECT_EQ(HandedAtSync, Data.size()) << "flushed only once every byte was written";
    EXPECT_TRUE(AtRename == Data) << "the temporary file was complete when it was renamed";
    EXPECT_EQ(ReadBytes(Dir / "rom.bin"), Data);
}

// A short write of one byte at a time goes on until every byte is written.
TEST(Files, OneByteWritesStillWriteEverything) {
    TTempDir Dir;
    const TBytes Data = Pattern(5000, 8);
    SetFaultHook([](TFileCall Call, size_t& Count) {
        if (Call == TFileCall::Write)
            Count = 1;
        return 0;
    });
    WriteFileAtomic(Dir / "rom.bin", Data);
    SetFaultHook(nullptr);
    EXPECT_EQ(ReadBytes(Dir / "rom.bin"), Data);
}

// Names that are no file: a folder, a trailing separator, "." and "..".
TEST(Files, AFolderAsTargetAsksForAFileName) {
    TTempDir Dir;
    std::filesystem::create_directory(Dir / "out");
    for (std::string Target : {(Dir / "out").string(), (Dir / "out").string() + "/",
                               (Dir / "new").string() + "/", std::string("."), std::string("..")}) {
        EXPECT_EQ(MessageOf([&] { WriteFileAtomic(Target, TBytes{1}); }),
                  "cannot create file \"" + Target + "\". A file name is needed, not a folder");
    }
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"out"});
    EXPECT_TRUE(std::filesystem::is_empty(Dir / "out"));
}

TEST(Files, IdentityFollowsLinksAndTellsFilesApart) {
    TTempDir Dir;
    WriteBytes(Dir / "a", {1});
    WriteBytes(Dir / "b", {1});
    EXPECT_TRUE(FileIdentity(Dir / "a"));
    EXPECT_EQ(FileIdentity(Dir / "a"), FileIdentity(Dir / "." / "a"));
    EXPECT_NE(FileIdentity(Dir / "a"), FileIdentity(Dir / "b"));
    EXPECT_FALSE(FileIdentity(Dir / "missing"));
    std::filesystem::create_hard_link(Dir / "a", Dir / "hard");
    EXPECT_EQ(FileIdentity(Dir / "hard"), FileIdentity(Dir / "a"));
    EXPECT_EQ(MessageOf([&] {
                  RefuseWritingOverInputs(Dir / "hard", {Dir / "b", Dir / "a"});
              }),
              "cannot create file \"" + (Dir / "hard").string() +
                  "\". It is the same file as the input \"" + (Dir / "a").string() + "\"");
    EXPECT_EQ(MessageOf([&] { RefuseWritingOverInputs(Dir / "new", {Dir / "a"}); }), "(no error)");
    EXPECT_EQ(MessageOf([&] { RefuseWritingOverInputs(Dir / "b", {Dir / "a"}); }), "(no error)");
}

#ifndef _WIN32
// Any name the folder takes works as a target: the temporary file's name is
// short, whatever the target's.
TEST(Files, TemporaryNamesAreShortAndHidden) {
    TTempDir Dir;
    std::string Longest(251, 'n');
    Longest += ".bin";
    WriteFileAtomic(Dir / Longest, TBytes{1, 2});
    EXPECT_EQ(ReadBytes(Dir / Longest), (TBytes{1, 2}));
    std::string Prefix = TemporaryPrefix(Dir / Longest);
    EXPECT_EQ(Prefix.size(), 10u) << Prefix;
    EXPECT_EQ(Prefix.front(), '.');
    EXPECT_NE(TemporaryPrefix(Dir / "a.bin"), TemporaryPrefix(Dir / "b.bin"));
    EXPECT_EQ(TemporaryPrefix(Dir / "a.bin"), TemporaryPrefix(Dir / "sub" / "a.bin"));
}

// A link is written through: its final target gets the new bytes, atomically,
// and the link (and a chain of links) stays as it was.
TEST(Files, LinksAreWrittenThroughAndKept) {
    TTempDir Dir;
    std::filesystem::create_directory(Dir / "real");
    WriteBytes(Dir / "real" / "rom.bin", {1});
    std::filesystem::create_symlink("real/rom.bin", Dir / "link");
    std::filesystem::create_symlink("link", Dir / "chain");
    std::filesystem::create_symlink(Dir / "real" / "new.bin", Dir / "dangling");
    WriteFileAtomic(Dir / "chain", TBytes{2, 2});
    EXPECT_EQ(ReadBytes(Dir / "real" / "rom.bin"), (TBytes{2, 2}));
    EXPECT_EQ(std::filesystem::read_symlink(Dir / "chain"), "link");
    EXPECT_EQ(std::filesystem::read_symlink(Dir / "link"), "real/rom.bin");
    // A dangling link gets the file it names.
    WriteFileAtomic(Dir / "dangling", TBytes{3});
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "dangling"));
    EXPECT_EQ(ReadBytes(Dir / "real" / "new.bin"), (TBytes{3}));
    EXPECT_EQ(FolderNames(Dir / "real"), (std::vector<std::string>{"new.bin", "rom.bin"}));
    // A loop of links is no file.
    std::filesystem::create_symlink("loop2", Dir / "loop1");
    std::filesystem::create_symlink("loop1", Dir / "loop2");
    EXPECT_EQ(MessageOf([&] { WriteFileAtomic(Dir / "loop1", TBytes{1}); }),
              "cannot create file \"" + (Dir / "loop1").string() + "\". " + SystemReason(ELOOP));
}

TEST(Files, SpecialFilesAreRefusedAndNamed) {
    TTempDir Dir;
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(MessageOf([&] { WriteFileAtomic(Dir / "pipe", TBytes{1}); }),
              "cannot create file \"" + (Dir / "pipe").string() +
                  "\". It is a named pipe, not a regular file");
    EXPECT_EQ(MessageOf([&] { WriteFileAtomic("/dev/null", TBytes{1}); }),
              "cannot create file \"/dev/null\". It is a device, not a regular file");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::string SocketPath = (Dir / "socket").string();
    ASSERT_LT(SocketPath.size(), sizeof Address.sun_path);
    std::copy(SocketPath.begin(), SocketPath.end(), Address.sun_path);
    ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    EXPECT_EQ(MessageOf([&] { WriteFileAtomic(Dir / "socket", TBytes{1}); }),
              "cannot create file \"" + SocketPath + "\". It is a socket, not a regular file");
    ::close(Socket);
    EXPECT_EQ(FolderNames(Dir.Path()), (std::vector<std::string>{"pipe", "socket"}));
}

// A prepared file is put in place once; a second Commit changes nothing.
TEST(Files, APendingFileIsCommittedOnce) {
    TTempDir Dir;
    TPendingFile File(Dir / "rom.bin", TBytes{1, 2});
    EXPECT_EQ(FolderNames(Dir.Path()).size(), 1u) << "only the temporary file";
    File.Commit();
    WriteBytes(Dir / "rom.bin", {3});
    File.Commit();
    EXPECT_EQ(ReadBytes(Dir / "rom.bin"), TBytes{3});
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
}

// The replaced file's permission bits stay; a new file gets the umask's.
TEST(Files, ReplacedFilesKeepTheirMode) {
    TTempDir Dir;
    for (auto Mode : {0600, 0640, 0755, 0604}) {
        WriteBytes(Dir / "rom.bin", {1});
        ::chmod((Dir / "rom.bin").c_str(), mode_t(Mode));
        WriteFileAtomic(Dir / "rom.bin", TBytes{2});
        struct stat Info {};
        ASSERT_EQ(::stat((Dir / "rom.bin").c_str(), &Info), 0);
        EXPECT_EQ(Info.st_mode & 07777, mode_t(Mode)) << std::oct << Mode;
    }
    mode_t Mask = ::umask(022);
    WriteFileAtomic(Dir / "fresh.bin", TBytes{1});
    ::umask(Mask);
    struct stat Info {};
    ASSERT_EQ(::stat((Dir / "fresh.bin").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, mode_t(0644));
}

// Temporary files that a killed writer left for the same target go with the
// next write; those of other targets and of writers still running stay.
TEST(Files, StaleTemporariesOfTheTargetAreRemoved) {
    TTempDir Dir;
    std::string Prefix = TemporaryPrefix(Dir / "rom.bin");
    std::string Dead = Prefix + "3fffff-0.tmp", Running = Prefix + "1-0.tmp";
    std::string Other = TemporaryPrefix(Dir / "other.bin") + "3fffff-0.tmp";
    for (const std::string& Name :
         {Dead, Running, Other, Prefix + "3fffff-0.keep", Prefix + "x.tmp"})
        WriteBytes(Dir / Name, {9});
    WriteFileAtomic(Dir / "rom.bin", TBytes{1});
    std::vector<std::string> Expected = {Running, Other, Prefix + "3fffff-0.keep", Prefix + "x.tmp",
                                         "rom.bin"};
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(FolderNames(Dir.Path()), Expected);
}

// A set of files: every one flushed before the first is renamed, in the
// order added, also past one group of open files; the stale temporaries of
// each target go, those of others and of running writers stay.
TEST(Files, ASetOfFilesIsOnDiskBeforeAnyIsRenamed) {
    TTempDir Dir;
    std::string Dead = TemporaryPrefix(Dir / "g7.bin") + "3fffff-0.tmp";
    std::string Running = TemporaryPrefix(Dir / "g8.bin") + "1-0.tmp";
    std::string Other = TemporaryPrefix(Dir / "other.bin") + "3fffff-0.tmp";
    for (const std::string& Name : {Dead, Running, Other})
        WriteBytes(Dir / Name, {9});
    constexpr int Count = 150;
    int Syncs = 0, SyncsAtFirstRename = -1, Renames = 0;
    SetFaultHook([&](TFileCall Call, size_t&) {
        Syncs += Call == TFileCall::Sync;
        if (Call == TFileCall::Rename && Renames++ == 0)
            SyncsAtFirstRename = Syncs;
        return 0;
    });
    {
        TPendingFiles Files;
        for (int i = 0; i < Count; ++i)
            Files.Add(Dir / ("g" + std::to_string(i) + ".bin"), Pattern(100 + i, uint8_t(i)));
        Files.Commit();
    }
    SetFaultHook(nullptr);
    EXPECT_EQ(SyncsAtFirstRename, Count);
    EXPECT_EQ(Renames, Count);
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(ReadBytes(Dir / ("g" + std::to_string(i) + ".bin")), Pattern(100 + i, uint8_t(i)));
    std::vector<std::string> Names = FolderNames(Dir.Path());
    EXPECT_EQ(Names.size(), size_t(Count + 2));
    EXPECT_TRUE(std::count(Names.begin(), Names.end(), Running));
    EXPECT_TRUE(std::count(Names.begin(), Names.end(), Other));
}

// A file of a set that cannot be flushed, in the first group or a later one,
// fails the set: no file is put in place and no temporary file stays.
TEST(Files, ASetOfFilesThatCannotBeFlushedLeavesTheFolderAsItWas) {
    for (int Failing : {3, 100}) {
        SCOPED_TRACE(Failing);
        TTempDir Dir;
        WriteBytes(Dir / "g0.bin", {'o', 'l', 'd'});
        int Syncs = 0;
        SetFaultHook([&](TFileCall Call, size_t&) {
            return Call == TFileCall::Sync && Syncs++ == Failing ? EIO : 0;
        });
        std::string Message = MessageOf([&] {
            TPendingFiles Files;
            for (int i = 0; i < 120; ++i)
                Files.Add(Dir / ("g" + std::to_string(i) + ".bin"), Pattern(10, uint8_t(i)));
            Files.Commit();
        });
        SetFaultHook(nullptr);
        EXPECT_EQ(Message, "cannot create file \"" + (Dir / ("g" + std::to_string(Failing) + ".bin")).string() +
                               "\". " + SystemReason(EIO));
        EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"g0.bin"});
        EXPECT_EQ(ReadBytes(Dir / "g0.bin"), (TBytes{'o', 'l', 'd'}));
    }
}

// SIGINT, SIGTERM and SIGHUP during a write end the program as before, but
// the temporary file goes with it and the old file stays.
TEST(Files, SignalsDuringAWriteRemoveTheTemporaryFile) {
    for (int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(SignalName(Signal));
        TTempDir Dir;
        WriteBytes(Dir / "rom.bin", {'o', 'l', 'd'});
        bool SawTemporary = false;
        std::string Ended = RunForked(
            [&](const TReady& Ready) {
                int Calls = 0;
                SetFaultHook([&](TFileCall Call, size_t&) {
                    if (Call == TFileCall::Write && Calls++ == 1)
                        Ready(); // half written: the parent sends the signal now
                    return 0;
                });
                WriteFileAtomic(Dir / "rom.bin", Pattern(3 << 20, 1));
            },
            [&](int Child) {
                SawTemporary = FolderNames(Dir.Path()).size() == 2;
                ::kill(Child, Signal);
            });
        EXPECT_EQ(Ended, "killed by " + SignalName(Signal));
        EXPECT_TRUE(SawTemporary);
        EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
        EXPECT_EQ(ReadBytes(Dir / "rom.bin"), (TBytes{'o', 'l', 'd'}));
    }
}

// A program that ignores a signal (nohup) keeps ignoring it: the write goes on.
TEST(Files, AnIgnoredSignalStaysIgnored) {
    TTempDir Dir;
    std::string Ended = RunForked(
        [&](const TReady& Ready) {
            ::signal(SIGHUP, SIG_IGN);
            int Calls = 0;
            SetFaultHook([&](TFileCall Call, size_t&) {
                if (Call == TFileCall::Write && Calls++ == 1)
                    Ready();
                return 0;
            });
            WriteFileAtomic(Dir / "rom.bin", Pattern(3 << 20, 1));
        },
        [&](int Child) { ::kill(Child, SIGHUP); });
    EXPECT_EQ(Ended, "exit 0");
    EXPECT_EQ(ReadBytes(Dir / "rom.bin"), Pattern(3 << 20, 1));
}

// Killed outright, a writer leaves its temporary file; the next write to the
// same target removes it.
TEST(Files, TheNextWriteRemovesWhatAKilledWriterLeft) {
    TTempDir Dir;
    WriteBytes(Dir / "rom.bin", {'o', 'l', 'd'});
    std::string Ended = RunForked(
        [&](const TReady& Ready) {
            int Calls = 0;
            SetFaultHook([&](TFileCall Call, size_t&) {
                if (Call == TFileCall::Write && Calls++ == 1)
                    Ready();
                return 0;
            });
            WriteFileAtomic(Dir / "rom.bin", Pattern(3 << 20, 1));
        },
        [&](int Child) { ::kill(Child, SIGKILL); });
    EXPECT_EQ(Ended, "killed by SIGKILL");
    auto Left = FolderNames(Dir.Path());
    ASSERT_EQ(Left.size(), 2u);
    EXPECT_TRUE(Left[0].starts_with(TemporaryPrefix(Dir / "rom.bin"))) << Left[0];
    EXPECT_EQ(ReadBytes(Dir / "rom.bin"), (TBytes{'o', 'l', 'd'}));
    WriteFileAtomic(Dir / "rom.bin", TBytes{1});
    EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"rom.bin"});
}
#endif

} // namespace
