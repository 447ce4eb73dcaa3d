// Dynamic lists of list controls: a contents() or values() text that names
// a LIST block, or asks for the matrices, scalars, globals, constraints,
// held estimates or value labels that exist, the words of a characteristic
// or an e() result, the open graphs, or a graph style list, built into
// string arrays of the dialog object whose names replace the texts.
#pragma once
#include <cstddef>

#include "engine/class/clsstore.h"

// Room the texts need for an array name.
constexpr size_t DLG_LIST_CONTENTS_SIZE = 504;
constexpr size_t DLG_LIST_VALUES_SIZE = 504;

// Builds the list of contents (and values) for the dialog object dialog,
// replacing the texts as the kind asks.  refill: empties and fills the
// caller's arrays (a null name: the keyword-named arrays).  0, 111 no
// _dlg_version, 133 a letter form other than e(), 1001 no free numbered
// name, 4012 a style list that does not load, or a class-store code.
[[nodiscard]] int cr_lists(cls_key dialog, char *contents, char *values, bool refill,
                           const char *contents_array, const char *values_array);
[[nodiscard]] int cr_lists_new(cls_key dialog, char *contents, char *values);
// Rebuilds a control's lists from its contents_spec and values_spec texts, which
// stay unchanged.
[[nodiscard]] int cr_lists_refill(cls_key dialog, const char *contents_spec,
                                  const char *values_spec, const char *contents_array,
                                  const char *values_array);
// A new empty array member named prefix and the first free number 0..299,
// its name left in name (37 bytes); 1001 when all are taken.
[[nodiscard]] int dlg_numbered_array(cls_key dialog, const char *prefix, char *name,
                                     cls_key *array);
