// Rectangle copies between Tovi values: each element type's storage, real
// into complex, counted strings, reference-counted pointers, deep copies of
// structure instances, and views read and written through the dataset.
// Every copy takes (destination, row, column, source, row, column, rows,
// columns); both rectangles lie inside their values and do not overlap.
// They return false on success, true with vm_status set on failure.
#pragma once
#include <cstdint>

#include "tovi/compiler/values/tovivalue.h"

#define TOVI_RECT_ARGS                                                                   \
  tovi_value *dst, int32_t dr, int32_t dc, const tovi_value *src, int32_t sr, int32_t sc, \
      int32_t rows, int32_t cols

// Dispatches on the destination's type; 3250 for a source it cannot take,
// 3999 for a destination type without copies.
bool tovi_copy_rect(TOVI_RECT_ARGS);
bool tovi_copy_to_complex_rect(TOVI_RECT_ARGS);
bool tovi_copy_real_rect(TOVI_RECT_ARGS);
bool tovi_copy_complex_rect(TOVI_RECT_ARGS);
bool tovi_real_to_complex_rect(TOVI_RECT_ARGS);
bool tovi_copy_string_rect(TOVI_RECT_ARGS);
bool tovi_copy_pointer_rect(TOVI_RECT_ARGS);
bool tovi_copy_struct_rect(TOVI_RECT_ARGS);
bool tovi_imag_of_rect(TOVI_RECT_ARGS);
bool tovi_complex_of_rect(TOVI_RECT_ARGS);
// A deep copy of one structure instance into a struct slot.
bool tovi_copy_struct_elem(tovi_value **slot, const tovi_value *instance);
// rows x cols 8-byte elements from the start of one block to the other.
void tovi_copy_data(tovi_value *dst, const tovi_value *src, int32_t rows, int32_t cols);
