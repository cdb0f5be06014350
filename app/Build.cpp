#include "app/Build.h"

#include "app/Check.h"
#include "app/MenuPreview.h"

#include "firmware/FirmwareInUse.h"
#include "builder/MenuName.h"
#include "machines/OpenMenu.h"
#include "platform/Paths.h"
#include "builder/Romloom.h"
#include "builder/SplitHalves.h"
#include "machines/TestPatch.h"
#include "machines/Catalog.h"
#include "machines/Profiles.h"

bool IsInputNotice(TNoticeKind Kind) {
    switch (Kind) {
    case TNoticeKind::ListOption:
    case TNoticeKind::FolderUnreadable:
    case TNoticeKind::NameLeftOut:
    case TNoticeKind::OptionUnsupported:
    case TNoticeKind::SameHalfNoEffect:
    case TNoticeKind::NoGames:
    case TNoticeKind::NoNameRoom:
    case TNoticeKind::ListOffScreen:
        return true;
    default:
        return false;
    }
}

namespace {

std::shared_ptr<TRomloom> Builder(uint32_t Machine, const TMenuOptions& Options,
                                  std::shared_ptr<const TChunkSource> Chunks = {}) {
    auto Rom = std::make_shared<TRomloom>();
    Rom->Input().Machine = BuildMachine(Machine);
    Rom->SetChunkSource(std::move(Chunks));
    Rom->Input().Options = Options;
    Rom->Input().OpenMenuX = OpenMenuListX(Machine, Rom->ChunkSource());
    return Rom;
}

std::vector<TBuildRow> FitNames(const TRomloom& Rom, const std::vector<TBuildGame>& Games) {
    std::vector<TBuildRow> Rows;
    Rows.reserve(Games.size());
    for (size_t i = 0; i < Games.size(); ++i) {
        TMenuName Name = FitMenuName(Rom.Input(), Games[i].Name, Games[i].Chosen, uint32_t(i + 1));
        Rows.push_back({std::move(Name.Text), std::move(Name.LeftOut)});
    }
    return Rows;
}

// What the finished build shows: the firmware it stood on, the title, the
// games split across the halves.
void AddBuildNotices(const TRomloom& Rom, std::vector<TNotice>& Notices) {
    if (Rom.UsedOpenMenu())
        Notices.push_back(TNotice{TNoticeKind::OpenMenuUsed,
                                  OpenMenuNotice(Rom.Input().Machine.Number), TNotice::NoGame,
                                  TRemedy::ImportFirmware});
    else if (TFirmwareInUseWarning Warning =
                 FirmwareInUseWarning(Rom.Input().Machine.Number, Rom.ChunkSource());
             !Warning.Text.empty()) {
        Notices.emplace_back(TNoticeKind::FirmwareFailsChecks, Warning.Text, TNotice::NoGame,
                             TRemedy::VerifyFirmware);
        Notices.back().Folder = Warning.Folder;
    }
    if (std::string Reason = TitleIgnoredReason(Rom); !Reason.empty())
        Notices.push_back(TNotice{TNoticeKind::TitleIgnored, Reason});
    if (std::string Dropped = MenuTitleWarning(Rom); !Dropped.empty())
        Notices.push_back(TNotice{TNoticeKind::TitleCharsDropped, Dropped});
    if (std::string Cut = MenuTitleCutWarning(Rom); !Cut.empty())
        Notices.push_back(TNotice{TNoticeKind::TitleCut, Cut});
    // The findings of check that a finished build can still show; the split
    // games once, for the whole list (the report lists each).
    for (const TFinding& Finding : BuildFindings(Rom))
        if (Finding.Kind != TFindingKind::SplitHalves)
            Notices.emplace_back(TNoticeKind::GameWarning, Finding.Message, Finding.Game,
                                 Finding.Remedy);
        else if (Finding.Game == TFinding::WholeList)
            Notices.emplace_back(TNoticeKind::SplitHalves, Finding.Message, TNotice::NoGame,
                                 TRemedy::SameHalf);
}

} // namespace

std::shared_ptr<TRomloom> BuilderFor(const TBuildInput& Input) {
    return Builder(Input.Machine, Input.Options, Input.Chunks);
}

