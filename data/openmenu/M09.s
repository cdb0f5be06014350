; The BittBoy (300-in-1, machine 8): chunk M09_00000000 is flash 0x0-0x7FFFF.
; Bank $30 (flash 0x60000) holds the title, background, settings and names;
; bank $32 (0x64000) the pointer table and eleven-byte records; the code and
; the character map lie at $C000-$FFFF (0x7C000-0x7FFFF).

MAX_GAMES     = 300
SETTINGS_BANK = $30
COUNT_ADDR    = $8432
SET_H         = $8436
SET_X         = $8438
SET_Y         = $8439
NAME_BANK     = $30
NAME_TABLE    = $8448
POINTER_BANK  = $32
POINTERS      = $8000
RECORD_BANK   = $32
BG_BANK       = $30
BG_ADDR       = background
TITLE_BANK    = $30
TITLE_ADDR    = title
CHARMAP_BANK  = $30           ; the map lies in the code area
CHARMAP_ADDR  = charmap_data
PALETTE_BANK  = $30
PALETTE_ADDR  = palette_data
W_ADDR        = site_width
GAP_ADDR      = site_gap
NO_MUSIC_SITE   = site_music
NO_NUMBERS_SITE = site_numbers
CHR_BASE      = 0
FONT_WIDE     = 0
EXT_BANK_BIT  = 4             ; $412C bit 2: flash A24, the upper 16 MiB

DEFAULT_X = 6
DEFAULT_Y = 6
DEFAULT_W = 20
DEFAULT_H = 10

.include "font.inc"
.include "menudata.inc"
.include "menu.inc"
.include "record11.inc"

; Bytes the profile writes in the code area, each at its fixed place.
.segment "SITE_GAP"           ; 0x20 - W
site_gap: .byte $20 - DEFAULT_W
.segment "SITE_FIXED1"        ; always three NOPs: unused
    .byte $EA, $EA, $EA
.segment "SITE_FIXED2"
    .byte $EA, $EA, $EA
.segment "SITE_NUMBERS"       ; No Game Numbers: three NOPs
site_numbers: OPTION_SITE
.segment "SITE_WIDTH"         ; W
site_width: .byte DEFAULT_W
.segment "SITE_NUMBERS2"      ; No Game Numbers again: unused
    OPTION_SITE
.segment "SITE_CURSOR"        ; 8X - 12 and 8X - 4: reserved, the menu places
    .byte 8 * DEFAULT_X - 12  ; the cursor from X itself
    .res 7, $FF
    .byte 8 * DEFAULT_X - 4
.segment "SITE_MUSIC"         ; No Music: three NOPs
site_music: OPTION_SITE

; The builder adds four characters to the map.
.segment "CHARMAP"
charmap_data: MENU_CHARMAP
.segment "RODATA"
palette_data: MENU_PALETTE

.segment "MENUDATA"
title: MENU_TITLE
.segment "BACKGROUND"
background: MENU_BACKGROUND
.segment "SETTINGS"
    MENU_SETTINGS
