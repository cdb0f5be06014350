; Romloom's open menu for the launch-record machines (My Arcade Retro Machine
; v1 and v2, Retro TV Games, Lexibook Cyber Arcade, RED5 Retro Mini Arcade,
; Gaming Tech CT-885). It reads the tables the image builder writes at flash
; 0x7C000-0x7DFFF, which the CPU sees at $C000 from reset: count, list
; settings, name table, pointer table and launch records, and starts a game
; through its launch record. Flash 0x7A000 holds the tiles (the builder
; redraws four of them) and, at $B00D through $A000, the background.
;
; Assembled once per machine: SHIFT = 4 on the Retro TV Games (its pointer
; table, records and three code sites lie 4 bytes on), FIRST_NAME = $C506 on
; the RED5 and CT-885.
PAREN_LAST = 1               ; ( and ) in tiles $FC-$FF, where the builder draws them
SPRITES_APART = 1            ; sprite tiles in a segment of their own
FONT_SYMBOLS = 1             ; names may hold " # $ %
.include "font.inc"

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
OAMADDR   = $2003
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
OAMDMA    = $4014
SNDCHN    = $4015
JOY1      = $4016
FRAMECNT  = $4017

; VT03 PPU banking: 1 KiB CHR banks and the outer CHR bank.
VT_CHR0   = $2012            ; $1000-$13FF (with $2013-$2015 for the next three)
VT_CHR4   = $2016            ; $0000-$07FF (2 KiB, even bank)
VT_CHR5   = $2017            ; $0800-$0FFF
VT_CHRHI  = $2018            ; bits 4-6: CHR A18-A20
VT_CHRSZ  = $201A            ; bits 3-7: fixed CHR bank bits, bits 0-2: CHR window size
; OneBus CPU banking.
VT_BANKHI = $4100            ; bits 4-6: PRG A21-A23, bits 0-2: CHR A21-A23
VT_MODE   = $4105            ; MMC3-style PRG and CHR modes
VT_MIRROR = $4106            ; 0 vertical, 1 horizontal
VT_PRG0   = $4107            ; 8 KiB bank at $8000
VT_PRG1   = $4108            ; 8 KiB bank at $A000
VT_PRGBASE = $410A           ; outer PRG bank (8 KiB units)
VT_PRGSZ  = $410B            ; bits 0-2: PRG window size
VT_GAMEMODE = $411D          ; 0 MMC3, 3 CNROM

.ifndef SHIFT
SHIFT = 0
.endif
.ifndef FIRST_NAME
FIRST_NAME = $C464
.endif

DATA_BANK  = $3D             ; flash 0x7A000 at $A000: background at $B00D
CHR_BANK   = $1E8            ; flash 0x7A000 in 1 KiB units: the menu's tiles
SPRITE_1K  = 5               ; sprite tiles from flash 0x7B400

MAX_GAMES  = 200
NAME_TABLE = $C13A           ; 4 bytes per slot: name address, game index
NAMES_END  = $CCD0 + SHIFT   ; the name texts end where the pointer table begins
POINTERS   = $CCD0 + SHIFT   ; 2 bytes per game
RECORDS    = $CE62 + SHIFT
RECORD_LEN = 9

CTRL_NMI  = %10001000        ; NMI on, sprites from $1000, background from $0000
MASK_ON   = %00011110        ; background and sprites on, also in the left column

BTN_A      = %10000000
BTN_B      = %01000000
BTN_SELECT = %00100000
BTN_START  = %00010000
BTN_UP     = %00001000
BTN_DOWN   = %00000100
BTN_LEFT   = %00000010
BTN_RIGHT  = %00000001
BTN_MOVES  = BTN_UP | BTN_DOWN | BTN_LEFT | BTN_RIGHT

REPEAT_FIRST = 20            ; frames a held direction waits before it repeats
REPEAT_NEXT  = 5             ; frames between repeats

COUNTER_ROW = 2              ; "12/300" at the top right
COUNTER_COL = 23
COUNTER_LEN = 7

EMPTY_CELL = $FF             ; background data byte that leaves its cell empty

; The list's own place and size, which the builder's list options replace.
DEFAULT_X = 6
DEFAULT_Y = 6
DEFAULT_W = 24
DEFAULT_H = 10

