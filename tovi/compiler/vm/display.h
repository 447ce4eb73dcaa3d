// Display of a Tovi value as an expression statement shows it: a scalar on
// its own, any other value as a matrix.
#pragma once

struct tovi_value;

// Prints v in the result style; failures set vm_status.
void tovi_display_value(const tovi_value *v);
