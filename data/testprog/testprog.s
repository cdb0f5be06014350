; Romloom controller test: a mapper-0 (NROM-256) program that shows the live
; state of both controllers' buttons. A multicart menu starts it with a JMP to
; its reset vector, so it assumes nothing about the PPU, the APU or RAM.

PPUCTRL   = $2000
PPUMASK   = $2001
PPUSTATUS = $2002
PPUSCROLL = $2005
PPUADDR   = $2006
PPUDATA   = $2007
DMCFREQ   = $4010
SNDCHN    = $4015
JOY1      = $4016
JOY2      = $4017            ; on write: the APU frame counter

CTRL_NMI  = %10000000        ; NMI on, nametable $2000, +1 increment, tiles at $0000
MASK_BG   = %00001010        ; background on (also in the leftmost 8 pixels), sprites off

; The font is stored three times, once per text colour of the palette.
DIM       = $00              ; colour 1: released buttons and hints
HEADING   = $40              ; colour 2: title and headings
BRIGHT    = $80              ; colour 3: pressed buttons and numbers
FONT_TILES = $40             ; tiles per copy
READY     = $A5              ; value of ready once set-up is done

; Button bits as read_pads leaves them.
BTN_A      = %10000000
BTN_B      = %01000000
BTN_SELECT = %00100000
BTN_START  = %00010000
BTN_UP     = %00001000
BTN_DOWN   = %00000100
BTN_LEFT   = %00000010
BTN_RIGHT  = %00000001

; ---------------------------------------------------------------------------
; Characters: tile 0 is space, 1-10 the digits, 11-36 the letters, then the
; punctuation below. Digits 0-9 and letters A-F are thus hex nibble + 1.

.define FONT_PUNCTUATION "-.:$!?/,()"

; Sets tile_index to the tile of character ch within a copy of the font.
.macro find_tile ch
  .if ch = ' '
    tile_index .set 0
  .elseif ch >= '0' && ch <= '9'
    tile_index .set ch - '0' + 1
  .elseif ch >= 'A' && ch <= 'Z'
    tile_index .set ch - 'A' + 11
  .else
    tile_index .set -1
    .repeat .strlen(FONT_PUNCTUATION), p
      .if ch = .strat(FONT_PUNCTUATION, p)
        tile_index .set 37 + p
      .endif
    .endrepeat
    .assert tile_index >= 0, error, "character missing from the font"
  .endif
.endmacro

.macro tiles str, shade
  .repeat .strlen(str), i
    find_tile {.strat(str, i)}
    .byte shade + tile_index
  .endrepeat
.endmacro

.define NT_ADDR(row, col) ($2000 + (row) * 32 + (col))

; A run of tiles for write_runs: nametable address (high, low), length, tiles.
.macro text row, col, shade, str
  .byte >NT_ADDR(row, col), <NT_ADDR(row, col), .strlen(str)
  tiles str, shade
.endmacro

; A button label for build_buffer: nametable address, controller (0 or 1),
; button bit, length, tiles in the dim font.
.macro label row, col, pad, mask, str
  .byte >NT_ADDR(row, col), <NT_ADDR(row, col), pad, mask, .strlen(str)
  tiles str, DIM
.endmacro

; ---------------------------------------------------------------------------

.segment "ZEROPAGE"
pads:     .res 2             ; button bits of controller 1 and 2
frame:    .res 1             ; counts frames; shown so that a hang is visible
ptr:      .res 2             ; the list write_runs copies
count:    .res 1
shade:    .res 1
cursor:   .res 1
hexval:   .res 1
ready:    .res 1             ; READY when nmi may touch the PPU

.segment "BSS"
vbuf:     .res 256           ; tile runs for the next vblank, in write_runs form

; ---------------------------------------------------------------------------

.segment "CODE"

