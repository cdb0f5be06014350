// romloom-cli check: every problem of a game list, without building.
#include "cli/BuildRequest.h"
#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/Games.h"
#include "cli/Notices.h"
#include "cli/Output.h"

#include "app/Check.h"
#include "base/Error.h"
#include "builder/MenuOptions.h"
#include "builder/Romloom.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

using nlohmann::json;

// A refusal outranks a warning, so a game with both is reported as "refused".
const char* Verdict(const TCheckResult& Result, uint32_t Game) {
    return Result.Refused(Game) ? "refused" : Result.Warned(Game) ? "warning" : "ok";
}

const char* SeverityText(TSeverity Severity) {
    return Severity == TSeverity::Error ? "error" : "warning";
}

// Picks the findings of one severity and keeps their order. With none it returns an empty array,
// so the "errors" and "warnings" keys are present in the report either way.
json Messages(const std::vector<TFinding>& Findings, TSeverity Severity) {
    json List = json::array();
    for (const TFinding& Finding : Findings)
        if (Finding.Severity == Severity)
            List.push_back(FindingText(Finding));
    return List;
}

// Result is indexed by the position in Games, so both must describe the same list in the same
// order. The report is one object: an entry for each game, then the findings that belong to no
// single game, then the gauges.
void PrintJson(const TBuildRequest& Request, const std::vector<TBuildGame>& Games,
               const TCheckResult& Result) {
    json List = json::array();
    for (uint32_t i = 0; i < Games.size(); ++i) {
        std::vector<TFinding> Findings = Result.FindingsOf(i);
        // Numbers shown to the user start at 1, while the lookups in Result start at 0.
        json Entry = {{"number", i + 1},
                      {"file", Games[i].FileName},
                      {"name", Result.MenuNames[i]},
                      {"verdict", Verdict(Result, i)},
                      {"errors", Messages(Findings, TSeverity::Error)},
                      {"warnings", Messages(Findings, TSeverity::Warning)}};
        // Only a game that came from a list file has a line to report.
        if (!Games[i].List.empty())
            Entry["line"] = Games[i].Line;
        List.push_back(Entry);
    }
    // WholeList stands in place of a game index and selects the findings about the list itself,
    // such as those that no single row can answer for.
    std::vector<TFinding> ListFindings = Result.FindingsOf(TFinding::WholeList);
    json Out = {{"machine", Request.Machine},
                {"ok", Result.BuildWouldSucceed()},
                {"games", List},
                {"errors", Messages(ListFindings, TSeverity::Error)},
                {"warnings", Messages(ListFindings, TSeverity::Warning)},
                {"game_count", Games.size()},
                {"game_limit", Result.GameLimit},
                {"name_bytes", Result.NameBytes},
                {"name_room", Result.NameRoom},
                {"rom_size", Result.RomSize},
                {"rom_free", Result.RomFree},
                {"rom_space_used", Result.RomSpaceUsed}};
    WriteText(stdout, JsonText(Out) + "\n");
}

// A finding of one game; an error of a list file's row names the row as
// "LIST:LINE: MESSAGE", as make names it.
std::string RowFindingText(const TBuildGame& Game, const TFinding& Finding) {
    // Only errors get the row prefix; a warning keeps its plain text even when the game came from
    // a list file.
    if (Finding.Severity == TSeverity::Error && !Game.List.empty())
        return ListLineMessage(Game.List, Game.Line, FindingText(Finding));
    return FindingText(Finding);
}

// Prints a row for each game with its findings indented below, then the findings of the whole
// list, the gauges and the outcome. Names and messages go through PrintableText because they can
// hold text from files.
void PrintText(const std::vector<TBuildGame>& Games, const TCheckResult& Result) {
    for (uint32_t i = 0; i < Games.size(); ++i) {
        PrintOut("%3u  %-7s  %-30s  %s\n", i + 1, Verdict(Result, i),
                 PrintableText(Result.MenuNames[i]).c_str(),
                 PrintableText(Games[i].FileName).c_str());
        for (const TFinding& Finding : Result.FindingsOf(i))
            PrintOut("       %s: %s\n", SeverityText(Finding.Severity),
                     PrintableText(RowFindingText(Games[i], Finding)).c_str());
    }
    for (const TFinding& Finding : Result.FindingsOf(TFinding::WholeList))
        PrintOut("%s: %s\n", SeverityText(Finding.Severity),
                 PrintableText(FindingText(Finding)).c_str());
    PrintOut("Games:      %zu of %u\n", Games.size(), Result.GameLimit);
    PrintOut("Name room:  %s of %s bytes\n", Grouped(Result.NameBytes).c_str(),
             Grouped(Result.NameRoom).c_str());
    PrintOut("ROM space:  %.2f%% used\n", Result.RomSpaceUsed);
    PrintOut("%s\n",
             Result.BuildWouldSucceed() ? "the build would succeed" : "the build would fail");
}

// Prints every problem of the request's games and the gauges; returns false
// when make would fail.
bool RunCheck(TBuildRequest& Request) {
    // The false asks for input without a header, whatever the request says. Notices found while
    // reading the list are queued with WarnLater rather than printed, so a failing check can still
    // discard them.
    TBuildInput Input = BuildInputOf(Request, false);
    const std::vector<TBuildGame>& Games = Input.Games;
    // The list's options lines are warned of as make warns of them.
    for (const TNotice& Notice : Input.Notices)
        WarnLater(Notice.Text);
    // Builder has to outlive Rom, which is only a reference into it.
    std::shared_ptr<TRomloom> Builder = BuilderFor(Input);
    const TRomloom& Rom = *Builder;
    TCheckResult Result = CheckGames(Rom, CheckedGames(Games));
    if (Request.Json)
        PrintJson(Request, Games, Result);
    else
        PrintText(Games, Result);
    return Result.BuildWouldSucceed();
}

} // namespace

// The request is held by a shared_ptr because it is used after this function returns: first the
// parser writes into it, then the stored lambda reads it.
void AddCheckCommand(CLI::App& App, TCommands& Commands) {
    auto Request = std::make_shared<TBuildRequest>();
    CLI::App* Check = App.add_subcommand("check", "List every problem of the games, no build");
    AddBuildOptions(*Check, *Request, false);
    Check->add_flag("--json", Request->Json, "Print JSON");
    Commands.push_back({Check, [Check, Request] {
                            FinishBuildRequest(*Check, *Request);
                            // A list that would not build is a normal result, not an exception:
                            // its findings are already printed, and only the exit code tells the
                            // failure.
                            if (RunCheck(*Request))
                                return 0;
                            DiscardWarnings(); // as before: a failing check shows only its findings
                            return ExitFailure;
                        }});
}
