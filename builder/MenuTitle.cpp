/*
 * Fits a title to the open menu through FitMenuName and tells whether a machine's menu hides it.
 */
#include "builder/MenuTitle.h"

#include "builder/BuildMachine.h"
#include "builder/MenuName.h"
#include "builder/MenuOptions.h"

#include <climits>

TMenuTitle OpenMenuTitle(const std::string& Title, const std::string& NameChars) {
    // The menu's font has upper-case letters only, in ASCII $20-$5F.
    std::string Shown;
    // Leaving out "a" makes FitMenuName turn small letters into capitals and not drop them.
    for (char c : NameChars)
        if (c >= 0x20 && c <= 0x5F)
            Shown += c;
    TMenuName Fitted = FitMenuName(Title, true, Shown, INT_MAX);
    TMenuTitle Result;
    // Taken before the cut, so a caller can tell that a title was shortened.
    Result.Length = Fitted.Text.size();
    Result.Text = Fitted.Text.substr(0, OpenMenuTitleMax);
    Result.LeftOut = std::move(Fitted.LeftOut);
    return Result;
}

bool TitleHidden(const TMenuOptions& Options, const TBuildMachine& Machine) {
    return Options.NoTitle && (Machine.SupportFlags & SupportNoTitle);
}
