// The class return value: what a member program leaves with `class exit`,
// waiting in one engine-wide slot until the caller takes it.  State 0 none,
// 1 a number, 2 a text (the named object "cret" of kind 39), 3 an object
// (one reference held).
#pragma once
#include "engine/class/clsstore.h"

constexpr int CRET_KIND = 39;

struct cls_return {
  int state;
  double number;
  const char *text;  // the "cret" payload in state 2
  cls_key object;    // state 3
};
extern cls_return cls_ret;

// Back to state 0: the text object deleted, the object's reference given up.
void cret_clear();
void cret_set_num(double x);
// The text from start up to end (exclusive); null start or end: nothing.
// 950 when the text cannot be stored (or overlaps the slot's own text
// other than as the whole of it).
[[nodiscard]] int cret_set_text(const char *start, const char *end);
// State 3 with the count of key raised; the null key leaves state 0.
void cret_set_objref(cls_key key);
// The value as text: a number as "%18.0g" with a decimal point and no
// leading blanks, a text, a double or string object's value; else "".
const char *cret_text();
// The number in state 1, else the system missing value.
// A number as "%18.0g" with a decimal point whatever `set dp` says,
// leading blanks dropped (one static buffer).
const char *cls_number_text(double x);
double cret_num();
cls_key cret_objref();