; ---------------------------------------------------------------------------
.segment "ZEROPAGE"
ptr:        .res 2
src:        .res 2
num:        .res 2
tmp:        .res 4
frame:      .res 1
pad:        .res 1
pad_prev:   .res 1
actions:    .res 1
repeat:     .res 1
count:      .res 2           ; games in the menu
sel:        .res 2           ; slot of the highlighted game
top:        .res 2           ; slot shown on the first line
list_x:     .res 1
list_y:     .res 1
list_h:     .res 1           ; lines of the list
width:      .res 1           ; W: cells of a line
stride:     .res 1           ; cells right of a line up to the next screen row
cells:      .res 1           ; cells drawn per line (W cut at the screen edge)
limit:      .res 1           ; cells put_char may fill
cell:       .res 1
half_step:  .res 1           ; cells from a line's upper half to its lower half
redraw:     .res 1           ; next list line to draw; list_h when none
counter_dirty: .res 1
vram_ready: .res 1           ; the update buffer waits for the next NMI
pos:        .res 1
digits:     .res 3
music_pos:  .res 1
music_wait: .res 1
rec:        .res RECORD_LEN

; What a test may watch, at fixed places.
.segment "STATE"
menu_idle:   .res 1          ; $0300: 1 when the screen shows the current state
music_ticks: .res 2          ; $0301: frames the music routine has run
shown_sel:   .res 2          ; $0303: highlighted slot
shown_top:   .res 2          ; $0305: slot on the first line

.segment "BSS"
vram_buf:   .res 96          ; runs: address high, low, length, tiles; ends with 0
upper:      .res 32          ; one line of text: upper halves of the characters
lower:      .res 32          ; lower halves

oam = $0200
launcher = $0700             ; the game start routine runs here

; ---------------------------------------------------------------------------
.segment "CODE"

reset:
    sei
    cld
    ldx #$FF
    txs
    inx
    stx PPUCTRL
    stx PPUMASK
    stx $4010
    stx SNDCHN
    lda #$40
    sta FRAMECNT
    bit PPUSTATUS
@vblank1:
    bit PPUSTATUS
    bpl @vblank1
    txa
@clear:
    sta $00,x
    sta $0100,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $0700,x
    inx
    bne @clear
    lda #$FF
@hide:
    sta oam,x
    inx
    bne @hide
@vblank2:
    bit PPUSTATUS
    bpl @vblank2

    jsr setup_banks
    jsr read_settings
    jsr load_palette
    jsr draw_background
    jsr title_call
    jsr draw_all_now
    jsr cursor_x
    jsr place_cursor

    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
@vblank3:
    bit PPUSTATUS
    bpl @vblank3
    lda #CTRL_NMI
    sta PPUCTRL
    lda #MASK_ON
    sta PPUMASK
    jmp main_loop

; The menu's own view: its tiles from flash 0x7A000 (background) and 0x7B400
; (sprites) in an 8 KiB CHR window, flash 0x7A000 also at $A000.
setup_banks:
    lda #((CHR_BANK >> 8) & 7) << 4
    sta VT_CHRHI
    lda #(CHR_BANK & $F8) | 6
    sta VT_CHRSZ
    lda #0
    sta VT_CHR4
    sta VT_MODE
    sta VT_MIRROR
    sta VT_BANKHI
    lda #2
    sta VT_CHR5
    lda #SPRITE_1K
    sta VT_CHR0
    sta VT_CHR0+1
    sta VT_CHR0+2
    sta VT_CHR0+3
    lda #DATA_BANK
    sta VT_PRG1
    rts

; Game count, list position and size: from the menu bank, cut to what fits.
read_settings:
    lda game_count
    sta count
    lda game_count+1
    sta count+1
    cmp #>MAX_GAMES
    bcc @count_ok
    bne @count_cut
    lda count
    cmp #<MAX_GAMES
    bcc @count_ok
    beq @count_ok
@count_cut:
    lda #<MAX_GAMES
    sta count
    lda #>MAX_GAMES
    sta count+1
@count_ok:
    jsr load_width
    lda #32
    sec
    sbc width
    bcs :+
    lda #0
:   sta stride
    lda setting_x
    cmp #32
    bcc :+
    lda #31
:   sta list_x
    lda setting_y
    cmp #29
    bcc :+
    lda #28
:   sta list_y
    ; lines that fit below Y: (30 - Y) / 2
    lda #30
    sec
    sbc list_y
    lsr a
    sta tmp
    lda setting_h
    bne :+
    lda #1
:   cmp tmp
    bcc :+
    lda tmp
:   sta list_h
    sta redraw
    ; cells of a line: W, cut at the right edge of the screen
    lda #32
    sec
    sbc list_x
    cmp width
    bcc :+
    lda width
:   sta cells
    rts

load_palette:
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
@loop:
    lda palette,x
    sta PPUDATA
    inx
    cpx #32
    bne @loop
    rts

