// Held r() results (_return hold|restore|drop|dir): the whole of r() put
// aside under a name in one of 10 slots by moving its objects to the slot's
// kinds; sets held under temporary names disappear with their source.
#pragma once
#include <cstdint>

constexpr int HELD_SETS = 10;
constexpr int HELD_SET_KIND = 38;  // the set itself; attribute 1 is its slot
// The r() kinds of slot s live under these bases plus s.
enum : int {
  HELD_STR = 3745, HELD_NUM = 3755, HELD_MAT = 3765, HELD_ROWS = 3775, HELD_COLS = 3785,
};

// Set when a set was held under a temporary name inside the current source.
extern unsigned char return_hold_temp;
// Drops every held set whose name is a temporary name issued since mark.
void return_hold_drop_temp(int32_t mark);

// The _return command, the tokenizer after the command word.
[[nodiscard]] int return_hold_cmd();
