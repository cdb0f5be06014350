// What a usage error says beyond the argument parser's own words.
#include "cli/UsageHints.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Whether Name is a switch of Command or of one of its subcommands.
bool IsSwitch(const CLI::App& Command, const std::string& Name) {
    // A switch is recognised by accepting no values at all (expected maximum 0). An option that
    // takes a value falls through to the search below, so a subcommand may still define the same
    // name as a switch.
    const CLI::Option* Option = Command.get_option_no_throw(Name);
    if (Option && Option->get_expected_max() == 0)
        return true;
    // The filter that accepts everything makes CLI11 list all defined subcommands; without a
    // filter it returns only those parsed from the command line, which may be none after a usage
    // error.
    for (const CLI::App* Sub : Command.get_subcommands([](const CLI::App*) { return true; }))
        if (IsSwitch(*Sub, Name))
            return true;
    return false;
}

} // namespace

std::string SwitchWithValue(const CLI::App& App, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string Arg = argv[i];
        if (Arg == "--")
            break;
        // The first "=" splits name from value: in "--json=x" it is at index 6, so the name tested
        // is "--json". A later "=" belongs to the value.
        size_t Equals = Arg.find('=');
        if (Arg.starts_with("--") && Equals != std::string::npos &&
            IsSwitch(App, Arg.substr(0, Equals)))
            return Arg.substr(0, Equals) + " takes no value (given as " + Arg + ")";
    }
    return {};
}

namespace {

// How many single-character edits (insert, delete, replace, swap two
// neighbours) turn A into B.
size_t EditDistance(const std::string& A, const std::string& B) {
    // D[i][j] is the cost of turning the first i characters of A into the first j of B. Row 0 and
    // column 0 stand for an empty prefix, hence the extra row and column.
    std::vector<std::vector<size_t>> D(A.size() + 1, std::vector<size_t>(B.size() + 1));
    for (size_t i = 0; i <= A.size(); ++i)
        D[i][0] = i;
    for (size_t j = 0; j <= B.size(); ++j)
        D[0][j] = j;
    for (size_t i = 1; i <= A.size(); ++i)
        for (size_t j = 1; j <= B.size(); ++j) {
            D[i][j] = std::min(
                {D[i - 1][j] + 1, D[i][j - 1] + 1, D[i - 1][j - 1] + (A[i - 1] != B[j - 1])});
            // Swapped neighbours cost one edit instead of two replacements: for "tilte" and
            // "title", D[4][4] becomes D[2][2] + 1 = 1.
            if (i > 1 && j > 1 && A[i - 1] == B[j - 2] && A[i - 2] == B[j - 1])
                D[i][j] = std::min(D[i][j], D[i - 2][j - 2] + 1);
        }
    return D[A.size()][B.size()];
}

} // namespace

std::string NearestOptionHint(const CLI::App& App, int argc, char** argv) {
    // The chain runs from the program down through the subcommands that were parsed, so only
    // options valid at this point of the command line are known or suggested.
    std::vector<const CLI::App*> Chain = {&App};
    while (!Chain.back()->get_subcommands().empty())
        Chain.push_back(Chain.back()->get_subcommands().front());
    auto Known = [&](const std::string& Name) {
        return std::any_of(Chain.begin(), Chain.end(), [&](const CLI::App* Command) {
            return Command->get_option_no_throw(Name) != nullptr;
        });
    };
    for (int i = 1; i < argc; ++i) {
        std::string Arg = argv[i];
        if (Arg == "--")
            break;
        Arg = Arg.substr(0, Arg.find('='));
        // Arguments with fewer than two characters after the dashes are passed over, being too
        // short to compare usefully.
        if (!Arg.starts_with("--") || Arg.size() < 4 || Known(Arg))
            continue;
        std::string Best;
        // Starting at 3 with a strict comparison admits at most two edits. The half-length limit
        // is tighter for short names: "json" allows one edit (1 < 4 / 2), "list-x" two. On a tie
        // the first name met stays.
        size_t BestDistance = 3;
        for (const CLI::App* Command : Chain)
            for (const CLI::Option* Option : Command->get_options())
                for (const std::string& Name : Option->get_lnames())
                    if (size_t Distance = EditDistance(Arg.substr(2), Name);
                        Distance < BestDistance && Distance < Name.size() / 2) {
                        Best = "--" + Name;
                        BestDistance = Distance;
                    }
        // The search ends at the first unknown option, even when nothing resembles it; later
        // arguments are not examined.
        return Best.empty() ? std::string() : " (did you mean " + Best + "?)";
    }
    return {};
}