; Clears the name table, then unpacks the run-length background over it: a
; control byte below $80 repeats the next byte that many times, one with
; bit 7 set is followed by (control AND $7F) bytes, 0 ends the data. A data
; byte of $FF leaves its cell empty.
draw_background:
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    tax
    ldy #4
@clear:
    sta PPUDATA
    inx
    bne @clear
    dey
    bne @clear
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    lda #<background
    sta src
    lda #>background
    sta src+1
    lda #0                    ; bytes left to write: 1024
    sta num
    lda #4
    sta num+1
@next:
    jsr next_src
    cmp #0
    beq @done
    tax                       ; control byte
    bmi @literal
    jsr next_src
    jsr empty_to_blank
    sta tmp
@run:
    jsr end_reached
    beq @done
    lda tmp
    sta PPUDATA
    dex
    bne @run
    beq @next
@literal:
    txa
    and #$7F
    tax
    beq @next
@copy:
    jsr end_reached
    beq @done
    jsr next_src
    jsr empty_to_blank
    sta PPUDATA
    dex
    bne @copy
    beq @next
@done:
    rts

empty_to_blank:
    cmp #EMPTY_CELL
    bne :+
    lda #0
:   rts

; Z set when the name table and attributes are full; else counts one byte.
end_reached:
    lda num
    ora num+1
    beq @full
    lda num
    bne :+
    dec num+1
:   dec num
    lda #1
@full:
    rts

; A = the byte at src, src advanced; stops where the code begins.
next_src:
    ldy #0
    lda src+1
    cmp #$E0
    bcs @end
    lda (src),y
    inc src
    bne :+
    inc src+1
:   rts
@end:
    lda #0
    rts

; The title: row, column and characters from the menu bank, ended by $FF.
draw_title:
    lda #<title
    sta src
    lda #>title
    sta src+1
    jsr next_src
    cmp #30
    bcs @none
    sta tmp+2
    jsr next_src
    cmp #32
    bcs @none
    sta tmp+3
    lda #32
    sec
    sbc tmp+3
    sta limit
    jsr blank_line
@char:
    jsr next_src
    cmp #$FF
    beq @put
    jsr put_char
    lda cell
    cmp limit
    bcc @char
@put:
    lda #32
    sta half_step
    lda tmp+2
    ldx tmp+3
    jsr line_address
    lda cell
    jsr queue_halves
    jmp flush_vram
@none:
    rts

; Draws every list line and the counter while the screen is off.
draw_all_now:
    lda #0
    sta redraw
@line:
    lda redraw
    cmp list_h
    bcs @counter
    jsr compose_line
    jsr flush_vram
    inc redraw
    bne @line
@counter:
    jsr mark_counter_call
    lda counter_dirty
    beq @done
    jsr compose_counter
    jsr flush_vram
@done:
    rts

mark_counter_call:
    lda #0
    sta counter_dirty
    jmp counter_call

; ---------------------------------------------------------------------------
; No Game Numbers writes three NOPs over this call: the line then starts with
; the name.
.segment "PATCH_NUMBER"
number_call:
    jsr put_number
    rts
.assert number_call = $E058 + SHIFT, error, "number call moved"

; The builder writes W over the operand at $E147 (+ SHIFT).
.segment "PATCH_WIDTH"
load_width:
    lda #DEFAULT_W
width_operand = * - 1
    sta width
    rts
.assert width_operand = $E147 + SHIFT, error, "width operand moved"

; No Game Numbers also writes three NOPs over this call, which shows the
; highlighted game's number.
.segment "PATCH_COUNTER"
counter_call:
    jsr mark_counter
    rts
.assert counter_call = $E2CC + SHIFT, error, "counter call moved"

; No Title writes three NOPs over this call.
.segment "PATCH_TITLE"
title_call:
    jsr draw_title
    rts
.assert title_call = $DCD9, error, "title call moved"

; ---------------------------------------------------------------------------
.segment "CODE"

; The cursor's two sprites stand just left of list column X.
cursor_x:
    lda list_x
    asl a
    asl a
    asl a
    sec
    sbc #12
    sta oam + 3
    clc
    adc #8
    sta oam + 7
    jmp cursor_tiles

main_loop:
    lda frame
@wait:
    cmp frame
    beq @wait
    jsr read_pad
    jsr handle_input
    jsr place_cursor
    jsr queue_work
    jmp main_loop

read_pad:
    lda #1
    sta JOY1
    lda #0
    sta JOY1
    ldx #8
@bit:
    lda JOY1
    lsr a
    rol pad
    dex
    bne @bit
    ; new presses, and held directions repeating
    lda pad_prev
    eor #$FF
    and pad
    sta actions
    lda pad
    sta pad_prev
    and #BTN_MOVES
    beq @no_repeat
    lda actions
    and #BTN_MOVES
    beq @held
    lda #REPEAT_FIRST
    sta repeat
    rts
