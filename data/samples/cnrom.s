; Shuttle Dash: a CNROM game (mapper 3) with 32 KiB PRG and 32 KiB CHR ROM.
; It switches in each 8 KiB CHR bank and reads the bank's signature back
; through the PPU, then plays from the last bank, whose label tile shows its
; number, while a shuttle flies across the screen.

.include "hardware.inc"
.include "font.inc"
.include "tiles.inc"

SAMPLE_ID = 5

CHR_BANKS    = 4             ; of 8 KiB
LABEL_TILE   = $10           ; shows the bank's number
SIGNATURE    = $0FF0         ; tile $FF of pattern table $0000: the bank's signature
SHUTTLE_Y    = 15 * 8 - 1
SHUTTLE_TILE = $01           ; two frames from pattern table $1000
SPEED        = 2             ; pixels a frame

.segment "HEADER"
    ines_header 2, 4, 3, %00000000  ; 2 x 16 KiB PRG, 4 x 8 KiB CHR, horizontal mirroring

.include "common.inc"

.segment "ZEROPAGE"
bank:      .res 1
chr_ok:    .res 1            ; 1 when every CHR bank held its signature
shuttle_x: .res 1
shuttle_d: .res 1            ; SPEED, or -SPEED once Left was pressed

.segment "CODE"

reset:
    reset_hardware
    jsr check_chr_banks
    lda #CTRL_NMI | CTRL_SPR_HI
    sta ctrl
    jsr setup_screen
    lda #CHECK_FAIL
    ldx chr_ok
    beq :+
    lda #CHECK_OK
:   jsr finish_check
    lda #16
    sta shuttle_x
    lda #SPEED
    sta shuttle_d
    jsr place_shuttle
    jsr start_frames

; Each frame the shuttle flies on; Left sends it back the other way.
main:
    lda MARK_FRAME
:   cmp MARK_FRAME
    beq :-
    lda pads
    and #%00000010           ; Left
    beq :+
    lda #256 - SPEED
    sta shuttle_d
:   lda shuttle_x
    clc
    adc shuttle_d
    sta shuttle_x
    jsr place_shuttle
    jmp main

place_shuttle:
    lda #SHUTTLE_Y
    sta oam
    lda MARK_FRAME
    lsr a
    lsr a
    and #1
    clc
    adc #SHUTTLE_TILE
    sta oam+1
    lda shuttle_d
    and #%01000000           ; flying left: flipped
    sta oam+2
    lda shuttle_x
    sta oam+3
    rts

; Switches CHR bank A in. The write goes to a byte that holds the same
; value, as the board's data lines meet the ROM's.
select_chr:
    tax
    sta bank_numbers,x
    rts

; Switches in each bank and reads its signature: "CHR BANK", the bank
; number, its complement, then the number six times. Leaves the last bank
; in and chr_ok = 1 when all matched.
check_chr_banks:
    lda #0
    sta chr_ok
    sta bank
@bank:
    lda bank
    jsr select_chr
    bit PPUSTATUS
    lda #>SIGNATURE
    sta PPUADDR
    lda #<SIGNATURE
    sta PPUADDR
    lda PPUDATA              ; the first read only fills the PPU's buffer
    ldy #0
:   lda PPUDATA
    cmp chr_signature,y
    bne @done
    iny
    cpy #8
    bne :-
    lda PPUDATA
    cmp bank
    bne @done
    lda PPUDATA
    eor #$FF
    cmp bank
    bne @done
    ldy #6
:   lda PPUDATA
    cmp bank
    bne @done
    dey
    bne :-
    inc bank
    lda bank
    cmp #CHR_BANKS
    bne @bank
    inc chr_ok
@done:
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
    .repeat CHR_BANKS, k
    .byte k
    .endrepeat

chr_signature:
    .byte "CHR BANK"

palette:
    .byte $0F, $15, $21, $30 ; background: magenta, sky, white text
    .byte $0F, $15, $21, $30
    .byte $0F, $15, $21, $30
    .byte $0F, $15, $21, $30
    .byte $0F, $00, $2A, $30 ; sprites: grey, green, white
    .byte $0F, $00, $2A, $30
    .byte $0F, $00, $2A, $30
    .byte $0F, $00, $2A, $30

static_text:
    text  4, 4, "SHUTTLE DASH"
    text  6, 4, "CNROM: 32K PRG, 32K CHR"
    .byte >NT_ADDR(8, 4), <NT_ADDR(8, 4), 16, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8
    text 10, 4, "SELF-CHECK:"
    .byte >NT_ADDR(12, 4), <NT_ADDR(12, 4), 11, "CHR BANK: ", LABEL_TILE
    text 22, 4, "LEFT: TURN BACK"
    text 26, 4, "FRAME $"
    .byte 0

.segment "VECTORS"
    .word nmi, reset, irq

; ---------------------------------------------------------------------------
; CHR: four 8 KiB banks. Each holds a blank tile, the pattern tiles, its
; label, the font and its signature in pattern table $0000, and the shuttle
; in pattern table $1000.

.segment "CHARS"
.repeat CHR_BANKS, b
    .res 16, 0
    pattern_tiles
    .res (LABEL_TILE - 1 - PATTERN_COUNT) * 16, 0
    label_tile b
    .res (FONT_FIRST - LABEL_TILE - 1) * 16, 0
    font_tiles
    .res SIGNATURE - (FONT_FIRST + FONT_COUNT) * 16, 0
    .byte "CHR BANK", b, b ^ $FF
    .res 6, b
    .res 16, 0
    tile "00000000", "00011000", "01122110", "12233221", "12233221", "01122110", "00011000", "00000000"
    tile "00000000", "00011000", "01211210", "12322321", "12322321", "01211210", "00011000", "00000000"
    .res $1000 - 3 * 16, 0
.endrepeat
