; RED5 Retro Mini Arcade (machine 12): the launch-record layout with its name
; texts from $C506. The profile blanks $FC3F-$FE56 (its own menu's names), the
; CT-885's (machine 17, chunk M18_00070000 = the last 64 KiB of this one)
; $F5BE-$F7E4: the code ends before both.
SHIFT      = 0
FIRST_NAME = $C506
.include "launch.inc"
