; The Mini Arcade (240-in-1, white, machine 0): chunk M01_00060000 is flash
; 0x60000-0x7FFFF. Our tiles lie at 0x60000, where the profile draws its
; glyphs as 32-byte tiles; bank $34 (0x68000) holds the game count, list
; settings and names, bank $36 (0x6C000) the pointer table and records, bank
; $37 (0x6E000) the background and character map. The CPU reads opcodes with
; bits 5 and 6 swapped until the menu's first instruction turns that off.

SWAP56        = 1
MAX_GAMES     = 240
SETTINGS_BANK = $34
COUNT_ADDR    = $81C7
SET_H         = COUNT_ADDR + 4
SET_X         = COUNT_ADDR + 6
SET_Y         = COUNT_ADDR + 7
NAME_BANK     = $34
NAME_TABLE    = $82AE
POINTER_BANK  = $36
POINTERS      = $8000
RECORD_BANK   = $36
BG_BANK       = $37
BG_ADDR       = $8105
TITLE_BANK    = $37
TITLE_ADDR    = title
CHARMAP_BANK  = $37
CHARMAP_ADDR  = $8DD3
PALETTE_BANK  = $37
PALETTE_ADDR  = palette_data
W_ADDR        = site_width
GAP_ADDR      = site_gap
NO_MUSIC_SITE   = site_music
NO_NUMBERS_SITE = site_numbers
NOP_CODE      = $EA           ; the same with bits 5 and 6 swapped
CHR_BASE      = $60000
FONT_WIDE     = 1
CHR_RAM_MODE  = 4             ; $411D bit 2: CHR RAM for a game in mode 0

APOSTROPHE_FIRST = 1          ; the profile draws ' ( ) - ! . from tile $F4

DEFAULT_X = 5
DEFAULT_Y = 6
DEFAULT_W = 22
DEFAULT_H = 10

.include "font.inc"
.include "menudata.inc"
.include "menu.inc"
.include "record12.inc"

; Bytes the profile writes in the code area, each at its fixed place.
.segment "SITE_NUMBERS"       ; No Game Numbers: three NOPs
site_numbers: OPTION_SITE
.segment "SITE_WIDTH_COPY"    ; W again: reserved
    .byte DEFAULT_W
.segment "SITE_NUMBERS2"      ; No Game Numbers again: reserved
    OPTION_SITE
.segment "SITE_WIDTH"         ; W
site_width: .byte DEFAULT_W
.segment "SITE_GAP"           ; 0x20 - W
site_gap: .byte $20 - DEFAULT_W
.segment "SITE_BANK_HEADS"    ; the first two bytes of each 512 KiB bank: reserved
    .res 32, $FF
.segment "SITE_PATCH_CALL"    ; the profile's code patch: reserved, never run
    .res 3, $FF
.segment "SITE_MUSIC"         ; No Music: three NOPs
site_music: OPTION_SITE
.segment "SITE_PATCH"
    .res $15, $FF

.segment "SETTINGS"
    MENU_SETTINGS
; The list's bottom pixel line, which the profile lowers to fit Y and H; our
; menu works it out from Y and H itself.
.segment "BOTTOM"
    .byte (DEFAULT_Y + 2 * DEFAULT_H) * 8 - 1
.segment "BACKGROUND"
    MENU_BACKGROUND
.segment "MENUDATA"
title: MENU_TITLE
palette_data: MENU_PALETTE
.segment "CHARMAP"
    MENU_CHARMAP
