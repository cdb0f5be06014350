#include "machines/TestPatch.h"

#include "base/Error.h"

#include <array>

namespace {
constexpr uint32_t HeaderLength = 16;
constexpr std::array<uint32_t, 7> PlacesM13 = {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782,
                                               0x7EDF9, 0x7EF19, 0x7F04D};
constexpr std::array<uint32_t, 7> PlacesM18 = {0x7DAD7, 0x7DB5A, 0x7DBBD, 0x7E782,
                                               0x7EDF9, 0x7EF19, 0x7F527};
} // namespace

void ApplyTestPatch(uint32_t Machine, std::vector<uint8_t>& Image) {
    const std::array<uint32_t, 7>* Places = Machine == 12   ? &PlacesM13
                                            : Machine == 17 ? &PlacesM18
                                                            : nullptr;
    if (!Places)
        return;
    for (uint32_t Place : *Places) {
        size_t At = HeaderLength + Place;
        if (At + 3 > Image.size())
            Fail("test patch at offset 0x%X lies outside the image", Place);
        Image[At] = 0x8D;
        Image[At + 1] = 0x01;
        Image[At + 2] = 0x20;
    }
}
