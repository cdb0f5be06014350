#include "machines/Profiles.h"

#include "base/Error.h"

namespace {
struct TProfileEntry {
    uint32_t Machine;
    TProfile Make;
};

constexpr TProfileEntry ProfileTable[] = {
    {0, MakeM01},  {1, MakeM02},  {2, MakeM03},  {3, MakeM04},  {4, MakeM05},
    {5, MakeM06},  {6, MakeM07},  {7, MakeM08},  {8, MakeM09},  {9, MakeM10},
    {10, MakeM11}, {11, MakeM12}, {12, MakeM13}, {13, MakeM14}, {17, MakeM18},
};
} // namespace

TProfile FindProfile(uint32_t Machine) {
    for (const TProfileEntry& Entry : ProfileTable)
        if (Entry.Machine == Machine)
            return Entry.Make;
    Fail("machine %u is not one of the supported machines", Machine);
}
