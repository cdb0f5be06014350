; The FC Pocket (600-in-1, machine 7): chunks M08_00000000 (flash
; 0x0-0x3FFFF), M08_00060000 (0x60000-0x7FFFF) and M08_00080000
; (0x80000-0xFFFFF). Our tiles lie at 0x60000, where the profile draws its
; glyphs as 32-byte tiles; bank $35 (0x6A000) holds the game count, names,
; the pointer table and the records of games 1-299, bank $36 the records of
; games 300-600, bank $37 the name texts, bank $38 the palettes, background
; and character map. The machine's menu code runs with opcodes XORed with $A1
; (after a write of 5 to $411E, which we never make): the profile's NOPs
; arrive as $4B, which the menu reads as data. Games in the upper 32 MiB need
; flash A25, $412C bit 0.

MAX_GAMES     = 600
SETTINGS_BANK = $35
COUNT_ADDR    = $829D
SET_H         = COUNT_ADDR + 4
SET_X         = COUNT_ADDR + 6
SET_Y         = COUNT_ADDR + 7
NAME_BANK     = $35
NAME_TABLE    = $82CC
TEXT_BANK     = $37
POINTER_BANK  = $35
POINTERS      = $8C2E
RECORD_BANK   = $35
RECORD_SPLIT  = 299
RECORD_BANK2  = $36
BG_BANK       = $38
BG_ADDR       = $8AC9
TITLE_BANK    = $38
TITLE_ADDR    = title
CHARMAP_BANK  = $38
CHARMAP_ADDR  = $98EA
PALETTE_BANK  = $38
PALETTE_ADDR  = $8A49
W_ADDR        = site_width
NO_MUSIC_SITE   = site_music
NO_NUMBERS_SITE = site_numbers
NO_TITLE_SITE   = site_title
NOP_CODE      = $EA ^ $A1
CHR_BASE      = $60000
FONT_WIDE     = 1
EXT_BANK_BIT  = 1             ; $412C bit 0: flash A25, the upper 32 MiB
CHR_RAM_MODE  = 4             ; $411D bit 2: CHR RAM for a game in mode 0

DEFAULT_X = 4
DEFAULT_Y = 6
DEFAULT_W = 24
DEFAULT_H = 10

.include "font.inc"
.include "menudata.inc"
.include "menu.inc"
.include "record12.inc"

; Bytes the profile writes in the code area, each at its fixed place.
.segment "SITE_MUSIC"         ; No Music: three NOPs
site_music: OPTION_SITE
.segment "SITE_MUSIC2"        ; No Music again: reserved
    OPTION_SITE
.segment "SITE_TITLE"         ; No Title: three NOPs
site_title: OPTION_SITE
.segment "SITE_PATCH1"        ; its fixed code patch: reserved, never read
    .byte NOP_CODE, NOP_CODE, NOP_CODE
.segment "SITE_PATCH2"
    .byte $4C ^ $A1, $11, $DB
.segment "SITE_NUMBERS"       ; No Game Numbers: three NOPs
site_numbers: OPTION_SITE
.segment "SITE_NUMBERS2"      ; No Game Numbers again: reserved
    OPTION_SITE
.segment "SITE_WIDTH"         ; W
site_width: .byte DEFAULT_W
.segment "SITE_MUSIC_RETURN"  ; No Music writes a return here: reserved
    .byte $00

.segment "SETTINGS"
    MENU_SETTINGS
; Bank $38: the list's bottom pixel line (the profile lowers it to fit Y and
; H; our menu works it out itself), the palettes (No Background copies the
; plain one over the first 16 bytes) and the background.
.segment "PALETTES"
    .byte (DEFAULT_Y + 2 * DEFAULT_H) * 8 - 1
    .byte $FF
    MENU_BG_PALETTE $01
    MENU_SPRITE_PALETTE
    .res 16, $FF
    MENU_BG_PALETTE $0F
.segment "BACKGROUND"
    MENU_BACKGROUND
.segment "MENUDATA"
title: MENU_TITLE
.segment "CHARMAP"
    MENU_CHARMAP
