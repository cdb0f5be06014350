// Profiles of the launch-record, BittBoy and HKB-502 machines not built yet.
#include "core/Error.h"
#include "core/Romloom.h"
#include "machines/Catalog.h"
#include "machines/Profiles.h"

namespace {
// The lookup result is used without a null check, so Machine must be a number the catalog has.
[[noreturn]] void NotBuiltYet(uint32_t Machine) {
    Fail("building images for %s is not supported yet", FindMachine(Machine)->DisplayName);
}
} // namespace

// The number in each function name is one above the machine number it passes: M03 is machine 2.
void MakeM03(TRomloom&) { NotBuiltYet(2); }
void MakeM06(TRomloom&) { NotBuiltYet(5); }
void MakeM09(TRomloom&) { NotBuiltYet(8); }
void MakeM11(TRomloom&) { NotBuiltYet(10); }
void MakeM12(TRomloom&) { NotBuiltYet(11); }
void MakeM13(TRomloom&) { NotBuiltYet(12); }
void MakeM14(TRomloom&) { NotBuiltYet(13); }
void MakeM18(TRomloom&) { NotBuiltYet(17); }
