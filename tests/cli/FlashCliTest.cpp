// dump and flash against flashrom's emulated SPI chip, and against stand-in
// flashrom programs that fail in the ways a real one can.
#include "base/Error.h"
#include "machines/OpenMenu.h"
#include "machines/Catalog.h"
#include "machines/FlashChips.h"
#include "machines/FirmwareLayout.h"
#include "support/CliFixture.h"
#include "support/MameRun.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <cstdlib>

namespace {

using TBytes = std::vector<uint8_t>;

std::string FlashromMissing() {
    return SanitizedBuild() ? "flashrom runs in the debug build's tests only"
                            : "flashrom is not installed; its emulated chip runs these tests";
}

// Lists a folder without descending into it, dot files included, which the searches for scratch
// files depend on. A folder that does not exist gives an empty list instead of the exception
// directory_iterator would throw. The order of directory iteration is unspecified, so the paths
// are sorted to let tests compare whole lists.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& Folder) {
    std::vector<std::filesystem::path> Files;
    if (std::filesystem::exists(Folder))
        for (const auto& Entry : std::filesystem::directory_iterator(Folder))
            Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    return Files;
}

// Holds what the tests of dump and flash share: the file Chip as the content of the chip, the
// command line for machine 4 and the folder of backups. Tests set the chip by writing Chip before
// a run and read it back afterwards to see what the run did.
class FlashCli : public TCliTest {
protected:
    // The variable belongs to the test process and outlives the fixture, so without this a program
    // set by one test would still be used by the next one.
    ~FlashCli() override { SetEnv("ROMLOOM_FLASHROM", ""); }

    // The flash arguments for machine 4 (SY-889, an 8 MiB SPI chip) on the
    // emulated chip whose content is the file Chip.
    TArgs Flash(const char* Command, const std::filesystem::path& File) const {
        // The chip is named because the emulated one matches several of flashrom's definitions and
        // would otherwise be refused as ambiguous. Command stays first and the file last; a test
        // inserts --force right after the command.
        return {Command,
                "--machine",
                "4",
                "--programmer",
                "dummy:emulate=MX25L6436,image=" + Chip.string(),
                "--chip",
                "MX25L6436E/MX25L6445E/MX25L6465E/MX25L6473E/MX25L6473F",
                File.string()};
    }

    std::filesystem::path Backups() const { return Dir / "xdg" / "romloom" / "backups"; }

    // An image of machine 4 built on chunks of noise, as an import with --force
    // takes them from a bad read: make patches its sites, so they pass in the
    // image, and only the chunks' content shows what they are.
    TBytes NoiseImage() const {
        std::filesystem::path Folder = Dir / "noise";
        std::filesystem::create_directories(Folder);
        // The C++ standard fixes the sequence of mt19937 for a given seed, so the image is the
        // same on each run and platform.
        std::mt19937 Random(26);
        for (const TChunkSpec& Chunk : FindMachine(4)->Firmware) {
            TBytes Bytes(Chunk.Length);
            for (uint8_t& Byte : Bytes)
                Byte = uint8_t(Random());
            // A reset vector that leads to an instruction, as one in noise may.
            if (Chunk.Offset == 0) {
                // Chunk offsets equal flash offsets here, as this chunk starts at 0. The 6502
                // reads a vector low byte first: 0x00, 0xE0 is $E000, whose code lies at flash
                // offset 0x7E000. ResetEncode(0x78) gives the stored form of the opcode SEI, so
                // the reset vector check passes and the content is what remains to fail.
                Bytes[0x7FFFC] = 0x00;
                Bytes[0x7FFFD] = 0xE0;
                Bytes[0x7E000] = FirmwareLayout(4).ResetEncode(0x78);
            }
            WriteBytes(Folder / (std::string(Chunk.Name) + ".bin"), Bytes);
        }
        WriteNesFile(Dir.Path(), "game.nes", {});
        TChildResult Made = Run({"make", "--machine", "4", "--firmware", Folder.string(), "-o",
                                 (Dir / "noise.bin").string(), (Dir / "game.nes").string()});
        EXPECT_EQ(Made.ExitCode, 0) << Made.Stderr;
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function returning TBytes.
        EXPECT_NE(Made.Stderr.find("so flash will refuse this image"), std::string::npos)
            << Made.Stderr;
        return ReadBytes(Dir / "noise.bin");
    }

    std::filesystem::path Chip = Dir / "chip.bin";
};