@held:
    dec repeat
    bne @done
    lda #REPEAT_NEXT
    sta repeat
    lda pad
    and #BTN_MOVES
    ora actions
    sta actions
@done:
    rts
@no_repeat:
    lda #0
    sta repeat
    rts

handle_input:
    lda actions
    and #BTN_A | BTN_START
    beq :+
    jmp start_game
:   lda actions
    and #BTN_UP
    beq :+
    jsr move_up
:   lda actions
    and #BTN_DOWN
    beq :+
    jsr move_down
:   lda actions
    and #BTN_LEFT
    beq :+
    jsr page_up
:   lda actions
    and #BTN_RIGHT
    beq :+
    jsr page_down
:   rts

move_up:
    lda sel
    ora sel+1
    beq @done
    lda sel
    bne :+
    dec sel+1
:   dec sel
    jsr counter_call
    ; scroll when the cursor leaves the top line
    lda sel+1
    cmp top+1
    bne :+
    lda sel
    cmp top
:   bcs @done
    lda sel
    sta top
    lda sel+1
    sta top+1
    jsr redraw_all
@done:
    rts

move_down:
    ; stop at the last game
    lda sel
    clc
    adc #1
    sta tmp
    lda sel+1
    adc #0
    sta tmp+1
    cmp count+1
    bne :+
    lda tmp
    cmp count
:   bcs @done
    lda tmp
    sta sel
    lda tmp+1
    sta sel+1
    jsr counter_call
    ; scroll when the cursor passes the last line: top = sel - H + 1
    jsr top_plus_h
    lda sel+1
    cmp tmp+1
    bne :+
    lda sel
    cmp tmp
:   bcc @done
    lda sel
    sec
    sbc list_h
    sta top
    lda sel+1
    sbc #0
    sta top+1
    inc top
    bne :+
    inc top+1
:   jsr redraw_all
@done:
    rts

; tmp = top + H
top_plus_h:
    lda top
    clc
    adc list_h
    sta tmp
    lda top+1
    adc #0
    sta tmp+1
    rts

page_up:
    lda sel
    sec
    sbc list_h
    tax
    lda sel+1
    sbc #0
    bcs :+
    lda #0
    tax
:   stx sel
    sta sel+1
    jsr counter_call
    lda top
    sec
    sbc list_h
    tax
    lda top+1
    sbc #0
    bcs :+
    lda #0
    tax
:   cpx top
    bne @moved
    cmp top+1
    beq @done
@moved:
    stx top
    sta top+1
    jsr redraw_all
@done:
    rts

page_down:
    lda count
    ora count+1
    beq @done
    ; sel = min(sel + H, count - 1)
    lda sel
    clc
    adc list_h
    sta tmp
    lda sel+1
    adc #0
    sta tmp+1
    lda count
    sec
    sbc #1
    sta tmp+2
    lda count+1
    sbc #0
    sta tmp+3
    cmp tmp+1
    bne :+
    lda tmp+2
    cmp tmp
:   bcs :+
    lda tmp+2
    sta tmp
    lda tmp+3
    sta tmp+1
:   lda tmp
    sta sel
    lda tmp+1
    sta sel+1
    jsr counter_call
    ; top = min(top + H, count - H), never below 0
    lda count
    sec
    sbc list_h
    sta tmp+2
    lda count+1
    sbc #0
    sta tmp+3
    bcs :+
    lda #0
    sta tmp+2
    sta tmp+3
:   jsr top_plus_h
    lda tmp+3
    cmp tmp+1
    bne :+
    lda tmp+2
    cmp tmp
:   bcs :+
    lda tmp+2
    sta tmp
    lda tmp+3
    sta tmp+1
:   lda tmp
    cmp top
    bne @moved
    lda tmp+1
    cmp top+1
    beq @done
@moved:
    lda tmp
    sta top
    lda tmp+1
    sta top+1
    jsr redraw_all
@done:
    rts

redraw_all:
    lda #0
    sta redraw
    sta menu_idle
    rts

mark_counter:
    lda #1
    sta counter_dirty
    lda #0
    sta menu_idle
    rts

; Cursor sprites beside the highlighted line; the state copy for watchers.
place_cursor:
    lda sel
    sec
    sbc top
    asl a
    clc
    adc list_y
    asl a
    asl a
    asl a
    clc
    adc #3
    ldx count
    bne :+
    ldx count+1
    bne :+
    lda #$FF                  ; no games: no cursor
:   sta oam
    sta oam + 4
    lda sel
    sta shown_sel
    lda sel+1
    sta shown_sel+1
    lda top
    sta shown_top
    lda top+1
    sta shown_top+1
    rts