reset:
    sei
    cld
    lda #0
    sta PPUCTRL              ; no NMI while we set up
    sta PPUMASK              ; rendering off
    sta DMCFREQ              ; no DMC IRQ
    sta SNDCHN               ; silence whatever the menu played
    lda #$40
    sta JOY2                 ; no APU frame IRQ
    ldx #$FF
    txs
    bit PPUSTATUS            ; drop a stale vblank flag

@vblank1:
    bit PPUSTATUS
    bpl @vblank1

    lda #0
    tax
@clear_ram:
    sta $0000,x
    sta $0100,x
    sta $0200,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $0700,x
    inx
    bne @clear_ram

@vblank2:
    bit PPUSTATUS
    bpl @vblank2

    jsr load_palette
    jsr clear_nametables
    lda #<static_text
    sta ptr
    lda #>static_text
    sta ptr+1
    jsr write_runs
    jsr build_buffer
    jsr write_buffer

    lda #READY
    sta ready
@vblank3:
    bit PPUSTATUS
    bpl @vblank3
    jsr reset_scroll         ; also turns NMI on
    lda #MASK_BG
    sta PPUMASK

@forever:
    jmp @forever

; Each vblank: show what the last frame read, then read the controllers.
; An NMI that the menu left on and that fires before set-up does nothing.
nmi:
    pha
    lda ready
    cmp #READY
    bne @skip
    txa
    pha
    tya
    pha

    jsr write_buffer
    jsr reset_scroll
    lda #MASK_BG
    sta PPUMASK

    inc frame
    jsr read_pads
    jsr build_buffer

    pla
    tay
    pla
    tax
@skip:
    pla
irq:
    rti

reset_scroll:
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #CTRL_NMI
    sta PPUCTRL
    rts

load_palette:
    bit PPUSTATUS
    lda #$3F
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldx #0
@copy:
    lda palette,x
    sta PPUDATA
    inx
    cpx #32
    bne @copy
    rts

; All four nametables with their attributes: tile 0 (blank), palette 0.
clear_nametables:
    bit PPUSTATUS
    lda #$20
    sta PPUADDR
    lda #$00
    sta PPUADDR
    ldy #16
    tax
@fill:
    sta PPUDATA
    inx
    bne @fill
    dey
    bne @fill
    rts

; Reads both controllers, eight bits each with A first, into pads and pads+1.
read_pads:
    ldx #1
    stx JOY1
    dex
    stx JOY1
    ldx #8
@bit:
    lda JOY1
    and #%00000011           ; standard pad or Famicom expansion pad
    cmp #1
    rol pads
    lda JOY2
    and #%00000011
    cmp #1
    rol pads+1
    dex
    bne @bit
    rts

write_buffer:
    lda #<vbuf
    sta ptr
    lda #>vbuf
    sta ptr+1
    ; fall through

; Copies the runs at ptr to the PPU: address high, address low, length, tiles;
; an address high byte of 0 ends the list, which must fit in 256 bytes.
write_runs:
    bit PPUSTATUS
    ldy #0
@run:
    lda (ptr),y
    beq @done
    sta PPUADDR
    iny
    lda (ptr),y
    sta PPUADDR
    iny
    lda (ptr),y
    tax
    iny
@copy:
    lda (ptr),y
    sta PPUDATA
    iny
    dex
    bne @copy
    beq @run
@done:
    rts

; Fills vbuf with one run per button label, in the bright font while the
; button is held, then the raw controller bytes and the frame counter.
build_buffer:
    ldx #0
    ldy #0
@label:
    lda labels,y             ; address high; 0 ends the table
    beq @numbers
    sta vbuf,x
    lda labels+1,y
    sta vbuf+1,x
    lda labels+4,y           ; length
    sta vbuf+2,x
    sta count
    sty cursor
    lda labels+2,y           ; controller
    tay
    lda pads,y
    ldy cursor
    and labels+3,y           ; button bit
    beq :+
    lda #BRIGHT
:   sta shade
    txa
    clc
    adc #3
    tax
    tya
    clc
    adc #5
    tay
