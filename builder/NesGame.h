#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Where a registered game's PRG data starts, its CHR data following: a file
// the builder reads straight into the image, or bytes held in memory (a
// built-in program, a game read from a pipe).
struct TGameSource {
    std::filesystem::path File; // empty: Bytes
    std::shared_ptr<const std::vector<uint8_t>> Bytes;
    uint64_t DataStart = 0;
    // Reads the PRG data into Prg and the CHR data after it into Chr. Fails
    // with "Stream read error: the file holds 20,000 bytes, its header
    // announces 40,976" when they are not all there, or with the file's
    // open error.
    void ReadData(std::span<uint8_t> Prg, std::span<uint8_t> Chr) const;
};

// One NES game in memory: the raw bytes of an iNES / NES 2.0 file or of a
// headerless program, with the sizes, mapper and mirroring read from them.
class TNesGame {
public:
    // Reads the whole file and parses its 16-byte header.
    // Fails with "nes header missing" (followed by ": the file is empty" or
    // ": not an iNES file" where that is so), "trainer not supported" (a trainer
    // would shift the PRG data) or the file's open error. A plain iNES header
    // whose bytes 12-15 are not all zero takes its mapper from byte 6 alone.
    void LoadFromFile(const std::filesystem::path& FileName);

    // The same checks and failures on the header alone: a regular file's
    // PRG and CHR data stay where they are (TakeSource names them), and the
    // game holds no data (PrgBytes and ChrBytes fail). Anything else, a pipe
    // for one, is read whole as LoadFromFile reads it.
    void LoadHeaderFromFile(const std::filesystem::path& FileName);

    // Takes the bytes of an iNES / NES 2.0 file and parses its header, as
    // LoadFromFile does, with the same failures.
    void LoadFromBytes(std::vector<uint8_t> Bytes);

    // Takes a headerless program with the given layout.
    // Fails with "nes header present" when the data starts with an iNES header.
    void LoadFromStream(const std::vector<uint8_t>& Stream, uint32_t PrgSize, uint32_t ChrSize,
                        uint8_t Mirroring, uint16_t Mapper);

    // Copy PrgSize / ChrSize bytes into Data; fail with "Stream read error"
    // when the file holds fewer bytes than its header announces.
    void CopyPrgData(uint8_t* Data) const;
    void CopyChrData(uint8_t* Data) const;

    // The same bytes in place, without a copy; the same failure.
    std::span<const uint8_t> PrgBytes() const;
    std::span<const uint8_t> ChrBytes() const;

    // Where the game's data is to be read from, handed over; the game holds
    // no bytes afterwards.
    TGameSource TakeSource();

    // True when the bytes hold all the PRG and CHR data the sizes announce, so
    // a short file fails before anyone allocates room for what it lacks.
    bool HoldsAnnouncedData() const;

    // The failure of a file that does not: "Stream read error: the file holds
    // 20,000 bytes, its header announces 40,976".
    std::string ShortDataMessage() const;

    // The reset vector at the end of the PRG data; 0 when there is none.
    uint16_t ResetAddr() const;

    uint32_t PrgSize() const { return FPrgSize; }
    uint32_t ChrSize() const { return FChrSize; }
    uint16_t Mapper() const { return FMapper; }
    uint8_t SubMapper() const { return FSubMapper; }
    uint8_t Mirroring() const { return FMirroring; }
    // Header byte 6 bit 3: the cartridge brings its own name-table memory.
    bool FourScreen() const { return FFourScreen; }
    void SetPrgSize(uint32_t Value) { FPrgSize = Value; }
    void SetChrSize(uint32_t Value) { FChrSize = Value; }
    void SetMapper(uint16_t Value) { FMapper = Value; }
    void SetSubMapper(uint8_t Value) { FSubMapper = Value; }
    void SetMirroring(uint8_t Value) { FMirroring = Value; }

private:
    void ParseHeader();
    std::span<const uint8_t> Bytes(uint64_t Offset, uint32_t Count) const;
    void CopyData(uint64_t Offset, uint32_t Count, uint8_t* Data) const;

    std::vector<uint8_t> FData;
    std::filesystem::path FFile; // set for a header read alone
    uint64_t FFileSize = 0;      // the whole file's length
    uint16_t FResetAddr = 0;
    uint32_t FHeaderSize = 0;
    uint32_t FPrgSize = 0;
    uint32_t FChrSize = 0;
    uint16_t FMapper = 0;
    uint8_t FSubMapper = 0;
    uint8_t FMirroring = 0;
    bool FFourScreen = false;
};
