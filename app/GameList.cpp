#include "app/GameList.h"

#include "app/ListEncoding.h"
#include "base/Error.h"
#include "builder/MenuOptions.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <algorithm>
#include <functional>
#include <optional>

std::vector<std::string> ParseGameList(std::span<const uint8_t> Bytes) {
    std::string Text = DecodeText(Bytes);
    if (size_t Zero = Text.find('\0'); Zero != std::string::npos)
        Text.resize(Zero);
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find_first_of("\r\n", Start);
        if (End == std::string::npos) {
            Lines.push_back(Text.substr(Start));
            break;
        }
        Lines.push_back(Text.substr(Start, End - Start));
        Start =
            End + ((Text[End] == '\r' && End + 1 < Text.size() && Text[End + 1] == '\n') ? 2 : 1);
    }
    return Lines;
}

std::vector<uint8_t> FormatGameList(const std::vector<std::string>& Lines) {
    std::vector<uint8_t> Bytes;
    // A first line that starts with U+FEFF would be read back as the mark and
    // lose it, so such a list gets a mark of its own.
    bool WithMark = !Lines.empty() && Lines.front().starts_with("\xEF\xBB\xBF");
#ifdef _WIN32
    WithMark = true;
#endif
    if (WithMark)
        Bytes = {0xEF, 0xBB, 0xBF};
    for (const std::string& Line : Lines) {
        Bytes.insert(Bytes.end(), Line.begin(), Line.end());
        Bytes.push_back('\r');
        Bytes.push_back('\n');
    }
    return Bytes;
}

std::vector<std::string> ReadGameList(const std::filesystem::path& FileName) {
    return ParseGameList(ReadWholeFile(FileName));
}

void WriteGameList(const std::filesystem::path& FileName, const std::vector<std::string>& Lines) {
    WriteFileAtomic(FileName, FormatGameList(Lines));
}

