; Romloom's open menu for the HKB-502 (268-in-1). It reads the tables the
; image builder writes: game count, list settings and the zero-terminated name
; list at flash 0x7C000 (seen at $C000 from reset), the nine-byte records and
; their index at flash 0x7B000 (mapped at $A000), and starts a game with the
; register values its record holds. Flash 0x78000 (mapped at $8000) holds the
; title and the background; flash 0x74000 the tiles.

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

TEXT_BANK  = $3C             ; flash 0x78000 at $8000: title, background
DATA_BANK  = $3D             ; flash 0x7A000 at $A000: records, index
CHR_BANK   = $1D0            ; flash 0x74000 in 1 KiB units: the menu's tiles

MAX_GAMES  = 227             ; records the record area holds
NAMES      = $C010           ; zero-terminated names, back to back
NAMES_END  = $CE00
RECORDS    = $B000           ; nine bytes per game
INDEX      = $B800           ; 4 bytes per slot: the game's record number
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
DEFAULT_W = 16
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
walk_slot:  .res 2           ; the slot whose name walk_ptr points at
walk_ptr:   .res 2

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

    jsr fixed_patch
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

; The menu's own view: its tiles from flash 0x74000 in an 8 KiB CHR window,
; the title bank at $8000 and the record bank at $A000.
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
    ldx #3
@chr:
    txa
    clc
    adc #4
    sta VT_CHR0,x
    dex
    bpl @chr
    lda #TEXT_BANK
    sta VT_PRG0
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
    lda #DEFAULT_W
    sta width
    lda #32 - DEFAULT_W
    sta stride
    lda #0
    sta walk_slot
    sta walk_slot+1
    lda #<NAMES
    sta walk_ptr
    lda #>NAMES
    sta walk_ptr+1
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
    lda background_flag
    cmp #$FF
    beq @done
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
    jmp draw_panel

; A blank panel of W cells by 2 * H rows behind the list, cut at the screen.
draw_panel:
    jsr panel_rows
    sta tmp+2
    lda list_y
@row:
    cmp #30
    bcs @done
    ldx tmp+2
    beq @done
    pha
    ldx list_x
    jsr line_address
    lda ptr+1
    sta PPUADDR
    lda ptr
    sta PPUADDR
    ldx cells
    beq :+
    lda #TILE_BLANK
@cell:
    sta PPUDATA
    dex
    bne @cell
:   pla
    clc
    adc #1
    dec tmp+2
    jmp @row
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
    cmp #0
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
    jsr flush_vram
    ; the line below it, two rows down
    lda tmp+2
    clc
    adc #2
    cmp #30
    bcs @none
    ldx tmp+3
    jsr line_address
    lda ptr+1
    sta PPUADDR
    lda ptr
    sta PPUADDR
    ldx #0
@line:
    lda underline,x
    beq @none
    sta PPUDATA
    inx
    cpx limit
    bcc @line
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
; No Game Numbers writes 0 over the flag at $C00E: lines then start with the
; name and the counter stays empty.
number_call:
    lda numbers_flag
    beq :+
    jmp put_number
:   rts

counter_call:
    lda numbers_flag
    beq :+
    jmp mark_counter
:   rts

title_call = draw_title

; The builder always writes 1 over this operand: the number of the first game.
.segment "PATCH_FIRST"
slot_number:
    lda #1
first_operand = * - 1
    clc
    adc num
    sta num
    bcc :+
    inc num+1
:   rts
.assert first_operand = $D676, error, "first number moved"

; The builder always writes NOPs over five of these bytes and leaves the
; instruction between them; they are NOPs already.
.segment "PATCH_FIXED"
fixed_patch:
    nop
    nop
    nop
    jsr setup_banks
    nop
    nop
    rts
.assert fixed_patch = $D6B7, error, "fixed patch moved"

; No Music writes three NOPs over this call in the NMI handler.
.segment "PATCH_MUSIC"
music_call:
    jsr music_tick
    rts
.assert music_call = $D7A4, error, "music call moved"

; The builder writes 2 * H over this operand: the screen rows of the blank
; panel behind the list.
.segment "PATCH_PANEL"
panel_rows:
    lda #2 * DEFAULT_H
panel_operand = * - 1
    rts
.assert panel_operand = $E492, error, "panel operand moved"

; No Background writes $FF over this flag.
.segment "PATCH_BACKGROUND"
background_flag:
    .byte 1
.assert background_flag = $E599, error, "background flag moved"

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

; src = the name of slot num: the names follow each other, each ended by 0,
; so the walk goes on from the last name found (or starts again from the
; first). Carry set when the names end before slot num's.
name_text:
    lda num+1
    cmp walk_slot+1
    bne :+
    lda num
    cmp walk_slot
:   bcs @walk
    lda #0
    sta walk_slot
    sta walk_slot+1
    lda #<NAMES
    sta walk_ptr
    lda #>NAMES
    sta walk_ptr+1
@walk:
    lda walk_slot
    cmp num
    bne @skip
    lda walk_slot+1
    cmp num+1
    beq @found
@skip:
    ldy #0
