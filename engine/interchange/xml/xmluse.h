// xmluse: options, the detection or check of the document type from the
// file's markers, and the dispatch to the workbook and dataset importers.
#pragma once

// xmluse filename [, clear doctype(dta|excel) firstrow missing allstring
// datestring nocompress sheet(name) cells(range)]
[[nodiscard]] int xmluse_cmd();
// Existence check, detection or check of the doctype, import.
[[nodiscard]] int xmluse_load(const char *filename);
// Sets xml_opts.doctype to "excel" or "dta" from the file's markers: 0,
// 603 or 198.
[[nodiscard]] int xml_detect_doctype(const char *filename);
