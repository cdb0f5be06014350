#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The one failure type of Romloom: what() is the message the user sees.
// A failure caused by a missing firmware chunk also names the machine, so a
// front end can offer to import that machine's firmware.
class TRomloomError : public std::runtime_error {
public:
    static constexpr uint32_t NoMachine = 0xFFFFFFFF;

    explicit TRomloomError(const std::string& Message, uint32_t MissingFirmwareOf = NoMachine)
        : std::runtime_error(Message), FMissingFirmwareOf(MissingFirmwareOf) {}

    // The machine whose firmware chunk was not found, or NoMachine.
    uint32_t MissingFirmwareOf() const { return FMissingFirmwareOf; }

private:
    uint32_t FMissingFirmwareOf;
};

// On MinGW the C++ runtime formats as C99 does, but GCC checks "printf"
// formats against Microsoft's older rules unless told gnu_printf.
#ifdef __MINGW32__
#define ROMLOOM_PRINTF(Fmt, Args) __attribute__((format(gnu_printf, Fmt, Args)))
#else
#define ROMLOOM_PRINTF(Fmt, Args) __attribute__((format(printf, Fmt, Args)))
#endif

// printf-style formatting into a std::string.
std::string Format(const char* Fmt, ...) ROMLOOM_PRINTF(1, 2);

// Throws TRomloomError with a printf-style message.
[[noreturn]] void Fail(const char* Fmt, ...) ROMLOOM_PRINTF(1, 2);