cursor_tiles:
    lda #1
    sta oam + 1
    lda #2
    sta oam + 5
    lda #0
    sta oam + 2
    sta oam + 6
    rts

; One update per frame for the NMI: the counter first, then the next line.
queue_work:
    lda vram_ready
    bne @busy
    lda counter_dirty
    beq @line
    lda #0
    sta counter_dirty
    jsr compose_counter
    lda #1
    sta vram_ready
@busy:
    rts
@line:
    lda redraw
    cmp list_h
    bcs @idle
    jsr compose_line
    inc redraw
    lda #1
    sta vram_ready
    rts
@idle:
    lda #1
    sta menu_idle
    rts

; Fills upper and lower with blanks and starts at cell 0.
blank_line:
    ldx #31
@loop:
    lda charmap
    sta upper,x
    lda charmap + $80
    sta lower,x
    dex
    bpl @loop
    lda #0
    sta cell
    rts

; Puts character A into the next cell, both halves through the character map.
put_char:
    ldx cell
    cpx limit
    bcs @full
    cmp #$20
    bcc @blank
    cmp #$60
    bcc :+
@blank:
    lda #$20
:   sec
    sbc #$20
    tay
    lda charmap,y
    sta upper,x
    lda charmap + $80,y
    sta lower,x
    inc cell
@full:
    rts

; Line redraw of the list: number, blank, name; blanks past the last game.
compose_line:
    lda cells
    sta limit
    jsr blank_line
    lda redraw
    clc
    adc top
    sta num
    lda top+1
    adc #0
    sta num+1
    lda num+1
    cmp count+1
    bne :+
    lda num
    cmp count
:   bcs @empty
    jsr name_text             ; src = the slot's name, carry set for none
    php
    jsr slot_number           ; num = the number shown
    jsr number_call
    plp
    bcs @queue
@char:
    jsr next_src
    cmp #$FF
    beq @queue
    cmp #0
    beq @queue
    jsr put_char
    lda cell
    cmp limit
    bcc @char
    bcs @queue
@empty:
    lda redraw
    ora count
    ora count+1
    bne @queue
    ldx #0                    ; an empty menu says so on its first line
@none:
    lda no_games,x
    beq @queue
    stx pos
    jsr put_char
    ldx pos
    inx
    bne @none
@queue:
    ; the lower half starts W cells on and then 0x20 - W cells more
    lda width
    clc
    adc stride
    sta half_step
    lda redraw
    asl a
    clc
    adc list_y
    ldx list_x
    jsr line_address
    lda cells
    ; fall through

; Queues A cells of upper at ptr and of lower half_step cells further.
queue_halves:
    sta tmp
    ldx #0
    lda tmp
    beq @end
    lda ptr+1
    sta vram_buf,x
    lda ptr
    sta vram_buf+1,x
    lda tmp
    sta vram_buf+2,x
    ldy #0
@up:
    lda upper,y
    sta vram_buf+3,x
    inx
    iny
    cpy tmp
    bne @up
    inx
    inx
    inx
    lda half_step
    clc
    adc ptr
    sta vram_buf+1,x
    lda ptr+1
    adc #0
    sta vram_buf,x
    lda tmp
    sta vram_buf+2,x
    ldy #0
@low:
    lda lower,y
    sta vram_buf+3,x
    inx
    iny
    cpy tmp
    bne @low
    inx
    inx
    inx
@end:
    lda #0
    sta vram_buf,x
    rts

; ptr = $2000 + 32 * A + X (screen row A, column X)
line_address:
    stx tmp+1
    sta ptr
    lda #0
    sta ptr+1
    ldx #5
@shift:
    asl ptr
    rol ptr+1
    dex
    bne @shift
    lda ptr
    clc
    adc tmp+1
    sta ptr
    lda ptr+1
    adc #$20
    sta ptr+1
    rts

; src = the name text of slot num through the name table; carry set when the
; entry points outside the name texts.
name_text:
    jsr name_entry
    ldy #0
    lda (ptr),y
    sta src
    iny
    lda (ptr),y
    sta src+1
    ; fall through

; Carry clear when src lies in the name texts.
name_in_area:
    lda src+1
    cmp #>FIRST_NAME
    bne :+
    lda src
    cmp #<FIRST_NAME
:   bcc @outside
    lda src+1
    cmp #>NAMES_END
    bne :+
    lda src
    cmp #<NAMES_END
:   bcs @outside
    clc
    rts
@outside:
    sec
    rts

; The number shown for slot num: num + 1.
slot_number:
    inc num
    bne :+
    inc num+1
