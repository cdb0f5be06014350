#include "app/FlashromProgress.h"

#include <optional>

namespace {

// flashrom starts each step with a line "Reading flash... " and ends it on the
// same line ("done."): the first word tells the step, longest first where one
// begins another.
struct TMarker {
    const char* Start;
    TChipStage Stage;
};
constexpr TMarker Markers[] = {
    {"Reading", TChipStage::Reading},     {"Erasing and writing", TChipStage::ErasingAndWriting},
    {"Erasing", TChipStage::Erasing},     {"Writing", TChipStage::Writing},
    {"Verifying", TChipStage::Verifying},
};

std::optional<TChipStage> StageOf(const std::string& Line) {
    if (!Line.ends_with("..."))
        return std::nullopt;
    for (const TMarker& Marker : Markers)
        if (Line.rfind(Marker.Start, 0) == 0)
            return Marker.Stage;
    return std::nullopt;
}

} // namespace

const char* ChipStageText(TChipStage Stage) {
    switch (Stage) {
    case TChipStage::Reading:
        return "reading";
    case TChipStage::Erasing:
        return "erasing";
    case TChipStage::ErasingAndWriting:
        return "erasing and writing";
    case TChipStage::Writing:
        return "writing";
    case TChipStage::Verifying:
        break;
    }
    return "verifying";
}

std::vector<TStageStart> TFlashromProgress::Feed(const std::string& Text) {
    std::vector<TStageStart> Started;
    for (size_t i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        if (c == '\n' || c == '\r') {
            FLine.clear();
            FSeen = false;
            continue;
        }
        if (FLine.size() < 200) // a stage line is short; the rest of a long one is no stage
            FLine += c;
        if (!FSeen)
            if (auto Stage = StageOf(FLine)) {
                Started.push_back({i + 1, *Stage});
                FSeen = true;
            }
    }
    return Started;
}