// Follows the whole route a user takes: dump the stock chip, import the dump, make an image on it,
// flash it. Each step consumes what the previous one wrote, so ASSERT stops the test at the first
// step that fails.
TEST_F(FlashCli, DumpImportMakeAndFlashEndToEndOnTheEmulatedChip) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << FlashromMissing();
    TBytes Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Chip, Stock);

    TChildResult Result = Run(Flash("dump", Dir / "dump.bin"));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_TRUE(ReadBytes(Dir / "dump.bin") == Stock);
    EXPECT_NE(Result.Stdout.find("Reading flash... done."), std::string::npos) << "progress shown";
    EXPECT_NE(Result.Stdout.find("wrote " + (Dir / "dump.bin").string() +
                                 ": both reads agree (8,388,608 bytes)\nthe dump passes every "
                                 "firmware check of SY-889 (300-in-1)\n"),
              std::string::npos)
        << Result.Stdout;

    ASSERT_EQ(Run({"firmware", "import", "--machine", "4", (Dir / "dump.bin").string()}).ExitCode,
              0);
    WriteNesFile(Dir.Path(), "game.nes", {});
    Result = Run({"make", "--machine", "4", "-o", (Dir / "image.bin").string(),
                  (Dir / "game.nes").string()});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    TBytes Image = ReadBytes(Dir / "image.bin");

    Result = Run(Flash("flash", Dir / "image.bin"));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stdout << Result.Stderr;
    EXPECT_TRUE(ReadBytes(Chip) == Image) << "the chip holds the image";
    auto Kept = FilesIn(Backups());
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_TRUE(ReadBytes(Kept[0]) == Stock) << "the backup is the chip before";
    EXPECT_EQ(Kept[0].filename().string().rfind("M05-", 0), 0u);
    EXPECT_NE(Result.Stdout.find("backup of the chip: " + Kept[0].string() + "\n"),
              std::string::npos);
    EXPECT_NE(Result.Stdout.find("the chip holds " + (Dir / "image.bin").string() +
                                 ", written and verified; its earlier content is kept in " +
                                 Kept[0].string() + "\n"),
              std::string::npos)
        << Result.Stdout;

    // Flashing again keeps a second backup, of the first image, beside the first one.
    Result = Run(Flash("flash", Dir / "image.bin"));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    // The names decide the sorted order, and nothing here relies on which backup comes first: the
    // one that is not Kept[0] has to hold the first image, which was on the chip at the second
    // flash.
    auto Both = FilesIn(Backups());
    ASSERT_EQ(Both.size(), 2u);
    EXPECT_TRUE(ReadBytes(Kept[0]) == Stock) << "never overwritten";
    EXPECT_TRUE(ReadBytes(Both[0] == Kept[0] ? Both[1] : Both[0]) == Image);
}

// A chip that holds our open menu takes another image on it: the menu
// written earlier is a valid backup (also under the stand-in flashrom below).
TEST_F(FlashCli, AChipHoldingOurOpenMenuTakesAnotherOpenMenuImage) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << FlashromMissing();
    if (!HasOpenMenu(4))
        GTEST_SKIP() << "this build carries no open menu for machine 4";
    // Builds an image with one game. Seeds 1 and 2 make the two games differ, and so the two
    // images, which lets the comparisons below tell a written chip from an untouched one. Dir /
    // "none" is never created, so the builder finds nothing there.
    auto Image = [&](const char* Name, uint8_t Seed) {
        TRomloom Rom = MakeBuilder(4, Dir / "none");
        Rom.AddGame(WriteNesFile(Dir.Path(), std::string(Name) + ".nes", {.Seed = Seed}), Name);
        std::filesystem::path File = Dir / (std::string(Name) + ".bin");
        WriteBytes(File, Build(Rom));
        return File;
    };
    std::filesystem::path First = Image("first", 1), Second = Image("second", 2);
    WriteBytes(Chip, ReadBytes(First));
    TChildResult Result = Run(Flash("flash", Second));
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stdout << Result.Stderr;
    EXPECT_NE(Result.Stdout.find("the chip holds Romloom's open menu, written earlier\n"),
              std::string::npos)
        << Result.Stdout;
    EXPECT_TRUE(ReadBytes(Chip) == ReadBytes(Second));
    auto Kept = FilesIn(Backups());
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_TRUE(ReadBytes(Kept[0]) == ReadBytes(First)) << "the menu written earlier is kept";
}

// The emulated chip matches several of flashrom's definitions: without
// --chip, dump names them and says how to choose.
TEST_F(FlashCli, AnAmbiguousChipIsNamedWithTheChoicesFlashromOffered) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << FlashromMissing();
    WriteBytes(Chip, WholeFlash(4, MakePassingFirmware(4)));
    // Same programmer as in Flash() but without --chip. The start, one known name and the end of
    // the message are checked apart, because the list between them comes from the installed
    // flashrom and can differ by its version.
    TChildResult Result =
        Run({"dump", "--machine", "4", "--programmer",
             "dummy:emulate=MX25L6436,image=" + Chip.string(), (Dir / "dump.bin").string()});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr.rfind("flashrom cannot tell which chip this is; it offered \"", 0), 0u)
        << Result.Stderr;
    EXPECT_NE(Result.Stderr.find("\"MX25L6436E/MX25L6445E/MX25L6465E/MX25L6473E/MX25L6473F\""),
              std::string::npos)
        << Result.Stderr;
    EXPECT_TRUE(Result.Stderr.ends_with("\"; add --chip NAME with the one printed on the chip\n"))
        << Result.Stderr;
    EXPECT_FALSE(std::filesystem::exists(Dir / "dump.bin"));
}

TEST_F(FlashCli, AChipHoldingAnotherMachinesFirmwareIsRefusedBeforeWriting) {
    if (InstalledFlashrom().empty())
        GTEST_SKIP() << FlashromMissing();
    // The 8 MiB flash of machine 0 is as large as that of machine 4, so the read is whole and its
    // size gives no cause for refusal. What gets the chip refused is its content.
    TBytes Other = WholeFlash(0, MakePassingFirmware(0));
    WriteBytes(Chip, Other);
    // Firmware of the right machine goes into the image, so the refusal cannot come from the check
    // of the image, which runs before the chip is read.
    TSyntheticFirmware Own = MakePassingFirmware(4);
    Own.WriteTo(Dir / "fw");
    WriteNesFile(Dir.Path(), "game.nes", {});
    ASSERT_EQ(Run({"make", "--machine", "4", "--firmware", (Dir / "fw").string(), "-o",
                   (Dir / "image.bin").string(), (Dir / "game.nes").string()})
                  .ExitCode,
              0);

    TChildResult Result = Run(Flash("flash", Dir / "image.bin"));
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr,
              "the chip does not hold firmware of SY-889 (300-in-1): it fails code patch at "
              "0x7D956; it looks like firmware of Mini/Micro Arcade Machine (240-in-1) [white] "
              "(machine 0); nothing was written to the chip\n");
    EXPECT_TRUE(ReadBytes(Chip) == Other) << "the chip is untouched";
    // Reading comes before judging, so a refused chip still leaves a backup behind.
    auto Kept = FilesIn(Backups());
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_TRUE(ReadBytes(Kept[0]) == Other);
}