:   rts

; ptr = NAME_TABLE + 4 * num
name_entry:
    lda num
    sta ptr
    lda num+1
    sta ptr+1
    asl ptr
    rol ptr+1
    asl ptr
    rol ptr+1
    lda ptr
    clc
    adc #<NAME_TABLE
    sta ptr
    lda ptr+1
    adc #>NAME_TABLE
    sta ptr+1
    rts

; The game number num (1 to 999) in as many digits as it has, then a blank.
put_number:
    jsr split_digits
    ldx #0
@skip:
    cpx #2
    beq @put
    lda digits,x
    bne @put
    inx
    bne @skip
@put:
    lda digits,x
    ora #'0'
    stx pos
    jsr put_char
    ldx pos
    inx
    cpx #3
    bne @put
    lda #' '
    jmp put_char

; digits = hundreds, tens, ones of num (below 1000)
split_digits:
    lda num
    sta tmp
    lda num+1
    sta tmp+1
    ldx #0
@hundreds:
    lda tmp
    sec
    sbc #100
    tay
    lda tmp+1
    sbc #0
    bcc @tens_start
    sta tmp+1
    sty tmp
    inx
    bne @hundreds
@tens_start:
    stx digits
    ldx #0
    lda tmp
@tens:
    cmp #10
    bcc @ones
    sbc #10
    inx
    bne @tens
@ones:
    stx digits+1
    sta digits+2
    rts

; "N/COUNT" for the highlighted game, right-aligned in its seven cells.
compose_counter:
    lda #COUNTER_LEN
    sta limit
    jsr blank_line
    lda count
    ora count+1
    beq @queue
    ; length = digits(sel + 1) + 1 + digits(count)
    lda sel
    clc
    adc #1
    sta num
    lda sel+1
    adc #0
    sta num+1
    jsr digit_count
    sta pos
    lda count
    sta num
    lda count+1
    sta num+1
    jsr digit_count
    sec
    adc pos
    sta pos
    lda #COUNTER_LEN
    sec
    sbc pos
    sta cell
    lda sel
    clc
    adc #1
    sta num
    lda sel+1
    adc #0
    sta num+1
    jsr put_digits
    lda #'/'
    jsr put_char
    lda count
    sta num
    lda count+1
    sta num+1
    jsr put_digits
@queue:
    lda #32
    sta half_step
    lda #COUNTER_ROW
    ldx #COUNTER_COL
    jsr line_address
    lda #COUNTER_LEN
    jmp queue_halves

; A = number of decimal digits of num
digit_count:
    jsr split_digits
    lda digits
    beq :+
    lda #3
    rts
:   lda digits+1
    beq :+
    lda #2
    rts
:   lda #1
    rts

put_digits:
    jsr split_digits
    ldx #0
@skip:
    cpx #2
    beq @put
    lda digits,x
    bne @put
    inx
    bne @skip
@put:
    lda digits,x
    ora #'0'
    stx pos
    jsr put_char
    ldx pos
    inx
    cpx #3
    bne @put
    rts

; Writes the queued runs to the PPU (in vblank or with the screen off).
flush_vram:
    ldx #0
@run:
    lda vram_buf,x
    beq @done
    sta PPUADDR
    lda vram_buf+1,x
    sta PPUADDR
    ldy vram_buf+2,x
    inx
    inx
    inx
@byte:
    lda vram_buf,x
    sta PPUDATA
    inx
    dey
    bne @byte
    beq @run
@done:
    lda #0
    sta vram_ready
    rts

nmi:
    pha
    txa
    pha
    tya
    pha
    lda vram_ready
    beq :+
    jsr flush_vram
:   lda #0
    sta OAMADDR
    lda #>oam
    sta OAMDMA
    lda #CTRL_NMI
    sta PPUCTRL
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #MASK_ON
    sta PPUMASK
    jsr music_tick
    inc frame
    pla
    tay
    pla
    tax
    pla
irq:
    rti

; ---------------------------------------------------------------------------
; Starting a game: its launch record through the pointer table, then the
; OneBus registers, the last of them from RAM because they move the menu's own
; window; the record's JMP enters the game.
start_game:
    lda count
    ora count+1
    bne :+
    rts
:   lda sel
    sta num
    lda sel+1
    sta num+1
    jsr name_entry
    ldy #2
    lda (ptr),y               ; game index of the slot
    sta num
    iny
    lda (ptr),y
    sta num+1
    cmp count+1
    bne :+
    lda num
    cmp count
:   bcc :+
    rts
