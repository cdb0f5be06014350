/*
 * Runs all games of a build input through one check and keeps the first error of each as its
 * refusal; LeaveOutRefused then erases those games from the input by their index.
 */
#include "app/SkipRefused.h"

#include "app/Check.h"

#include <algorithm>

std::vector<TRefusedGame> RefusedGames(const TBuildInput& Input) {
    std::vector<TCheckGame> Checked;
    for (const TBuildGame& Game : Input.Games) {
        Checked.push_back(LoadForCheck(Game.FileName));
        Checked.back().Name = Game.Name;
        Checked.back().NameChosen = Game.Chosen;
    }
    TCheckResult Result = CheckGames(*BuilderFor(Input), Checked);
    std::vector<TRefusedGame> Refused;
    for (uint32_t i = 0; i < Input.Games.size(); ++i)
        for (const TFinding& Finding : Result.FindingsOf(i))
            if (Finding.Severity == TSeverity::Error) {
                Refused.push_back({i, Input.Games[i], Finding.Kind, Finding.Message});
                break;
            }
    return Refused;
}

std::vector<TRefusedGame> LeaveOutRefused(TBuildInput& Input) {
    std::vector<TRefusedGame> Refused = RefusedGames(Input);
    // Back to front, because erasing moves later games down: with refusals at 1 and 3, taking 3
    // first leaves 1 right.
    for (auto It = Refused.rbegin(); It != Refused.rend(); ++It)
        Input.Games.erase(Input.Games.begin() + It->Index);
    return Refused;
}
