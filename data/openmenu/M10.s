; The My Arcade Gamer V (220-in-1, machine 9): chunk M10_0006C000 is flash
; 0x6C000-0x7FFFF (the profile zeroes everything below it): our tiles at
; 0x6C000, bank $38 (0x70000) with the tables the profile writes, bank $3A
; (0x74000) with the background, and the code at 0x7C000. The other chunks
; hold nothing the menu reads. The machine's menu code runs with opcodes XORed
; with $A1 (after a write of 5 to $411E, which we never make): the profile's
; NOPs arrive as $4B, which the menu reads as data.

MAX_GAMES     = 220
SETTINGS_BANK = $38
COUNT_ADDR    = $822D
SET_H         = COUNT_ADDR + 4
SET_X         = COUNT_ADDR + 6
SET_Y         = COUNT_ADDR + 7
NAME_BANK     = $38
NAME_TABLE    = $82D8
POINTER_BANK  = $38
POINTERS      = $9145
RECORD_BANK   = $38
BG_BANK       = $3A
BG_ADDR       = $8082
TITLE_BANK    = $3A
TITLE_ADDR    = title
CHARMAP_BANK  = $3A
CHARMAP_ADDR  = charmap_data
PALETTE_BANK  = $3A
PALETTE_ADDR  = palette_data
W_ADDR        = site_width
GAP_ADDR      = site_gap
NO_MUSIC_SITE   = site_music
NO_NUMBERS_SITE = site_numbers
NOP_CODE      = $EA ^ $A1
CHR_BASE      = $6C000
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

; Bytes the profile writes in the code area, each at its fixed place.
.segment "SITE_MUSIC"         ; No Music: three NOPs
site_music: OPTION_SITE
.segment "SITE_FIXED1"        ; always three NOPs: reserved, never read
    .byte NOP_CODE, NOP_CODE, NOP_CODE
.segment "SITE_FIXED2"
    .byte NOP_CODE, NOP_CODE, NOP_CODE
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
charmap_data: MENU_CHARMAP
