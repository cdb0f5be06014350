; Retro TV Games (machine 5): the launch-record layout, with its pointer
; table, records and code sites 4 bytes on.
SHIFT      = 4
FIRST_NAME = $C464
.include "launch.inc"
