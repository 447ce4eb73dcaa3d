// Copying a pane's selection: as text, as a table of tab-separated cells,
// or as an HTML table in the clipboard's HTML document form.  The builders
// make the bytes; putting them on a clipboard is the window front end's.
#pragma once
#include <string>

struct OutputPane;

// Kinds of copy.
enum : int { COPY_TEXT = 0, COPY_TABLE = 1, COPY_HTML = 2 };

// The selection of the pane in the form of kind into *out; false (and *out
// empty) without an active selection or while another copy runs.
[[nodiscard]] bool pane_copy_build(OutputPane *pane, int kind, std::string *out);
// The HTML document of tab-separated lines (cells of text are escaped).
void html_clip_build(const std::string &text, std::string *out);
// The fragment of such a document that its StartFragment and EndFragment
// offsets mark ("" when they do not mark one inside it).
std::string html_clip_fragment(const std::string &doc);
// Writes value as ten zero-padded digits over the ten-character
// placeholder in doc.
void html_clip_set_offset(const char *placeholder, std::string *doc, size_t value);
