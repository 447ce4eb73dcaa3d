// The dataset XML document: its reader (xmluse with doctype dta) and the
// text forms of values that its writer shares.
#pragma once
#include <cstdint>
#include <string>

// Loads the document into the dataset (variables in memory stay and the
// imported ones follow them); a return code.
[[nodiscard]] int xml_import_dta(const char *filename);
// The workbook import (doctype excel).
[[nodiscard]] int xml_import_workbook(const char *filename);

// Sets the observation count to n (growing the data area), after the
// refusal texts: bad when n is negative (2000), the range check with the
// memory hint otherwise.  0 or the code.
[[nodiscard]] int xml_set_nobs(int64_t n, const char *bad);
// Every cell of observations 1 to N of every variable empty (missing, "").
void xml_fill_empty();

// The shortest decimal text that reads back to x (C locale).
std::string xml_shortest(double x);
// The fixed-decimals text of x when it reads back to x, else the shortest.
std::string xml_fixed_or_shortest(double x, int decimals, bool single);
