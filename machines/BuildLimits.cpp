#include "machines/BuildLimits.h"

#include "base/Error.h"
#include "machines/Hkb502.h"
#include "machines/LaunchRecords.h"
#include "machines/TwelveByteRecords.h"

namespace {

using TFamily = TRecordFamily;

// clang-format off
constexpr TBuildLimits Limits[] = {
    // Machine, windows 1-3, name room, records, built-in program
    {0,  {{{0, 0x60000},       {0x80000, 0x7FA000},    {0, 0}}},               0x9D6, TFamily::TwelveByte, false},
    {1,  {{{0, 0x60000},       {0x80000, 0x7FA000},    {0, 0}}},               0x9D6, TFamily::TwelveByte, false},
    {2,  {{{0, 0x60000},       {0x80000, 0x800000},    {0, 0}}},               2156,  TFamily::Launch,     true},
    {3,  {{{0x30000, 0x6C000}, {0x74000, 0x78000},     {0x80000, 0x3FA000}}},  0x9BF, TFamily::TwelveByte, false},
    {4,  {{{0x80000, 0x7FA000}, {0, 0},                {0, 0}}},               0x87F, TFamily::TwelveByte, false},
    {5,  {{{0, 0x60000},       {0x80000, 0x800000},    {0, 0}}},               2160,  TFamily::Launch,     true},
    {6,  {{{0x100000, 0x3FA000}, {0, 0},               {0, 0}}},               0x435, TFamily::TwelveByte, false},
    {7,  {{{0x40000, 0x60000}, {0x100000, 0x4000000},  {0, 0}}},               0x2000, TFamily::TwelveByte, false},
    {8,  {{{0x80000, 0x1FD8000}, {0x1FE0000, 0x2000000}, {0, 0}}},             5894,  TFamily::ElevenByte, false},
    {9,  {{{0x100000, 0x1880000}, {0, 0},              {0, 0}}},               0xAC5, TFamily::TwelveByte, false},
    {10, {{{0, 0x60000},       {0x80000, 0x800000},    {0, 0}}},               2156,  TFamily::Launch,     true},
    {11, {{{0, 0x60000},       {0x80000, 0x800000},    {0, 0}}},               2156,  TFamily::Launch,     true},
    {12, {{{0, 0x60000},       {0x80000, 0x800000},    {0, 0}}},               1994,  TFamily::Launch,     true},
    {13, {{{0, 0x73000},       {0x80000, 0x400000},    {0, 0}}},               3568,  TFamily::NineByte,   false},
    {17, {{{0, 0x60000},       {0x80000, 0x800000},    {0, 0}}},               1994,  TFamily::Launch,     true},
};
// clang-format on

// The message Step fails with, added to Problems.
template <class TStep> void Collect(std::vector<std::string>& Problems, TStep&& Step) {
    try {
        Step();
    } catch (const TRomloomError& Error) {
        Problems.push_back(Error.what());
    }
}

} // namespace

const TBuildLimits* FindBuildLimits(uint32_t Machine) {
    for (const TBuildLimits& Entry : Limits)
        if (Entry.Machine == Machine)
            return &Entry;
    return nullptr;
}

std::vector<std::string> RecordProblems(TRecordFamily Records, uint32_t PrgSize, uint32_t ChrSize,
                                        uint16_t Mapper) {
    std::vector<std::string> Problems;
    switch (Records) {
    case TRecordFamily::TwelveByte:
    case TRecordFamily::ElevenByte:
        Collect(Problems, [&] { PrgSizeCode(PrgSize); });
        Collect(Problems, [&] { ChrSizeCode(ChrSize); });
        Collect(Problems, [&] { MapperMode(Mapper); });
        break;
    case TRecordFamily::Launch:
        Collect(Problems, [&] { RequireLaunchMapper(Mapper); });
        Collect(Problems, [&] { SizeCombinationCode(PrgSize, ChrSize); });
        break;
    case TRecordFamily::NineByte:
        Collect(Problems, [&] { PrgSizeCode9(PrgSize); });
        Collect(Problems, [&] { ChrSizeCode9(ChrSize); });
        break;
    }
    return Problems;
}
