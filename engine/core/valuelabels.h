// Value-label sets and variable labels.  A value-label set maps integer codes
// and the extended missing values .a to .z to texts, kept sorted by code for
// bisection search; each set is a named object of type 1, rebuilt into a new
// object on every change.  A variable label is a type-6 object named after
// its variable.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/datamem.h"

constexpr int VLAB_OBJTYPE = 1;
constexpr int VARLAB_OBJTYPE = 6;
constexpr int32_t VLAB_MAX_ENTRIES = 65536;

// Payload of a value-label set.  The header is followed by n int32 text
// offsets, n int32 codes in ascending order (the extended missing values as
// 2,147,483,622 to 2,147,483,647) and the text area of NUL-terminated texts:
// 8 + 8n + text_length bytes in all.  Dataset files keep the same layout.
struct ValueLabelSet {
  int32_t n;
  int32_t text_length;
};

// ---- Sets by name ----------------------------------------------------------
// The set of that name, or null.
ValueLabelSet *vlab_find(const char *name);
// A new set with n entries and text_length bytes of text (the arrays and
// texts are the caller's to fill; attribute 1 is the payload size).  Null with
// status 134 when n is outside 0 to 65,536, 950 when memory is short.  An
// existing set of that name is not replaced: callers delete it first.
ValueLabelSet *vlab_create(const char *name, int32_t n, int32_t text_length);
// The status of the last operation that built a set: 134 is printed ("too
// many values") and returned; 0, 950 and 9270 are returned without a message.
// 9270: no set was passed, or the request does not fit the set (an index or
// position outside it, a code out of order).
int vlab_status();
// Entries of the named set; -1 for a null or empty name, no set, or a count
// beyond 65,536.
int32_t vlab_count(const char *name);
int32_t vlab_n(const ValueLabelSet *set);  // 0 for null

// A payload of size bytes read from outside is a well-formed set: its count
// and text length agree with size, every offset lies in the text area and the
// codes ascend.  vlab_byteswap first turns the header and arrays of a set
// written in the other byte order; it refuses (true, nothing swapped beyond
// the header check) a header that does not agree with size.
[[nodiscard]] bool vlab_valid(const void *payload, size_t size);
[[nodiscard]] bool vlab_byteswap(void *payload, size_t size);

// ---- Lookups -----------------------------------------------------------------
// 0 when x may carry a label (an integer from -2,147,483,647 to
// 2,147,483,620, or .a to .z), else 198; noisy prints "may not label" and x.
int vlab_checkvalue(double x, bool noisy);
// Bisection search for x's code: its index when found, copying the text into
// out (all of it when size > 32,000, else at most size-1 characters; nothing
// when out is null); else -1 - the insertion point.  -1 for a null set.
int32_t vlab_lookup(const ValueLabelSet *set, double x, char *out, size_t size);
// True when the set exists, x may carry a label and the set has a text for it.
bool vlab_lookup_ok(const ValueLabelSet *set, double x, char *out, size_t size);
bool vlab_lookup_name(const char *name, double x, char *out, size_t size);
// The value of the first entry whose text equals text: false and *value set
// (missing codes as .a to .z); true when there is none.
bool vlab_reverse(const ValueLabelSet *set, const char *text, double *value);
double vlab_reverse_value(const ValueLabelSet *set, const char *text);  // "." when none

// ---- Entries (i counts from 0 in code order) ---------------------------------
// Pointers into entry i; either output may be null.  i must lie in the set.
void vlab_entry(const ValueLabelSet *set, int32_t i, const char **text, int32_t *code);
// Entry i's text (at most size-1 characters) and its code as a plain double:
// the codes of missing values come out as the large integers.
void vlab_entry_dbl(const ValueLabelSet *set, int32_t i, char *text, size_t size, double *value);
// Entry i's value (missing codes as .a to .z) and text; "." and "" for a null
// set or an index outside it.
void vlab_entry_chk(const ValueLabelSet *set, int32_t i, double *value, char *text, size_t size);
// min the first value; when that is missing min = max = "." and has_missing
// 1; else max the largest non-missing value and has_missing 1 when the last
// code is missing.  ".", ".", 0, 0 for a null or empty set.
void vlab_range(const ValueLabelSet *set, double *min, double *max, int *has_missing, int32_t *n);
int vlab_maxlen(const ValueLabelSet *set);  // longest text, 0 for null
// Pointers to the codes, the text area and the offsets of the named set: 1
// when there is no set, -1 when it has fewer than need entries, else 0.
int vlab_arrays(const char *name, const int32_t **values, const char **texts,
                const int32_t **offsets, int32_t need);

// ---- Changes: each builds a new object and deletes the old one ---------------
// With x's code inserted at position (callers take it from vlab_lookup's
// complement) and text appended to the text area.  Null on failure with the
// old set kept: 134 too many entries or text, 950 memory, 9270 no set or a
// position that would break the order.
ValueLabelSet *vlab_insert(ValueLabelSet *set, double x, int32_t position, const char *text);
// Without entry i; its text is cut out of the text area.  Null (9270) for no
// set or an index outside it, 950 when memory is short.
ValueLabelSet *vlab_delete_entry(ValueLabelSet *set, int32_t i);
// For encode: text under the next free code of the named set, the largest
// non-missing code + 1 (1 when there is none), which keeps the codes sorted;
// a missing set is created.  Returns the code; 0 for an empty name (status
// 0) and on failure (status 134 when the next code would pass 2,147,483,620;
// a set created here is deleted again).
int32_t vlab_add_next(const char *name, const char *text);
// A new set of that name with each value of the list not yet in it and its
// text; true on failure, after deleting the set.
[[nodiscard]] bool vlab_from_arrays(const char *name, int32_t count, const int16_t *values,
                                    const char *const *texts);

// ---- Output ----------------------------------------------------------------
// One line per entry in code order: the value by "%12.0g", a blank and the
// text, in the caller's output class.  Returns 0 or the Break code.
int vlab_list(const ValueLabelSet *set);
// Writes the set as "label define" command lines ending in CR LF, quoted for
// the version setting in force.  Returns 0 or the Break code; a failed write
// is left to the file layer's sticky flag.
int vlab_save_write(int fd, const ValueLabelSet *set);

// ---- Variable labels (variables count from 1) --------------------------------
// The label object of a variable name (its NUL-terminated text), or null.
const char *varlab_find(const char *name);
// The whole label of variable i into out, which must hold it; "" when none.
char *varlab_get(int i, char *out);
// At most size-1 characters of the label; "" when none.
char *varlab_get_n(int i, char *out, size_t size);
// Replaces variable i's label; an empty text removes it.  Sets
// dataset.vars_changed.  0, or 950 when memory is short (the old label is
// gone then).
[[nodiscard]] int varlab_set(int i, const char *text);