namespace {

// A game file, or a folder standing for the games in it.
bool IsExistingFile(const std::filesystem::path& Path) {
    std::error_code Error;
    return std::filesystem::exists(Path, Error);
}

std::string TrimSpaces(const std::string& Text) {
    size_t First = Text.find_first_not_of(" \t");
    if (First == std::string::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

// The file a path of the list means, or nothing when it exists nowhere.
std::optional<std::string> FindListed(const std::string& Path,
                                      const std::filesystem::path& Folder) {
    if (Path.empty())
        return std::nullopt;
    std::filesystem::path Listed = PathFromUtf8(Path);
    if (Listed.is_relative() && !Folder.empty() && IsExistingFile(Folder / Listed))
        return Utf8FromPath(Folder / Listed);
    if (IsExistingFile(Listed))
        return Path;
    return std::nullopt;
}

} // namespace

namespace {

// The row a line stands for, if any.
std::optional<TGameListEntry> EntryOfLine(const std::string& Line, uint32_t Number,
                                          const std::filesystem::path& Folder) {
    TGameListEntry Entry;
    Entry.Line = Number;
    std::string Trimmed = TrimSpaces(Line);
    if (std::optional<std::string> File = FindListed(Line, Folder)) {
        Entry.FileName = *File;
    } else if (std::optional<std::string> Inner;
               Trimmed != Line && (Inner = FindListed(Trimmed, Folder))) {
        // Blanks a text editor left around a path.
        Entry.FileName = *Inner;
    } else if (Trimmed.empty() || Line.front() == ';') {
        return std::nullopt;
    } else if (size_t Bar = Line.rfind('|'); Bar != std::string::npos) {
        std::string Path = TrimSpaces(Line.substr(0, Bar));
        Entry.FileName = FindListed(Path, Folder).value_or(Path);
        Entry.HasName = true;
        Entry.Name = TrimSpaces(Line.substr(Bar + 1));
    } else {
        Entry.FileName = Line;
    }
    return Entry;
}

// Splits a list file into its lines as the bytes come (CR LF, LF or CR end a
// line), checking each for a zero byte and its length.
class TLineSplitter {
public:
    using TOnLine = std::function<void(uint32_t Number, std::string& Bytes)>;
    TLineSplitter(const std::filesystem::path& List, TOnLine OnLine)
        : FList(List), FOnLine(std::move(OnLine)) {}

    void Feed(std::span<const uint8_t> Bytes) {
        for (uint8_t Byte : Bytes) {
            if (FAfterCr && Byte == '\n') {
                FAfterCr = false;
                continue;
            }
            FAfterCr = false;
            if (Byte == '\r' || Byte == '\n') {
                FAfterCr = Byte == '\r';
                EndLine();
                continue;
            }
            if (Byte == 0)
                Fail("the line holds a zero byte; a list file is text");
            if (FLine.size() == MaxListLine)
                Fail(Format("the line is longer than %s bytes", Grouped(MaxListLine).c_str()));
            FLine += char(Byte);
            FOpen = true;
        }
    }

    void Finish() {
        if (FOpen)
            EndLine();
    }

private:
    [[noreturn]] void Fail(const std::string& Reason) const {
        throw TRomloomError(ListLineMessage(Utf8FromPath(FList), FNumber, Reason));
    }

    void EndLine() {
        FOnLine(FNumber++, FLine);
        FLine.clear();
        FOpen = false;
    }

    std::filesystem::path FList;
    TOnLine FOnLine;
    std::string FLine;
    uint32_t FNumber = 1;
    bool FOpen = false, FAfterCr = false;
};

// A line that is neither blank nor a comment.
bool MayBeRow(const std::string& Bytes) {
    return Bytes.find_first_not_of(" \t") != std::string::npos && Bytes.front() != ';';
}

std::span<const uint8_t> AsBytes(const std::string& Text) {
    return {reinterpret_cast<const uint8_t*>(Text.data()), Text.size()};
}

bool IsUtf16Mark(uint8_t First, uint8_t Second) {
    return (First == 0xFF && Second == 0xFE) || (First == 0xFE && Second == 0xFF);
}

// Hands a list file's bytes to the line splitter past its byte order mark,
// which is read from the first three bytes however they come. A UTF-16 list
// is decoded to UTF-8 as it comes.
class TMarkedText {
public:
    explicit TMarkedText(TLineSplitter& Lines) : FLines(Lines) {}

    void Feed(std::span<const uint8_t> Bytes) {
        if (FStarted)
            return FeedText(Bytes);
        FStart.insert(FStart.end(), Bytes.begin(), Bytes.end());
        if (FStart.size() < 3)
            return;
        FStarted = true;
        FeedText(PastMark(FStart));
        std::vector<uint8_t>().swap(FStart);
    }

    void Finish() {
        // Shorter than a mark of three bytes: a UTF-16 mark alone holds no line.
        if (!FStarted && !(FStart.size() == 2 && IsUtf16Mark(FStart[0], FStart[1])))
            FLines.Feed(FStart);
        if (FWide) {
            FWideText.clear();
            FWide->Finish(FWideText);
            FLines.Feed(AsBytes(FWideText));
        }
    }

    // True when the list starts with a byte order mark (its text is Unicode).
    bool Marked() const { return FMarked; }

private:
    std::span<const uint8_t> PastMark(std::span<const uint8_t> Bytes) {
        if (Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF) {
            FMarked = true;
            return Bytes.subspan(3);
        }
        if (IsUtf16Mark(Bytes[0], Bytes[1])) {
            FMarked = true;
            FWide.emplace(Bytes[0] == 0xFE);
            return Bytes.subspan(2);
        }
        return Bytes;
    }

    void FeedText(std::span<const uint8_t> Bytes) {
        if (!FWide)
            return FLines.Feed(Bytes);
        FWideText.clear();
        FWide->Feed(Bytes, FWideText);
        FLines.Feed(AsBytes(FWideText));
    }

    TLineSplitter& FLines;
    std::vector<uint8_t> FStart;
    bool FStarted = false, FMarked = false;
    std::optional<TUtf16Decoder> FWide;
    std::string FWideText;
};

// The lines that may be rows are kept as bytes and decoded at the end, when
// the list's mark is known; comments and blank lines are dropped as they come
// unless they name a file. Options lines are read as they come, their bytes
// (a title) decoded at the end too.
struct TKeptLines {
    std::vector<std::pair<uint32_t, std::string>> Lines, Past;
    TListOptionsReader Options;
    size_t Rows = 0, Skipped = 0;

    void Add(uint32_t Number, std::string& Bytes, const std::filesystem::path& Folder,
             size_t MaxEntries, size_t KeepPast) {
        Options.Add(Number, Bytes);
        if (Rows >= MaxEntries) {
            if (!MayBeRow(Bytes))
                return;
            if (++Skipped <= KeepPast)
                Past.emplace_back(Number, std::move(Bytes));
            return;
        }
        bool Row = MayBeRow(Bytes);
        if (!Row && !(Bytes.starts_with(";") &&
                      (FindListed(Bytes, Folder) || FindListed(TrimSpaces(Bytes), Folder))))
            return;
        Rows += Row;
        Lines.emplace_back(Number, std::move(Bytes));
    }
};

// The kept lines' entries and the options. A marked list is Unicode as it
// stands; else each line is UTF-8 where it is valid UTF-8 and Windows-1252
// where it is not, so one such line garbles no other.
TGameListFile DecodedList(TKeptLines& Kept, bool Marked, const std::filesystem::path& Folder) {
    auto Decoded = [&](std::string& Bytes) {
        return Marked ? std::move(Bytes) : DecodePiece(AsBytes(Bytes));
    };
    auto EntriesOf = [&](std::vector<std::pair<uint32_t, std::string>>& Lines) {
        std::vector<TGameListEntry> Found;
        for (auto& [Number, Bytes] : Lines) {
#ifndef _WIN32
            // A file name need not be text: a line that names an existing file
            // byte for byte is that file, whatever the list's encoding.
            if (!Marked && !IsValidUtf8(AsBytes(Bytes)) && FindListed(Bytes, Folder)) {
                Found.push_back(*EntryOfLine(Bytes, Number, Folder));
                continue;
            }
#endif
            if (std::optional<TGameListEntry> Entry = EntryOfLine(Decoded(Bytes), Number, Folder))
                Found.push_back(std::move(*Entry));
        }
        return Found;
    };
    TGameListFile Result;
    Result.LeftOut = Kept.Skipped;
    Result.Entries = EntriesOf(Kept.Lines);
    Result.Past = EntriesOf(Kept.Past);
    Result.Options = Kept.Options.Finish();
    Result.Options.Options.Title = Decoded(Result.Options.Options.Title);
    for (auto& [Number, Text] : Result.Options.Problems)
        Text = Decoded(Text);
    return Result;
}

} // namespace

std::vector<TGameListEntry> GameListEntries(const std::vector<std::string>& Lines,
                                            const std::filesystem::path& ListFile) {
    std::filesystem::path Folder = ListFile.parent_path();
    std::vector<TGameListEntry> Entries;
    for (size_t i = 0; i < Lines.size(); ++i)
        if (std::optional<TGameListEntry> Entry = EntryOfLine(Lines[i], uint32_t(i + 1), Folder))
            Entries.push_back(std::move(*Entry));
    return Entries;
}

TGameListFile ReadGameListFile(const std::filesystem::path& ListFile, size_t MaxEntries,
                               size_t KeepPast) {
    std::filesystem::path Folder = ListFile.parent_path();
    TKeptLines Kept;
    TLineSplitter Lines(ListFile, [&](uint32_t Number, std::string& Bytes) {
        Kept.Add(Number, Bytes, Folder, MaxEntries, KeepPast);
    });
    TMarkedText Text(Lines);
    ReadFileInBlocks(ListFile, [&](std::span<const uint8_t> Bytes) { Text.Feed(Bytes); });
    Text.Finish();
    Lines.Finish();
    return DecodedList(Kept, Text.Marked(), Folder);
}

std::vector<TGameListEntry> ReadGameListEntries(const std::filesystem::path& ListFile) {
    return ReadGameListFile(ListFile).Entries;
}

bool FitsListLine(const std::string& FileName) {
    return FileName.find_first_of("\r\n") == std::string::npos;
}

std::string GameListLine(const std::string& FileName, bool HasName, const std::string& Name) {
    if (!HasName)
        return FileName;
    // A bar or line break in the name would change how the line reads back;
    // no menu shows those characters anyway.
    std::string Clean;
    for (char c : Name)
        if (c != '|' && c != '\r' && c != '\n')
            Clean += c;
    return FileName + "|" + Clean;
}