@char:
    lda walk_ptr+1
    cmp #>NAMES_END
    bcs @none
    lda (walk_ptr),y
    inc walk_ptr
    bne :+
    inc walk_ptr+1
:   cmp #0
    bne @char
    inc walk_slot
    bne @walk
    inc walk_slot+1
    bne @walk
@found:
    lda walk_ptr
    sta src
    lda walk_ptr+1
    sta src+1
    cmp #>NAMES_END
    rts
@none:
    sec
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
    jsr music_call
    inc frame
    pla
    tay
    pla
    tax
    pla
irq:
    rti

; ---------------------------------------------------------------------------
; Starting a game: its record through the index, then the OneBus registers
; its record holds, the last of them from RAM because they move the menu's own
; window; the game's reset vector enters it.
start_game:
    lda count
    ora count+1
    bne :+
    rts
:   lda sel
    sta ptr
    lda sel+1
    sta ptr+1
    asl ptr
    rol ptr+1
    asl ptr
    rol ptr+1
    lda ptr
    clc
    adc #<INDEX
    sta ptr
    lda ptr+1
    adc #>INDEX
    sta ptr+1
    ldy #3
    lda (ptr),y
    dey
    ora (ptr),y
    bne @refuse               ; record numbers stay below 65536
    dey
    lda (ptr),y
    sta num+1
    dey
    lda (ptr),y
    sta num
    ; the record must be one of the games: record number < count
    lda num+1
    cmp count+1
    bne :+
    lda num
    cmp count
:   bcs @refuse
    ; src = RECORDS + 9 * record number
    lda num
    sta src
    lda num+1
    sta src+1
    ldx #3
@times8:
    asl src
    rol src+1
    dex
    bne @times8
    lda src
    clc
    adc num
    sta src
    lda src+1
    adc num+1
    sta src+1
    lda src
    clc
    adc #<RECORDS
    sta src
    lda src+1
    adc #>RECORDS
    sta src+1
    ldy #RECORD_LEN - 1
@copy:
    lda (src),y
    sta rec,y
    dey
    bpl @copy
    ; PRG size code 0 to 5, CHR size code 0-2 or 4-6
    lda rec+3
    cmp #6
    bcs @refuse
    lda rec+2
    and #$07
    cmp #7
    beq @refuse
    cmp #3
    bne @go
@refuse:
    rts

@go:
    sei
    lda #0
    sta PPUCTRL
    sta PPUMASK
    sta SNDCHN
    ; CNROM (3) for up to 32 KiB of PRG with more than 8 KiB of CHR, else
    ; MMC3 (0), which also runs NROM games
    ldx #0
    lda rec+3
    cmp #4
    bcc @mode
    lda rec+2
    and #$07
    cmp #6
    beq @mode
    ldx #3
@mode:
    stx VT_GAMEMODE
    lda rec+1
    sta VT_CHRHI
    lda rec+2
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
    ; copy the launcher to RAM with its three register values
    ldx #launcher_end - launcher_rom - 1
@to_ram:
    lda launcher_rom,x
    sta launcher,x
    dex
    bpl @to_ram
    lda rec
    sta launcher + (l4100 - launcher_rom) + 1
    lda rec+4
    sta launcher + (l410a - launcher_rom) + 1
    lda rec+3
    sta launcher + (l410b - launcher_rom) + 1
    jmp launcher

; Runs at launcher ($0700): clears the RAM below it, switches the window to
; the game and enters it through its reset vector.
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
    jmp ($FFFC)
launcher_end:

; ---------------------------------------------------------------------------
; Character map: entry c - $20 is the upper tile of character c, entry
; c - $20 + $80 its lower tile.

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

.segment "CODE"
music_tick:
    inc music_ticks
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
; The title: its row and column, then its text, ended by 0, where No Title
; writes 40 zeros; then the tiles of a line below it, ended by 0, where No
; Title writes 11 zeros.
.segment "TITLE"
title:
    .byte 2, 2
.assert * = $85CA, error, "title text moved"
    .byte "ROMLOOM", 0
.segment "UNDERLINE"
underline:
    .byte TILE_HLINE, TILE_HLINE, TILE_HLINE, TILE_HLINE, TILE_HLINE, TILE_HLINE, TILE_HLINE, 0
.assert underline = $87D8, error, "underline moved"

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

; Game count, list lines (H), first column (X) and screen row (Y) of the list,
; and the flag that shows the game numbers.
.segment "SETTINGS"
game_count:
    .word 0
    .res 7, $FF
setting_h:
    .byte DEFAULT_H
    .byte $FF, $FF
setting_x:
    .byte DEFAULT_X
setting_y:
    .byte DEFAULT_Y
numbers_flag:
    .byte 1
.assert game_count = $C000, error, "game count moved"
.assert setting_h = $C009, error, "list H moved"
.assert setting_x = $C00C, error, "list X moved"
.assert setting_y = $C00D, error, "list Y moved"
.assert numbers_flag = $C00E, error, "numbers flag moved"

; The index: slot k starts the game of record k.
.segment "INDEX"
    .repeat MAX_GAMES, k
        .dword k
    .endrepeat

.segment "VECTORS"
    .word nmi, reset, irq
