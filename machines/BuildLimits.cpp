/*
 * Tells, without building an image, what a machine's build would accept. One function serves
 * limits copied from the catalog descriptors; the other runs the size and mapper checks of a
 * record family, drops the codes they return and keeps the messages of those that fail.
 */
#include "machines/BuildLimits.h"

#include "base/Error.h"
#include "machines/Catalog.h"
#include "machines/Hkb502.h"
#include "machines/LaunchRecords.h"
#include "machines/TwelveByteRecords.h"

namespace {

// The message Step fails with, added to Problems.
template <class TStep> void Collect(std::vector<std::string>& Problems, TStep&& Step) {
    // Each step gets its own try, so one failure does not hide the next. Exceptions of other types
    // pass through to the caller.
    try {
        Step();
    } catch (const TRomloomError& Error) {
        Problems.push_back(Error.what());
    }
}

} // namespace

const TBuildLimits* FindBuildLimits(uint32_t Machine) {
    // Built on the first call and kept for the whole run, so the returned pointers stay valid.
    static const std::vector<TBuildLimits> Limits = [] {
        std::vector<TBuildLimits> Each;
        for (const TMachine& M : Machines()) {
            TBuildLimits Entry{M.Number, {}, M.NameRoom, M.Records, M.HasTestProgram};
            for (size_t N = 0; N < Entry.Windows.size(); ++N)
                Entry.Windows[N] = {M.Windows[N].Start, M.Windows[N].End};
            Each.push_back(Entry);
        }
        return Each;
    }();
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
    // This family checks sizes alone; Mapper is not looked at here.
    case TRecordFamily::NineByte:
        Collect(Problems, [&] { PrgSizeCode9(PrgSize); });
        Collect(Problems, [&] { ChrSizeCode9(ChrSize); });
        break;
    }
    return Problems;
}
