#include "app/GameList.h"

#include "base/Error.h"
#include "platform/Files.h"
#include "builder/MenuOptions.h"
#include "platform/Paths.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

void AppendUtf8(std::string& Text, uint32_t CodePoint) {
    if (CodePoint < 0x80) {
        Text += char(CodePoint);
    } else if (CodePoint < 0x800) {
        Text += char(0xC0 | (CodePoint >> 6));
        Text += char(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Text += char(0xE0 | (CodePoint >> 12));
        Text += char(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += char(0x80 | (CodePoint & 0x3F));
    } else {
        Text += char(0xF0 | (CodePoint >> 18));
        Text += char(0x80 | ((CodePoint >> 12) & 0x3F));
        Text += char(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += char(0x80 | (CodePoint & 0x3F));
    }
}

std::string DecodeUtf16(std::span<const uint8_t> Bytes, bool BigEndian) {
    std::string Text;
    auto Unit = [&](size_t i) -> uint32_t {
        return BigEndian ? (Bytes[i] << 8) | Bytes[i + 1] : Bytes[i] | (Bytes[i + 1] << 8);
    };
    for (size_t i = 0; i + 1 < Bytes.size(); i += 2) {
        uint32_t Code = Unit(i);
        if (Code >= 0xD800 && Code < 0xDC00 && i + 3 < Bytes.size()) {
            uint32_t Low = Unit(i + 2);
            if (Low >= 0xDC00 && Low < 0xE000) {
                Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
                i += 2;
            } else {
                Code = 0xFFFD;
            }
        } else if (Code >= 0xD800 && Code < 0xE000) {
            Code = 0xFFFD;
        }
        AppendUtf8(Text, Code);
    }
    return Text;
}

// Decodes UTF-16 as DecodeUtf16 does, piece by piece as the bytes come: a
// unit or a surrogate pair split between two pieces waits for the next.
class TUtf16Decoder {
public:
    explicit TUtf16Decoder(bool BigEndian) : FBigEndian(BigEndian) {}

    void Feed(std::span<const uint8_t> Bytes, std::string& Text) {
        for (uint8_t Byte : Bytes) {
            if (!FHaveFirst) {
                FFirst = Byte;
                FHaveFirst = true;
                continue;
            }
            FHaveFirst = false;
            Take(FBigEndian ? (uint32_t{FFirst} << 8) | Byte : FFirst | (uint32_t{Byte} << 8),
                 Text);
        }
    }

    // A high surrogate at the end has no pair; an odd last byte is dropped.
    void Finish(std::string& Text) {
        if (FHigh != 0)
            AppendUtf8(Text, 0xFFFD);
        FHigh = 0;
    }

private:
    void Take(uint32_t Unit, std::string& Text) {
        if (FHigh != 0) {
            uint32_t High = FHigh;
            FHigh = 0;
            if (Unit >= 0xDC00 && Unit < 0xE000)
                return AppendUtf8(Text, 0x10000 + ((High - 0xD800) << 10) + (Unit - 0xDC00));
            AppendUtf8(Text, 0xFFFD);
        }
        if (Unit >= 0xD800 && Unit < 0xDC00)
            FHigh = Unit;
        else
            AppendUtf8(Text, Unit >= 0xDC00 && Unit < 0xE000 ? 0xFFFD : Unit);
    }

    bool FBigEndian;
    bool FHaveFirst = false;
    uint8_t FFirst = 0;
    uint32_t FHigh = 0;
};

bool IsValidUtf8(std::span<const uint8_t> Bytes) {
    for (size_t i = 0; i < Bytes.size();) {
        uint8_t b = Bytes[i];
        size_t Length = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
        if (Length == 0 || i + Length > Bytes.size())
            return false;
        for (size_t k = 1; k < Length; ++k)
            if ((Bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += Length;
    }
    return true;
}

// Windows-1252 characters 0x80-0x9F; the rest of the upper half is Latin-1.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

std::string DecodeCp1252(std::span<const uint8_t> Bytes) {
    std::string Text;
    for (uint8_t b : Bytes)
        AppendUtf8(Text, b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : b);
    return Text;
}

std::string DecodeText(std::span<const uint8_t> Bytes) {
    if (Bytes.size() >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF)
        return std::string(Bytes.begin() + 3, Bytes.end());
    if (Bytes.size() >= 2 && Bytes[0] == 0xFF && Bytes[1] == 0xFE)
        return DecodeUtf16(Bytes.subspan(2), false);
    if (Bytes.size() >= 2 && Bytes[0] == 0xFE && Bytes[1] == 0xFF)
        return DecodeUtf16(Bytes.subspan(2), true);
    // A zero byte ends 8-bit text, so what follows it cannot change how the
    // text before it is decoded.
    Bytes = Bytes.first(std::find(Bytes.begin(), Bytes.end(), 0) - Bytes.begin());
    if (IsValidUtf8(Bytes))
        return std::string(Bytes.begin(), Bytes.end());
    return DecodeCp1252(Bytes);
}

} // namespace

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

// The encoding is known only at the end (one byte that is not UTF-8 makes the
// whole list Windows-1252), so the lines that may be rows are kept as bytes
// and decoded then; comments and blank lines are dropped as they come unless
// they name a file. Options lines are read as they come, their bytes (a
// title) decoded at the end too.
struct TKeptLines {
    std::vector<std::pair<uint32_t, std::string>> Lines;
    TListOptionsReader Options;
    size_t Rows = 0, Skipped = 0;
    bool AllUtf8 = true;

    void Add(uint32_t Number, std::string& Bytes, const std::filesystem::path& Folder,
             size_t MaxEntries) {
        AllUtf8 = AllUtf8 && IsValidUtf8(AsBytes(Bytes));
        Options.Add(Number, Bytes);
        if (Rows >= MaxEntries) {
            Skipped += MayBeRow(Bytes);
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

// The kept lines' entries and the options, decoded as UTF-8 or Windows-1252.
TGameListFile DecodedList(TKeptLines& Kept, bool Utf8, const std::filesystem::path& Folder) {
    auto Decoded = [&](std::string& Bytes) {
        return Utf8 ? std::move(Bytes) : DecodeCp1252(AsBytes(Bytes));
    };
    TGameListFile Result;
    Result.LeftOut = Kept.Skipped;
    for (auto& [Number, Bytes] : Kept.Lines) {
#ifndef _WIN32
        // A file name need not be text: a line that names an existing file
        // byte for byte is that file, whatever the list's encoding.
        if (!Utf8 && FindListed(Bytes, Folder)) {
            Result.Entries.push_back(*EntryOfLine(Bytes, Number, Folder));
            continue;
        }
#endif
        if (std::optional<TGameListEntry> Entry = EntryOfLine(Decoded(Bytes), Number, Folder))
            Result.Entries.push_back(std::move(*Entry));
    }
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

TGameListFile ReadGameListFile(const std::filesystem::path& ListFile, size_t MaxEntries) {
    std::filesystem::path Folder = ListFile.parent_path();
    TKeptLines Kept;
    TLineSplitter Lines(ListFile, [&](uint32_t Number, std::string& Bytes) {
        Kept.Add(Number, Bytes, Folder, MaxEntries);
    });
    TMarkedText Text(Lines);
    ReadFileInBlocks(ListFile, [&](std::span<const uint8_t> Bytes) { Text.Feed(Bytes); });
    Text.Finish();
    Lines.Finish();
    return DecodedList(Kept, Text.Marked() || Kept.AllUtf8, Folder);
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
