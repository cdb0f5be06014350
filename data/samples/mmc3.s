; Star Weaver: an MMC3 game (mapper 4) with 128 KiB PRG and 128 KiB CHR ROM.
; It reads a signature from every switchable PRG bank through both PRG
; windows, shows tiles from high 2 KiB and 1 KiB CHR banks, and changes a CHR
; bank mid-frame from the scanline IRQ, so the two pattern rows differ.

.include "hardware.inc"
.include "font.inc"
.include "tiles.inc"

SAMPLE_ID = 3

MMC3_SELECT  = $8000         ; bank register to set (bits 0-2); modes 0
MMC3_BANK    = $8001
MMC3_MIRROR  = $A000
MMC3_LATCH   = $C000
MMC3_RELOAD  = $C001
MMC3_IRQ_OFF = $E000         ; also acknowledges a pending IRQ
MMC3_IRQ_ON  = $E001

PRG_BANKS     = 16           ; of 8 KiB; the last two are fixed
SWITCH_BANKS  = PRG_BANKS - 2
CHR_BANKS     = 128          ; of 1 KiB

FONT_BANK     = 0            ; 2 KiB at $0000: pattern tiles and font
TOP_BANK      = 124          ; 2 KiB at $0800 above the IRQ line
BOTTOM_BANK   = 122          ; 2 KiB at $0800 below it
SPRITE_BANKS_FIRST = 64      ; 1 KiB banks at $1000, $1400, $1800, $1C00
IRQ_LINE      = 131          ; scanlines before the IRQ

STAR_TILE     = $D0          ; in the bank at $1C00, tile 16 of every bank
LABEL_Y       = 12 * 8 - 1
LABEL_X       = 18 * 8

.segment "HEADER"
    ines_header 8, 16, 4, %00000001 ; 8 x 16 KiB PRG, 16 x 8 KiB CHR, vertical

.include "common.inc"

.segment "ZEROPAGE"
prg_ok:   .res 1             ; 1 when every PRG bank held its signature
star_x:   .res 1
star_y:   .res 1

.segment "CODE"

reset:
    reset_hardware
    sta MMC3_IRQ_OFF
    lda #0
    sta MMC3_MIRROR          ; vertical
    ldx #7                   ; every bank register, as the power-on state is unknown
:   stx MMC3_SELECT
    lda bank_setup,x
    sta MMC3_BANK
    dex
    bpl :-

    lda #CTRL_NMI | CTRL_SPR_HI
    sta ctrl
    jsr setup_screen
    jsr check_prg_banks

    ldx #4 * 4 - 1           ; the four bank labels
:   lda label_sprites,x
    sta oam + 4,x
    dex
    bpl :-
    lda #200
    sta star_x
    lda #160
    sta star_y
    jsr place_star
    jsr start_frames
    jsr arm_irq
    cli

; Each frame: the pad moves the star. After eight frames the check is
; finished: it passes when every PRG bank was right and the IRQ has fired.
main:
    lda MARK_FRAME
:   cmp MARK_FRAME
    beq :-
    lda MARK_CHECK
    bne @checked
    lda MARK_FRAME
    cmp #8
    bcc @checked
    lda #CHECK_FAIL
    ldx MARK_IRQ
    beq :+
    ldx prg_ok
    beq :+
    lda #CHECK_OK
:   jsr finish_check
@checked:
    lda pads
    lsr a                    ; Right
    bcc :+
    inc star_x
:   lsr a                    ; Left
    bcc :+
    dec star_x
:   lsr a                    ; Down
    bcc :+
    inc star_y
:   lsr a                    ; Up
    bcc :+
    dec star_y
:   jsr place_star
    jmp main

place_star:
    lda star_y
    sta oam
    lda MARK_FRAME
    lsr a
    lsr a
    lsr a
    and #1
    clc
    adc #STAR_TILE
    sta oam+1
    lda #0
    sta oam+2
    lda star_x
    sta oam+3
    rts

; Switches each bank 0-13 into $8000 (register 6) and bank 13-k into $A000
; (register 7) and compares its number, its complement and its last byte.
; Leaves banks 0 and 1 in place and prg_ok = 1 when all matched.
check_prg_banks:
    ldx #0
@bank:
    lda #6
    sta MMC3_SELECT
    stx MMC3_BANK
    stx prg_ok               ; scratch until the end
    lda #SWITCH_BANKS - 1
    sec
    sbc prg_ok
    tay
    lda #7
    sta MMC3_SELECT
    sty MMC3_BANK
    cpx $8004
    bne @failed
    cpx $9FFF
    bne @failed
    txa
    eor #$FF
    cmp $8005
    bne @failed
    cpy $A004
    bne @failed
    cpy $BFFF
    bne @failed
    tya
    eor #$FF
    cmp $A005
    bne @failed
    inx
    cpx #SWITCH_BANKS
    bne @bank
    lda #SWITCH_BANKS        ; and the fixed bank at $C000
    cmp fixed_signature + 4
    bne @failed
    lda #1
    bne :+
