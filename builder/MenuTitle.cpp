#include "builder/MenuTitle.h"

#include <cctype>

std::string OpenMenuTitleText(const std::string& Title, std::string* Dropped) {
    std::string Text;
    for (size_t i = 0; i < Title.size() && Text.size() < OpenMenuTitleMax;) {
        unsigned char Lead = static_cast<unsigned char>(Title[i]);
        size_t Length = Lead < 0x80 ? 1 : Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 1;
        std::string Char = Title.substr(i, Length);
        i += Length;
        char Upper = Length == 1 ? char(std::toupper(Lead)) : '\0';
        if (Upper >= 0x20 && Upper <= 0x5F) {
            Text += Upper;
            continue;
        }
        Text += ' ';
        if (Dropped && Dropped->find(Char) == std::string::npos)
            *Dropped += (Dropped->empty() ? "" : " ") + Char;
    }
    return Text;
}
