/*
 * Turns failures, findings and notices into command-line wording: the message made elsewhere stays
 * as it is, and a command or option that helps is added to it. FailureText picks the wording by
 * remedy, and BuildFailureText puts the list line or the game's file name in front of its result.
 * NoticeText does the same for notices by kind, and PrintNotices sends each finished line either
 * to stderr at once or to the queue that PrintWarnings empties later.
 */
#include "cli/Notices.h"

#include "cli/Output.h"

#include "machines/Catalog.h"
#include "platform/Paths.h"

#include <set>

namespace {

// Starts with its own separator because it is appended straight to a finished message, for
// findings and notices alike.
constexpr const char* SameHalfRemedy = "; --same-half keeps each game in one half";

// A number the catalog does not know gives a null Info, so the sentence falls back to general
// words.
std::string MachineName(uint32_t Machine) {
    const TMachineInfo* Info = FindMachine(Machine);
    return Info ? Info->DisplayName : "this machine";
}

std::string ImportCommand(uint32_t Machine) {
    return Format("romloom-cli firmware import --machine %u DUMP", Machine);
}

std::string ImportAgainText(uint32_t Machine) {
    return "; import it again (" + ImportCommand(Machine) + ")";
}

} // namespace

// Each case brings its own punctuation, since the remedy continues the message on the same line. A
// remedy without a case here leaves the message bare.
std::string FailureText(const TRomloomError& Error) {
    switch (Error.Remedy()) {
    case TRemedy::ImportFirmware:
        return std::string(Error.what()) + ": import the firmware of " +
               MachineName(Error.MissingFirmwareOf()) + " from a dump of its flash (" +
               ImportCommand(Error.MissingFirmwareOf()) + ")";
    case TRemedy::ImportAgain:
        // The helper returns a std::string, so what() can be added directly; the other cases must
        // wrap it first, as two C strings cannot be joined with +.
        return Error.what() + ImportAgainText(Error.MissingFirmwareOf());
    case TRemedy::LookInSubfolders:
        return std::string(Error.what()) + " (--recursive looks into its subfolders)";
    case TRemedy::NameTheChip:
        return std::string(Error.what()) + "; add --chip NAME with the one printed on the chip";
    case TRemedy::CheckChipName:
        return std::string(Error.what()) +
               "; check --chip and the programmer's wiring, and read again";
    case TRemedy::FlashWithoutHeader:
        return std::string(Error.what()) + ": flash the image that make writes without --header";
    case TRemedy::ForceFlash:
        return std::string(Error.what()) + " (--force writes it all the same)";
    case TRemedy::ParallelFlash:
        return std::string(Error.what()) + ", then use \"firmware import\" and \"make\" as usual";
    default:
        return Error.what();
    }
}

std::string ChunkProblemText(const TChunkStatus& Chunk, uint32_t Machine) {
    return Chunk.Incomplete ? Chunk.Problem + ImportAgainText(Machine) : Chunk.Problem;
}

// Lines are matched by their whole text, so a reworded constant still works but a line changed
// beforehand is missed. A second call adds nothing, because an extended line no longer equals the
// constant.
void WordDumpReport(TDumpReport& Report, bool ByteSwap) {
    for (std::string& Note : Report.Notes)
        if (ByteSwap && Note == ByteSwapNote)
            Note += " (--byte-swap)";
    for (std::string& Finding : Report.Findings)
        if (Report.ByteSwapped && Finding == ByteSwappedFinding)
            Finding += "; import it with --byte-swap";
}

std::string BuildFailureText(const TRomloomError& Error, const std::vector<TBuildGame>& Games) {
    // An index past the list means that the error concerns no single game; with an empty list that
    // holds for every error.
    if (Error.Game() >= Games.size())
        return FailureText(Error);
    const TBuildGame& Game = Games[Error.Game()];
    // The cast gives null for other error types, which then get the file name in front. So does a
    // failed add of a game that came from no list, as its List is empty.
    auto* Failure = dynamic_cast<const TBuildFailure*>(&Error);
    if (Failure && Failure->Adding() && !Game.List.empty())
        return ListLineMessage(Game.List, Game.Line, FailureText(Error));
    return GameMessage(Game.FileName, FailureText(Error));
}

std::string FindingText(const TFinding& Finding) {
    // The remedy is added only when the split concerns the whole list; a finding tied to one game
    // keeps its message alone.
    if (Finding.Kind == TFindingKind::SplitHalves && Finding.Game == TFinding::WholeList)
        return Finding.Message + SameHalfRemedy;
    return Finding.Message;
}

// Games must be the list the notice was made from, since Notice.Game indexes it; at() throws if it
// is out of range.
std::string NoticeText(const TNotice& Notice, const std::vector<TBuildGame>& Games,
                       uint32_t Machine) {
    switch (Notice.Kind) {
    case TNoticeKind::NameLeftOut:
    case TNoticeKind::GameWarning:
        return GameMessage(Games.at(Notice.Game).FileName, Notice.Text);
    case TNoticeKind::OptionUnsupported:
        return Notice.Text + " " + Notice.Option + "; it has no effect";
    case TNoticeKind::SameHalfNoEffect:
        return Notice.Text + "; --same-half has no effect";
    case TNoticeKind::NoNameRoom:
        // The option and its value come first here: a Value of 20 gives "--list-w 20" followed by
        // the text.
        return "--list-w " + std::to_string(Notice.Value) + " " + Notice.Text;
    case TNoticeKind::OpenMenuUsed:
        return Notice.Text + " (" + ImportCommand(Machine) + ")";
    case TNoticeKind::FirmwareFailsChecks:
        return Notice.Text + Format(" (romloom-cli firmware verify --machine %u --firmware \"%s\" "
                                    "shows them)",
                                    Machine, Quoted(Utf8FromPath(Notice.Folder)).c_str());
    case TNoticeKind::TitleIgnored:
        return "--title is ignored: " + Notice.Text;
    case TNoticeKind::SplitHalves:
        return Notice.Text + SameHalfRemedy;
    default:
        return Notice.Text;
    }
}

void PrintNotices(const std::vector<TNotice>& Notices, const std::vector<TBuildGame>& Games,
                  uint32_t Machine) {
    // A game given twice is warned of once.
    std::set<std::string> Printed;
    // Only lines printed at once pass through the set; input notices are queued with their
    // repeats. Comparison is by finished line, so games 0 and 3 with the same file name and text
    // give one warning, while different texts for one file are both shown.
    for (const TNotice& Notice : Notices)
        if (IsInputNotice(Notice.Kind))
            WarnLater(NoticeText(Notice, Games, Machine));
        else if (std::string Line = NoticeText(Notice, Games, Machine); Printed.insert(Line).second)
            PrintWarning(Line);
}
