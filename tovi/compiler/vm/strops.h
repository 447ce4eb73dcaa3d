// The string meanings of the arithmetic operators: element-wise and whole
// concatenation (:+ and +) and repetition (:* and *).  Each works on the
// two topmost stack entries and ends like the other operators.
#pragma once

void tovi_str_concat_colon();  // :+ of two strings, the shape rule
void tovi_str_concat_whole();  // + of two strings of one shape
void tovi_str_repeat_colon();  // :* of a string and a real, the shape rule
// * of a string matrix and a real scalar on either side; false on failure.
bool tovi_str_repeat_whole();
