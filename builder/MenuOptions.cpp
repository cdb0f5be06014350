/*
 * Writes menu options as one line of a list file and reads such lines back. Both directions walk
 * the same two tables, so an entry added there is read and written alike; only --title is handled
 * by hand. When reading, Words splits a line, Add matches each word and stores its value in the
 * result, and TTally gathers the problems. Finish must come last, as it adds those problems and
 * hands the result over.
 */
#include "builder/MenuOptions.h"

#include "base/Error.h"

#include <algorithm>

namespace {

// Field is a member pointer, so one loop can read or set the matching option in any TMenuOptions.
struct TValueOption {
    const char* Name;
    int32_t TMenuOptions::*Field;
};
// OptionsLine writes the options in table order.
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
// backslash is itself). Unclosed tells whether the last quote is left open.
std::vector<std::string> Words(const std::string& Text, bool& Unclosed) {
    Unclosed = false;
    std::vector<std::string> Result;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] == ' ' || Text[i] == '\t') {
            ++i;
            continue;
        }
        // A word begins at any non-blank, so "" yields an empty word and is not lost. Quotes may
        // also open inside a word: a"b c"d is the one word ab cd.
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
        // Plain assignment is enough: an open quote runs to the end of the text, so only the last
        // word can be unclosed.
        Unclosed = Quoted;
        Result.push_back(Word);
    }
    return Result;
}

// Text in double quotes as Words reads it back.
std::string QuotedWord(const std::string& Text) {
    std::string Word = "\"";
    for (char c : Text) {
        // The backslash needs its own escape too: a title ending in one would otherwise turn the
        // closing quote into text and leave the line unclosed.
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
    // At most three digits reach stoi, so it cannot overflow or throw. Leading zeros pass: "007"
    // is 7.
    if (Word.empty() || Word.size() > 3 ||
        !std::all_of(Word.begin(), Word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    Value = std::stoi(Word);
    // Value is already overwritten when 256 to 999 is refused, so callers may use it only after
    // true.
    return Value <= 255;
}

} // namespace

// Keeps each problem text once, with how many more times it came, and at
// most MaxKinds texts: a list of millions of bad lines gives a few warnings.
class TListOptionsReader::TTally {
public:
    // More counts repeats after the first, so a text that came three times reads "(and 2 more
    // times)". Once the table is full, each text not in it adds to FOthers, repeats included, and
    // the first of them gives the line number.
    void Add(uint32_t Line, const std::string& Text) {
        auto Seen = std::find_if(FKinds.begin(), FKinds.end(),
                                 [&](const TKind& Kind) { return Kind.Text == Text; });
        if (Seen != FKinds.end())
            ++Seen->More;
        else if (FKinds.size() < MaxKinds)
            FKinds.push_back({Line, Text, 0});
        else if (FOthers++ == 0)
            FOthersLine = Line;
    }

    std::vector<std::pair<uint32_t, std::string>> Problems() const {
        std::vector<std::pair<uint32_t, std::string>> Result;
        for (const TKind& Kind : FKinds)
            Result.push_back({Kind.Line, Kind.More == 0 ? Kind.Text
                                                        : Kind.Text + " (and " + Grouped(Kind.More) +
                                                              " more times)"});
        if (FOthers > 0)
            Result.push_back({FOthersLine, "and " + Grouped(FOthers) +
                                               " more problems of other kinds in options lines"});
        return Result;
    }

private:
    static constexpr size_t MaxKinds = 16;
    struct TKind {
        uint32_t Line;
        std::string Text;
        uint64_t More;
    };
    std::vector<TKind> FKinds;
    uint64_t FOthers = 0;
    uint32_t FOthersLine = 0;
};

TListOptionsReader::TListOptionsReader() : FTally(std::make_unique<TTally>()) {}
// The constructor and destructor stand here because the header only declares TTally, and
// unique_ptr needs the full type to delete it.
TListOptionsReader::~TListOptionsReader() = default;

void TListOptionsReader::Given(const std::string& Option) {
    // Each name is kept once, however many lines set it.
    if (!FResult.Sets(Option))
        FResult.Given.push_back(Option);
}

void TListOptionsReader::Add(uint32_t Line, const std::string& Text) {
    const std::string Prefix = OptionsLinePrefix;
    if (!Text.starts_with(Prefix))
        return;
    // Set before the words are read, so a line that is then ignored for an open quote still counts
    // as found.
    FResult.Found = true;
    FResult.LastLine = Line;
    bool Unclosed = false;
    std::vector<std::string> List = Words(Text.substr(Prefix.size()), Unclosed);
    // What an open quote swallowed is not known: nothing of the line is taken.
    if (Unclosed) {
        FTally->Add(Line, "a double quote is not closed; the options line is ignored");
        return;
    }
    TMenuOptions& Options = FResult.Options;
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
                // A later -1 puts the value back to the machine's own, yet the option still counts
                // as given.
                Options.*(Value->Field) = Number;
                Given(Word);
                ++i;
            } else {
                FTally->Add(Line, Word + " needs a value from -1 to 255; the option is ignored");
                // A bad value is skipped with its option, so "--list-x 300" gives one problem, not
                // two. A word starting with "--" is left for the next round: in "--list-x
                // --no-music" the switch still works.
                i += i + 1 < List.size() && !List[i + 1].starts_with("--") ? 1 : 0;
            }
        } else if (Word == "--title") {
            if (i + 1 < List.size()) {
                // The next word is the title whatever it is, even an empty one or one that looks
                // like an option.
                Options.Title = List[++i];
                Given(Word);
            } else {
                FTally->Add(Line, "--title needs a text; the option is ignored");
            }
        } else if (Switch != std::end(SwitchOptions)) {
            // Lines can only turn a switch on; no later line turns it off again.
            Options.*(Switch->Field) = true;
            Given(Word);
        } else {
            FTally->Add(Line, "\"" + Word + "\" is not a menu option; it is ignored");
        }
    }
}

TListOptions TListOptionsReader::Finish() {
    FResult.Problems = FTally->Problems();
    // The result is moved out, so the reader is used up after this call.
    return std::move(FResult);
}


std::string OptionsLine(const TMenuOptions& Options) {
    // With all options at their defaults the line is the bare prefix, which still reads back as
    // found.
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
    // Numbers count from 1 over all lines, so problems point at the line in the file. Only options
    // lines are copied.
    for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].starts_with(OptionsLinePrefix))
            Numbered.emplace_back(uint32_t(i + 1), Lines[i]);
    return NumberedListOptions(Numbered);
}

TListOptions
NumberedListOptions(const std::vector<std::pair<uint32_t, std::string>>& NumberedLines) {
    TListOptionsReader Reader;
    // Order matters: the last value given for an option wins.
    for (const auto& [Number, Line] : NumberedLines)
        Reader.Add(Number, Line);
    return Reader.Finish();
}
