#include "firmware/Firmware.h"
#include "base/Checksums.h"
#include "base/Error.h"
#include "firmware/FirmwareManifest.h"
#include "machines/Catalog.h"
#include "platform/Files.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

using TBytes = std::vector<uint8_t>;

// A dump of a machine's whole flash: SyntheticByte of every offset.
TBytes Dump(uint32_t Size) {
    TBytes Bytes(Size);
    for (uint32_t i = 0; i < Size; ++i)
        Bytes[i] = SyntheticByte(i);
    return Bytes;
}

class FirmwareImport : public testing::TestWithParam<uint32_t> {};

// Every chunk of the machine is cut from its offset, and the builder then
// finds exactly the bytes the synthetic firmware would hold.
TEST_P(FirmwareImport, CutsEveryChunkOutOfTheDump) {
    const TMachineInfo& Machine = *FindMachine(GetParam());
    TTempDir Dir;
    WriteBytes(Dir / "flash.bin", Dump(Machine.RomSize));
    auto Written =
        ImportFirmware(Machine.Number, Dir / "flash.bin", Dir / "new" / "firmware").Written;
    ASSERT_EQ(Written.size(), Machine.Firmware.size());
    TSyntheticFirmware Expected(Machine.Number);
    for (size_t i = 0; i < Written.size(); ++i) {
        const TChunkSpec& Chunk = Machine.Firmware[i];
        EXPECT_EQ(Written[i], Dir / "new" / "firmware" / (std::string(Chunk.Name) + ".bin"));
        EXPECT_EQ(ReadBytes(Written[i]), Expected.Chunks().at(Chunk.Name)) << Chunk.Name;
    }
    for (const TChunkStatus& Status :
         FirmwareStatus(Machine.Number, TChunkStore({Dir / "new" / "firmware"})))
        EXPECT_TRUE(Status.Usable()) << Status.Name;
}

INSTANTIATE_TEST_SUITE_P(Machines, FirmwareImport, testing::Values(0u, 3u, 13u),
                         [](const auto& Info) { return ChunkPrefix(Info.param); });

TEST(FirmwareImport, WrongDumpSizeIsRefusedWithBothSizes) {
    TTempDir Dir;
    auto Folder = Dir / "firmware";
    const std::pair<uint32_t, std::string> Sizes[] = {{0x800000u - 1, "8,388,607 bytes"},
                                                      {0x800001u, "8,388,609 bytes"},
                                                      {0x400000u, "4,194,304 bytes"},
                                                      {1u, "1 byte"},
                                                      {0u, "0 bytes"}};
    for (const auto& [Size, Said] : Sizes) {
        WriteBytes(Dir / "flash.bin", TBytes(Size, 0x33));
        EXPECT_EQ(MessageOf([&] { ImportFirmware(0, Dir / "flash.bin", Folder); }),
                  "the dump \"" + (Dir / "flash.bin").string() + "\" is " + Said +
                      " long, but the flash of Mini/Micro Arcade Machine (240-in-1) "
                      "[white] holds 8,388,608 bytes");
        EXPECT_FALSE(std::filesystem::exists(Folder)) << "nothing written";
    }
}

TEST(FirmwareImport, ReplacesOldChunksAndRefusesBadArguments) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "firmware");
    WriteBytes(Dir / "firmware" / "M02_00060000.bin", TBytes(5, 0));
    WriteBytes(Dir / "flash.bin", Dump(0x800000));
    TFirmwareImport Import = ImportFirmware(1, Dir / "flash.bin", Dir / "firmware");
    EXPECT_EQ(ReadBytes(Dir / "firmware" / "M02_00060000.bin"),
              TSyntheticFirmware(1).Chunks().at("M02_00060000"));
    // The two chunks, their manifest and the folder keeping the earlier chunk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "firmware"), {}), 4);
    EXPECT_EQ(ReadBytes(Import.Backup / "M02_00060000.bin"), TBytes(5, 0));

    EXPECT_EQ(MessageOf([&] { ImportFirmware(14, Dir / "flash.bin", Dir / "x"); }),
              "machine 14 is not one of the supported machines");
    EXPECT_EQ(MessageOf([&] { ImportFirmware(0, Dir / "none.bin", Dir / "x"); }),
              "cannot open file \"" + (Dir / "none.bin").string() +
                  "\". No such file or directory");
    WriteBytes(Dir / "file", {1});
    EXPECT_EQ(MessageOf([&] {
                  ImportFirmware(0, Dir / "flash.bin", Dir / "file" / "sub");
              }).rfind("cannot create folder \"" + (Dir / "file" / "sub").string() + "\". ", 0),
              0u);
}

