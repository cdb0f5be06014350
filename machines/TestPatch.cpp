#include "machines/TestPatch.h"

#include "base/Error.h"
#include "machines/Catalog.h"

namespace {
constexpr uint32_t HeaderLength = 16;
} // namespace

void ApplyTestPatch(uint32_t Machine, std::vector<uint8_t>& Image) {
    const TMachine* Found = FindMachine(Machine);
    if (!Found)
        return;
    for (uint32_t Place : Found->TestPatch) {
        size_t At = HeaderLength + Place;
        if (At + 3 > Image.size())
            Fail("test patch at offset 0x%X lies outside the image", Place);
        Image[At] = 0x8D;
        Image[At + 1] = 0x01;
        Image[At + 2] = 0x20;
    }
}
