; Bobbin Reel: a UxROM game (mapper 2) with 128 KiB PRG and 8 KiB CHR RAM.
; It reads a signature from every switchable 16 KiB bank, copies its pattern
; memory from bank 6 into CHR RAM, reads all 8 KiB back, and lets a bobbin
; roll along a thread.

.include "hardware.inc"
.include "font.inc"
.include "tiles.inc"

SAMPLE_ID = 4

PRG_BANKS    = 8             ; of 16 KiB; the last one is fixed at $C000
SWITCH_BANKS = PRG_BANKS - 1
CHR_BANK     = 6             ; the bank that holds the pattern memory
CHR_SOURCE   = $8010         ; ... from here, 8 KiB

BOBBIN_Y    = 18 * 8 - 9     ; on the thread in row 18
BOBBIN_TILE = $01            ; two frames from pattern table $1000

.segment "HEADER"
    ines_header 8, 0, 2, %00000001  ; 8 x 16 KiB PRG, CHR RAM, vertical mirroring

.include "common.inc"

.segment "ZEROPAGE"
prg_ok:   .res 1             ; 1 when every bank held its signature
mismatch: .res 1             ; non-zero once a CHR RAM byte read back differs
bobbin_x: .res 1

.segment "CODE"

reset:
    reset_hardware
    jsr check_prg_banks
    lda #CHR_BANK
    jsr select_bank
    jsr copy_chr
    jsr compare_chr
    lda #CTRL_NMI | CTRL_SPR_HI
    sta ctrl
    jsr setup_screen
    lda #CHECK_FAIL
    ldx mismatch
    bne :+
    ldx prg_ok
    beq :+
    lda #CHECK_OK
:   jsr finish_check
    lda #64
    sta bobbin_x
    jsr place_bobbin
    jsr start_frames

; Each frame: Right rolls the bobbin along; it spins on the spot otherwise.
main:
    lda MARK_FRAME
:   cmp MARK_FRAME
    beq :-
    lda pads
    and #%00000001           ; Right
    beq :+
    inc bobbin_x
:   jsr place_bobbin
    jmp main

place_bobbin:
    lda #BOBBIN_Y
    sta oam
    lda MARK_FRAME
    lsr a
    lsr a
    and #1
    clc
    adc #BOBBIN_TILE
    sta oam+1
    lda #0
    sta oam+2
    lda bobbin_x
    sta oam+3
    rts

; Switches bank A in at $8000. The write goes to a byte that holds the same
; value, as the board's data lines meet the ROM's.
select_bank:
    tax
    sta bank_numbers,x
    rts

; Switches each bank 0-6 in and compares its number and complement at $8004
; and its last byte; leaves prg_ok = 1 when all matched.
check_prg_banks:
    lda #0
    sta prg_ok
    ldy #0
@bank:
    tya
    jsr select_bank
    cpy $8004
    bne @done
    cpy $BFFF
    bne @done
    tya
    eor #$FF
    cmp $8005
    bne @done
    iny
    cpy #SWITCH_BANKS
    bne @bank
    lda fixed_signature + 4
    cmp #SWITCH_BANKS
    bne @done
    inc prg_ok
@done:
    rts

; Points PPUADDR at pattern memory $0000 and ptr at the copy in bank 6.
chr_start:
    bit PPUSTATUS
    lda #$00
    sta PPUADDR
    sta PPUADDR
    lda #<CHR_SOURCE
    sta ptr
    lda #>CHR_SOURCE
    sta ptr+1
    ldx #$2000 / 256
    ldy #0
    rts

copy_chr:
    jsr chr_start
:   lda (ptr),y
    sta PPUDATA
    iny
    bne :-
    inc ptr+1
    dex
    bne :-
    rts

compare_chr:
    jsr chr_start
    lda PPUDATA              ; the first read only fills the PPU's buffer
:   lda PPUDATA
    cmp (ptr),y
    beq :+
    lda #$FF
    sta mismatch
:   iny
    bne :--
    inc ptr+1
    dex
    bne :--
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

.segment "RODATA"

bank_numbers:
    .repeat PRG_BANKS, k
    .byte k
    .endrepeat

palette:
    .byte $0F, $1A, $27, $30 ; background: green, orange, white text
    .byte $0F, $1A, $27, $30
    .byte $0F, $1A, $27, $30
    .byte $0F, $1A, $27, $30
    .byte $0F, $07, $27, $37 ; sprites: brown, orange, pale
    .byte $0F, $07, $27, $37
    .byte $0F, $07, $27, $37
    .byte $0F, $07, $27, $37

static_text:
    text  4, 4, "BOBBIN REEL"
    text  6, 4, "UXROM: 128K PRG, CHR RAM"
    .byte >NT_ADDR(8, 4), <NT_ADDR(8, 4), 16, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8
    text 10, 4, "SELF-CHECK:"
    .byte >NT_ADDR(18, 0), <NT_ADDR(18, 0), 32
    .res 32, 5               ; the thread
    text 22, 4, "RIGHT: ROLL"
    text 26, 4, "FRAME $"
    .byte 0

.segment "VECTORS"
    .word nmi, reset, irq

; ---------------------------------------------------------------------------
; PRG banks 0-6: "BANK", the bank number, its complement, then the number to
; the end of the bank; bank 6 holds the pattern memory after its signature.

.repeat SWITCH_BANKS, k
.segment .sprintf("BANK%d", k)
    .byte "BANK", k, k ^ $FF
    .if k = CHR_BANK
    .res CHR_SOURCE - $8006, k
    ; Pattern table $0000: blank, the pattern tiles, the font.
    .res 16, 0
    pattern_tiles
    .res (FONT_FIRST - 1 - PATTERN_COUNT) * 16, 0
    font_tiles
    .res $1000 - (FONT_FIRST + FONT_COUNT) * 16, 0
    ; Pattern table $1000: the bobbin, two frames.
    .res 16, 0
    tile "03333330", "00111100", "00122100", "00111100", "00122100", "00111100", "03333330", "00000000"
    tile "03333330", "00122100", "00111100", "00122100", "00111100", "00122100", "03333330", "00000000"
    .res $1000 - 3 * 16, 0
    .res $4000 - $2000 - (CHR_SOURCE - $8000), k
    .else
    .res $4000 - 6, k
    .endif
.endrepeat

.segment "BANK7"
fixed_signature:
    .byte "BANK", SWITCH_BANKS, SWITCH_BANKS ^ $FF
