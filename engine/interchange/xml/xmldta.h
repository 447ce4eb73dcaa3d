// The dataset XML document: its reader (xmluse with doctype dta) and the
// text forms of values that its writer shares.
#pragma once
#include <string>

// Loads the document into the dataset (variables in memory stay and the
// imported ones follow them); a return code.
[[nodiscard]] int xml_import_dta(const char *filename);
// The workbook import (doctype excel).
[[nodiscard]] int xml_import_workbook(const char *filename);

// The shortest decimal text that reads back to x (C locale).
std::string xml_shortest(double x);
// The fixed-decimals text of x when it reads back to x, else the shortest.
std::string xml_fixed_or_shortest(double x, int decimals, bool single);
