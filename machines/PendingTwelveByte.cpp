// Profiles of the twelve-byte family that are not built yet.
#include "core/Error.h"
#include "core/Romloom.h"
#include "machines/Catalog.h"
#include "machines/Profiles.h"

namespace {
[[noreturn]] void NotBuiltYet(uint32_t Machine) {
    Fail("building images for %s is not supported yet", FindMachine(Machine)->DisplayName);
}
} // namespace

void MakeM04(TRomloom&) { NotBuiltYet(3); }
void MakeM05(TRomloom&) { NotBuiltYet(4); }
void MakeM07(TRomloom&) { NotBuiltYet(6); }
void MakeM08(TRomloom&) { NotBuiltYet(7); }
void MakeM10(TRomloom&) { NotBuiltYet(9); }
