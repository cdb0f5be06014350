; The SY-888B (288-in-1, machine 3): chunks M04_00000000 (flash 0x0-0x2FFFF,
; our tiles at 0x28000, where the profile draws its glyphs as 32-byte tiles),
; M04_0006C000 (0x6C000-0x73FFF: bank $36 with the tables the profile writes,
; bank $39 with the character map and background) and M04_00078000
; (0x78000-0x7FFFF, the code at 0x7C000).

MAX_GAMES     = 240
SETTINGS_BANK = $36
COUNT_ADDR    = $826C
SET_H         = COUNT_ADDR + 4
SET_X         = COUNT_ADDR + 6
SET_Y         = COUNT_ADDR + 7
NAME_BANK     = $36
NAME_TABLE    = $8336
POINTER_BANK  = $36
POINTERS      = $92D9
RECORD_BANK   = $36
BG_BANK       = $39
BG_ADDR       = $8081
TITLE_BANK    = $39
TITLE_ADDR    = title
CHARMAP_BANK  = $39
CHARMAP_ADDR  = $80DC
PALETTE_BANK  = $39
PALETTE_ADDR  = palette_data
W_ADDR        = site_width
NO_MUSIC_SITE   = site_music
NO_NUMBERS_SITE = site_numbers
CHR_BASE      = $28000
FONT_WIDE     = 1
TEXT_COLOUR   = 1             ; the profile's glyphs use plane 0 only
CHR_RAM_MODE  = 4             ; $411D bit 2: CHR RAM for a game in mode 0

DEFAULT_X = 4                 ; the cursor clear of the screen's outer 8 pixels
DEFAULT_Y = 6
DEFAULT_W = 30
DEFAULT_H = 10

.include "font.inc"
.include "menudata.inc"
.include "menu.inc"
.include "record12.inc"

; Bytes the profile writes in the code area, each at its fixed place.
.segment "SITE_PATCH1"        ; its fixed code patch: reserved, never read
    .byte $EA, $EA, $EA
.segment "SITE_PATCH2"
    .byte $4C, $91, $D1
.segment "SITE_NUMBERS"       ; No Game Numbers: three NOPs
site_numbers: OPTION_SITE
.segment "SITE_NUMBERS2"      ; No Game Numbers again: reserved
    OPTION_SITE
.segment "SITE_WIDTH"         ; W
site_width: .byte DEFAULT_W
.segment "SITE_MUSIC"         ; No Music: three NOPs
site_music: OPTION_SITE

.segment "SETTINGS"
    MENU_SETTINGS
.segment "BACKGROUND"
    MENU_BACKGROUND_COMPACT
.segment "CHARMAP"
    MENU_CHARMAP
.segment "MENUDATA"
title: MENU_TITLE
palette_data: MENU_PALETTE
