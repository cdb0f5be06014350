#include "app/FirmwareState.h"

#include "firmware/Firmware.h"
#include "machines/OpenMenu.h"

#include <algorithm>

TFirmwareState MachineFirmwareState(uint32_t Machine, const TChunkSource& Store) {
    std::vector<TChunkStatus> Chunks = FirmwareStatus(Machine, Store);
    auto Any = [&](auto Test) { return std::any_of(Chunks.begin(), Chunks.end(), Test); };
    if (Any([](const TChunkStatus& Chunk) { return Chunk.Incomplete; }))
        return {TFirmwareKind::Incomplete};
    if (Any([](const TChunkStatus& Chunk) { return !Chunk.Problem.empty(); }))
        return {TFirmwareKind::CannotBeUsed};
    if (Any([](const TChunkStatus& Chunk) { return !Chunk.Usable(); }))
        return {TFirmwareKind::Missing};
    bool OpenMenu = std::all_of(Chunks.begin(), Chunks.end(), [](const TChunkStatus& Chunk) {
        return Chunk.Origin == OpenMenuOrigin || !IsFirmwareChunk(Chunk.Name);
    });
    return {OpenMenu ? TFirmwareKind::OpenMenu : TFirmwareKind::Ready};
}

std::string FirmwareStateText(const TFirmwareState& State) {
    switch (State.Kind) {
    case TFirmwareKind::OpenMenu:
        return OpenMenuOrigin;
    case TFirmwareKind::Ready:
        return "ready";
    case TFirmwareKind::Incomplete:
        return "firmware incomplete";
    case TFirmwareKind::CannotBeUsed:
        return "firmware cannot be used";
    case TFirmwareKind::Missing:
        break;
    }
    return "firmware missing";
}