TEST(FirmwareStatus, TellsWhichChunksArePresentAndWhereFrom) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "a");
    std::filesystem::create_directories(Dir / "b");
    WriteBytes(Dir / "b" / "M03_00060000.bin", TBytes(0x20000, 1));
    WriteBytes(Dir / "a" / "M03_TEST", TBytes(100, 1));
    auto Status = FirmwareStatus(2, TChunkStore({Dir / "a", Dir / "b"}));
    ASSERT_EQ(Status.size(), 2u);
    EXPECT_EQ(Status[0].Name, "M03_00060000");
    EXPECT_EQ(Status[0].Expected, 0x20000u);
    EXPECT_TRUE(Status[0].Present);
    EXPECT_EQ(Status[0].Origin, (Dir / "b" / "M03_00060000.bin").string());
    EXPECT_TRUE(Status[0].Usable());
    EXPECT_EQ(Status[1].Name, "M03_TEST");
    EXPECT_EQ(Status[1].Expected, 40960u);
    EXPECT_EQ(Status[1].Size, 100u);
    EXPECT_FALSE(Status[1].Usable()) << "wrong length";

    auto Missing = FirmwareStatus(1, TChunkStore({Dir / "a"})); // no open menu
    ASSERT_EQ(Missing.size(), 2u);
    EXPECT_FALSE(Missing[0].Present);
    EXPECT_FALSE(Missing[1].Usable());
    EXPECT_EQ(MessageOf([&] { FirmwareStatus(15, TChunkStore()); }),
              "machine 15 is not one of the supported machines");
}

// A second dump of machine 0 with other bytes in both chunks.
TBytes OtherDump() {
    TBytes Bytes = Dump(0x800000);
    for (uint8_t& Byte : Bytes)
        Byte ^= 0x5A;
    return Bytes;
}

std::vector<std::string> Names(const std::filesystem::path& Folder) {
    std::vector<std::string> Result;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Result.push_back(Entry.path().filename().string());
    std::sort(Result.begin(), Result.end());
    return Result;
}

// The image machine 0 builds, with no games, from the firmware in Folder, or
// the build's message.
std::string BuildIn(const std::filesystem::path& Folder, TBytes& Image) {
    TRomloom Rom = MakeBuilder(0, Folder);
    return MessageOf([&] { Image = Build(Rom); });
}

// Which dump the firmware of machine 0 in Folder comes from, as a build reads
// it through the chunk store: "first", "second", "neither" (a mix), or the
// message the build would fail with.
std::string BuiltFrom(const std::filesystem::path& Folder, const TBytes& First,
                      const TBytes& Second) {
    TChunkStore Store({Folder});
    bool FromFirst = true, FromSecond = !Second.empty();
    for (const TChunkSpec& Chunk : FindMachine(0)->Firmware) {
        auto Location = Store.Locate(Chunk.Name);
        if (!Location)
            return std::string(Chunk.Name) + " not found";
        TBytes Data;
        std::string Message = MessageOf([&] { Data = TChunkStore::Read(*Location); });
        if (Message != "(no error)")
            return Message;
        FromFirst = FromFirst && Data == Slice(First, Chunk.Offset, Chunk.Length);
        FromSecond = FromSecond && Data == Slice(Second, Chunk.Offset, Chunk.Length);
    }
    return FromFirst ? "first" : FromSecond ? "second" : "neither";
}

