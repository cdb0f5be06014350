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

void TNesGame::LoadHeaderFromFile(const std::filesystem::path& FileName) {
    std::error_code Error;
    if (!std::filesystem::is_regular_file(FileName, Error)) {
        LoadFromFile(FileName);
        return;
    }
    TFileReader File(FileName);
    std::vector<uint8_t> Header(HeaderLength);
    Header.resize(File.ReadAt(0, Header.data(), HeaderLength));
    LoadFromBytes(std::move(Header));
    FFile = FileName;
    FFileSize = File.Size();
    // The reset vector at the end of the PRG data, where the file holds it.
    uint8_t Vector[2];
    uint64_t VectorAt = uint64_t{FHeaderSize} + FPrgSize - 4;
    FResetAddr = 0;
    if (FPrgSize >= 4 && File.ReadAt(VectorAt, Vector, 2) == 2)
        FResetAddr = uint16_t(Vector[0] | (Vector[1] << 8));
}

void TNesGame::LoadFromBytes(std::vector<uint8_t> Bytes) {
    FData = std::move(Bytes);
    FFile.clear();
    FFileSize = FData.size();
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
    FFile.clear();
    FFileSize = FData.size();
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

namespace {
std::string ShortText(uint64_t Holds, uint64_t Announced) {
    return "Stream read error: the file holds " + ByteCount(Holds) + ", its header announces " +
           Grouped(Announced);
}
} // namespace

std::span<const uint8_t> TNesGame::Bytes(uint64_t Offset, uint32_t Count) const {
    if (Count == 0)
        return {};
    // A file shorter than its header announces is only noticed here.
    if (Offset + Count > FData.size())
        throw TRomloomError(
            ShortText(FData.size(), uint64_t{FHeaderSize} + FPrgSize + FChrSize));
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
    return uint64_t{FHeaderSize} + FPrgSize + FChrSize <= FFileSize;
}

std::string TNesGame::ShortDataMessage() const {
    return ShortText(FFileSize, uint64_t{FHeaderSize} + FPrgSize + FChrSize);
}

TGameSource TNesGame::TakeSource() {
    TGameSource Source;
    Source.DataStart = FHeaderSize;
    if (!FFile.empty())
        Source.File = FFile;
    else
        Source.Bytes = std::make_shared<const std::vector<uint8_t>>(std::move(FData));
    FData = {};
    return Source;
}

void TGameSource::ReadData(std::span<uint8_t> Prg, std::span<uint8_t> Chr) const {
    uint64_t Announced = DataStart + Prg.size() + Chr.size();
    if (Prg.empty() && Chr.empty())
        return;
    if (File.empty()) {
        uint64_t Held = Bytes ? Bytes->size() : 0;
        if (Announced > Held)
            throw TRomloomError(ShortText(Held, Announced));
        std::copy_n(Bytes->data() + DataStart, Prg.size(), Prg.data());
        std::copy_n(Bytes->data() + DataStart + Prg.size(), Chr.size(), Chr.data());
        return;
    }
    // Once open, each block is read straight into its place; the file may
    // have changed since its header was read.
    TFileReader Reader(File);
    if (Reader.ReadAt(DataStart, Prg.data(), Prg.size()) != Prg.size() ||
        Reader.ReadAt(DataStart + Prg.size(), Chr.data(), Chr.size()) != Chr.size())
        throw TRomloomError(ShortText(Reader.Size(), Announced));
}

uint16_t TNesGame::ResetAddr() const {
    if (!FFile.empty())
        return FResetAddr;
    uint64_t Offset = uint64_t{FHeaderSize} + FPrgSize - 4;
    if (FPrgSize < 4 || Offset + 2 > FData.size())
        return 0;
    return static_cast<uint16_t>(FData[Offset] | (FData[Offset + 1] << 8));
}
