; My Arcade Retro Machine v1 (machine 2): the launch-record layout. Machines
; 10 and 11 (M11, M12) take the same chunk, byte for byte.
SHIFT      = 0
FIRST_NAME = $C464
.include "launch.inc"