TEST(FirmwareImport, WritesAManifestOfTheSet) {
    TTempDir Dir;
    TBytes Flash = Dump(0x800000);
    TFirmwareImport Import = ImportFirmwareDump(0, Flash, Dir / "flash.bin", Dir / "fw");
    EXPECT_EQ(Import.Manifest, Dir / "fw" / "M01.manifest");
    EXPECT_TRUE(Import.Backup.empty());
    auto Manifest = ParseManifest(ReadBytes(Import.Manifest));
    ASSERT_TRUE(Manifest);
    EXPECT_EQ(Manifest->Machine, 0u);
    EXPECT_TRUE(Manifest->Complete);
    EXPECT_EQ(Manifest->DumpSha256, Sha256Hex(Flash));
    EXPECT_EQ(Manifest->Time.size(), 20u) << Manifest->Time; // 2026-12-21T13:20:05Z
    EXPECT_EQ(Manifest->Time.back(), 'Z');
    ASSERT_EQ(Manifest->Chunks.size(), 2u);
    EXPECT_EQ(Manifest->Chunks[0].File, "M01_00060000.bin");
    EXPECT_EQ(Manifest->Chunks[0].Length, 0x20000u);
    EXPECT_EQ(Manifest->Chunks[0].Sha256, Sha256Hex(Slice(Flash, 0x60000, 0x20000)));
    EXPECT_EQ(Manifest->Chunks[1].File, "M01_007FA000.bin");
    EXPECT_EQ(Manifest->Chunks[1].Sha256, Sha256Hex(Slice(Flash, 0x7FA000, 0x6000)));
    EXPECT_EQ(BuiltFrom(Dir / "fw", Flash, {}), "first");
    TBytes Image;
    EXPECT_EQ(BuildIn(Dir / "fw", Image), "(no error)");
    // The same dump again changes nothing and keeps no copy.
    EXPECT_TRUE(ImportFirmwareDump(0, Flash, Dir / "flash.bin", Dir / "fw").Backup.empty());
    EXPECT_EQ(Names(Dir / "fw"),
              (std::vector<std::string>{"M01.manifest", "M01_00060000.bin", "M01_007FA000.bin"}));
}

TEST(FirmwareImport, RefusesADumpOfOneByteValue) {
    TTempDir Dir;
    for (uint8_t Value : {0xFF, 0x00}) {
        TBytes Flash(0x800000, Value);
        EXPECT_EQ(MessageOf([&] { ImportFirmwareDump(0, Flash, Dir / "flash.bin", Dir / "fw"); }),
                  "the dump \"" + (Dir / "flash.bin").string() + "\" holds the byte 0x" +
                      (Value ? "FF" : "00") +
                      " and nothing else: that is a failed read, not firmware; read the flash "
                      "chip again");
    }
    EXPECT_FALSE(std::filesystem::exists(Dir / "fw"));
}

// An import over a set of other bytes keeps that set, manifest and all, in a
// dated folder beside it; the folder's own set is then the new one.
TEST(FirmwareImport, KeepsAnEarlierSetOfOtherBytes) {
    TTempDir Dir;
    TBytes First = Dump(0x800000), Second = OtherDump();
    ImportFirmwareDump(0, First, Dir / "a.bin", Dir / "fw");
    TBytes FirstManifest = ReadBytes(Dir / "fw" / "M01.manifest");
    TFirmwareImport Import = ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "fw");
    ASSERT_FALSE(Import.Backup.empty());
    EXPECT_EQ(Import.Backup.parent_path(), Dir / "fw");
    std::string Folder = Import.Backup.filename().string();
    EXPECT_TRUE(Folder.starts_with("M01-replaced-20")) << Folder; // M01-replaced-2026-12-21-132005
    EXPECT_EQ(Folder.size(), std::string("M01-replaced-2026-12-21-132005").size()) << Folder;
    EXPECT_EQ(Names(Import.Backup),
              (std::vector<std::string>{"M01.manifest", "M01_00060000.bin", "M01_007FA000.bin"}));
    EXPECT_EQ(ReadBytes(Import.Backup / "M01.manifest"), FirstManifest);
    EXPECT_EQ(BuiltFrom(Import.Backup, First, Second), "first");
    EXPECT_EQ(BuiltFrom(Dir / "fw", First, Second), "second");
    // A second replacement within the same second gets a folder of its own.
    TFirmwareImport Again = ImportFirmwareDump(0, First, Dir / "a.bin", Dir / "fw");
    EXPECT_NE(Again.Backup, Import.Backup);
    EXPECT_EQ(BuiltFrom(Again.Backup, First, Second), "second");
}

