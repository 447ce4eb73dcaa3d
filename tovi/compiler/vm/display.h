// Display of a Tovi value as an expression statement shows it: a scalar on
// its own line, any other value as a boxed table or a list of elements.
#pragma once

struct tovi_value;

// Prints v in the result style; a Break sets vm_status to 1.
void tovi_display_value(const tovi_value *v);
// A 1 x 1 value: two blanks, its text, a line end.
void tovi_show_scalar(const tovi_value *v);
// A matrix of at least one row and column as a table (or a list when no
// column fits the line width); nothing for an empty one.
void tovi_show_matrix(const tovi_value *v);
