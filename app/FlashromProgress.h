#pragma once

// What flashrom is doing, read from the lines it prints as it works.

#include <string>
#include <vector>

enum class TChipStage { Reading, Erasing, ErasingAndWriting, Writing, Verifying };

// "reading", "erasing", "erasing and writing", "writing" or "verifying".
const char* ChipStageText(TChipStage Stage);

struct TStageStart {
    size_t At; // where in the piece fed: just after the words that start it
    TChipStage Stage;
    bool operator==(const TStageStart&) const = default;
};

// Fed flashrom's output in pieces as they come (a line may arrive in
// several); returns the stages the piece starts, one per line that starts one.
class TFlashromProgress {
public:
    std::vector<TStageStart> Feed(const std::string& Text);

private:
    std::string FLine;  // the line so far, from its start
    bool FSeen = false; // the line so far has started a stage already
};
