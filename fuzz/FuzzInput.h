#pragma once

// Shared pieces of the fuzz targets: a front-to-back reader of the input and
// a check that stops the run with a message when a property does not hold.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Reads the fuzz input front to back; past its end every read gives zeros,
// so any input, however short, describes a complete case.
class TFuzzInput {
public:
    TFuzzInput(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}

    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    uint16_t Word() { return uint16_t(Byte() | (Byte() << 8)); }
    uint32_t Long() { return uint32_t(Word()) | (uint32_t(Word()) << 16); }

    std::vector<uint8_t> Bytes(size_t Count) {
        size_t Take = FPos < FSize ? std::min(Count, FSize - FPos) : 0;
        std::vector<uint8_t> Result(FData + FPos, FData + FPos + Take);
        FPos += Take;
        return Result;
    }

    std::string Text(size_t Count) {
        std::vector<uint8_t> Raw = Bytes(Count);
        return std::string(Raw.begin(), Raw.end());
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// A broken property is a finding: report it and abort so libFuzzer keeps the input.
inline void Require(bool Holds, const char* What) {
    if (!Holds) {
        std::fprintf(stderr, "property broken: %s\n", What);
        std::abort();
    }
}
