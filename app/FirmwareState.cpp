/*
 * Sorts a machine's firmware into one state by putting questions to its chunk statuses from worst
 * to best, and turns that state into text for display. The first question that applies decides, so
 * the content checks run only on a set whose chunks can all be used and that isn't the open menu.
 */
#include "app/FirmwareState.h"

#include "base/Error.h"
#include "firmware/Firmware.h"
#include "firmware/FirmwareCheck.h"
#include "machines/OpenMenu.h"

#include <algorithm>

TFirmwareState MachineFirmwareState(uint32_t Machine, const TChunkSource& Store) {
    std::vector<TChunkStatus> Chunks = FirmwareStatus(Machine, Store);
    auto Any = [&](auto Test) { return std::any_of(Chunks.begin(), Chunks.end(), Test); };
    // This comes before the two tests below, so a set with both a lacking chunk and an unreadable
    // one is reported as incomplete.
    if (Any([](const TChunkStatus& Chunk) { return Chunk.Incomplete; }))
        return {TFirmwareKind::Incomplete};
    if (Any([](const TChunkStatus& Chunk) { return !Chunk.Problem.empty(); }))
        return {TFirmwareKind::CannotBeUsed};
    if (Any([](const TChunkStatus& Chunk) { return !Chunk.Usable(); }))
        return {TFirmwareKind::Missing};
    // A chunk that isn't firmware can't spoil this result, whatever its origin.
    bool OpenMenu = std::all_of(Chunks.begin(), Chunks.end(), [](const TChunkStatus& Chunk) {
        return Chunk.Origin == OpenMenuOrigin || !IsFirmwareChunk(Chunk.Name);
    });
    if (OpenMenu)
        return {TFirmwareKind::OpenMenu};
    // A set imported with --force is whole but need not be firmware.
    TDumpReport Report = ExamineChunks(Machine, Store);
    size_t Failed = std::count_if(Report.Checks.begin(), Report.Checks.end(),
                                  [](const TFirmwareCheck& Check) { return !Check.Passed; });
    // With 5 checks of which 2 fail, this returns {FailsChecks, 2, 5}, which FirmwareStateText
    // words as "imported, fails 2 of 5 checks".
    if (Failed)
        return {TFirmwareKind::FailsChecks, Failed, Report.Checks.size()};
    return {TFirmwareKind::Ready};
}

std::string FirmwareStateText(const TFirmwareState& State) {
    switch (State.Kind) {
    case TFirmwareKind::OpenMenu:
        return OpenMenuOrigin;
    case TFirmwareKind::Ready:
        return "ready";
    case TFirmwareKind::FailsChecks:
        return Format("imported, fails %zu of %zu checks", State.Failed, State.Checks);
    case TFirmwareKind::Incomplete:
        return "firmware incomplete";
    case TFirmwareKind::CannotBeUsed:
        return "firmware cannot be used";
    case TFirmwareKind::Missing:
        break;
    }
    return "firmware missing";
}
