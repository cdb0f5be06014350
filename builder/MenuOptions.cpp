#include "builder/MenuOptions.h"

#include "builder/Romloom.h"

#include <algorithm>

namespace {

struct TValueOption {
    const char* Name;
    int32_t TMenuOptions::*Field;
};
constexpr TValueOption ValueOptions[] = {{"--list-x", &TMenuOptions::ListX},
                                         {"--list-y", &TMenuOptions::ListY},
                                         {"--list-w", &TMenuOptions::ListW},
                                         {"--list-h", &TMenuOptions::ListH}};

struct TSwitchOption {
    const char* Name;
    bool TMenuOptions::*Field;
};
constexpr TSwitchOption SwitchOptions[] = {{"--no-music", &TMenuOptions::NoMusic},
                                           {"--no-background", &TMenuOptions::NoBackground},
                                           {"--no-numbers", &TMenuOptions::NoNumbers},
                                           {"--no-title", &TMenuOptions::NoTitle},
                                           {"--same-half", &TMenuOptions::SameHalf}};

// The words of Text split at blanks. A word in double quotes may hold
// blanks, and inside the quotes \" stands for " and \\ for \ (any other
// backslash is itself).
std::vector<std::string> Words(const std::string& Text) {
    std::vector<std::string> Result;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] == ' ' || Text[i] == '\t') {
            ++i;
            continue;
        }
        std::string Word;
        bool Quoted = false;
        for (; i < Text.size() && (Quoted || (Text[i] != ' ' && Text[i] != '\t')); ++i) {
            if (Text[i] == '"')
                Quoted = !Quoted;
            else if (Quoted && Text[i] == '\\' && i + 1 < Text.size() &&
                     (Text[i + 1] == '"' || Text[i + 1] == '\\'))
                Word += Text[++i];
            else
                Word += Text[i];
        }
        Result.push_back(Word);
    }
    return Result;
}

// Text in double quotes as Words reads it back.
std::string QuotedWord(const std::string& Text) {
    std::string Word = "\"";
    for (char c : Text) {
        if (c == '"' || c == '\\')
            Word += '\\';
        Word += c;
    }
    return Word + "\"";
}

// The value 0 to 255 (or -1) a word gives, or nothing.
bool ListValue(const std::string& Word, int32_t& Value) {
    if (Word == "-1") {
        Value = -1;
        return true;
    }
    if (Word.empty() || Word.size() > 3 ||
        !std::all_of(Word.begin(), Word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    Value = std::stoi(Word);
    return Value <= 255;
}

void ReadLine(const std::string& Text, uint32_t Line, TListOptions& Result) {
    std::vector<std::string> List = Words(Text);
    for (size_t i = 0; i < List.size(); ++i) {
        const std::string& Word = List[i];
        auto Value = std::find_if(std::begin(ValueOptions), std::end(ValueOptions),
                                  [&](const TValueOption& Option) { return Word == Option.Name; });
        auto Switch =
            std::find_if(std::begin(SwitchOptions), std::end(SwitchOptions),
                         [&](const TSwitchOption& Option) { return Word == Option.Name; });
        if (Value != std::end(ValueOptions)) {
            int32_t Number = -1;
            if (i + 1 < List.size() && ListValue(List[i + 1], Number)) {
                Result.Options.*(Value->Field) = Number;
                Result.Given.push_back(Word);
                ++i;
            } else {
                Result.Problems.push_back(
                    {Line, Word + " needs a value from -1 to 255; the option is ignored"});
                i += i + 1 < List.size() && !List[i + 1].starts_with("--") ? 1 : 0;
            }
        } else if (Word == "--title") {
            if (i + 1 < List.size()) {
                Result.Options.Title = List[++i];
                Result.Given.push_back(Word);
            } else {
                Result.Problems.push_back({Line, "--title needs a text; the option is ignored"});
            }
        } else if (Switch != std::end(SwitchOptions)) {
            Result.Options.*(Switch->Field) = true;
            Result.Given.push_back(Word);
        } else {
            Result.Problems.push_back(
                {Line, "\"" + Word + "\" is not a menu option; it is ignored"});
        }
    }
}

} // namespace

std::string OptionsLine(const TMenuOptions& Options) {
    std::string Line = OptionsLinePrefix;
    for (const TValueOption& Option : ValueOptions)
        if (Options.*(Option.Field) != -1)
            Line += std::string(" ") + Option.Name + " " + std::to_string(Options.*(Option.Field));
    for (const TSwitchOption& Option : SwitchOptions)
        if (Options.*(Option.Field))
            Line += std::string(" ") + Option.Name;
    if (!Options.Title.empty())
        Line += " --title " + QuotedWord(Options.Title);
    return Line;
}

bool TListOptions::Sets(const std::string& Option) const {
    return std::find(Given.begin(), Given.end(), Option) != Given.end();
}

TListOptions ListOptions(const std::vector<std::string>& Lines) {
    std::vector<std::pair<uint32_t, std::string>> Numbered;
    for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].starts_with(OptionsLinePrefix))
            Numbered.emplace_back(uint32_t(i + 1), Lines[i]);
    return NumberedListOptions(Numbered);
}

TListOptions
NumberedListOptions(const std::vector<std::pair<uint32_t, std::string>>& NumberedLines) {
    TListOptions Result;
    const std::string Prefix = OptionsLinePrefix;
    for (const auto& [Number, Line] : NumberedLines) {
        if (!Line.starts_with(Prefix))
            continue;
        Result.Found = true;
        ReadLine(Line.substr(Prefix.size()), Number, Result);
    }
    return Result;
}

void ApplyMenuOptions(TRomloom& Rom, const TMenuOptions& Options) {
    Rom.SetMenuOptions(Options);
}