// Refusals that come before flashrom is run at all.
TEST_F(FlashCli, ParallelChipsAndWrongImagesAreRefused) {
    // An image without any firmware in it; the message speaks of the chip alone, so the kind of
    // chip is judged first. No flashrom is needed in this test, hence no skip at its start.
    WriteBytes(Dir / "image.bin", TBytes(0x2000000, 0xFF));
    TChildResult Result = Run({"flash", "--machine", "bittboy", "--programmer", "ch341a_spi",
                               (Dir / "image.bin").string()});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr,
              "BittBoy (300-in-1) keeps its firmware in a parallel flash chip (S29GL256N), which "
              "flashrom cannot reach through an SPI programmer: read and write it with a "
              "parallel NOR flash programmer (such as a TL866II or T48 with an adapter for the "
              "chip's package), then use \"firmware import\" and \"make\" as usual\n");
    Result =
        Run({"dump", "--machine", "5", "--programmer", "ch341a_spi", (Dir / "dump.bin").string()});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(
        Result.Stderr.rfind("Retro TV Games (200-in-1) keeps its firmware in a parallel flash "
                            "chip (S29GL064N), ",
                            0),
        0u);
    EXPECT_FALSE(std::filesystem::exists(Dir / "dump.bin"));

    TBytes Image = WholeFlash(4, MakePassingFirmware(4));
    // The four bytes that open an iNES file, filled up with zeros to 16 by resize. The result is
    // 8,388,624 bytes long, so its length is wrong too; the message shows that the header is
    // looked for first.
    TBytes Headered = {'N', 'E', 'S', 0x1A};
    Headered.resize(16);
    Headered.insert(Headered.end(), Image.begin(), Image.end());
    // One case each for header, length and content, in the order in which they are judged. The
    // third image has the right length, so it gets as far as the content. IMAGE is replaced by the
    // path in the loop.
    const std::pair<TBytes, std::string> Images[] = {
        {Headered, "the image \"IMAGE\" has a 16-byte header: flash the image that make writes "
                   "without --header"},
        {TBytes(100, 0), "the image \"IMAGE\" is 100 bytes long, but the flash of SY-889 "
                         "(300-in-1) holds 8,388,608 bytes"},
        {WholeFlash(0, MakePassingFirmware(0)),
         "the image \"IMAGE\" does not hold firmware of SY-889 (300-in-1): it fails code patch "
         "at 0x7D956; nothing was written to the chip (--force writes it all the same)"},
    };
    std::string Name = (Dir / "image.bin").string();
    for (const auto& [Bytes, Message] : Images) {
        WriteBytes(Dir / "image.bin", Bytes);
        Result = Run(Flash("flash", Dir / "image.bin"));
        EXPECT_EQ(Result.ExitCode, 1);
        std::string Expected = Message;
        Expected.replace(Expected.find("IMAGE"), 5, Name);
        EXPECT_EQ(Result.Stderr, Expected + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(Backups())) << "no chip was read";
}

// make's warning holds: an image on firmware that fails its checks is
// refused before the chip is read, naming the check, and written with --force.
TEST_F(FlashCli, AnImageOnFailingFirmwareIsRefusedUnlessForced) {
    TBytes Image = NoiseImage();
    TBytes Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Chip, Stock);
    std::string Name = (Dir / "noise.bin").string();

    // Runs before the test for flashrom, since this refusal needs no flashrom: the image is judged
    // by its file alone. make has patched the checked sites, so "firmware content" is the one
    // check that fails.
    TChildResult Result = Run(Flash("flash", Dir / "noise.bin"));
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr, "the image \"" + Name +
                                 "\" does not hold firmware of SY-889 (300-in-1): it fails "
                                 "firmware content; nothing was written to the chip (--force "
                                 "writes it all the same)\n");
    EXPECT_TRUE(ReadBytes(Chip) == Stock) << "the chip is untouched";
    EXPECT_FALSE(std::filesystem::exists(Backups())) << "the chip was not even read";

    if (InstalledFlashrom().empty())
        GTEST_SKIP() << FlashromMissing();
    TArgs Forced = Flash("flash", Dir / "noise.bin");
    Forced.insert(Forced.begin() + 1, "--force");
    Result = Run(Forced);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stdout << Result.Stderr;
    EXPECT_TRUE(ReadBytes(Chip) == Image) << "--force writes it";
    EXPECT_EQ(Result.Stderr, "romloom-cli: warning: flashed the image \"" + Name +
                                 "\" although it does not hold firmware of SY-889 (300-in-1) "
                                 "(--force): it fails firmware content\n");
}

