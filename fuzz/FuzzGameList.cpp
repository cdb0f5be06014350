// The game-list reader on arbitrary bytes: lines never hold a line break or
// a zero, decoded text is valid UTF-8, and a list written back reads the same.
// The bytes are also a list file beside a few games, read from a folder of
// its own: each row names a file as found beside the list, in the current
// folder or as written, and the rows written back as lines read the same.
#include "FuzzFiles.h"

#include "base/Error.h"
#include "app/GameList.h"
#include "builder/MenuOptions.h"
#include "platform/Paths.h"

#include <algorithm>

namespace {

bool IsValidUtf8(const std::string& Text) {
    for (size_t i = 0; i < Text.size();) {
        auto b = uint8_t(Text[i]);
        size_t Length = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
        if (Length == 0 || i + Length > Text.size())
            return false;
        for (size_t k = 1; k < Length; ++k)
            if ((uint8_t(Text[i + k]) & 0xC0) != 0x80)
                return false;
        i += Length;
    }
    return true;
}

bool StartsWithUtf8Mark(const uint8_t* Data, size_t Size) {
    return Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF;
}

namespace fs = std::filesystem;

// Games beside the list (one in a subfolder, one with a bar and a
// semicolon) and one in the current folder; seeds name them.
void MakeFolders() {
    fs::path Lists = FuzzFolder() / "lists", Work = FuzzFolder() / "work";
    for (const fs::path& Folder : {Lists / "sub", Work})
        fs::create_directories(Folder);
    for (const char* Name : {"a.nes", "b c.nes", "sub/d.nes", ";e.nes", "f|g.nes",
                             "\xc3\xa9t\xc3\xa9.nes"})
        WriteFuzzFile(Lists / Name, {'N', 'E', 'S', 0x1A});
    WriteFuzzFile(Work / "here.nes", {'N', 'E', 'S', 0x1A});
}

std::vector<TGameListEntry> Entries(const fs::path& List, const uint8_t* Data, size_t Size,
                                    bool& Refused) {
    WriteFuzzFile(List, std::vector<uint8_t>(Data, Data + Size));
    try {
        return ReadGameListEntries(List);
    } catch (const TRomloomError&) {
        Refused = true;
        return {};
    }
}

bool SameEntries(const std::vector<TGameListEntry>& A, const std::vector<TGameListEntry>& B) {
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].FileName != B[i].FileName || A[i].HasName != B[i].HasName ||
            A[i].Name != B[i].Name)
            return false;
    return true;
}

void CheckEntriesHere(const uint8_t* Data, size_t Size) {
    fs::path List = FuzzFolder() / "lists" / "games.txt";
    bool Refused = false;
    std::vector<TGameListEntry> Read = Entries(List, Data, Size, Refused);
    if (Refused)
        return;
    uint32_t Line = 0;
    std::vector<std::string> Lines;
    for (const TGameListEntry& Entry : Read) {
        Require(Entry.Line > Line, "rows keep the order of their lines");
        Line = Entry.Line;
        Require(!Entry.HasName || Entry.Name.find('|') == std::string::npos ||
                    Entry.FileName.find('|') == std::string::npos,
                "a name ends at the last bar");
        Lines.push_back(GameListLine(Entry.FileName, Entry.HasName, Entry.Name));
    }
    std::vector<uint8_t> Again = FormatGameList(Lines);
    Refused = false;
    std::vector<TGameListEntry> Back = Entries(List, Again.data(), Again.size(), Refused);
    // A row that names no file and looks like a comment or a blank line
    // when written alone does not come back, nor does a named row whose line
    // as a whole names another file; every other row does.
    bool Plain = std::all_of(Read.begin(), Read.end(), [&](const TGameListEntry& Entry) {
        std::string Text = GameListLine(Entry.FileName, Entry.HasName, Entry.Name);
        std::error_code Error;
        fs::path Whole = PathFromUtf8(Text);
        bool NamesAFile = Entry.HasName && (fs::exists(List.parent_path() / Whole, Error) ||
                                            fs::exists(Whole, Error));
        return !Text.empty() && Text.front() != ';' && Text.front() != ' ' &&
               Text.find_first_not_of(" \t") != std::string::npos && !NamesAFile;
    });
    Require(Refused || !Plain || SameEntries(Read, Back), "rows written back read the same");
}

// Relative paths are also looked up in the current folder: the work folder
// while a list is read, the run's own folder (where the corpus is) otherwise.
void CheckEntries(const uint8_t* Data, size_t Size) {
    static const fs::path RunFolder = fs::current_path();
    fs::current_path(FuzzFolder() / "work");
    CheckEntriesHere(Data, Size);
    fs::current_path(RunFolder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzFolder();
    MakeFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::vector<std::string> Lines = ParseGameList({Data, Size});
    bool AllUtf8 = true;
    for (const std::string& Line : Lines) {
        Require(Line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
                "a line holds no line break and no zero");
        AllUtf8 = AllUtf8 && IsValidUtf8(Line);
    }
    // Only a file marked as UTF-8 is passed through undecoded.
    Require(AllUtf8 || StartsWithUtf8Mark(Data, Size), "decoded lines are valid UTF-8");
    if (AllUtf8)
        Require(ParseGameList(FormatGameList(Lines)) == Lines,
                "a written list reads back the same");
    // The options a list's lines set come back from the line written for them.
    TListOptions Options = ListOptions(Lines);
    if (Options.Found) {
        TListOptions Again = ListOptions({OptionsLine(Options.Options)});
        const TMenuOptions &A = Options.Options, &B = Again.Options;
        Require(Again.Problems.empty() && A.ListX == B.ListX && A.ListY == B.ListY &&
                    A.ListW == B.ListW && A.ListH == B.ListH && A.NoMusic == B.NoMusic &&
                    A.NoBackground == B.NoBackground && A.NoNumbers == B.NoNumbers &&
                    A.NoTitle == B.NoTitle && A.SameHalf == B.SameHalf && A.Title == B.Title,
                "an options line reads back the options it was written for");
    }
    if (AllUtf8)
        CheckEntries(Data, Size);
    return 0;
}
