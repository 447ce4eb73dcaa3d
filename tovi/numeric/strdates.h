// The built-ins that read texts as dates: date(), clock() and Clock() under
// a mask of day, month, year and time codes, and yearly() to weekly() as
// period dates, each with an optional topyear, element-wise over string
// matrices with the engine's own readers.
#pragma once
#include "tovi/compiler/vm/builtins.h"

// Kind: 'X' the daily reader of versions before 10, 'd' the daily reader,
// 'c' and 'C' clocks without and with leap seconds, 'y' 'h' 'q' 'm' 'w'
// the period readers.
template <char Kind>
void tovi_bi_strdate(int argc);

inline constexpr tovi_builtin_reg tovi_strdates_builtins[] = {
    {368, tovi_bi_strdate<'d'>}, {324, tovi_bi_strdate<'X'>}, {366, tovi_bi_strdate<'c'>},
    {367, tovi_bi_strdate<'C'>}, {325, tovi_bi_strdate<'y'>}, {326, tovi_bi_strdate<'h'>},
    {327, tovi_bi_strdate<'q'>}, {328, tovi_bi_strdate<'m'>}, {329, tovi_bi_strdate<'w'>},
};
