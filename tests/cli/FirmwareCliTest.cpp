// romloom-cli's firmware verify and import, run as a subprocess with its
// own user folders, on synthetic firmware built to pass the checks.
#include "base/Error.h"
#include "support/CliFixture.h"
#include "support/PassingFirmware.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

using TBytes = std::vector<uint8_t>;

// Takes its argument by value, so the caller's bytes stay as they were. Bytes are exchanged in
// pairs: {1, 2, 3, 4, 5} becomes {2, 1, 4, 3, 5}, where the odd last byte keeps its place. The
// bound i + 1 < size() also keeps an empty vector out of the loop, where size() - 1 would wrap
// round. Swapping twice gives the input back.
TBytes Swapped(TBytes Bytes) {
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
        std::swap(Bytes[i], Bytes[i + 1]);
    return Bytes;
}

// GoogleTest builds a new fixture for each test, so a test may overwrite Dump or delete chunks
// from "fw" without harm to the others. Both hold the same firmware, once as a whole flash image
// and once as separate chunk files.
class FirmwareCli : public TCliTest {
protected:
    FirmwareCli() {
        Firmware.WriteTo(Dir / "fw");
        WriteBytes(Dump, WholeFlash(6, Firmware));
    }

    // Machine 6, the Coolboy RS-18: three checks.
    TSyntheticFirmware Firmware = MakePassingFirmware(6);
    std::filesystem::path Dump = Dir / "coolboy.bin";
};