#ifndef _WIN32
// A stand-in flashrom: a shell script whose last two arguments are the
// operation and the file, as romloom-cli passes them.
class FakeFlashrom : public FlashCli {
protected:
    // Writes Body as the program that romloom-cli will run as flashrom; calling it again replaces
    // the former script. Body can use $op and $file for the operation and the file, and its exit
    // code is what romloom-cli sees.
    void Install(const std::string& Body) {
        WriteBytes(Program, {});
        // The loop goes through the arguments and moves each into file after the former value has
        // gone to op. With "-p fake -r x.bin", file ends as x.bin and op as -r.
        std::string Script = "#!/bin/sh\nfor a; do op=$file; file=$a; done\n" + Body + "\n";
        WriteBytes(Program, TBytes(Script.begin(), Script.end()));
        std::filesystem::permissions(Program, std::filesystem::perms::owner_all);
        SetEnv("ROMLOOM_FLASHROM", Program.string());
    }
    // Passes no --chip, so a script can play an ambiguous probe, and keeps the file last, where a
    // test can insert --chip before it. The programmer's name means nothing to the scripts, which
    // look at the last two arguments alone.
    TArgs Dump() const {
        return {"dump", "--machine", "4", "--programmer", "fake", (Dir / "dump.bin").string()};
    }
    // romloom-cli as Run starts it, but ended any way and its streams sent
    // where asked ("" for the ones collected).
    TChildResult RunRaw(const TArgs& Args, const char* StdoutTo = "",
                        const char* StderrTo = "") const {
        // The child inherits the environment, so both folders are set before it starts, which
        // keeps its data inside the test's folder. A child ended by a signal comes back with
        // ExitCode -1.
        SetEnv("XDG_DATA_HOME", (Dir / "xdg").string());
        SetEnv("HOME", (Dir / "home").string());
        return RunChild(ROMLOOM_CLI_PATH, Args, Dir.Path(), StdoutTo, StderrTo);
    }
    std::filesystem::path Program = Dir / "flashrom";
};

// Each read must be the chip's whole size, and the two must agree; flashrom
// ended by a signal or leaving no read says so. Nothing is written, and no
// scratch file is left.
TEST_F(FakeFlashrom, DumpRefusesReadsThatDisagreeOrFail) {
    const std::string Full = "head -c 8388608 /dev/zero | tr '\\000' A > \"$file\"";
    struct TCase {
        std::string Body;
        std::string Message; // FLASHROM stands for the program's path
    };
    // The first script tells its two runs apart by the marker file "$0.n", named after the script
    // itself. The first run creates it; the second finds it and has dd put a B at offset 5, with
    // notrunc so that the rest stays, which gives one differing byte at 0x5. The other scripts
    // fail in the first read: too short, one byte too long, exit 3, no file, a signal.
    const TCase Cases[] = {
        {Full + "\nif [ -e \"$0.n\" ]; then printf B | dd of=\"$file\" bs=1 seek=5 conv=notrunc "
                "2>/dev/null; else : > \"$0.n\"; fi",
         "the two reads of the chip differ at 1 of 8,388,608 bytes, the first at 0x5: the "
         "connection is unreliable; check the clip and read again"},
        {"head -c 1000 /dev/zero | tr '\\000' A > \"$file\"",
         "flashrom read 1,000 bytes, but the flash of SY-889 (300-in-1) holds 8,388,608 bytes; "
         "check --chip and the programmer's wiring, and read again"},
        {Full + "\nprintf A >> \"$file\"",
         "flashrom read 8,388,609 bytes, but the flash of SY-889 (300-in-1) holds 8,388,608 bytes; "
         "check --chip and the programmer's wiring, and read again"},
        {"exit 3", "flashrom failed to read the chip (exit code 3)"},
        {"exit 0", "flashrom ended without writing what it read of the chip (exit code 0)"},
        {"kill -9 $$", "flashrom (\"FLASHROM\") was ended by signal 9"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Body);
        std::filesystem::remove(Program.string() + ".n");
        Install(Case.Body);
        TChildResult Result = Run(Dump());
        EXPECT_EQ(Result.ExitCode, 1);
        std::string Expected = Case.Message;
        if (size_t At = Expected.find("FLASHROM"); At != std::string::npos)
            Expected.replace(At, 8, Program.string());
        EXPECT_EQ(Result.Stderr, Expected + "\n");
        EXPECT_FALSE(std::filesystem::exists(Dir / "dump.bin"));
        // Looks in the folder of the dump because scratch files of a read lie beside the target,
        // under names starting with .romloom-.
        for (const std::filesystem::path& File : FilesIn(Dir.Path()))
            EXPECT_FALSE(File.filename().string().starts_with(".romloom-")) << File;
    }
    // A path set in the variable that leads nowhere is reported, with no fallback to an installed
    // flashrom.
    SetEnv("ROMLOOM_FLASHROM", (Dir / "none").string());
    TChildResult Result = Run(Dump());
    EXPECT_EQ(Result.Stderr,
              "flashrom was not found at \"" + (Dir / "none").string() + "\" (ROMLOOM_FLASHROM)\n");
}

TEST_F(FakeFlashrom, DumpNamesTheChipsOfAnAmbiguousProbe) {
    // Prints the two lines flashrom writes for several matches and fails. romloom-cli has to take
    // the quoted names from this text, as the exit code alone is the same as for other failures.
    Install("echo 'Multiple flash chip definitions match the detected chip(s): \"A1\", \"B2\"'\n"
            "echo 'Please specify which chip definition to use with the -c <chipname> option.'\n"
            "exit 1");
    TChildResult Result = Run(Dump());
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr,
              "flashrom cannot tell which chip this is; it offered \"A1\", \"B2\"; add "
              "--chip NAME with the one printed on the chip\n");
    // With --chip given, flashrom's own failure is reported as it is.
    TArgs WithChip = Dump();
    // end() - 1 points at the dump file, so the option lands before it and the file remains the
    // last argument. The script still prints the same two lines.
    WithChip.insert(WithChip.end() - 1, {"--chip", "A1"});
    EXPECT_EQ(Run(WithChip).Stderr, "flashrom failed to read the chip (exit code 1)\n");
    for (const std::filesystem::path& File : FilesIn(Dir.Path()))
        EXPECT_FALSE(File.filename().string().starts_with(".romloom-")) << "left behind: " << File;
}

