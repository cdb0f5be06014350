; The Coolboy RS-18 (280-in-1, machine 6): chunk M07_00000000 is flash
; 0x0-0xFFFFF, of which the profile zeroes 0x0-0x31FFF: our tiles lie at
; 0x32000. Bank $28 (0x50000) holds the game count, names, pointers and
; twelve-byte records the profile writes, and our background and title. The
; profile sets no list options and adds no glyphs.

MAX_GAMES     = 100
SETTINGS_BANK = $28
COUNT_ADDR    = $8384
SET_H         = COUNT_ADDR + 4
SET_X         = COUNT_ADDR + 6
SET_Y         = COUNT_ADDR + 7
NAME_BANK     = $28
NAME_TABLE    = $844E
POINTER_BANK  = $28
POINTERS      = $8CE7
RECORD_BANK   = $28
BG_BANK       = $28
BG_ADDR       = background
TITLE_BANK    = $28
TITLE_ADDR    = title
CHARMAP_BANK  = $28
CHARMAP_ADDR  = charmap_data
PALETTE_BANK  = $28
PALETTE_ADDR  = palette_data
W_ADDR        = list_width
NO_MUSIC_SITE   = no_option
NO_NUMBERS_SITE = no_option
CHR_BASE      = $32000
FONT_WIDE     = 0
CHR_RAM_MODE  = 4             ; $411D bit 2: CHR RAM for a game in mode 0

DEFAULT_X = 6
DEFAULT_Y = 6
DEFAULT_W = 20
DEFAULT_H = 10

.include "font.inc"
.include "menudata.inc"
.include "menu.inc"
.include "record12.inc"

.segment "RODATA"
list_width: .byte DEFAULT_W
no_option:  OPTION_SITE       ; the machine has no music or numbers option

; The profile's fixed code patch: reserved bytes, never read.
.segment "SITE_PATCH1"
    .byte $EA, $EA, $EA
.segment "SITE_PATCH2"
    .byte $4C, $75, $D9

.segment "SETTINGS"
    MENU_SETTINGS
.segment "MENUDATA"
title: MENU_TITLE
palette_data: MENU_PALETTE
background: MENU_BACKGROUND
.segment "CHARMAP"
charmap_data: MENU_CHARMAP
