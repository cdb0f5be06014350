; Loom Runner: an NROM-128 game (16 KiB PRG, mapper 0) with CHR RAM. It draws
; every tile into the cartridge's CHR RAM itself, reads the whole pattern
; memory back to check it, and lets a little runner run along a thread.

.include "hardware.inc"
.include "font.inc"
.include "tiles.inc"

SAMPLE_ID = 1

RUNNER_Y    = 18 * 8 - 9     ; standing on the thread in row 18
RUNNER_TILE = $01            ; two frames from pattern table $1000

.segment "HEADER"
    ines_header 1, 0, 0, %00000000  ; 1 x 16 KiB PRG, CHR RAM, horizontal mirroring

.include "common.inc"

.segment "ZEROPAGE"
verify:   .res 1             ; bit 7 set: chr_pass compares instead of writing
mismatch: .res 1             ; non-zero once a byte read back differs
runner_x: .res 1
runner_d: .res 1             ; +1 or -1 (as $FF)
last_frame: .res 1

.segment "CODE"

reset:
    reset_hardware

    lda #0
    sta verify
    jsr chr_pass             ; draw every tile
    lda #$80
    sta verify
    jsr chr_pass             ; and read them all back
    lda #CTRL_NMI | CTRL_SPR_HI
    sta ctrl
    jsr setup_screen
    lda #CHECK_OK
    ldx mismatch
    beq :+
    lda #CHECK_FAIL
:   jsr finish_check
    lda #40
    sta runner_x
    lda #1
    sta runner_d
    jsr place_runner
    jsr start_frames

; Each frame: Left and Right turn the runner, who runs on by one pixel.
main:
    lda MARK_FRAME
:   cmp MARK_FRAME
    beq :-
    lda pads
    and #%00000010           ; Left
    beq :+
    lda #$FF
    sta runner_d
:   lda pads
    and #%00000001           ; Right
    beq :+
    lda #1
    sta runner_d
:   lda runner_x
    clc
    adc runner_d
    sta runner_x
    jsr place_runner
    jmp main

; Puts the runner's sprite at runner_x, facing its way, its legs changing
; every eight frames.
place_runner:
    lda #RUNNER_Y
    sta oam
    lda MARK_FRAME
    lsr a
    lsr a
    lsr a
    and #1
    clc
    adc #RUNNER_TILE
    sta oam+1
    lda runner_d
    and #%01000000           ; $FF: flipped to face left
    sta oam+2
    lda runner_x
    sta oam+3
    rts

nmi:
    pha
    lda ready
    cmp #READY
    bne :+
    txa
    pha
    tya
    pha
    jsr nmi_frame
    pla
    tay
    pla
    tax
:   pla
irq:
    rti

; Writes (verify clear) or compares (verify set) all 8 KiB of pattern memory:
; tile 0 blank, the pattern tiles from 1, the font at its ASCII codes, the
; runner in the sprite table and zeros everywhere else.
chr_pass:
    bit PPUSTATUS
    lda #$00
    sta PPUADDR
    sta PPUADDR
    bit verify
    bpl :+
    lda PPUDATA              ; the first read only fills the PPU's buffer
:   ldy #1
    jsr chr_zero_tiles       ; tile $00

    ldx #0
:   lda pattern_data,x
    jsr chr_byte
    inx
    cpx #PATTERN_COUNT * 16
    bne :-
    ldy #FONT_FIRST - 1 - PATTERN_COUNT
    jsr chr_zero_tiles       ; up to the font

    lda #<font_data
    sta ptr
    lda #>font_data
    sta ptr+1
    ldx #FONT_COUNT
@glyph:
    ldy #0
:   lda (ptr),y              ; plane 0
    jsr chr_byte
    iny
    cpy #8
    bne :-
    ldy #0
:   lda (ptr),y              ; plane 1: the same rows, so colour 3
    jsr chr_byte
    iny
    cpy #8
    bne :-
    lda ptr
    clc
    adc #8
    sta ptr
    bcc :+
    inc ptr+1
:   dex
    bne @glyph

    ldy #256 - FONT_FIRST - FONT_COUNT + RUNNER_TILE
    jsr chr_zero_tiles       ; the rest of $0000 and sprite tile $00
    ldx #0
:   lda runner_data,x
    jsr chr_byte
    inx
    cpx #2 * 16
    bne :-
    ldy #256 - RUNNER_TILE - 2
    ; fall through

; Y tiles of zeros (0 = 256 tiles) through chr_byte.
chr_zero_tiles:
    ldx #16
:   lda #0
    jsr chr_byte
    dex
    bne :-
    dey
    bne chr_zero_tiles
    rts

; Writes A to pattern memory, or compares it with the next byte there.
chr_byte:
    bit verify
    bmi :+
    sta PPUDATA
    rts
:   cmp PPUDATA
    beq :+
    lda #$FF
    sta mismatch
:   rts

.segment "RODATA"

palette:
    .byte $0F, $11, $27, $30 ; background: blue, orange, white text
    .byte $0F, $11, $27, $30
    .byte $0F, $11, $27, $30
    .byte $0F, $11, $27, $30
    .byte $0F, $16, $37, $30 ; sprites: red, skin, white
    .byte $0F, $16, $37, $30
    .byte $0F, $16, $37, $30
    .byte $0F, $16, $37, $30

static_text:
    text  4, 4, "LOOM RUNNER"
    text  6, 4, "NROM-128 WITH CHR RAM"
    .byte >NT_ADDR(8, 4), <NT_ADDR(8, 4), 16, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8
    text 10, 4, "SELF-CHECK:"
    .byte >NT_ADDR(18, 0), <NT_ADDR(18, 0), 32
    .res 32, 5               ; the thread
    text 22, 4, "LEFT/RIGHT: TURN"
    text 26, 4, "FRAME $"
    .byte 0

pattern_data:
    pattern_tiles

font_data:
    font_rows

runner_data:
    tile "00011000", "00011000", "01111110", "10111001", "00111000", "00101100", "01000110", "11000000"
    tile "00011000", "00011000", "00111100", "00111010", "01111000", "00010100", "00100100", "00100110"

.segment "VECTORS"
    .word nmi, reset, irq