// On a terminal, dump and flash show which of flashrom's runs it is and the
// stage flashrom began; to a pipe flashrom's words come as they are.
TEST_F(FakeFlashrom, ATerminalSeesTheRunAndStageOfFlashrom) {
    if (!std::filesystem::exists("/usr/bin/script"))
        GTEST_SKIP() << "no script(1) to give romloom-cli a terminal";
    // printf leaves the line open, so that romloom-cli can put its label between "Reading flash...
    // " and "done."; the test checks that very place.
    Install("printf 'Reading flash... '\nhead -c 8388608 /dev/zero | tr '\\000' A > \"$file\"\n"
            "echo done.");
    std::string Command = std::string("'") + ROMLOOM_CLI_PATH +
                          "' dump --machine 4 --programmer fake '" + (Dir / "dump.bin").string() +
                          "'";
    SetEnv("XDG_DATA_HOME", (Dir / "xdg").string());
    // script runs the command on a pseudo-terminal: -q drops its own messages, -e passes on the
    // exit code of the command, and /dev/null takes the recording.
    TChildResult Result = RunChild("/usr/bin/script", {"-qec", Command, "/dev/null"}, Dir.Path());
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stdout;
    std::erase(Result.Stdout, '\r'); // the terminal ends its lines with both
    EXPECT_NE(Result.Stdout.find("Reading flash... [1 of 2: reading] done.\nReading it again "
                                 "to compare...\nReading flash... [2 of 2: reading] done.\n"),
              std::string::npos)
        << Result.Stdout;
    Result = Run(Dump());
    EXPECT_NE(Result.Stdout.find("Reading flash... done.\nReading it again to compare...\n"),
              std::string::npos)
        << Result.Stdout;
    EXPECT_EQ(Result.Stdout.find("[1 of 2"), std::string::npos) << Result.Stdout;
}

TEST_F(FakeFlashrom, DumpWarnsWhenTheChipIsNotTheMachinesFirmware) {
    // Octal 377 is 0xFF, so both reads agree on a blank chip. Agreement is enough for the dump to
    // be written and the exit code to be 0; failed firmware checks give a warning and no more.
    Install("head -c 8388608 /dev/zero | tr '\\000' '\\377' > \"$file\"");
    TChildResult Result = Run(Dump());
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(ReadBytes(Dir / "dump.bin"), TBytes(0x800000, 0xFF));
    EXPECT_EQ(Result.Stderr,
              "romloom-cli: warning: the dump is not firmware of SY-889 (300-in-1): it fails dump "
              "content, reset vector at 0x7FFFC, code patch at 0x7D908, code patch at 0x7D956; "
              "every byte of the dump is 0xFF: the chip was not read (check the clip and the "
              "programmer's wiring) or it is empty\n");
}

// A byte-swapped read is told as import words it: the option that takes it.
TEST_F(FakeFlashrom, DumpSaysHowToImportAByteSwappedRead) {
    TBytes Good = WholeFlash(4, MakePassingFirmware(4)), Swapped = Good;
    for (size_t I = 0; I + 1 < Swapped.size(); I += 2)
        std::swap(Swapped[I], Swapped[I + 1]);
    WriteBytes(Dir / "swapped.bin", Swapped);
    // Both reads copy the same file, so they agree. The dump below equals the swapped bytes: dump
    // stores what it read and leaves the exchange to import.
    Install("cat \"" + (Dir / "swapped.bin").string() + "\" > \"$file\"");
    TChildResult Result = Run(Dump());
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(ReadBytes(Dir / "dump.bin"), Swapped);
    EXPECT_NE(Result.Stderr.find("the dump is byte-swapped: with the two bytes of every 16-bit "
                                 "word exchanged it passes every check; import it with "
                                 "--byte-swap\n"),
              std::string::npos)
        << Result.Stderr;
}

TEST_F(FakeFlashrom, FlashSaysWhereTheBackupIsWhenWritingFails) {
    // Image and chip content are the same valid firmware, so the checks pass and the failure comes
    // from the script at the step it picks.
    WriteBytes(Dir / "stock.bin", WholeFlash(4, MakePassingFirmware(4)));
    WriteBytes(Dir / "image.bin", WholeFlash(4, MakePassingFirmware(4)));
    // For other operations the test in front of && is false and gives status 1, so the scripts end
    // in an explicit exit 0.
    std::string Read = "[ \"$op\" = -r ] && cp '" + (Dir / "stock.bin").string() + "' \"$file\"";
    struct TCase {
        std::string Body;
        std::string Message; // BACKUP stands for the backup's path, FLASHROM for the program's
    };
    // Failure in writing, in verifying, and by a signal during the writing; in all three the
    // backup already exists and its path has to be told.
    const TCase Cases[] = {
        {Read + "\n[ \"$op\" = -w ] && exit 4\nexit 0",
         "flashrom failed to write the chip (exit code 4); its earlier content is kept in "
         "\"BACKUP\""},
        {Read + "\n[ \"$op\" = -v ] && exit 5\nexit 0",
         "the chip does not read back as the image (flashrom exit code 5); its earlier content "
         "is kept in \"BACKUP\""},
        {Read + "\n[ \"$op\" = -w ] && kill -9 $$\nexit 0",
         "flashrom (\"FLASHROM\") was ended by signal 9; its earlier content is kept in "
         "\"BACKUP\""},
    };
    for (const TCase& Case : Cases) {
        Install(Case.Body);
        TChildResult Result =
            Run({"flash", "--machine", "4", "--programmer", "fake", (Dir / "image.bin").string()});
        EXPECT_EQ(Result.ExitCode, 1);
        auto Kept = FilesIn(Backups());
        ASSERT_EQ(Kept.size(), 1u) << "the backup, and no scratch file";
        EXPECT_TRUE(ReadBytes(Kept[0]) == ReadBytes(Dir / "stock.bin"));
        std::string Expected = Case.Message;
        Expected.replace(Expected.find("BACKUP"), 6, Kept[0].string());
        if (size_t At = Expected.find("FLASHROM"); At != std::string::npos)
            Expected.replace(At, 8, Program.string());
        EXPECT_EQ(Result.Stderr, Expected + "\n");
        std::filesystem::remove_all(Backups());
    }
}

