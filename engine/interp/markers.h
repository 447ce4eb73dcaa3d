// Sample markers of programs: byte variables that hold 1 for the
// observations a command will use and 0 for the others, built from if, in
// and weights (mark), narrowed by missing values (markout), both from the
// locals that syntax left (marksample), and the narrowest in range that an
// if condition allows (markin).  Under a recall by they keep to the group.
#pragma once

// Resets the parse modes to those of a plain built-in command: existing
// variables, if and in optional, nothing else allowed.
void cmd_state_defaults();

// mark newvar [if] [in] [weight] [, zeroweight noby]
[[nodiscard]] int mark_cmd();
// markout markvar [varlist] [, strok]
[[nodiscard]] int markout_cmd();
// marksample lclname [, zeroweight strok novarlist noby]
[[nodiscard]] int marksample_cmd();
// markin [if] [in] [, name(lclname) noby]
[[nodiscard]] int markin_cmd();