:   asl num
    rol num+1
    lda num
    clc
    adc #<POINTERS
    sta ptr
    lda num+1
    adc #>POINTERS
    sta ptr+1
    ldy #0
    lda (ptr),y
    sta src
    iny
    lda (ptr),y
    sta src+1
    ; the record must lie in the record table
    cmp #>RECORDS
    bne :+
    lda src
    cmp #<RECORDS
:   bcc @refuse
    lda src+1
    cmp #>(RECORDS + RECORD_LEN * (MAX_GAMES + 1))
    bne :+
    lda src
    cmp #<(RECORDS + RECORD_LEN * (MAX_GAMES + 1))
:   bcs @refuse
    ldy #RECORD_LEN - 1
@copy:
    lda (src),y
    sta rec,y
    dey
    bpl @copy
    lda rec
    cmp #$4C                  ; JMP absolute
    bne @refuse
    ; the size pair: PRG and CHR size codes and the game's mode
    ldx #SIZE_PAIRS - 1
@pair:
    lda pair_code,x
    cmp rec+3
    beq @go
    dex
    bpl @pair
@refuse:
    rts

@go:
    sei
    lda #0
    sta PPUCTRL
    sta PPUMASK
    sta SNDCHN
    lda pair_prg,x
    sta tmp+3                  ; PRG size code -> $410B
    lda pair_chr,x
    sta tmp+1                  ; CHR size code
    lda pair_mode,x
    sta VT_GAMEMODE
    ; PRG bank B in 8 KiB units = (record bytes 4-5) * 2
    lda rec+4
    asl a
    sta tmp                    ; B low byte -> $410A
    lda rec+5
    rol a
    and #$0F
    asl a
    asl a
    asl a
    asl a
    sta tmp+2                  ; PRG A21-A24 -> $4100 bits 4-7
    ; CHR bank C in 1 KiB units = (record bytes 6-7) * 8
    lda rec+6
    sta num
    lda rec+7
    sta num+1
    ldx #3
@shift:
    asl num
    rol num+1
    dex
    bne @shift
    lda num+1
    and #$07
    asl a
    asl a
    asl a
    asl a
    sta VT_CHRHI               ; CHR A18-A20
    lda num+1
    lsr a
    lsr a
    lsr a
    and #$0F
    ora tmp+2
    sta tmp+2                  ; $4100: PRG and CHR high bits
    lda num
    and #$F8
    ora tmp+1
    sta VT_CHRSZ
    lda #0
    sta VT_CHR4
    lda #2
    sta VT_CHR5
    lda #4
    sta VT_CHR0
    lda #5
    sta VT_CHR0+1
    lda #6
    sta VT_CHR0+2
    lda #7
    sta VT_CHR0+3
    lda rec+8
    sta VT_MIRROR
    lda #0
    sta VT_MODE
    sta VT_PRG0
    lda #1
    sta VT_PRG1
    ; copy the launcher to RAM with its register values and the game's entry
    ldx #launcher_end - launcher_rom - 1
@to_ram:
    lda launcher_rom,x
    sta launcher,x
    dex
    bpl @to_ram
    lda tmp+2
    sta launcher + (l4100 - launcher_rom) + 1
    lda tmp
    sta launcher + (l410a - launcher_rom) + 1
    lda tmp+3
    sta launcher + (l410b - launcher_rom) + 1
    lda rec+1
    sta launcher + (lentry - launcher_rom) + 1
    lda rec+2
    sta launcher + (lentry - launcher_rom) + 2
    jmp launcher

; Runs at launcher ($0700): clears the RAM below it, switches the window to
; the game and jumps to the game's reset address from its launch record.
launcher_rom:
    lda #0
    tax
@clear:
    sta $00,x
    sta $0100,x
    sta $0200,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    inx
    bne @clear
    dex
    txs
l4100:
    lda #0
    sta VT_BANKHI
l410a:
    lda #0
    sta VT_PRGBASE
l410b:
    lda #0
    sta VT_PRGSZ
lentry:
    jmp $FFFF
launcher_end:

; The launch record's size-pair codes, each with the PRG and CHR size codes
; of the OneBus registers and the mode the game runs in: CNROM (3) for up to
; 32 KiB of PRG with more than 8 KiB of CHR, else MMC3 (0), which also runs
; NROM games.
.segment "RODATA"
pair_code:
    .byte $64, $00, $12, $73, $02, $82, $11, $01, $99, $A9, $AA, $89, $88, $92, $98
SIZE_PAIRS = * - pair_code
pair_prg:   ; 32K 512K 128K 16K 128K 128K 256K 256K 32K 32K 16K 32K 64K 128K 64K
    .byte 4, 0, 2, 5, 2, 2, 1, 1, 4, 4, 5, 4, 3, 2, 3
