/*
 * Names the image file when the user gives no name and words the line that reports a written one,
 * from the size and CRC-32 taken of the bytes.
 */
#include "app/ImageFile.h"

#include "base/Checksums.h"
#include "base/Error.h"
#include "machines/Catalog.h"

#include <cctype>

std::string DefaultImageName(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    // An unknown machine falls back to "romloom", which ends up as "romloom.bin".
    std::string Name = Info ? Info->DisplayName : "romloom";
    // The game count in brackets is left out; "[white]" and the like stay, so every machine
    // differs.
    if (size_t Open = Name.find(" ("), Close = Name.find(')', Open); Close != std::string::npos)
        Name.erase(Open, Close - Open + 1);
    // A run of characters other than letters and digits becomes one "-", and none is put at the
    // front, so "A  [b]" gives "a-b-" here and the trailing "-" goes below.
    std::string Result;
    for (char c : Name) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            Result += char(std::tolower(static_cast<unsigned char>(c)));
        else if (!Result.empty() && Result.back() != '-')
            Result += '-';
    }
    while (!Result.empty() && Result.back() == '-')
        Result.pop_back();
    return (Result.empty() ? std::string("romloom") : Result) + ".bin";
}

TWrittenImage DescribeWritten(const std::string& Path, std::span<const uint8_t> Image) {
    return {Path, Image.size(), Crc32(Image)};
}

std::string WrittenText(const TWrittenImage& Image) {
    return "wrote " + Image.Path + ": " + Grouped(Image.Size) + " bytes, CRC32 " +
           Format("%08X", Image.Crc32);
}
