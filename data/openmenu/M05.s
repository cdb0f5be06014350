; The SY-889 (300-in-1, machine 4): chunk M05_00000000 is flash 0x0-0x7FFFF.
; Bank $34 (0x68000) holds the game count, names, pointers and twelve-byte
; records the profile writes; bank $37 (0x6E000) the character map it adds
; glyphs to (drawn as 32-byte tiles at 0x48000), our background and title.
; The profile sets no list options: the list is the chunk's own.

MAX_GAMES     = 274
SETTINGS_BANK = $34
COUNT_ADDR    = $8279
SET_H         = COUNT_ADDR + 4
SET_X         = COUNT_ADDR + 6
SET_Y         = COUNT_ADDR + 7
NAME_BANK     = $34
NAME_TABLE    = $8343
POINTER_BANK  = $34
POINTERS      = $90C6
RECORD_BANK   = $34
BG_BANK       = $37
BG_ADDR       = background
TITLE_BANK    = $37
TITLE_ADDR    = title
CHARMAP_BANK  = $37
CHARMAP_ADDR  = $8470
PALETTE_BANK  = $37
PALETTE_ADDR  = palette_data
W_ADDR        = list_width
NO_MUSIC_SITE   = no_option
NO_NUMBERS_SITE = no_option
CHR_BASE      = $48000
FONT_WIDE     = 1
CHR_RAM_MODE  = 4

DEFAULT_X = 5
DEFAULT_Y = 6
DEFAULT_W = 22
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
    .byte $4C, $A0, $D9

.segment "SETTINGS"
    MENU_SETTINGS
.segment "BACKGROUND"
background: MENU_BACKGROUND
.segment "MENUDATA"
title: MENU_TITLE
palette_data: MENU_PALETTE
.segment "CHARMAP"
    MENU_CHARMAP