TEST(FirmwareImport, NeverWritesOverTheDump) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "fw");
    auto Dumped = Dir / "fw" / "M01_00060000.bin";
    WriteBytes(Dumped, Dump(0x800000));
    EXPECT_EQ(MessageOf([&] { ImportFirmware(0, Dumped, Dir / "fw"); }),
              "cannot create file \"" + Dumped.string() +
                  "\". It is the same file as the input \"" + Dumped.string() + "\"");
    EXPECT_EQ(ReadBytes(Dumped), Dump(0x800000));
    EXPECT_EQ(Names(Dir / "fw"), std::vector<std::string>{"M01_00060000.bin"});
}

// A full disk at any write of the import leaves the earlier set whole and no
// temporary file.
TEST(FirmwareImport, FullDiskLeavesTheEarlierSet) {
    TTempDir Dir;
    TBytes First = Dump(0x800000), Second = OtherDump();
    ImportFirmwareDump(0, First, Dir / "a.bin", Dir / "fw");
    for (int FailAt = 0;; ++FailAt) {
        SCOPED_TRACE(FailAt);
        int Calls = 0;
        SetFaultHook([&](TFileCall Call, size_t&) {
            return Call == TFileCall::Write && Calls++ == FailAt ? ENOSPC : 0;
        });
        std::string Message =
            MessageOf([&] { ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "fw"); });
        SetFaultHook(nullptr);
        if (Message == "(no error)")
            break;
        EXPECT_TRUE(Message.ends_with(". No space left on device")) << Message;
        EXPECT_EQ(BuiltFrom(Dir / "fw", First, Second), "first");
        EXPECT_EQ(Names(Dir / "fw"), (std::vector<std::string>{"M01.manifest", "M01_00060000.bin",
                                                               "M01_007FA000.bin"}));
        ASSERT_LT(FailAt, 10);
    }
}

