#include "builder/NesGame.h"

#include "base/Error.h"
#include "platform/Files.h"

#include <algorithm>
#include <utility>

namespace {
constexpr uint32_t HeaderLength = 16;

bool StartsWithNes(const std::vector<uint8_t>& Data) {
    return Data.size() >= HeaderLength && Data[0] == 'N' && Data[1] == 'E' && Data[2] == 'S';
}

// "nes header missing", and what the file is instead where that is plain: an
// empty file, or one that does not even start as an iNES file does.
std::string HeaderMissingText(const std::vector<uint8_t>& Data) {
    if (Data.empty())
        return "nes header missing: the file is empty";
    static constexpr uint8_t Magic[] = {'N', 'E', 'S', 0x1A};
    size_t Compared = std::min(Data.size(), sizeof Magic);
    if (!std::equal(Data.begin(), Data.begin() + Compared, Magic))
        return "nes header missing: not an iNES file";
    return "nes header missing";
}
} // namespace

void TNesGame::LoadFromFile(const std::filesystem::path& FileName) {
    LoadFromBytes(ReadWholeFile(FileName));
}

void TNesGame::LoadFromBytes(std::vector<uint8_t> Bytes) {
    FData = std::move(Bytes);
    if (!StartsWithNes(FData))
        throw TRomloomError(HeaderMissingText(FData));
    FHeaderSize = HeaderLength;
    ParseHeader();
}

void TNesGame::ParseHeader() {
    const uint8_t* H = FData.data();
    // The PRG data would start 512 bytes later; read from byte 16 it would
    // lose its last 512 bytes and its reset vector.
    if (H[6] & 0x04)
        throw TRomloomError("trainer not supported");
    bool Nes20 = (H[7] & 0x0C) == 0x08;
    if (Nes20) {
        // A most significant nibble of 0xF gives the size as 2^E x M: a form
        // of tiny and odd sizes no menu record can hold.
        if ((H[9] & 0x0F) == 0x0F)
            throw TRomloomError("PRG size in NES 2.0 exponent-multiplier form not supported");
        if ((H[9] >> 4) == 0x0F)
            throw TRomloomError("CHR size in NES 2.0 exponent-multiplier form not supported");
        FPrgSize = (((H[9] & 0x0Fu) << 8) | H[4]) * 16384u;
        FChrSize = (((H[9] >> 4u) << 8) | H[5]) * 8192u;
        FMapper = static_cast<uint16_t>(((H[8] & 0x0F) << 8) | (H[7] & 0xF0) | (H[6] >> 4));
        FSubMapper = H[8] >> 4;
    } else {
        FPrgSize = H[4] * 16384u;
        FChrSize = H[5] * 8192u;
        // Text a ripping tool left in bytes 7-15 ("DiskDude!") is no mapper
        // number: with bytes 12-15 not all zero only byte 6 counts.
        bool RipperText = (H[12] | H[13] | H[14] | H[15]) != 0;
        FMapper = static_cast<uint16_t>((RipperText ? 0 : (H[7] & 0xF0)) | (H[6] >> 4));
        FSubMapper = 0;
    }
    FMirroring = H[6] & 1;
    FFourScreen = (H[6] & 0x08) != 0;
}

void TNesGame::LoadFromStream(const std::vector<uint8_t>& Stream, uint32_t PrgSize,
                              uint32_t ChrSize, uint8_t Mirroring, uint16_t Mapper) {
    FData = Stream;
    if (StartsWithNes(FData))
        throw TRomloomError("nes header present");
    FHeaderSize = 0;
    FPrgSize = PrgSize;
    FChrSize = ChrSize;
    FMapper = Mapper;
    FMirroring = Mirroring;
    FSubMapper = 0;
    FFourScreen = false;
}

std::span<const uint8_t> TNesGame::Bytes(uint64_t Offset, uint32_t Count) const {
    if (Count == 0)
        return {};
    // A file shorter than its header announces is only noticed here.
    if (Offset + Count > FData.size())
        throw TRomloomError("Stream read error");
    return std::span(FData).subspan(size_t(Offset), Count);
}

void TNesGame::CopyData(uint64_t Offset, uint32_t Count, uint8_t* Data) const {
    std::span<const uint8_t> Source = Bytes(Offset, Count);
    std::copy(Source.begin(), Source.end(), Data);
}

void TNesGame::CopyPrgData(uint8_t* Data) const {
    CopyData(FHeaderSize, FPrgSize, Data);
}

std::span<const uint8_t> TNesGame::PrgBytes() const {
    return Bytes(FHeaderSize, FPrgSize);
}

std::span<const uint8_t> TNesGame::ChrBytes() const {
    return Bytes(uint64_t{FHeaderSize} + FPrgSize, FChrSize);
}

void TNesGame::CopyChrData(uint8_t* Data) const {
    CopyData(uint64_t{FHeaderSize} + FPrgSize, FChrSize, Data);
}

bool TNesGame::HoldsAnnouncedData() const {
    return uint64_t{FHeaderSize} + FPrgSize + FChrSize <= FData.size();
}

std::string TNesGame::ShortDataMessage() const {
    uint64_t Announced = uint64_t{FHeaderSize} + FPrgSize + FChrSize;
    return "Stream read error: the file holds " + Grouped(FData.size()) +
           " bytes, its header announces " + Grouped(Announced);
}

uint16_t TNesGame::ResetAddr() const {
    uint64_t Offset = uint64_t{FHeaderSize} + FPrgSize - 4;
    if (FPrgSize < 4 || Offset + 2 > FData.size())
        return 0;
    return static_cast<uint16_t>(FData[Offset] | (FData[Offset + 1] << 8));
}
