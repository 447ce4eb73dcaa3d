// The dataset XML document: its reader (xmluse with doctype dta) and the
// text forms of values that its writer shares.
#pragma once
#include <cstddef>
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

// Room for the text of any finite double with up to 25 decimals.
constexpr size_t XML_NUMBER_SIZE = 400;
// The fixed-decimals text of x ("%.*f", C locale) when it reads back to x
// (as a float when single), else the shortest text that does; its length
// in buf, which is not terminated.
size_t xml_number_text(char *buf, size_t size, double x, int decimals, bool single);
// The same as a string.
std::string xml_fixed_or_shortest(double x, int decimals, bool single);