// A set that no longer matches its manifest is never built from, and says how
// to mend it; the window can offer the import from the error.
TEST(FirmwareImport, ASetThatDoesNotMatchItsManifestIsIncomplete) {
    struct TCase {
        const char* Name;
        std::function<void(const std::filesystem::path& Fw)> Break;
        std::string Reason;
    };
    auto Edit = [](const std::filesystem::path& File, const std::function<void(TBytes&)>& Change) {
        TBytes Bytes = ReadBytes(File);
        Change(Bytes);
        WriteBytes(File, Bytes);
    };
    const TCase Cases[] = {
        {"OneByteChanged",
         [&](const auto& Fw) { Edit(Fw / "M01_007FA000.bin", [](TBytes& B) { B[100] ^= 1; }); },
         "M01_007FA000.bin does not match its manifest"},
        {"Shorter",
         [&](const auto& Fw) { Edit(Fw / "M01_00060000.bin", [](TBytes& B) { B.pop_back(); }); },
         "M01_00060000.bin does not match its manifest"},
        {"ChunkMissing", [](const auto& Fw) { std::filesystem::remove(Fw / "M01_007FA000.bin"); },
         "M01_007FA000.bin is missing"},
        {"ImportUnfinished",
         [&](const auto& Fw) {
             Edit(Fw / "M01.manifest", [](TBytes& B) {
                 std::string Text(B.begin(), B.end());
                 Text.replace(Text.find("state complete"), 14, "state importing");
                 B.assign(Text.begin(), Text.end());
             });
         },
         "an import into it did not finish"},
        {"ManifestGarbled", [](const auto& Fw) { WriteBytes(Fw / "M01.manifest", {'x'}); },
         "M01.manifest cannot be read"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTempDir Dir;
        ImportFirmwareDump(0, Dump(0x800000), Dir / "flash.bin", Dir / "fw");
        Case.Break(Dir / "fw");
        std::string Expected =
            "the firmware of Mini/Micro Arcade Machine (240-in-1) [white] in \"" +
            (Dir / "fw").string() + "\" is incomplete: " + Case.Reason;
        TRomloom Rom = MakeBuilder(0, Dir / "fw");
        try {
            Build(Rom);
            ADD_FAILURE() << "built from an incomplete set";
        } catch (const TRomloomError& Error) {
            EXPECT_EQ(Error.what(), Expected);
            EXPECT_EQ(Error.MissingFirmwareOf(), 0u);
            EXPECT_EQ(Error.Remedy(), TRemedy::ImportAgain);
        }
        auto Status = FirmwareStatus(0, TChunkStore({Dir / "fw"}));
        EXPECT_TRUE(std::any_of(Status.begin(), Status.end(), [&](const TChunkStatus& Chunk) {
            return Chunk.Incomplete && !Chunk.Usable() && Chunk.Problem == Expected;
        }));
        // Importing again mends it.
        ImportFirmwareDump(0, Dump(0x800000), Dir / "flash.bin", Dir / "fw");
        EXPECT_EQ(BuiltFrom(Dir / "fw", Dump(0x800000), {}), "first");
    }
}

#ifndef _WIN32
// An import killed outright at any system call of its writer leaves either
// the earlier set or the new one whole, or a set that refuses to build; never
// a mix. That holds over an imported set and over chunks put there by hand,
// with no manifest: there the manifest that says an import is under way must
// be in place before the first chunk is. The next import then completes and
// leaves no temporary file.
TEST(FirmwareImport, KilledAtAnyPointNeverLeavesAMixThatBuilds) {
    TTempDir Dir;
    TBytes First = Dump(0x800000), Second = OtherDump();
    ImportFirmwareDump(0, First, Dir / "a.bin", Dir / "imported");
    std::filesystem::copy(Dir / "imported", Dir / "by-hand");
    std::filesystem::remove(Dir / "by-hand" / "M01.manifest");
    for (const char* Earlier : {"imported", "by-hand"}) {
        SCOPED_TRACE(Earlier);
        std::set<std::string> Seen;
        for (int KillAt = 0;; ++KillAt) {
            SCOPED_TRACE(KillAt);
            std::filesystem::remove_all(Dir / "fw");
            std::filesystem::copy(Dir / Earlier, Dir / "fw");
            std::string Ended = RunForked([&](const TReady&) {
                int Calls = 0;
                SetFaultHook([&](TFileCall, size_t&) {
                    if (Calls++ == KillAt)
                        ::raise(SIGKILL);
                    return 0;
                });
                ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "fw");
            });
            std::string State = BuiltFrom(Dir / "fw", First, Second);
            Seen.insert(State.starts_with("the firmware of") ? "incomplete" : State);
            if (Ended == "exit 0") {
                EXPECT_EQ(State, "second");
                break;
            }
            EXPECT_EQ(Ended, "killed by SIGKILL");
            EXPECT_TRUE(State == "first" || State == "second" ||
                        State.find("is incomplete") != std::string::npos)
                << State;
            ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "fw");
            EXPECT_EQ(BuiltFrom(Dir / "fw", First, Second), "second");
            for (const std::string& Name : Names(Dir / "fw"))
                EXPECT_FALSE(Name.ends_with(".tmp")) << Name;
            ASSERT_LT(KillAt, 100);
        }
        // Every kind of outcome happened somewhere along the way.
        EXPECT_EQ(Seen, (std::set<std::string>{"first", "incomplete", "second"}));
    }
}

// While another import holds the folder, an import waits for it; past its
// limit it gives up with a message and leaves the folder as it was.
TEST(FirmwareImport, WaitsForAnotherImportIntoTheSameFolder) {
    TTempDir Dir;
    std::filesystem::create_directories(Dir / "fw");
    int Held = ::open((Dir / "fw").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(Held, LOCK_EX), 0);
    EXPECT_EQ(MessageOf([&] {
                  ImportFirmwareDump(0, Dump(0x800000), Dir / "flash.bin", Dir / "fw",
                                     {.LockWait = std::chrono::milliseconds(200)});
              }),
              "the firmware folder \"" + (Dir / "fw").string() +
                  "\" is in use by another import or a build; try again when it has finished");
    EXPECT_TRUE(Names(Dir / "fw").empty());
    std::thread Release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(Held);
    });
    auto Started = std::chrono::steady_clock::now();
    ImportFirmwareDump(0, Dump(0x800000), Dir / "flash.bin", Dir / "fw",
                       {.LockWait = std::chrono::milliseconds(5000)});
    EXPECT_GE(std::chrono::steady_clock::now() - Started, std::chrono::milliseconds(250));
    Release.join();
    EXPECT_EQ(BuiltFrom(Dir / "fw", Dump(0x800000), {}), "first");
}