@char:
    lda labels,y
    ora shade
    sta vbuf,x
    inx
    iny
    dec count
    bne @char
    beq @label

@numbers:
    lda pads
    sta hexval
    lda #>NT_ADDR(7, 25)
    ldy #<NT_ADDR(7, 25)
    jsr put_hex
    lda pads+1
    sta hexval
    lda #>NT_ADDR(15, 25)
    ldy #<NT_ADDR(15, 25)
    jsr put_hex
    lda frame
    sta hexval
    lda #>NT_ADDR(25, 11)
    ldy #<NT_ADDR(25, 11)
    jsr put_hex
    lda #0
    sta vbuf,x               ; end of the list
    rts

; Appends to vbuf at X a run of hexval's two hex digits at nametable address A:Y.
put_hex:
    sta vbuf,x
    tya
    sta vbuf+1,x
    lda #2
    sta vbuf+2,x
    lda hexval
    lsr a
    lsr a
    lsr a
    lsr a
    clc
    adc #BRIGHT + 1
    sta vbuf+3,x
    lda hexval
    and #$0F
    clc
    adc #BRIGHT + 1
    sta vbuf+4,x
    txa
    clc
    adc #5
    tax
    rts

; ---------------------------------------------------------------------------

.segment "RODATA"

palette:
    .repeat 8
    .byte $0F, $00, $21, $30 ; black, grey, light blue, white
    .endrepeat

static_text:
    text  3,  4, HEADING, "ROMLOOM CONTROLLER TEST"
    text  4,  4, HEADING, "-----------------------"
    text  7,  4, HEADING, "CONTROLLER 1"
    text  7, 24, HEADING, "$"
    text 15,  4, HEADING, "CONTROLLER 2"
    text 15, 24, HEADING, "$"
    text 23,  4, DIM,     "PRESSED BUTTONS LIGHT UP"
    text 25,  4, DIM,     "FRAME $"
    .byte 0
.assert * - static_text <= 256, error, "static text must fit one write_runs list"

labels:
    label  9,  6, 0, BTN_A,      "A"
    label  9,  9, 0, BTN_B,      "B"
    label  9, 12, 0, BTN_SELECT, "SELECT"
    label  9, 20, 0, BTN_START,  "START"
    label 11,  6, 0, BTN_UP,     "UP"
    label 11, 10, 0, BTN_DOWN,   "DOWN"
    label 11, 16, 0, BTN_LEFT,   "LEFT"
    label 11, 22, 0, BTN_RIGHT,  "RIGHT"
    label 17,  6, 1, BTN_A,      "A"
    label 17,  9, 1, BTN_B,      "B"
    label 17, 12, 1, BTN_SELECT, "SELECT"
    label 17, 20, 1, BTN_START,  "START"
    label 19,  6, 1, BTN_UP,     "UP"
    label 19, 10, 1, BTN_DOWN,   "DOWN"
    label 19, 16, 1, BTN_LEFT,   "LEFT"
    label 19, 22, 1, BTN_RIGHT,  "RIGHT"
    .byte 0
.assert * - labels <= 256, error, "the label table must be indexable by Y"

.segment "VECTORS"
    .word nmi, reset, irq

; ---------------------------------------------------------------------------
; Font. Each glyph names its character (checked against the tile order) and
; gives 7 rows of 8 pixels, '#' drawn; the eighth row stays blank.

.macro glyph ch
  .if glyph_count > 0
    end_glyph
  .endif
  find_tile ch
  .assert tile_index = glyph_count, error, "glyph out of tile order"
  glyph_count .set glyph_count + 1
  glyph_rows .set 0
.endmacro

.macro row str
  .assert .strlen(str) = 8, error, "glyph rows are 8 pixels wide"
  row_bits .set 0
  .repeat 8, px
    .if .strat(str, px) = '#'
      row_bits .set row_bits | ($80 >> px)
    .endif
  .endrepeat
  .ident(.sprintf("glyph_row%d", glyph_rows)) .set row_bits
  glyph_rows .set glyph_rows + 1
