// Built-ins of Tovi's environment: the version of the calling code and
// the more setting to leave when the run ends.
#pragma once

// callersversion(): the caller's version setting / 100 as a real scalar.
void tovi_bi_callersversion(int argc);
// setmoreonexit(x): the first call of a run records the more value to
// leave at its end (1, paging off, when x is 0; else 0).
void tovi_bi_setmoreonexit(int argc);