// A backup is made only of two reads that agree and hold the chip's size;
// anything else stops the flash before the chip is erased, and nothing is
// kept under a backup's name.
TEST_F(FakeFlashrom, FlashWritesNothingUnlessTwoWholeReadsAgree) {
    TBytes Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Dir / "stock.bin", Stock);
    TBytes Changed = Stock;
    // XOR with a nonzero value surely changes each of the four bytes, which gives the count 4 and
    // 0x100 as the first place in the expected message.
    for (uint32_t At : {0x100u, 0x101u, 0x4000u, 0x7FFFFu})
        Changed[At] ^= 0x10;
    WriteBytes(Dir / "changed.bin", Changed);
    // 16,777,216 bytes with equal halves. import takes such a dump, but a read twice as long as
    // the chip is refused here.
    TBytes Doubled = Stock;
    Doubled.insert(Doubled.end(), Stock.begin(), Stock.end());
    WriteBytes(Dir / "doubled.bin", Doubled);
    WriteBytes(Dir / "image.bin", Stock);
    // The scripts create this file for any operation other than -r, so its absence shows that
    // neither writing nor verifying was started.
    std::string Written = (Dir / "written").string();
    auto Body = [&](const std::string& Read) {
        return "if [ \"$op\" = -r ]; then " + Read + "; else : > '" + Written + "'; fi";
    };
    auto Copy = [&](const char* Name) {
        return "cp '" + (Dir / Name).string() + "' \"$file\"";
    };
    const std::string Nothing = "; nothing was written to the chip";
    // In the first case the marker makes the second read copy changed.bin after a first read of
    // stock.bin. "true" succeeds without making a file, which has to count as a failed read in
    // spite of exit code 0.
    const std::pair<std::string, std::string> Cases[] = {
        {Body("if [ -e \"$0.n\" ]; then " + Copy("changed.bin") + "; else " + Copy("stock.bin") +
              "; : > \"$0.n\"; fi"),
         "the two reads of the chip differ at 4 of 8,388,608 bytes, the first at 0x100: the "
         "connection is unreliable; check the clip and read again" +
             Nothing},
        {Body(Copy("doubled.bin")), "flashrom read 16,777,216 bytes, but the flash of SY-889 "
                                    "(300-in-1) holds 8,388,608 bytes" +
                                        Nothing +
                                        "; check --chip and the programmer's wiring, and read "
                                        "again"},
        {Body("head -c 1000 '" + (Dir / "stock.bin").string() + "' > \"$file\""),
         "flashrom read 1,000 bytes, but the flash of SY-889 (300-in-1) holds 8,388,608 bytes" +
             Nothing + "; check --chip and the programmer's wiring, and read again"},
        {Body("true"),
         "flashrom ended without writing what it read of the chip (exit code 0)" + Nothing},
        {Body("kill -TERM $$"),
         "flashrom (\"" + Program.string() + "\") was ended by signal 15" + Nothing},
    };
    for (const auto& [Script, Message] : Cases) {
        SCOPED_TRACE(Message);
        std::filesystem::remove(Program.string() + ".n");
        Install(Script);
        TChildResult Result =
            Run({"flash", "--machine", "4", "--programmer", "fake", (Dir / "image.bin").string()});
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_EQ(Result.Stderr, Message + "\n");
        EXPECT_FALSE(std::filesystem::exists(Written)) << "the chip was written";
        EXPECT_EQ(FilesIn(Backups()), std::vector<std::filesystem::path>()) << "nothing kept";
    }
}

