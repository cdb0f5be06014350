#include "cli/MachineArg.h"

#include "machines/Catalog.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {
std::string Lower(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return Text;
}

bool IsNumber(const std::string& Text) {
    return !Text.empty() && Text.size() <= 9 &&
           std::all_of(Text.begin(), Text.end(), [](unsigned char c) { return std::isdigit(c); });
}
} // namespace

uint32_t ResolveMachine(const std::string& Argument) {
    if (IsNumber(Argument)) {
        uint32_t Number = uint32_t(std::stoul(Argument));
        if (FindMachine(Number))
            return Number;
        throw TUsageError("unknown machine number " + Argument + " (see 'romloom-cli machines')");
    }
    std::string Wanted = Lower(Argument);
    for (const TMachineInfo& Machine : Machines())
        if (Wanted == Lower(Machine.Prefix))
            return Machine.Number;
    std::vector<const TMachineInfo*> Matches;
    if (!Wanted.empty())
        for (const TMachineInfo& Machine : Machines())
            if (Lower(Machine.DisplayName).find(Wanted) != std::string::npos)
                Matches.push_back(&Machine);
    if (Matches.size() == 1)
        return Matches.front()->Number;
    if (Matches.empty())
        throw TUsageError("unknown machine \"" + Argument + "\" (see 'romloom-cli machines')");
    std::string Names;
    for (const TMachineInfo* Machine : Matches)
        Names += std::string(Names.empty() ? "" : ", ") + Machine->DisplayName;
    throw TUsageError("machine \"" + Argument + "\" is ambiguous: " + Names);
}
