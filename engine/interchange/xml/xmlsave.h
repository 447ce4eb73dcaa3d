// xmlsave: the dataset, or some of its variables and observations, written
// as a dataset XML document or as a one-sheet XML Spreadsheet workbook.
#pragma once

// xmlsave filename [if] [in] [, replace legible dtd doctype(dta|excel)]
// xmlsave varlist using filename [if] [in] [, ...]
[[nodiscard]] int xmlsave_cmd();
