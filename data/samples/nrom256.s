; Pixel Garden: an NROM-256 game (32 KiB PRG, mapper 0) with 8 KiB CHR ROM.
; Its code sits in the lower 16 KiB and its data in the upper 16 KiB; it
; checks the signatures at the end of both halves and lets a butterfly fly
; over a little garden.

.include "hardware.inc"
.include "font.inc"
.include "tiles.inc"

SAMPLE_ID = 2

FLOWER     = $10             ; garden tiles after the pattern tiles
STEM       = $11
GRASS      = $12
WINGS_OPEN = $01             ; butterfly frames in pattern table $1000
WINGS_SHUT = $02

.segment "HEADER"
    ines_header 2, 1, 0, %00000001  ; 2 x 16 KiB PRG, 1 x 8 KiB CHR, vertical mirroring

.include "common.inc"

.segment "ZEROPAGE"
fly_x:    .res 1
fly_y:    .res 1

.segment "CODE"

reset:
    reset_hardware
    lda #CTRL_NMI | CTRL_SPR_HI
    sta ctrl
    jsr setup_screen

    ; Both halves of PRG must end in their signature.
    ldx #SIGNATURE_LEN - 1
:   lda signature_low,x
    cmp expected_low,x
    bne @failed
    lda signature_high,x
    cmp expected_high,x
    bne @failed
    dex
    bpl :-
    lda #CHECK_OK
    bne :+
@failed:
    lda #CHECK_FAIL
:   jsr finish_check

    lda #120
    sta fly_x
    lda #112
    sta fly_y
    jsr place_butterfly
    jsr start_frames

; Each frame: the pad moves the butterfly, which beats its wings.
main:
    lda MARK_FRAME
:   cmp MARK_FRAME
    beq :-
    lda pads
    lsr a                    ; Right
    bcc :+
    inc fly_x
:   lsr a                    ; Left
    bcc :+
    dec fly_x
:   lsr a                    ; Down
    bcc :+
    inc fly_y
:   lsr a                    ; Up
    bcc :+
    dec fly_y
:   jsr place_butterfly
    jmp main

place_butterfly:
    lda fly_y
    sta oam
    lda MARK_FRAME
    and #%00001000
    beq :+
    lda #WINGS_SHUT - WINGS_OPEN
:   clc
    adc #WINGS_OPEN
    sta oam+1
    lda #0
    sta oam+2
    lda fly_x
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

SIGNATURE_LEN = 10

; The expected signatures, kept in the lower half beside the code.
expected_low:  .byte "GARDEN LOW"
expected_high: .byte "GARDEN TOP"

.segment "SIGLO"
signature_low: .byte "GARDEN LOW"

.segment "SIGHI"
signature_high: .byte "GARDEN TOP"

.segment "RODATA"

palette:
    .byte $0F, $19, $26, $30 ; background: green, pink, white text
    .byte $0F, $19, $26, $30
    .byte $0F, $19, $26, $30
    .byte $0F, $19, $26, $30
    .byte $0F, $12, $28, $30 ; sprites: blue, yellow, white
    .byte $0F, $12, $28, $30
    .byte $0F, $12, $28, $30
    .byte $0F, $12, $28, $30

static_text:
    text  4, 4, "PIXEL GARDEN"
    text  6, 4, "NROM-256 WITH CHR ROM"
    .byte >NT_ADDR(8, 4), <NT_ADDR(8, 4), 16, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8
    text 10, 4, "SELF-CHECK:"
    .byte >NT_ADDR(19, 2), <NT_ADDR(19, 2), 28
    .repeat 7
    .byte FLOWER, BLANK, BLANK, FLOWER
    .endrepeat
    .byte >NT_ADDR(20, 2), <NT_ADDR(20, 2), 28
    .repeat 7
    .byte STEM, BLANK, BLANK, STEM
    .endrepeat
    .byte >NT_ADDR(21, 0), <NT_ADDR(21, 0), 32
    .res 32, GRASS
    text 23, 4, "PAD: FLY"
    text 26, 4, "FRAME $"
    .byte 0

.segment "VECTORS"
    .word nmi, reset, irq

.segment "CHARS"
    ; Pattern table $0000: blank, the pattern tiles, the garden, the font.
    .res 16, 0
    pattern_tiles
    .res (FLOWER - 1 - PATTERN_COUNT) * 16, 0
    tile "00222200", "02211220", "22133122", "21333312", "22133122", "02211220", "00222200", "00011000"
    tile "00011000", "00011000", "11011000", "01111000", "00011011", "00011110", "00011000", "00011000"
    tile "10010001", "11011011", "11111111", "31111113", "11111111", "11111111", "11111111", "11111111"
    .res (FONT_FIRST - GRASS - 1) * 16, 0
    font_tiles
    .res $1000 - (FONT_FIRST + FONT_COUNT) * 16, 0
    ; Pattern table $1000: the butterfly.
    .res 16, 0
    tile "11000011", "12100121", "12211221", "01233210", "00133100", "01211210", "12100121", "11000011"
    tile "00000000", "00100100", "00111100", "00133100", "00133100", "00111100", "00100100", "00000000"
