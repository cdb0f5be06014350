#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// What the user can do about a failure, a finding or a notice. The lower
// layers say which applies; each front end words it in its own terms (a
// command for the command line, a button or menu item for the window).
enum class TRemedy {
    None,
    ImportFirmware,
    VerifyFirmware,
    SameHalf,
    RemoveGame,
    RenameGame,
    LookInSubfolders,   // a folder without games of its own may have them in its subfolders
    ImportAgain,        // the machine's imported firmware set is incomplete: a new import mends it
    NameTheChip,        // flashrom cannot tell the chip apart: the user names the one printed on it
    CheckChipName,      // flashrom read another size than the machine's: the chip name or wiring
    FlashWithoutHeader, // the image to flash carries the 16-byte header of a test image
    ForceFlash,         // the image's firmware fails the machine's checks; forcing writes it anyway
    ParallelFlash,      // a parallel chip: a parallel programmer reads it, then import and make
};

// The one failure type of Romloom: what() says what happened. A failure caused
// by a missing firmware chunk also names the machine and carries the remedy,
// so a front end can offer to import that machine's firmware.
class TRomloomError : public std::runtime_error {
public:
    static constexpr uint32_t NoMachine = 0xFFFFFFFF;

    explicit TRomloomError(const std::string& Message, uint32_t MissingFirmwareOf = NoMachine,
                           TRemedy Remedy = TRemedy::None)
        : std::runtime_error(Message), FMissingFirmwareOf(MissingFirmwareOf), FRemedy(Remedy) {}

    // The machine whose firmware chunk was not found, or NoMachine.
    uint32_t MissingFirmwareOf() const { return FMissingFirmwareOf; }
    // What what() leaves to the front end to say; None when the message says it all.
    TRemedy Remedy() const { return FRemedy; }

    // The builder's table position of the game the failure concerns, or
    // NoGame; what() stays the builder's message either way.
    static constexpr uint32_t NoGame = 0xFFFFFFFF;
    uint32_t Game() const { return FGame; }
    void SetGame(uint32_t Index) { FGame = Index; }

private:
    uint32_t FMissingFirmwareOf;
    TRemedy FRemedy;
    uint32_t FGame = NoGame;
};

// Runs Step for the game at table position Index; a failure inside it that
// names no game yet is marked as concerning that one.
template <class TStep> void ForGame(uint32_t Index, TStep&& Step) {
    try {
        Step();
    } catch (TRomloomError& Error) {
        if (Error.Game() == TRomloomError::NoGame)
            Error.SetGame(Index);
        throw;
    }
}

// How messages quote a path or a list line: at most 200 characters (UTF-8
// characters, not bytes), the middle given as "..." when the text is longer.
constexpr size_t QuoteLimit = 200;
std::string Quoted(const std::string& Text);

// Text as a terminal may show it: every control character (C0, DEL, C1),
// escape sequences included, as "?", and bytes that are not UTF-8 as U+FFFD;
// other characters stay as they are.
std::string PrintableText(const std::string& Text);

// "FILE: MESSAGE" for a failure that concerns one game.
std::string GameMessage(const std::string& File, const std::string& Message);
// "LIST:LINE: MESSAGE" for a failure that concerns one line of a list file.
std::string ListLineMessage(const std::string& List, uint32_t Line, const std::string& Message);

// On MinGW the C++ runtime formats as C99 does, but GCC checks "printf"
// formats against Microsoft's older rules unless told gnu_printf.
#ifdef __MINGW32__
#define ROMLOOM_PRINTF(Fmt, Args) __attribute__((format(gnu_printf, Fmt, Args)))
#else
#define ROMLOOM_PRINTF(Fmt, Args) __attribute__((format(printf, Fmt, Args)))
#endif

// printf-style formatting into a std::string.
std::string Format(const char* Fmt, ...) ROMLOOM_PRINTF(1, 2);

// A count with thousands separated by commas: 33,554,432.
std::string Grouped(uint64_t Number);
// A size in bytes as messages say it: "1 byte", "33,554,432 bytes".
std::string ByteCount(uint64_t Number);

// Throws TRomloomError with a printf-style message.
[[noreturn]] void Fail(const char* Fmt, ...) ROMLOOM_PRINTF(1, 2);