@failed:
    lda #0
:   sta prg_ok
    lda #6
    sta MMC3_SELECT
    lda bank_setup + 6
    sta MMC3_BANK
    lda #7
    sta MMC3_SELECT
    lda bank_setup + 7
    sta MMC3_BANK
    rts

; Upper bank at $0800 for the top of the screen, IRQ after IRQ_LINE lines.
arm_irq:
    lda #1
    sta MMC3_SELECT
    lda #TOP_BANK
    sta MMC3_BANK
    sta MMC3_IRQ_OFF
    lda #IRQ_LINE
    sta MMC3_LATCH
    sta MMC3_RELOAD
    sta MMC3_IRQ_ON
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
    jsr arm_irq
    pla
    tay
    pla
    tax
:   pla
    rti

; The scanline IRQ: the rest of the frame takes its $0800 tiles from
; BOTTOM_BANK.
irq:
    pha
    sta MMC3_IRQ_OFF
    lda #1
    sta MMC3_SELECT
    lda #BOTTOM_BANK
    sta MMC3_BANK
    inc MARK_IRQ
    pla
    rti

.segment "VECTORS"
    .word nmi, reset, irq

; ---------------------------------------------------------------------------
; PRG banks 0-13: "BANK", the bank number, its complement, then the number
; to the end of the bank.

.repeat SWITCH_BANKS, k
.segment .sprintf("BANK%d", k)
    .byte "BANK", k, k ^ $FF
    .res $2000 - 6, k
.endrepeat

.segment "BANK14"
fixed_signature:
    .byte "BANK", SWITCH_BANKS, SWITCH_BANKS ^ $FF

.segment "RODATA"

; Register values 0-7: 2 KiB CHR at $0000 and $0800, 1 KiB CHR at $1000,
; $1400, $1800, $1C00, 8 KiB PRG at $8000 and $A000.
bank_setup:
    .byte FONT_BANK, TOP_BANK
    .byte SPRITE_BANKS_FIRST, SPRITE_BANKS_FIRST + 16, SPRITE_BANKS_FIRST + 32, CHR_BANKS - 1
    .byte 0, 1

; Each 1 KiB sprite bank's label (tile 0 of its bank) under "1K CHR BANKS:".
label_sprites:
    .repeat 4, i
    .byte LABEL_Y, i * $40, 1, LABEL_X + i * 16
    .endrepeat

palette:
    .byte $0F, $13, $2C, $30 ; background: violet, cyan, white text
    .byte $0F, $13, $2C, $30
    .byte $0F, $13, $2C, $30
    .byte $0F, $13, $2C, $30
    .byte $0F, $28, $27, $38 ; star: yellow, orange, pale yellow
    .byte $0F, $21, $21, $30 ; labels: white
    .byte $0F, $28, $27, $38
    .byte $0F, $28, $27, $38

static_text:
    text  4, 4, "STAR WEAVER"
    text  6, 4, "MMC3: 128K PRG, 128K CHR"
    .byte >NT_ADDR(8, 4), <NT_ADDR(8, 4), 16
    .repeat 16, i
    .byte $80 + i
    .endrepeat
    text 10, 4, "SELF-CHECK:"
    text 12, 4, "1K CHR BANKS:"
    text 17, 4, "AFTER THE IRQ:"
    .byte >NT_ADDR(19, 4), <NT_ADDR(19, 4), 16
    .repeat 16, i
    .byte $80 + i
    .endrepeat
    text 23, 4, "PAD: WEAVE"
    text 26, 4, "FRAME $"
    .byte 0

; ---------------------------------------------------------------------------
; CHR: 128 banks of 1 KiB. Banks 0-1 hold a blank tile, the pattern tiles and
; the font; every other bank k holds a label tile showing k, fifteen pattern
; tiles starting at pattern k mod 8, and a two-frame star.

.segment "CHARS"
    .res 16, 0
    pattern_tiles
    .res (FONT_FIRST - 1 - PATTERN_COUNT) * 16, 0
    font_tiles
    .res $800 - (FONT_FIRST + FONT_COUNT) * 16, 0
.repeat CHR_BANKS - 2, b
    label_tile b + 2
    .repeat 15, i
    pattern_tile ((b + 2 + i) .mod PATTERN_COUNT) + 1
    .endrepeat
    tile "00010000", "00010000", "00121000", "11232110", "00121000", "00010000", "00010000", "00000000"
    tile "00000000", "00010000", "00020000", "01232100", "00020000", "00010000", "00000000", "00000000"
    .res $400 - 18 * 16, 0
.endrepeat