// A set reading holds the folder against imports: the chunks it locates one by
// one all come from the set that was there when it began, and an import that
// comes meanwhile waits for it (here past its limit, so it gives up).
// Also with a reading inside the reading, as the build's check of the
// firmware in use takes one: its end leaves the folder held.
TEST(FirmwareSetReading, ChunksComeFromOneSetWhileAnImportWaits) {
    for (bool Nested : {false, true}) {
        SCOPED_TRACE(Nested ? "nested" : "alone");
        TTempDir Dir;
        TBytes First = Dump(0x800000), Second = OtherDump();
        ImportFirmwareDump(0, First, Dir / "a.bin", Dir / "fw");
        TChunkStore Store({Dir / "fw"});
        const auto& Chunks = FindMachine(0)->Firmware;
        std::string Imported;
        {
            auto Reading = Store.ReadSets();
            TBytes Early = TChunkStore::Read(*Store.Locate(Chunks[0].Name));
            if (Nested) {
                auto Inner = Store.ReadSets();
                TChunkStore::Read(*Store.Locate(Chunks[1].Name));
            }
            Imported = MessageOf([&] {
                ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "fw",
                                   {.LockWait = std::chrono::milliseconds(200)});
            });
            TBytes Late = TChunkStore::Read(*Store.Locate(Chunks[1].Name));
            EXPECT_EQ(Early, Slice(First, Chunks[0].Offset, Chunks[0].Length));
            EXPECT_EQ(Late, Slice(First, Chunks[1].Offset, Chunks[1].Length));
        }
        EXPECT_EQ(Imported, "the firmware folder \"" + (Dir / "fw").string() +
                                "\" is in use by another import or a build; try again when it "
                                "has finished");
        // Once the reading is over, the folder is free for the import again.
        ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "fw",
                           {.LockWait = std::chrono::milliseconds(200)});
        EXPECT_EQ(BuiltFrom(Dir / "fw", First, Second), "second");
    }
}

// A build that meets an import under way (its lock held, its manifest saying
// so, half its chunks renamed) waits for it as another import would, and then
// builds from the new set whole; firmware status waits too and shows it whole.
TEST(FirmwareSetReading, ABuildWaitsForAnImportUnderWayAndBuildsTheNewSet) {
    for (bool Status : {false, true}) {
        SCOPED_TRACE(Status ? "firmware status" : "build");
        TTempDir Dir;
        TBytes First = Dump(0x800000), Second = OtherDump();
        ImportFirmwareDump(0, First, Dir / "a.bin", Dir / "fw");
        ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "next");
        ImportFirmwareDump(0, Second, Dir / "b.bin", Dir / "whole");
        TBytes Expected;
        ASSERT_EQ(BuildIn(Dir / "whole", Expected), "(no error)");
        std::vector<uint8_t> Manifest = ReadBytes(Dir / "next" / "M01.manifest");
        std::string Importing(Manifest.begin(), Manifest.end());
        Importing.replace(Importing.find("state complete"), 14, "state importing");
        const auto& Chunks = FindMachine(0)->Firmware;
        auto Take = [&](const std::string& File) {
            std::filesystem::rename(Dir / "next" / File, Dir / "fw" / File);
        };

        int Held = ::open((Dir / "fw").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::flock(Held, LOCK_EX), 0);
        WriteBytes(Dir / "fw" / "M01.manifest", {Importing.begin(), Importing.end()});
        Take(std::string(Chunks[0].Name) + ".bin");
        std::thread Import([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Take(std::string(Chunks[1].Name) + ".bin");
            Take("M01.manifest");
            ::close(Held);
        });
        if (Status) {
            auto Chunks = FirmwareStatus(0, TChunkStore({Dir / "fw"}));
            Import.join();
            for (const TChunkStatus& Chunk : Chunks)
                if (Chunk.Name.find("TEST") == std::string::npos) {
                    EXPECT_TRUE(Chunk.Present) << Chunk.Name;
                    EXPECT_EQ(Chunk.Problem, "") << Chunk.Name;
                }
            continue;
        }
        TBytes Image;
        std::string Message = BuildIn(Dir / "fw", Image);
        Import.join();
        EXPECT_EQ(Message, "(no error)");
        EXPECT_TRUE(Image == Expected);
    }
}
#endif

} // namespace
