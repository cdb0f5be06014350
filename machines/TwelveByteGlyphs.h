#pragma once

// The glyph rows machines 3, 4 and 7 add to their menu font: all twelve
// ExtraGlyphs entries in order on tiles 0xF4 to 0xFF; the upper half of a
// character at map index ASCII - 0x20, the lower half 0x40 above it.

#include "machines/ProfileTools.h"

inline constexpr TGlyphRow ExtraGlyphsOnF4[] = {
    {0, 0xF4, 0x01},  // !, upper
    {1, 0xF5, 0x41},  // !, lower
    {2, 0xF6, 0x07},  // ', upper
    {3, 0xF7, 0x47},  // ', lower
    {4, 0xF8, 0x08},  // (, upper
    {5, 0xF9, 0x48},  // (, lower
    {6, 0xFA, 0x09},  // ), upper
    {7, 0xFB, 0x49},  // ), lower
    {8, 0xFC, 0x0D},  // -, upper
    {9, 0xFD, 0x4D},  // -, lower
    {10, 0xFE, 0x0E}, // ., upper
    {11, 0xFF, 0x4E}, // ., lower
};
