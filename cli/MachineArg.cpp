/*
 * Resolves a machine argument by trying the strictest reading first: a number, then a whole
 * prefix, then a part of a display name. An argument that looks like a number is never tried as a
 * name. Names and prefixes are compared in lower case. An argument that settles on no single
 * machine throws TUsageError, which names the candidates or, when there are none, may suggest a
 * similar word.
 */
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

// Digits with an optional sign: such an argument only ever names a machine
// number, never a part of a display name ("-1" is not "-in-1").
bool IsNumber(const std::string& Text) {
    // A sign alone is no number: at least one digit has to follow it.
    size_t Start = !Text.empty() && (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
    return Text.size() > Start && std::all_of(Text.begin() + Start, Text.end(),
                                              [](unsigned char c) { return std::isdigit(c); });
}

// The machine of a number argument, if one has it; any number of digits is
// read without overflow.
const TMachineInfo* MachineOfNumber(const std::string& Text) {
    // Needs text that passed IsNumber, so a first character exists. "-0" is read as 0, while "-5"
    // names no machine.
    if (Text[0] == '-' && Text.find_first_not_of("-0") != std::string::npos)
        return nullptr;
    uint64_t Number = 0;
    for (char c : Text) {
        if (c == '-' || c == '+')
            continue;
        Number = Number * 10 + uint64_t(c - '0');
        // Checked after every digit, so Number fits 32 bits before the next multiplication and the
        // 64-bit value cannot wrap.
        if (Number > UINT32_MAX)
            return nullptr;
    }
    return FindMachine(uint32_t(Number));
}
// Levenshtein distance, kept in one row instead of a full table: "bitboy" and "bittboy" are 1
// apart.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> Row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        Row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t Diagonal = Row[0];
        Row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Still the previous row's value; it is saved before the overwrite because the next
            // column needs it as its diagonal.
            size_t Above = Row[j];
            Row[j] = std::min({Row[j] + 1, Row[j - 1] + 1, Diagonal + (a[i - 1] != b[j - 1])});
            Diagonal = Above;
        }
    }
    return Row[b.size()];
}

// The words that pick one machine each: every word of its name that no other
// machine's name holds.
std::vector<std::string> MachineWords() {
    std::vector<std::string> Words;
    for (const TMachineInfo& Machine : Machines()) {
        std::string Name = Lower(Machine.DisplayName), Word;
        // Goes one step past the end, so that the last word is closed like one followed by a
        // separator.
        for (size_t i = 0; i <= Name.size(); ++i) {
            if (i < Name.size() &&
                (std::isalnum(static_cast<unsigned char>(Name[i])) || Name[i] == '-')) {
                Word += Name[i];
                continue;
            }
            // Matches inside longer words too, just as ResolveMachine does. An empty word, left by
            // two separators in a row, falls to the size test below.
            size_t Holding =
                std::count_if(Machines().begin(), Machines().end(), [&](const TMachineInfo& Other) {
                    return Lower(Other.DisplayName).find(Word) != std::string::npos;
                });
            if (Word.size() > 2 && Holding == 1)
                Words.push_back(Word);
            Word.clear();
        }
    }
    return Words;
}

// "; did you mean bittboy?" for a near miss, else nothing.
std::string Suggestion(const std::string& Wanted) {
    std::string Best;
    size_t BestDistance = SIZE_MAX;
    for (const std::string& Word : MachineWords())
        if (size_t Distance = EditDistance(Wanted, Word); Distance < BestDistance) {
            Best = Word;
            BestDistance = Distance;
        }
    // Short input may be two edits off, longer input a third of its length: 12 characters allow 4.
    // Without any words the distance stays SIZE_MAX and nothing is suggested.
    bool Near = BestDistance <= std::max<size_t>(2, Wanted.size() / 3);
    return Near ? "; did you mean " + Best + "?" : "";
}

} // namespace

uint32_t ResolveMachine(const std::string& Argument) {
    if (IsNumber(Argument)) {
        if (const TMachineInfo* Machine = MachineOfNumber(Argument))
            return Machine->Number;
        throw TUsageError("unknown machine number " + Argument + " (see 'romloom-cli machines')");
    }
    std::string Wanted = Lower(Argument);
    for (const TMachineInfo& Machine : Machines())
        if (Wanted == Lower(Machine.Prefix))
            return Machine.Number;
    std::vector<const TMachineInfo*> Matches;
    // An empty text would be found in every name, so it is kept from matching.
    if (!Wanted.empty())
        for (const TMachineInfo& Machine : Machines())
            if (Lower(Machine.DisplayName).find(Wanted) != std::string::npos)
                Matches.push_back(&Machine);
    if (Matches.size() == 1)
        return Matches.front()->Number;
    if (Matches.empty())
        throw TUsageError("unknown machine \"" + Argument + "\" (see 'romloom-cli machines')" +
                          Suggestion(Wanted));
    std::string Names;
    for (const TMachineInfo* Machine : Matches)
        Names += std::string(Names.empty() ? "" : ", ") + Machine->DisplayName;
    throw TUsageError("machine \"" + Argument + "\" is ambiguous: " + Names);
}
