// The label command and field_to_value.
#pragma once
#include <cstdint>

struct ValueLabelSet;

// label variable|data|values|define|drop|dir|list|save|language ...
[[nodiscard]] int label_cmd();
// Widens the display format of every variable using the set to its longest
// text.
void label_widen_users(const char *setname);
// A text field as a number: a number or missing value as it reads, else
// the value whose label is the field (through handles[item]); with
// automatic an unknown text becomes the next label of the item's set and
// the handles are refreshed.  0 with *value set, or -1 with "." after the
// bold note (which names var[obs] when obs is not 0).
int field_to_value(const char *text, double *value, ValueLabelSet **handles, int item,
                   bool automatic, int32_t obs);
