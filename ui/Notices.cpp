/*
 * Turns failures, chunk problems and notices into the window's text, naming controls where the
 * messages carry command-line flags. WindowFailureText adds a hint chosen by the error's remedy,
 * while WindowNoticeText picks the wording by the notice's kind and joins its text, option, value
 * or folder as that kind needs. The functions only build strings and share nothing but constant
 * tables and texts.
 */
#include "ui/Notices.h"

#include "platform/Paths.h"
#include "ui/Window.h"

#include <QDir>

namespace {

// The window's names for the menu options, as their controls say them.
QString ControlName(const std::string& Option) {
    static const std::pair<const char*, const char*> Names[] = {
        {"--list-x", "X"},
        {"--list-y", "Y"},
        {"--list-w", "W"},
        {"--list-h", "H"},
        {"--no-music", "No Music"},
        {"--no-background", "No Background"},
        {"--no-numbers", "No Game Numbers"},
        {"--no-title", "No Title Text"},
        {"--same-half", "PRG and CHR in One Half"}};
    for (const auto& [Flag, Name] : Names)
        if (Option == Flag)
            return QString("\"%1\"").arg(Name);
    // An option without an entry in the table is shown as it came, without quotes.
    return QString::fromStdString(Option);
}

QString Sentence(const std::string& Text) {
    // The :: is needed: inside this namespace a plain Sentence would find only the overload being
    // defined, which takes no QString.
    return ::Sentence(QString::fromStdString(Text));
}

} // namespace

QString WindowOptionName(const std::string& Option) {
    return ControlName(Option);
}

namespace {

// What the Chip menu's user can do, in the window's words; empty for other remedies.
QString ChipRemedyText(TRemedy Remedy) {
    // Each text brings its own leading punctuation, because it is joined straight to the end of
    // the failure's message.
    switch (Remedy) {
    case TRemedy::NameTheChip:
        return "; enter the one printed on the chip under \"Chip\" when Dump, Flash or Verify "
               "asks for the programmer";
    case TRemedy::CheckChipName:
        return "; check the chip name given under \"Chip\" and the programmer's wiring, and read "
               "again";
    case TRemedy::FlashWithoutHeader:
        return ": flash the image that Make writes, not the .nes file of Test";
    case TRemedy::ParallelFlash:
        return ", then use \"Import firmware...\" in the machine information (\"?\") and Make "
               "as usual";
    default:
        return {};
    }
}

constexpr const char* ImportAgainText =
    "; \"Import firmware...\" in the machine information (\"?\") imports it again";
}

QString WindowFailureText(const std::exception& Failure) {
    QString Text = QString::fromUtf8(Failure.what());
    // Null for an exception of another type, which then counts as having no remedy and keeps its
    // bare message.
    auto* Error = dynamic_cast<const TRomloomError*>(&Failure);
    if (Error && Error->Remedy() == TRemedy::LookInSubfolders)
        Text += " (\"Include Subfolders\" in the Games menu looks into its subfolders)";
    if (Error && Error->Remedy() == TRemedy::ImportAgain)
        Text += ImportAgainText;
    // The two remedies handled above reach the default case there and add nothing more, so a
    // failure gets at most one hint.
    return Text + ChipRemedyText(Error ? Error->Remedy() : TRemedy::None);
}

QString WindowChunkProblem(const TChunkStatus& Chunk) {
    QString Text = QString::fromStdString(Chunk.Problem);
    // Shown in the machine information, beside its "Import firmware..." button.
    return Chunk.Incomplete ? Text + "; \"Import firmware...\" imports it again" : Text;
}

QString WindowNoticeText(const TNotice& Notice, const QString& File, uint32_t) {
    switch (Notice.Kind) {
    case TNoticeKind::NameLeftOut:
    case TNoticeKind::GameWarning:
        // The file name stays outside Sentence, so its spelling is left as it is.
        return File + ": " + Sentence(Notice.Text);
    case TNoticeKind::OptionUnsupported:
        // Joined first and made a sentence as a whole; for "--no-music" the text is followed by
        // "No Music" in quotes and the closing words.
        return Sentence(QString::fromStdString(Notice.Text) + " " + ControlName(Notice.Option) +
                        "; it has no effect");
    case TNoticeKind::SameHalfNoEffect:
        return Sentence(QString::fromStdString(Notice.Text) + "; " + ControlName("--same-half") +
                        " has no effect");
    case TNoticeKind::NoNameRoom:
        // The control and its value lead: "--list-w" with the value 4 gives "W" in quotes, then 4,
        // then the notice's text.
        return Sentence(QString("%1 %2 ").arg(ControlName(Notice.Option)).arg(Notice.Value) +
                        QString::fromStdString(Notice.Text));
    case TNoticeKind::OpenMenuUsed:
        return Sentence(Notice.Text) +
               " \"Import firmware...\" in the machine information (\"?\") takes the dump.";
    case TNoticeKind::FirmwareFailsChecks:
        // The folder is filled in before the two halves are joined, so a "%1" in the notice's own
        // text would not be taken for its place.
        return Sentence(Notice.Text) + QString(" It was found in %1.")
                                           .arg(QDir::toNativeSeparators(QString::fromStdString(
                                               Utf8FromPath(Notice.Folder))));
    case TNoticeKind::TitleIgnored:
        // The text continues after a colon here, so it does not go through Sentence and the full
        // stop is added by hand.
        return "The title is ignored: " + QString::fromStdString(Notice.Text) + ".";
    case TNoticeKind::SplitHalves:
        return Sentence(QString::fromStdString(Notice.Text) + "; " + ControlName("--same-half") +
                        " keeps each game in one half");
    default:
        return Sentence(Notice.Text);
    }
}