.endmacro

; Emits the glyph as one tile, in the bit planes that font_planes names:
; plane 0 alone draws in colour 1, plane 1 in colour 2, both in colour 3.
.macro end_glyph
  .assert glyph_rows = 7, error, "a glyph has 7 rows"
  .repeat 2, plane
    .if font_planes & (1 << plane)
      .repeat 7, r
        .byte .ident(.sprintf("glyph_row%d", r))
      .endrepeat
      .byte 0
    .else
      .res 8, 0
    .endif
  .endrepeat
.endmacro

.macro font
  glyph_count .set 0
  glyph ' '
  row   "........"
  row   "........"
  row   "........"
  row   "........"
  row   "........"
  row   "........"
  row   "........"
  glyph '0'
  row   "..####.."
  row   ".##..##."
  row   ".##.###."
  row   ".######."
  row   ".###.##."
  row   ".##..##."
  row   "..####.."
  glyph '1'
  row   "...##..."
  row   "..###..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "..####.."
  glyph '2'
  row   "..####.."
  row   ".##..##."
  row   ".....##."
  row   "....##.."
  row   "...##..."
  row   "..##...."
  row   ".######."
  glyph '3'
  row   "..####.."
  row   ".##..##."
  row   ".....##."
  row   "...###.."
  row   ".....##."
  row   ".##..##."
  row   "..####.."
  glyph '4'
  row   "....##.."
  row   "...###.."
  row   "..####.."
  row   ".##.##.."
  row   ".######."
  row   "....##.."
  row   "....##.."
  glyph '5'
  row   ".######."
  row   ".##....."
  row   ".#####.."
  row   ".....##."
  row   ".....##."
  row   ".##..##."
  row   "..####.."
  glyph '6'
  row   "..####.."
  row   ".##....."
  row   ".##....."
  row   ".#####.."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  glyph '7'
  row   ".######."
  row   ".....##."
  row   "....##.."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  glyph '8'
  row   "..####.."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  glyph '9'
  row   "..####.."
  row   ".##..##."
  row   ".##..##."
  row   "..#####."
  row   ".....##."
  row   "....##.."
  row   "..###..."
  glyph 'A'
  row   "...##..."
  row   "..####.."
  row   ".##..##."
  row   ".##..##."
  row   ".######."
  row   ".##..##."
  row   ".##..##."
  glyph 'B'
  row   ".#####.."
  row   ".##..##."
  row   ".##..##."
  row   ".#####.."
  row   ".##..##."
  row   ".##..##."
  row   ".#####.."
  glyph 'C'
  row   "..####.."
  row   ".##..##."
  row   ".##....."
  row   ".##....."
  row   ".##....."
  row   ".##..##."
  row   "..####.."
  glyph 'D'
  row   ".####..."
  row   ".##.##.."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##.##.."
  row   ".####..."
  glyph 'E'
  row   ".######."
  row   ".##....."
  row   ".##....."
  row   ".#####.."
  row   ".##....."
  row   ".##....."
  row   ".######."
  glyph 'F'
  row   ".######."
  row   ".##....."
  row   ".##....."
  row   ".#####.."
  row   ".##....."
  row   ".##....."
  row   ".##....."
  glyph 'G'
  row   "..####.."
  row   ".##..##."
  row   ".##....."
  row   ".##.###."
  row   ".##..##."
  row   ".##..##."
  row   "..#####."
  glyph 'H'
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".######."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  glyph 'I'
  row   "..####.."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "..####.."
  glyph 'J'
  row   "....###."
  row   ".....##."
  row   ".....##."
  row   ".....##."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  glyph 'K'
  row   ".##..##."
  row   ".##.##.."
  row   ".####..."
  row   ".###...."
  row   ".####..."
  row   ".##.##.."
  row   ".##..##."
  glyph 'L'
  row   ".##....."
  row   ".##....."
  row   ".##....."
  row   ".##....."
  row   ".##....."
  row   ".##....."
  row   ".######."
  glyph 'M'
  row   "##...##."
  row   "###.###."
  row   "#######."
  row   "##.#.##."
  row   "##...##."
  row   "##...##."
  row   "##...##."
  glyph 'N'
  row   ".##..##."
  row   ".###.##."
  row   ".######."
  row   ".##.###."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  glyph 'O'
  row   "..####.."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  glyph 'P'
  row   ".#####.."
  row   ".##..##."
  row   ".##..##."
  row   ".#####.."
  row   ".##....."
  row   ".##....."
  row   ".##....."
  glyph 'Q'
  row   "..####.."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##.###."
  row   "..####.."
  row   ".....##."
  glyph 'R'
  row   ".#####.."
  row   ".##..##."
  row   ".##..##."
  row   ".#####.."
  row   ".####..."
  row   ".##.##.."
  row   ".##..##."
  glyph 'S'
  row   "..####.."
  row   ".##..##."
  row   ".##....."
  row   "..####.."
  row   ".....##."
  row   ".##..##."
  row   "..####.."
  glyph 'T'
  row   ".######."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  glyph 'U'
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  glyph 'V'
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  row   "...##..."
  glyph 'W'
  row   "##...##."
  row   "##...##."
  row   "##...##."
  row   "##.#.##."
  row   "#######."
  row   "###.###."
  row   "##...##."
  glyph 'X'
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  row   "...##..."
  row   "..####.."
  row   ".##..##."
  row   ".##..##."
  glyph 'Y'
  row   ".##..##."
  row   ".##..##."
  row   ".##..##."
  row   "..####.."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  glyph 'Z'
  row   ".######."
  row   ".....##."
  row   "....##.."
  row   "...##..."
  row   "..##...."
  row   ".##....."
  row   ".######."
  glyph '-'
  row   "........"
  row   "........"
  row   "........"
  row   ".######."
  row   "........"
  row   "........"
  row   "........"
  glyph '.'
  row   "........"
  row   "........"
  row   "........"
  row   "........"
  row   "........"
  row   "...##..."
  row   "...##..."
  glyph ':'
  row   "........"
  row   "...##..."
  row   "...##..."
  row   "........"
  row   "...##..."
  row   "...##..."
  row   "........"
  glyph '$'
  row   "...#...."
  row   "..#####."
  row   ".##.#..."
  row   "..####.."
  row   "...#.##."
  row   ".#####.."
  row   "....#..."
  glyph '!'
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "...##..."
  row   "........"
  row   "...##..."
  glyph '?'
  row   "..####.."
  row   ".##..##."
  row   ".....##."
  row   "....##.."
  row   "...##..."
  row   "........"
  row   "...##..."
  glyph '/'
  row   ".....##."
  row   ".....##."
  row   "....##.."
  row   "...##..."
  row   "..##...."
  row   ".##....."
  row   ".##....."
  glyph ','
  row   "........"
  row   "........"
  row   "........"
  row   "........"
  row   "...##..."
  row   "...##..."
  row   "..##...."
  glyph '('
  row   "....##.."
  row   "...##..."
  row   "..##...."
  row   "..##...."
  row   "..##...."
  row   "...##..."
  row   "....##.."
  glyph ')'
  row   "..##...."
  row   "...##..."
  row   "....##.."
  row   "....##.."
  row   "....##.."
  row   "...##..."
  row   "..##...."
  end_glyph
.endmacro

; Tiles $00-$3F dim, $40-$7F heading, $80-$BF bright; the rest stays blank.
.segment "CHARS"
.repeat 3, copy
  font_planes .set copy + 1
  font
  .assert glyph_count <= FONT_TILES, error, "the font does not fit its copy"
  .res (FONT_TILES - glyph_count) * 16, 0
.endrepeat