// flashrom writes and verifies the bytes that were checked, even when the
// image file is replaced after the check.
TEST_F(FakeFlashrom, FlashWritesTheBytesItCheckedWhateverBecomesOfTheFile) {
    TBytes Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Dir / "stock.bin", Stock);
    WriteBytes(Chip, Stock);
    TBytes Image = Stock;
    Image[0x1234] ^= 0xFF; // outside every checked range: still firmware of the machine
    WriteBytes(Dir / "image.bin", Image);
    // The replacement is as long as the image, so its size gives nothing away. Had flash opened
    // the file again for writing, the chip would end up with these bytes and the comparison with
    // Image would fail. The script makes the exchange during the reads, after the image was
    // checked.
    TBytes Other(Stock.size(), 0x5A);
    WriteBytes(Dir / "other.bin", Other);
    // While the chip is read, the image file is replaced by other bytes.
    Install("[ \"$op\" = -r ] && cp '" + Chip.string() + "' \"$file\" && cp '" +
            (Dir / "other.bin").string() + "' '" + (Dir / "image.bin").string() + "'\n" +
            "[ \"$op\" = -w ] && cp \"$file\" '" + Chip.string() + "'\n" +
            "[ \"$op\" = -v ] && { cmp -s \"$file\" '" + Chip.string() + "'; exit; }\nexit 0");
    TChildResult Result =
        Run({"flash", "--machine", "4", "--programmer", "fake", (Dir / "image.bin").string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_TRUE(ReadBytes(Chip) == Image) << "the chip holds the bytes that were checked";
    EXPECT_EQ(FilesIn(Backups()).size(), 1u) << "the backup, and no scratch file";
}

// With one of its streams failing, flash and dump still say on the other what
// they did: the chip written, the dump written, where the backup is.
TEST_F(FakeFlashrom, FlashAndDumpSayWhatWasDoneOnTheStreamThatWorks) {
    TBytes Stock = WholeFlash(4, MakePassingFirmware(4));
    WriteBytes(Chip, Stock);
    WriteBytes(Dir / "image.bin", Stock);
    const std::string Read = "[ \"$op\" = -r ] && cp '" + Chip.string() + "' \"$file\"\n";
    const TArgs Flash = {"flash", "--machine", "4", "--programmer", "fake",
                         (Dir / "image.bin").string()};

    Install(Read + "[ \"$op\" = -w ] && cp \"$file\" '" + Chip.string() + "'\nexit 0");
    // Each write to /dev/full fails for lack of space, so stdout is lost. The chip has been
    // written and verified all the same, and stderr has to carry the result with the path of the
    // backup; the exit code is 1 because the report did not get out.
    TChildResult Result = RunRaw(Flash, "/dev/full", "");
    EXPECT_EQ(Result.ExitCode, 1);
    auto Kept = FilesIn(Backups());
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_EQ(Result.Stderr, "romloom-cli: cannot write to standard output: No space left on "
                             "device; the chip holds \"" +
                                 (Dir / "image.bin").string() +
                                 "\", written and verified; its earlier content is kept in \"" +
                                 Kept[0].string() + "\"\n");
    std::filesystem::remove_all(Backups());

    Install(Read + "[ \"$op\" = -w ] && exit 4\nexit 0");
    // Now stderr is lost while the write fails. stdout already carries other output, so its end
    // alone is compared.
    Result = RunRaw(Flash, "", "/dev/full");
    EXPECT_EQ(Result.ExitCode, 1);
    Kept = FilesIn(Backups());
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_TRUE(Result.Stdout.ends_with(
        "romloom-cli: cannot write to standard error: No space left on device; the chip may be "
        "partly written; its earlier content is kept in \"" +
        Kept[0].string() + "\"\n"))
        << Result.Stdout;
    std::filesystem::remove_all(Backups());

    // Refused after the backup, with stderr failing: stdout says where the
    // chip's content is kept.
    WriteBytes(Chip, TBytes(Stock.size(), 0x5A));
    Install(Read + "exit 0");
    // The chip's bytes are neither firmware of the machine nor the open menu, so flash stops after
    // the backup. The text differs from the one above: nothing was written, so it says "its
    // content" and not "its earlier content".
    Result = RunRaw(Flash, "", "/dev/full");
    EXPECT_EQ(Result.ExitCode, 1);
    Kept = FilesIn(Backups());
    ASSERT_EQ(Kept.size(), 1u);
    EXPECT_TRUE(Result.Stdout.ends_with(
        "romloom-cli: cannot write to standard error: No space left on device; nothing was "
        "written to the chip; its content is kept in \"" +
        Kept[0].string() + "\"\n"))
        << Result.Stdout;
    EXPECT_EQ(ReadBytes(Chip), TBytes(Stock.size(), 0x5A));

    // The dump: written, whichever stream fails (a blank chip gives a warning on stderr).
    Install("head -c 8388608 /dev/zero | tr '\\000' '\\377' > \"$file\"");
    Result = RunRaw(Dump(), "/dev/full", "");
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Stderr, "romloom-cli: warning: the dump is not firmware of SY-889 (300-in-1): "
                             "it fails dump content, reset vector at 0x7FFFC, code patch at "
                             "0x7D908, code patch at 0x7D956; every byte of the dump is 0xFF: the "
                             "chip was not read (check the clip and the programmer's wiring) or it "
                             "is empty\nromloom-cli: cannot write to standard output: No space left on "
                             "device; the dump \"" +
                                 (Dir / "dump.bin").string() + "\" was written\n");
    // Without the removal, the file of the first run could pass for one written by the second.
    std::filesystem::remove(Dir / "dump.bin");
    Result = RunRaw(Dump(), "", "/dev/full");
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Result.Stdout.ends_with("romloom-cli: cannot write to standard error: No space "
                                        "left on device; the dump \"" +
                                        (Dir / "dump.bin").string() + "\" was written\n"))
        << Result.Stdout;
    EXPECT_EQ(ReadBytes(Dir / "dump.bin"), TBytes(0x800000, 0xFF));
}