pair_chr:   ; 8K 256K 128K 8K 256K 64K 128K 256K 32K 16K 16K 64K 64K 32K 32K
    .byte 6, 0, 1, 6, 0, 2, 1, 0, 4, 5, 5, 2, 2, 4, 4
pair_mode:
    .byte 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 0, 0, 0
.assert * - pair_mode = SIZE_PAIRS, error, "size-pair table rows differ"

; ---------------------------------------------------------------------------
; Character map: entry c - $20 is the upper tile of character c, entry
; c - $20 + $80 its lower tile. The builder points the entries of ( and )
; at its own tiles $FC-$FF.
; The RED5 blanks $FC3F-$FE56 and the CT-885 $F5BE-$F7E4: no code there.
.segment "CODE"
code_end:
.assert code_end <= $F5BE, error, "code reaches a range the builder blanks"

.segment "CHARMAP"
charmap:
    .repeat $40, i
        find_glyph {i + $20}
        .byte glyph_tile
    .endrepeat
    .res $40, 0
    .repeat $40, i
        find_glyph {i + $20}
        .byte glyph_tile + (glyph_tile <> 0)
    .endrepeat

.segment "RODATA"
palette:
    .byte $0F, $01, $11, $30,  $0F, $06, $16, $30,  $0F, $09, $19, $30,  $0F, $01, $11, $30
    .byte $0F, $28, $38, $30,  $0F, $28, $38, $30,  $0F, $28, $38, $30,  $0F, $28, $38, $30
no_games:
    .byte "NO GAMES", 0

; A short tune of our own on the first pulse channel: period low, period
; high, frames; a period high of $FF starts again.
tune:
    .byte $FD, $00, 12,  $D5, $00, 12,  $A9, $00, 12,  $D5, $00, 12
    .byte $BD, $00, 12,  $9F, $00, 12,  $7E, $00, 24
    .byte $A9, $00, 12,  $8E, $00, 12,  $71, $00, 12,  $8E, $00, 12
    .byte $A9, $00, 12,  $D5, $00, 12,  $FD, $00, 24
    .byte $00, $FF, $00

; No Music writes RTS over the first instruction of the music routine.
.segment "PATCH_MUSIC"
music_tick:
    inc music_ticks
.assert music_tick = $E415 + SHIFT, error, "music routine moved"
    bne :+
    inc music_ticks+1
:   lda music_wait
    beq @next
    dec music_wait
    rts
@next:
    lda #$01
    sta SNDCHN
    ldx music_pos
    lda tune+1,x
    cmp #$FF
    bne @play
    ldx #0
@play:
    lda #%10111000            ; duty 50%, constant volume 8
    sta $4000
    lda #$08                  ; no sweep
    sta $4001
    lda tune,x
    sta $4002
    lda tune+1,x
    ora #%00001000            ; length counter load
    sta $4003
    lda tune+2,x
    sta music_wait
    txa
    clc
    adc #3
    sta music_pos
    rts

; ---------------------------------------------------------------------------
; The title: row, column, text, $FF.
.segment "TITLE"
title:
    .byte 2, 2, "ROMLOOM", $FF

; The background: a frame on a dotted field, packed as described at
; draw_background. No Background writes zeros over its first bytes: the data
; then ends at once, which leaves every cell empty and every attribute 0.
.segment "BACKGROUND"
background:
    .byte 32, TILE_DOTS                                      ; row 0
    .byte 1, TILE_DOTS, 1, TILE_CORNER_TL, 28, TILE_HLINE, 1, TILE_CORNER_TR
    .repeat 26
        .byte 2, TILE_DOTS, 1, TILE_VLINE, 28, TILE_DOTS, 1, TILE_VLINE
    .endrepeat
    .byte 2, TILE_DOTS, 1, TILE_CORNER_BL, 28, TILE_HLINE, 1, TILE_CORNER_BR
    .byte 33, TILE_DOTS                                      ; rest of row 28, row 29
    .byte 64, $00                                            ; attributes: palette 0
    .byte 0

; Game count, list lines (H), first column (X) and screen row (Y) of the list.
.segment "SETTINGS"
game_count:
    .word 0
    .byte $FF, $FF
setting_h:
    .byte DEFAULT_H
    .byte $FF
setting_x:
    .byte DEFAULT_X
setting_y:
    .byte DEFAULT_Y
.assert game_count = $C12A, error, "game count moved"
.assert setting_h = $C12E, error, "list H moved"
.assert setting_x = $C130, error, "list X moved"
.assert setting_y = $C131, error, "list Y moved"
.assert charmap = $C001, error, "character map moved"

.segment "VECTORS"
    .word nmi, reset, irq
