#include "builder/Romloom.h"

#include "base/Error.h"
#include "builder/NesGame.h"
#include "builder/MenuTitle.h"
#include "platform/Paths.h"

#include <algorithm>

namespace {
uint32_t DecimalDigits(uint32_t Number) {
    uint32_t Digits = 1;
    for (; Number >= 10; Number /= 10)
        ++Digits;
    return Digits;
}
} // namespace

TRomloom::TRomloom() : FGameInfo(MaxTableSize) {}

TRomloom::TRomloom(TBuildMachine Machine) : TRomloom() {
    FMachine = std::move(Machine);
}

void TRomloom::Log(const std::string& Text) {
    if (FOnLog)
        FOnLog(*this, Text);
}

void TRomloom::AddGame(const std::filesystem::path& FileName, const std::string& Name) {
    if (FGameCount >= GetMaxGameCount()) {
        TRomloomError Error("maximum game count reached");
        Error.SetGame(FGameCount);
        throw Error;
    }
    FInputFiles.push_back(FileName);
    ForGame(FGameCount, [&] {
        TNesGame Game;
        Game.LoadFromFile(FileName);
        // Every game is still loaded and checked, so a later game's error
        // reads as before; only their data is no longer kept once it cannot fit.
        uint64_t Sum = FGameDataSum + Game.PrgSize() + Game.ChrSize();
        if (!FDropGameData && Sum > FMachine.GameRoom && Game.HoldsAnnouncedData()) {
            FDropGameData = true;
            for (uint32_t i = 0; i < FGameCount; ++i) {
                std::vector<uint8_t>().swap(FGameInfo[i].Data);
            }
        }
        RegisterGame(std::move(Game), Name, FGameCount, true);
        FGameDataSum = Sum;
    });
    FGameInfo[FGameCount - 1].FileName = Utf8FromPath(FileName);
}

std::span<const uint8_t> TGameInfo::PrgData() const {
    return Data.empty() ? std::span<const uint8_t>() : std::span(Data).subspan(DataStart, PrgSize);
}

std::span<const uint8_t> TGameInfo::ChrData() const {
    return Data.empty() ? std::span<const uint8_t>()
                        : std::span(Data).subspan(DataStart + PrgSize, ChrSize);
}

void TRomloom::RegisterGame(TNesGame Game, const std::string& Name, uint32_t Number,
                            bool Visible) {
    // The table never overflows through Clear, AddGame and Make; refuse rather
    // than write past it if a caller gets that wrong.
    if (FGameCount >= MaxTableSize)
        throw TRomloomError("maximum game count reached");
    // A header may announce up to 96 MiB; a short file fails before that is allocated.
    if (!Game.HoldsAnnouncedData())
        throw TRomloomError(Game.ShortDataMessage());
    TGameInfo& Info = FGameInfo[FGameCount];
    Info = TGameInfo{};
    Info.Number = Number;
    Info.Name = Name;
    Info.PrgSize = Game.PrgSize();
    Info.ChrSize = Game.ChrSize();
    Info.Mirroring = Game.Mirroring() != 0;
    Info.FourScreen = Game.FourScreen();
    Info.ResetAddr = Game.ResetAddr();
    Info.Mapper = static_cast<uint8_t>(Game.Mapper() & 0xFF);
    Info.FileMapper = Game.Mapper();
    Info.Visible = Visible;
    // The loaded bytes themselves, not a copy: what the header announces,
    // and the room of a much longer file given back.
    if (!FDropGameData) {
        Info.DataStart = Game.DataStart();
        Info.Data = Game.TakeData();
        Info.Data.resize(uint64_t{Info.DataStart} + Info.PrgSize + Info.ChrSize);
        if (Info.Data.capacity() - Info.Data.size() > (1u << 20))
            Info.Data.shrink_to_fit();
    }
    ++FGameCount;
}

void TRomloom::AddResourceGame(const std::vector<uint8_t>& Stream, const std::string& Name,
                               uint32_t Number, bool Visible, uint32_t PrgSize, uint32_t ChrSize,
                               uint8_t Mirroring, uint16_t Mapper) {
    TNesGame Game;
    Game.LoadFromStream(Stream, PrgSize, ChrSize, Mirroring, Mapper);
    RegisterGame(Game, Name, Number, Visible);
}

void TRomloom::Make(std::vector<uint8_t>& Stream, bool NesHeader) {
    if (!FMachine.Profile) {
        if (FMachine.Number == NoMachine)
            throw TRomloomError("no machine selected");
        Fail("machine %u is not one of the supported machines", FMachine.Number);
    }
    FHeaderSize = NesHeader ? 16 : 0;
    FStream.clear();
    FOpenMenuChunk.clear();
    FFirmwareFolderChunk.clear();
    // Every chunk of this build comes from one firmware set, never two imports.
    std::unique_ptr<TChunkReading> Reading = ChunkSource().HoldForReading();
    try {
        FMachine.Profile(*this);
        WriteMenuTitle();
        if (FStream.size() != uint64_t{FHeaderSize} + FMachine.RomSize)
            Fail("the image of %s came out %zu bytes long", FMachine.DisplayName, FStream.size());
        ComputeSpaceUsed();
    } catch (...) {
        std::vector<uint8_t>().swap(FStream);
        throw;
    }
    if (Stream.empty())
        Stream.swap(FStream);
    else
        Stream.insert(Stream.end(), FStream.begin(), FStream.end());
    std::vector<uint8_t>().swap(FStream);
}

// The user's title goes into our open menu's title block, ended by $FF.
void TRomloom::WriteMenuTitle() {
    FTitleWritten = false;
    const std::optional<uint32_t>& Block = FMachine.TitleBlock;
    if (FMenuTitle.empty() || !UsedOpenMenu() || !Block)
        return;
    std::string Text = OpenMenuTitleText(FMenuTitle);
    PutBytes(*Block + 2, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
    PutByte(*Block + 2 + uint32_t(Text.size()), 0xFF);
    FTitleWritten = true;
}

void TRomloom::ComputeSpaceUsed() {
    auto Room = [](uint32_t Write, uint32_t Max) {
        return Max > Write ? double(Max - Write) : 0.0;
    };
    double Total = double(FStream.size() - FHeaderSize);
    double Free = Room(FWriteAddr1, FMaxWriteAddr1) + Room(FWriteAddr2, FMaxWriteAddr2) +
                  Room(FWriteAddr3, FMaxWriteAddr3);
    FRomSpaceUsed = (Total - Free) / Total * 100.0;
}

uint32_t TRomloom::GetMaxGameCount() const {
    return FMachine.MaxGames;
}

uint32_t TRomloom::GetSupportFlags() const {
    return FMachine.SupportFlags;
}

std::string TRomloom::GetGameNameChars() const {
    return FMachine.NameChars;
}

uint32_t TRomloom::GetGameNameMaxLen(uint32_t GameNumber) const {
    const TBuildMachine& Machine = FMachine;
    uint32_t Digits = std::max(DecimalDigits(GameNumber), Machine.MinDigits);
    int32_t ListW = (Machine.SupportFlags & SupportListW) ? FHackMenuGameListW : -1;
    int32_t Width = ListW >= 0 ? std::min<int32_t>(ListW, 30) : int32_t(Machine.DefaultWidth);
    if (FHackNoMenuGameNumbers)
        return uint32_t(Width);
    return uint32_t(std::max<int32_t>(Width - int32_t(Digits) - 1, 0));
}