// A dump or flash ended by a signal while flashrom runs leaves no scratch
// file; the ones a killed run left are swept by the next, once they are stale.
TEST_F(FakeFlashrom, ScratchFilesGoOnSignalsAndStaleOnesAreSwept) {
    WriteBytes(Dir / "stock.bin", WholeFlash(4, MakePassingFirmware(4)));
    WriteBytes(Dir / "image.bin", ReadBytes(Dir / "stock.bin"));
    const std::string Read = "cp '" + (Dir / "stock.bin").string() + "' \"$file\"";
    auto Scratch = [](const std::filesystem::path& Folder) {
        std::vector<std::string> Names;
        for (const std::filesystem::path& File : FilesIn(Folder))
            if (File.filename().string().starts_with(".romloom-"))
                Names.push_back(File.filename().string());
        return Names;
    };
    const TArgs Flash = {"flash", "--machine", "4", "--programmer", "fake",
                         (Dir / "image.bin").string()};
    for (int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(Signal);
        // The second read ends romloom-cli while the first one's file is there.
        Install("if [ -e \"$0.n\" ]; then " + Read + "; kill -" + std::to_string(Signal) +
                " $PPID; sleep 1; else " + Read + "; : > \"$0.n\"; fi");
        // Without the marker, a run starts at its first read. On the second read the script
        // signals $PPID, which is romloom-cli, and sleeps so that it is still running when the
        // signal arrives.
        std::filesystem::remove(Program.string() + ".n");
        EXPECT_EQ(RunRaw(Dump()).ExitCode, -1) << "ended by the signal";
        EXPECT_EQ(Scratch(Dir.Path()), std::vector<std::string>());
        EXPECT_FALSE(std::filesystem::exists(Dir / "dump.bin"));
        std::filesystem::remove(Program.string() + ".n");
        EXPECT_EQ(RunRaw(Flash).ExitCode, -1);
        EXPECT_EQ(Scratch(Backups()), std::vector<std::string>());
    }

    // Left by killed runs: stale ones go, a fresh one (a run under way) stays.
    std::filesystem::create_directories(Backups());
    // Leaves a scratch file as a killed run would. A stale one gets a time one hour back; a fresh
    // one keeps the current time and must look like that of a run still under way.
    auto Leave = [](const std::filesystem::path& File, bool Stale) {
        WriteBytes(File, TBytes(100, 1));
        if (Stale)
            std::filesystem::last_write_time(
                File, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    Leave(Dir / ".romloom-read-0badf00d.bin", true);
    Leave(Dir / ".romloom-probe-0badf00d.bin", true);
    Leave(Dir / ".romloom-read-12345678.bin", false);
    // Old, but it ends in .txt: age alone is not enough, the name must have the form of the
    // program's own scratch files.
    Leave(Dir / ".romloom-read-mine.txt", true);
    Leave(Backups() / ".romloom-backup-0badf00d.bin", true);
    Leave(Backups() / ".romloom-image-0badf00d.bin", true);
    Leave(Backups() / ".romloom-backup-12345678.bin", false);
    Install(Read + "\nexit 0");
    EXPECT_EQ(Run(Dump()).ExitCode, 0);
    // The fresh file and the .txt file remain. '1' sorts before 'm', which gives the order of the
    // list.
    EXPECT_EQ(Scratch(Dir.Path()),
              (std::vector<std::string>{".romloom-read-12345678.bin", ".romloom-read-mine.txt"}));
    EXPECT_EQ(Run(Flash).ExitCode, 0);
    EXPECT_EQ(Scratch(Backups()), std::vector<std::string>{".romloom-backup-12345678.bin"});
}

// A user with no dump flashes an image on our open menu, and later flashes
// another one over it: the chip that holds our menu is a valid backup.
TEST_F(FakeFlashrom, OpenMenuImagesAreWrittenAndWrittenAgain) {
    // Collects the machines whose image can be both built on the open menu and written through
    // SPI. The pointer from FindFlashChip is used without a test, so each machine with an open
    // menu needs a chip in the table.
    std::vector<uint32_t> Spi;
    for (const TMachineInfo& Machine : Machines())
        if (HasOpenMenu(Machine.Number) && FindFlashChip(Machine.Number)->Bus == TFlashBus::Spi)
            Spi.push_back(Machine.Number);
    if (Spi.empty())
        GTEST_SKIP() << "no machine with an SPI chip carries an open menu in this build";
    // Under the sanitizers the smallest chip runs the code every machine
    // shares; the debug build's run takes each machine (up to 64 MiB).
    if (SanitizedBuild())
        Spi = {*std::min_element(Spi.begin(), Spi.end(), [](uint32_t a, uint32_t b) {
            // Compares flash sizes; with equal sizes min_element keeps the first machine. The
            // number is copied into the new list before the old one is replaced.
            return FindMachine(a)->RomSize < FindMachine(b)->RomSize;
        })};
    for (uint32_t Machine : Spi) {
        // The names are the same for each machine, so the files of the former machine are
        // overwritten and each image has to be built anew within the loop.
        auto Image = [&](const char* Name, uint8_t Seed) {
            TRomloom Rom = MakeBuilder(Machine, Dir / "none");
            Rom.AddGame(WriteNesFile(Dir.Path(), Name, {.Seed = Seed}), Name);
            std::filesystem::path File = Dir / (std::string(Name) + ".bin");
            WriteBytes(File, Build(Rom));
            return File;
        };
        std::filesystem::path First = Image("first", 1), Second = Image("second", 2);
        // As long as the chip, so the reads are accepted, but with content that is neither
        // firmware nor menu. The first flash must leave it alone.
        WriteBytes(Chip, TBytes(FindMachine(Machine)->RomSize, 0x5A));
        std::string Body = "[ \"$op\" = -r ] && cp '" + Chip.string() + "' \"$file\"\n" +
                           "[ \"$op\" = -w ] && cp \"$file\" '" + Chip.string() + "'\n" +
                           "[ \"$op\" = -v ] && cmp -s \"$file\" '" + Chip.string() + "'\n" +
                           "exit 0";
        Install(Body);
        auto Flash = [&](const std::filesystem::path& File) {
            return Run({"flash", "--machine", std::to_string(Machine), "--programmer", "fake",
                        File.string()});
        };
        // A chip that holds neither firmware nor our menu is refused.
        TChildResult Refused = Flash(First);
        EXPECT_EQ(Refused.ExitCode, 1) << Machine;
        EXPECT_EQ(ReadBytes(Chip), TBytes(FindMachine(Machine)->RomSize, 0x5A));

        WriteBytes(Chip, ReadBytes(First));
        TChildResult Again = Flash(Second);
        EXPECT_EQ(Again.ExitCode, 0) << Machine << ": " << Again.Stderr;
        EXPECT_NE(Again.Stdout.find("the chip holds Romloom's open menu, written earlier\n"),
                  std::string::npos)
            << Again.Stdout;
        EXPECT_EQ(ReadBytes(Chip), ReadBytes(Second)) << Machine;
        std::filesystem::remove_all(Backups());
    }
}
#endif

} // namespace
