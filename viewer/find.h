// The Viewer's find bar: the phrase found forward, backward or as it is
// typed, wrapping round the page, the match becoming the pane's selection;
// the Highlight and Match Case options kept as preferences.
#pragma once
#include <cstdint>
#include <vector>

struct Viewer;
struct hlstore;

// Directions of a search.
enum : int { FIND_NEXT = 0, FIND_PREVIOUS = 1, FIND_TYPED = 2 };

// Searches the Viewer's page for phrase; the match is selected and scrolled
// into view, or "Phrase not found" with the error bell and no selection.
void viewer_find_phrase(const char *phrase, int direction, bool match_case, Viewer *viewer);
// The wrap-around half: forward lines 0 to the match line, backward the
// last line up to it; true when an occurrence was selected.
bool viewer_find_phrase_wrap(const char *phrase, bool forward, bool match_case, Viewer *viewer);
// Brings the match line into view.
void viewer_scroll_to_match(Viewer *viewer);

// What Highlight paints of a line of the page (a line record as the pane
// holds it): for each column of its text, whether an occurrence of the
// phrase covers it, compared as the search compares.  Empty without a
// phrase, with Highlight off, or for a line without text.
std::vector<bool> viewer_find_marks(const Viewer *viewer, const unsigned char *line);

// The find bar's state and options: read the two options (at a Viewer's
// window), show or hide the bar (show on a shown bar hides it), set each
// option (stored under `set_w`), a new phrase typed (empty: the match
// dropped; else searched as typed).
void findbar_create(Viewer *viewer);
void findbar_show(Viewer *viewer, bool show);
void findbar_set_highlight(Viewer *viewer, bool on);
void findbar_set_match_case(Viewer *viewer, bool on);
void findbar_phrase_typed(Viewer *viewer, const char *phrase);
// Find Next (backward: Find Previous) with the phrase set; forget first
// drops the current match.
void findbar_find(Viewer *viewer, bool backward, bool forget_match);

// How the search reads a page's line: the help line store's reader unless a
// test counts the reads.
extern const unsigned char *(*find_read_line)(hlstore *store, int32_t n, int32_t *len);
