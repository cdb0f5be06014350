#pragma once

// The build use case under both front ends: the games with their fitted menu
// names, the image for make or test, and every notice, so the command line
// and the window show the same names, warnings and errors for the same input.

#include "app/Notices.h"
#include "firmware/ChunkStore.h"
#include "builder/MenuOptions.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TRomloom;

// One game of a build, in menu order.
struct TBuildGame {
    std::string FileName; // UTF-8, as given
    std::string Name;     // what the menu name is fitted from
    bool Chosen = false;  // Name was chosen or tidied, not the bare base name
    std::string List;     // the list file it came from, empty when given on its own
    uint32_t Line = 0;    // its line there
};

struct TBuildInput {
    uint32_t Machine = 0;
    std::shared_ptr<const TChunkSource> Chunks; // where firmware is found; null: built in only
    TMenuOptions Options;
    std::vector<TBuildGame> Games;
    bool Header = false;          // the 16-byte header in front (test images)
    bool TestPatch = false;       // the test image's patch (test, not for MAME)
    std::vector<TNotice> Notices; // what gathering the games found (list options)
};

// One game as the menu shows it.
struct TBuildRow {
    std::string MenuName;
    std::vector<std::string> LeftOut; // characters the machine cannot show
};

struct TBuildResult {
    std::vector<uint8_t> Image;
    std::vector<TBuildRow> Rows;               // one per input game
    std::vector<std::filesystem::path> Inputs; // every file the build read: never write over one
    std::vector<TNotice> Notices;              // input notices first, then the build's
    double RomSpaceUsed = 0.0;
    std::shared_ptr<const TRomloom> Builder; // the finished build, for the report and JSON
};

// A builder set to the input's machine, firmware and options, without games
// (what check plans on).
std::shared_ptr<TRomloom> BuilderFor(const TBuildInput& Input);

// A failure of the build that concerns one game: it could not be added
// (Adding: its row is at fault, a list line) or the build refused its data.
class TBuildFailure : public TRomloomError {
public:
    TBuildFailure(const TRomloomError& Error, uint32_t Game, bool Adding)
        : TRomloomError(Error), FAdding(Adding) {
        SetGame(Game);
    }
    bool Adding() const { return FAdding; }

private:
    bool FAdding;
};

// Builds the image. A failure throws TRomloomError (TBuildFailure when it
// concerns a game) with what() as the builder says it and Game() the index into Input.Games of the
// game it concerns (a game that cannot be added: "maximum game count reached", the loader's
// message); the remedy it carries is the front end's to word.
TBuildResult BuildGames(const TBuildInput& Input);

// What the input shows before any build: menu options the machine does not
// have, same-half without a shared line, no game, no room for a name.
std::vector<TNotice> InputNotices(uint32_t Machine, const TMenuOptions& Options,
                                  const std::vector<TBuildRow>& Rows);
