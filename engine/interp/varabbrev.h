// Variable names shortened for display in fixed-width columns: a form with
// "~" that, read back as a variable-list element, names that variable and
// no other in the dataset.
#pragma once

// The name shortened to width columns (held to 5..32); the name itself when
// it fits, head~tail or h~mid~t forms that stay unique, or, when every form
// is shared, its first width - 2 characters and "..".  A static buffer that
// the next call overwrites.
const char *abbrev_name(const char *name, int width);