namespace {
// What of the list the given values put off the screen (32 columns, 30
// rows, an entry two rows high), or empty; a value left to the machine
// counts as on the screen.
std::string OffScreenText(const TMenuOptions& Options) {
    std::string Text;
    auto Add = [&](const std::string& Part) { Text += (Text.empty() ? "" : "; ") + Part; };
    const int32_t X = Options.ListX, Y = Options.ListY, W = Options.ListW, H = Options.ListH;
    if (X >= 32)
        Add(Format("X %d lies past the screen's 32 columns (0 to 31)", X));
    else if (X >= 0 && W > 0 && X + W > 32)
        Add(Format("X %d and W %d run past the screen's 32 columns", X, W));
    if (Y >= 30)
        Add(Format("Y %d lies past the screen's 30 rows (0 to 29)", Y));
    else if (Y >= 0 && H > 0 && Y + 2 * H > 30)
        Add(Format("Y %d and H %d (two rows each) run past the screen's 30 rows", Y, H));
    return Text.empty() ? Text : "the game list lands off the screen: " + Text;
}
} // namespace

std::vector<TNotice> InputNotices(uint32_t Machine, const TMenuOptions& Options,
                                  const std::vector<TBuildRow>& Rows) {
    std::vector<TNotice> Notices;
    for (uint32_t i = 0; i < Rows.size(); ++i)
        if (!Rows[i].LeftOut.empty())
            Notices.push_back(
                TNotice{TNoticeKind::NameLeftOut, LeftOutWarning(Rows[i].LeftOut), i});
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        return Notices;
    std::string Name = Info->DisplayName;
    struct TOptionUse {
        const char* Option;
        uint32_t Flag;
        bool Set;
    };
    const TOptionUse Uses[] = {
        {"--list-x", SupportListX, Options.ListX != -1},
        {"--list-y", SupportListY, Options.ListY != -1},
        {"--list-w", SupportListW, Options.ListW != -1},
        {"--list-h", SupportListH, Options.ListH != -1},
        {"--no-music", SupportNoMusic, Options.NoMusic},
        {"--no-background", SupportNoBackground, Options.NoBackground},
        {"--no-numbers", SupportNoGameNumbers, Options.NoNumbers},
        {"--no-title", SupportNoTitle, Options.NoTitle},
    };
    for (const TOptionUse& Use : Uses)
        if (Use.Set && !(Info->SupportFlags & Use.Flag)) {
            Notices.emplace_back(TNoticeKind::OptionUnsupported, Name + " does not support");
            Notices.back().Option = Use.Option;
        }
    if (std::string Off = OffScreenText(Options); !Off.empty())
        Notices.emplace_back(TNoticeKind::ListOffScreen, Off);
    if (Options.SameHalf && SharedLineHalf(Machine) == 0)
        Notices.emplace_back(TNoticeKind::SameHalfNoEffect,
                             Name + " reaches PRG and CHR without a shared address line");
    if (Rows.empty()) {
        Notices.push_back(TNotice{TNoticeKind::NoGames, "no game given; the image for " + Name +
                                                            " is built without games"});
        return Notices;
    }
    if (Options.ListW == -1 || !(Info->SupportFlags & SupportListW))
        return Notices;
    // W alone, on the machine's own line: where the list lies is the
    // off-screen notice's business.
    auto Rom = Builder(Machine, Options);
    Rom->Input().OpenMenuX = -1;
    for (uint32_t Number = 1; Number <= Rows.size(); ++Number)
        if (GameNameMaxLen(Rom->Input(), Number) > 0)
            return Notices;
    Notices.emplace_back(TNoticeKind::NoNameRoom,
                         "leaves no room for a name on " + Name + "; every game name is empty");
    Notices.back().Option = "--list-w";
    Notices.back().Value = Options.ListW;
    return Notices;
}

TBuildResult BuildGames(const TBuildInput& Input) {
    std::shared_ptr<TRomloom> Rom = Builder(Input.Machine, Input.Options, Input.Chunks);
    TBuildResult Result;
    Result.Rows = FitNames(*Rom, Input.Games);
    Rom->Clear();
    for (uint32_t i = 0; i < Input.Games.size(); ++i)
        try {
            Rom->AddGame(PathFromUtf8(Input.Games[i].FileName), Result.Rows[i].MenuName);
        } catch (TRomloomError& Error) {
            throw TBuildFailure(Error, i, true);
        }
    Result.Notices = Input.Notices;
    for (TNotice& Notice : InputNotices(Input.Machine, Input.Options, Result.Rows))
        Result.Notices.push_back(std::move(Notice));
    try {
        Rom->Make(Result.Image, Input.Header);
    } catch (TRomloomError& Error) {
        if (Error.Game() >= Input.Games.size())
            throw;
        throw TBuildFailure(Error, Error.Game(), false);
    }
    if (Input.TestPatch)
        ApplyTestPatch(Input.Machine, Result.Image);
    AddBuildNotices(*Rom, Result.Notices);
    Result.Inputs = Rom->InputFiles();
    Result.RomSpaceUsed = Rom->RomSpaceUsed();
    Result.Builder = Rom;
    return Result;
}
