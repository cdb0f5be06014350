; The HKB-502 (machine 13): chunk M14_00073000 is flash 0x73000-0x7FFFF. The
; profile writes the count, list settings and the name list at flash 0x7C000
; (in view at $C000 from reset), the records and their index at 0x7B000
; (bank $3D, mapped at $A000 while the menu runs). Bank $3C (0x78000) holds
; the title and the background, flash 0x74000 the tiles.

MAX_GAMES     = 227           ; the records the record area holds
SETTINGS_BANK = $3E           ; unused: the settings are in view at $C000
COUNT_ADDR    = $C000
SET_H         = $C009
SET_X         = $C00C
SET_Y         = $C00D
NAME_LIST     = $C010         ; zero-terminated names, back to back
NAME_LIST_END = $CE00
NAME_BANK     = $3C
TEXT_BANK     = $3E           ; the names seen at $A000 too
RECORD_BANK9  = $3D           ; at $A000 while a game's record is read
RECORDS9      = $B000
RECORD_INDEX  = $B800
NAME_TABLE    = 0             ; no name table: the name list instead
POINTER_BANK  = $3D
POINTERS      = RECORD_INDEX
RECORD_BANK   = $3D
BG_BANK       = $3C
BG_ADDR       = background
TITLE_BANK    = $3C
TITLE_ADDR    = title
TITLE_ENDS_AT_0 = 1           ; No Title zeroes the text
CHARMAP_BANK  = $3E
CHARMAP_ADDR  = charmap_data
PALETTE_BANK  = $3E
PALETTE_ADDR  = palette_data
W_ADDR        = width_data    ; not an option of this machine
NO_MUSIC_SITE   = site_music
NO_NUMBERS_SITE = site_numbers
NO_NUMBERS_CODE = $00         ; No Game Numbers writes 0 over the flag
NO_BG_SITE      = site_background
NO_BG_CODE      = $FF
CHR_BASE      = $74000
FONT_WIDE     = 0

DEFAULT_X = 6
DEFAULT_Y = 6
DEFAULT_W = 16
DEFAULT_H = 10

.include "font.inc"
.include "menudata.inc"
.include "menu.inc"
.include "record9.inc"

; The count, list H, X, Y and the numbers flag, in front of the name list.
.segment "SETTINGS"
    .word 0
    .res 7, $FF
    .byte DEFAULT_H
    .byte $FF, $FF
    .byte DEFAULT_X
    .byte DEFAULT_Y
site_numbers:
    .byte $01
.assert site_numbers = $C00E, error, "numbers flag moved"

; The index: slot k starts the game of record k, as the profile writes it.
.segment "INDEX"
    .repeat MAX_GAMES, k
        .dword k
    .endrepeat

; Bytes the profile always writes: reserved, never read. The middle three of
; the second patch stay as they are.
.segment "SITE_FIXED1"        ; 0x7D676 = 1
    .byte $01
.segment "SITE_FIXED2"        ; 0x7D6B7: three NOPs, three bytes left, two NOPs
    .byte $EA, $EA, $EA, $FF, $FF, $FF, $EA, $EA
.segment "SITE_MUSIC"         ; No Music: three NOPs
site_music: OPTION_SITE
.segment "SITE_LIST_H"        ; 0x7E492 = 2 * H: reserved, H is read at $C009
    .byte 2 * DEFAULT_H
.segment "SITE_BACKGROUND"    ; No Background: $FF
site_background: .byte $00

.segment "CHARMAP"
charmap_data: MENU_CHARMAP
.segment "RODATA"
palette_data: MENU_PALETTE
width_data: .byte DEFAULT_W

; The title block at 0x785C8: No Title zeroes 40 bytes from its text and 11
; at 0x787D8, which the menu does not use.
.segment "TITLE"
title: MENU_TITLE
.assert title + 2 = $85CA, error, "title text moved"
.segment "BACKGROUND"
background: MENU_BACKGROUND