// Compares the whole of stdout, so the order of the checks, their padding and their details are
// all fixed here. The bits-per-byte figure comes from the generated firmware and moves with its
// bytes.
TEST_F(FirmwareCli, VerifyPrintsEveryCheckOfAGoodDump) {
    TChildResult Result = Run({"firmware", "verify", "--machine", "6", Dump.string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Result.Stdout,
              "Firmware of Coolboy RS-18 (280-in-1) in \"" + Dump.string() +
                  "\":\n"
                  "  ok    dump content: 7.98 bits per byte\n"
                  "  ok    reset vector at 0x7FFFC: $E000 (flash 0x7E000): SEI\n"
                  "  ok    code patch at 0x7D8F8: JSR $C000\n"
                  "  ok    code patch at 0x7D92B: JSR $C000\n"
                  "every check passed: this is firmware of Coolboy RS-18 (280-in-1)\n");
    EXPECT_EQ(Result.Stderr, "");
}

TEST_F(FirmwareCli, VerifyTellsAByteSwappedDumpAndChecksItSwappedBack) {
    // Exchanging bytes does not change how often each value occurs, so the content check still
    // passes; the reset vector and both code patches no longer stand where they should, which
    // makes 3 of 4.
    WriteBytes(Dump, Swapped(ReadBytes(Dump)));
    TChildResult Result = Run({"firmware", "verify", "--machine", "coolboy", Dump.string()});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_NE(Result.Stdout.find("  FAIL  code patch at 0x7D8F8: "), std::string::npos)
        << Result.Stdout;
    EXPECT_NE(
        Result.Stdout.find("3 of 4 checks failed: this is not firmware of Coolboy RS-18 "
                           "(280-in-1)\n  the dump is byte-swapped: with the two bytes of "
                           "every 16-bit word exchanged it passes every check; import it with "
                           "--byte-swap\n"),
        std::string::npos)
        << Result.Stdout;

    Result = Run({"firmware", "verify", "--machine", "6", "--byte-swap", Dump.string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stdout;
    EXPECT_NE(Result.Stdout.find("\n  note: the two bytes of every 16-bit word were exchanged "
                                 "(--byte-swap)\n  ok    dump content"),
              std::string::npos)
        << Result.Stdout;
}

TEST_F(FirmwareCli, VerifyChecksAFirmwareFolderAndReportsJson) {
    TChildResult Result =
        Run({"firmware", "verify", "--machine", "6", "--firmware", (Dir / "fw").string()});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Stdout << Result.Stderr;
    // rfind with position 0 can match only at the start, so a result of 0 means that stdout begins
    // with this text.
    EXPECT_EQ(Result.Stdout.rfind("Firmware of Coolboy RS-18 (280-in-1) in the chunks found in \"" +
                                      (Dir / "fw").string() + "\":\n  ok    chunk M07_00000000: " +
                                      (Dir / "fw" / "M07_00000000.bin").string() + "\n",
                                  0),
              0u)
        << Result.Stdout;

    // With this chunk gone, the folder fails as firmware although a build could still go on with
    // the built-in copy, as the detail below says.
    std::filesystem::remove(Dir / "fw" / "M07_003FA000.bin");
    Result = Run(
        {"firmware", "verify", "--machine", "6", "--firmware", (Dir / "fw").string(), "--json"});
    EXPECT_EQ(Result.ExitCode, 1);
    // parse throws on text that is not JSON, which fails the test, so stdout must hold nothing but
    // the report even when the exit code is 1.
    auto Json = nlohmann::json::parse(Result.Stdout);
    EXPECT_EQ(Json["machine"], 6);
    EXPECT_EQ(Json["passed"], false);
    EXPECT_EQ(Json["checks"][1]["name"], "chunk M07_003FA000");
    EXPECT_EQ(Json["checks"][1]["passed"], false);
    EXPECT_EQ(Json["checks"][1]["detail"], "not found; a build uses the one built into Romloom");
    EXPECT_TRUE(Json["findings"].empty());
}

TEST_F(FirmwareCli, InfoNamesTheFlashChip) {
    const std::pair<const char*, const char*> Cases[] = {
        {"4", "Flash chip:        W25Q64, serial (SPI), 8 MiB\n"},
        {"0", "Flash chip:        serial (SPI), 8 MiB\n"},
        {"7", "Flash chip:        S29GL01GP, parallel, 128 MiB\n"},
    };
    for (const auto& [Machine, Line] : Cases) {
        TChildResult Result = Run({"info", Machine});
        EXPECT_NE(Result.Stdout.find(Line), std::string::npos) << Result.Stdout;
    }
}

TEST_F(FirmwareCli, VerifyTakesADumpOrAFolderButNotBoth) {
    // Giving neither source and giving both end in the same message. Exit code 2 marks a wrong
    // command line, where a dump that fails its checks gives 1.
    for (const TArgs& Args : {TArgs{"firmware", "verify", "--machine", "6"},
                              TArgs{"firmware", "verify", "--machine", "6", Dump.string(),
                                    "--firmware", (Dir / "fw").string()}}) {
        TChildResult Result = Run(Args);
        EXPECT_EQ(Result.ExitCode, 2);
        EXPECT_EQ(Result.Stderr,
                  "romloom-cli: firmware verify takes either a dump or --firmware DIR\n");
    }
    TChildResult Result = Run({"firmware", "verify", "--machine", "6", "--byte-swap", "--firmware",
                               (Dir / "fw").string()});
    EXPECT_EQ(Result.ExitCode, 2);
    EXPECT_EQ(Result.Stderr, "romloom-cli: --byte-swap applies to a dump, not to --firmware\n");
}

} // namespace

namespace {

// A linear congruential generator with a fixed start, so each call yields the same bytes and the
// expected messages can name exact failures.
TBytes Noise(size_t Size) {
    TBytes Bytes(Size);
    uint32_t x = 12345;
    for (uint8_t& Byte : Bytes) {
        // Unsigned arithmetic wraps modulo 2^32, so the overflow is well defined. The first step
        // turns 12345 into 3554416254.
        x = x * 1103515245u + 12345u;
        // Takes bits 23 to 30, because the low bits of such a generator repeat after short
        // periods; the cast drops bit 31. From 3554416254 the shift gives 423, and the cast 167.
        Byte = uint8_t(x >> 23);
    }
    return Bytes;
}

// Import runs the checks first: each kind of bad dump is refused, naming the
// failed checks and saying what the dump is; nothing is imported.
TEST_F(FirmwareCli, ImportRefusesWhatIsNotTheMachinesFirmwareAndSaysWhatItIs) {
    TBytes Good = WholeFlash(6, Firmware);
    struct TCase {
        const char* What;
        TBytes Dump;
        std::string
            Message; // after "the dump "PATH" is not firmware of Coolboy RS-18 (280-in-1): "
    };
    // The blank and the random dump are 0x400000 bytes, the size of this machine's flash, so it is
    // their content that gets them refused. The random bytes happen to pass the reset vector
    // check, so other noise could change that list; the swapped dump keeps its content score.
    const TCase Cases[] = {
        {"blank", TBytes(0x400000, 0xFF),
         "it fails dump content, reset vector at 0x7FFFC, code patch at 0x7D8F8, code patch at "
         "0x7D92B; every byte of the dump is 0xFF: the chip was not read (check the clip and the "
         "programmer's wiring) or it is empty"},
        {"random", Noise(0x400000),
         "it fails dump content, code patch at 0x7D8F8, code patch at 0x7D92B; the dump looks "
         "like random data, not firmware: the chip was not read properly (check the clip and "
         "the programmer's wiring)"},
        {"byte-swapped", Swapped(Good),
         "it fails reset vector at 0x7FFFC, code patch at 0x7D8F8, code patch at 0x7D92B; the "
         "dump is byte-swapped: with the two bytes of every 16-bit word exchanged it passes "
         "every check; import it with --byte-swap"},
        {"another machine", WholeFlash(3, MakePassingFirmware(3)),
         "it fails code patch at 0x7D8F8; it looks like firmware of SY-888B (288-in-1) "
         "(machine 3)"},
    };
    // The cases share Dump and the target folder, and the folder is never emptied: a case that
    // imported after all would make the later ones fail as well.
    for (const TCase& Case : Cases) {
        WriteBytes(Dump, Case.Dump);
        TChildResult Result = Run({"firmware", "import", "--machine", "6", Dump.string(), "--into",
                                   (Dir / "imported").string()});
        EXPECT_EQ(Result.ExitCode, 1) << Case.What;
        EXPECT_EQ(Result.Stderr, "the dump \"" + Dump.string() +
                                     "\" is not firmware of Coolboy RS-18 (280-in-1): " +
                                     Case.Message + "; --force imports it anyway\n")
            << Case.What;
        EXPECT_FALSE(std::filesystem::exists(Dir / "imported" / "M07_00000000.bin")) << Case.What;
    }
}

TEST_F(FirmwareCli, ImportTakesAByteSwappedOrDoubledDumpOnRequestAndForcesWithAWarning) {
    TBytes Good = WholeFlash(6, Firmware);
    auto Imported = [&] { return ReadBytes(Dir / "imported" / "M07_00000000.bin"); };
    TArgs Import = {"firmware",
                    "import",
                    "--machine",
                    "6",
                    Dump.string(),
                    "--into",
                    (Dir / "imported").string()};

    WriteBytes(Dump, Swapped(Good));
    TArgs Swap = Import;
    Swap.push_back("--byte-swap");
    TChildResult Result = Run(Swap);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Imported(), Firmware.Chunks().at("M07_00000000"));
    EXPECT_EQ(Result.Stdout.rfind(
                  "note: the two bytes of every 16-bit word were exchanged (--byte-swap)\n", 0),
              0u)
        << Result.Stdout;

    // Two copies of the 4,194,304-byte flash give the 8,388,608 bytes that the note names. No
    // option is passed for this: equal halves are enough.
    TBytes Doubled = Good;
    Doubled.insert(Doubled.end(), Good.begin(), Good.end());
    WriteBytes(Dump, Doubled);
    Result = Run(Import);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    EXPECT_EQ(Imported(), Firmware.Chunks().at("M07_00000000"));
    EXPECT_EQ(Result.Stdout.rfind("note: the dump is 8,388,608 bytes, twice the size of the flash, "
                                  "and its halves are equal: the first half is used\n",
                                  0),
              0u)
        << Result.Stdout;

    TBytes Other = WholeFlash(3, MakePassingFirmware(3));
    WriteBytes(Dump, Other);
    TArgs Force = Import;
    Force.push_back("--force");
    Result = Run(Force);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    // The chunk is the first 0x100000 bytes of the dump, stored as they came, from the other
    // machine's firmware.
    EXPECT_EQ(Imported(), TBytes(Other.begin(), Other.begin() + 0x100000));
    // The set it replaces held other bytes: that is kept and said first.
    const std::string Kept = "romloom-cli: warning: the firmware of Coolboy RS-18 (280-in-1) "
                             "already in \"" +
                             (Dir / "imported").string() +
                             "\" held other bytes; that earlier set is kept in \"" +
                             (Dir / "imported" / "M07-replaced-").string();
    // The folder's suffix is made at run time, so the first line is compared only up to there. The
    // assertion must hold before the next check cuts stderr at the first newline.
    ASSERT_EQ(Result.Stderr.rfind(Kept, 0), 0u) << Result.Stderr;
    EXPECT_EQ(Result.Stderr.substr(Result.Stderr.find('\n') + 1),
              "romloom-cli: warning: imported the dump \"" + Dump.string() +
                  "\" although it is not firmware of Coolboy RS-18 (280-in-1) "
                  "(--force): it fails code patch at 0x7D8F8; it looks like firmware "
                  "of SY-888B (288-in-1) (machine 3)\n");

    // Whole, but not the machine's firmware: status does not call it ready.
    Result = Run({"firmware", "status", "--firmware", (Dir / "imported").string()});
    EXPECT_NE(Result.Stdout.find(" 6 M07 Coolboy RS-18 (280-in-1): imported, fails 1 of 5 checks\n"),
              std::string::npos)
        << Result.Stdout;
}

} // namespace
