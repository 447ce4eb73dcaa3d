// Finding a phrase in a Viewer's page: the page is read line by line from
// its help line store in order, one line and the phrase held at a time;
// line-drawing characters are searched as "+", "-" and "|".
#include "viewer/find.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/layout.h"
#include "engine/session/prefs.h"
#include "viewer/hlstore.h"
#include "viewer/viewerset.h"
#include "w/console.h"

// Searches a Viewer's page in two passes and keeps the result both in v->find and as the pane
// selection. The find bar functions hold the phrase and options and call viewer_find_phrase, which
// scans from the last position to the end of the page, then leaves the rest to
// viewer_find_phrase_wrap. Both fetch lines through find_read_line and fold them like the phrase.
// A match goes through select_match, which also scrolls; the position it leaves is where the next
// search starts.
const unsigned char *(*find_read_line)(hlstore *, int32_t, int32_t *) = hlstore_get_line;

namespace {

// Kept once for all Viewers; only the first pass of a forward search sets it, not a backward or
// wrapped match.
int32_t remembered_column = 0;  // the column of the last forward match

void lower_az(std::string *s) {
  for (char &c : *s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
}

// A stored line as text compared: line drawing in ASCII, lower-cased
// without Match Case.  False when the line has no text.
bool compared_text(const unsigned char *line, bool match_case, std::string *out) {
  if (!line) return false;
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  if (!text || len <= 0) return false;
  // The text is copied because the store reuses its buffer for the next fetch and the folding
  // below writes into it. The folding keeps the length, so an offset in the copy is also a column
  // of the stored text.
  std::string t((const char *)text, (size_t)len);
  const unsigned char *runs = qline_runs(line);
  if (runs && attrrun_has_lines(runs)) attrrun_lines_to_ascii(runs, (unsigned char *)t.data());
  if (!match_case) lower_az(&t);
  *out = std::move(t);
  return true;
}

// Line i (from 0) of the page as text compared.
bool line_text(Viewer *v, int32_t i, bool match_case, std::string *out) {
  return compared_text(find_read_line(v->pane.help_store, i + 1, nullptr), match_case, out);
}

void select_match(Viewer *v, int32_t line, int32_t col, size_t plen) {
  ViewerFind &f = v->find;
  f.match = true;
  f.line = line;
  f.col = col;
  f.end = col + (int32_t)plen - 1;
  PaneSelection &s = v->pane.sel;
  s.active = 1;
  s.anchor_line = s.end_line = line;
  s.anchor_col = col;
  s.end_col = f.end;
  viewer_scroll_to_match(v);
}

void status(Viewer *v, const char *text) {
  v->status = text;
  if (viewer_window_changed && v->frame) viewer_window_changed(v);
}

// The last occurrence of p that ends before column end; npos when none.
size_t last_before(const std::string &t, const std::string &p, size_t end) {
  // Without this test the unsigned subtraction below would wrap round. With end 5 and a phrase of
  // 3, an occurrence may start at column 2 at the latest.
  if (end < p.size()) return std::string::npos;
  return t.rfind(p, end - p.size());
}

}  // namespace

void viewer_scroll_to_match(Viewer *v) {
  OutputPane &p = v->pane;
  const int32_t line = v->find.line, t = p.top, r = std::max(p.rows, 1);
  if (line >= t + r || line < t) p.top = std::max(line - r + 1, 0);
  if (viewer_window_changed && v->frame) viewer_window_changed(v);
}

bool viewer_find_phrase_wrap(const char *phrase, bool forward, bool match_case, Viewer *v) {
  std::string p = phrase;
  if (!match_case) lower_az(&p);
  const int32_t n = hlstore_count(v->pane.help_store);
  // The stop line is searched again as a whole, since the first pass covered only part of it; a
  // sole occurrence may thus be selected anew. On an empty page neither loop runs.
  const int32_t stop = std::clamp(v->find.line, 0, std::max(n - 1, 0));
  std::string t;
  if (forward) {
    for (int32_t i = 0; i <= stop && i < n; ++i) {
      if (!line_text(v, i, match_case, &t)) continue;
      const size_t at = t.find(p);
      if (at != std::string::npos) {
        select_match(v, i, (int32_t)at, p.size());
        return true;
      }
    }
  } else {
    for (int32_t i = n - 1; i >= stop; --i) {
      if (!line_text(v, i, match_case, &t)) continue;
      const size_t at = t.rfind(p);
      if (at != std::string::npos) {
        select_match(v, i, (int32_t)at, p.size());
        return true;
      }
    }
  }
  return false;
}

void viewer_find_phrase(const char *phrase, int direction, bool match_case, Viewer *v) {
  if (!v) return;
  status(v, "");
  if (!phrase || !*phrase) return;
  std::string p = phrase;
  if (!match_case) lower_az(&p);
  ViewerFind &f = v->find;
  const int32_t n = hlstore_count(v->pane.help_store);
  int32_t line = f.line, col = std::max(f.col, 0);
  const bool forward = direction != FIND_PREVIOUS;
  if (direction == FIND_NEXT) {
    // Stepping one column, not a phrase length, finds overlapping occurrences: "aa" in "aaa"
    // matches at 0, then at 1. A typed search does not step, so a phrase being extended can keep
    // its match in place.
    if (f.match) ++col;
    else line = col = 0;
  } else if (direction == FIND_PREVIOUS) {
    if (f.match) {
      if (col == 0) --line;
    } else {
      line = n - 1;
      col = 0;
    }
  }
  std::string t;
  for (; forward ? line < n : line >= 0; line += forward ? 1 : -1) {
    if (line < 0 || !line_text(v, line, match_case, &t)) {
      col = 0;
      continue;
    }
    if (forward) {
      const size_t at = (size_t)col <= t.size() ? t.find(p, (size_t)col) : std::string::npos;
      if (at != std::string::npos) {
        remembered_column = (int32_t)at;
        select_match(v, line, (int32_t)at, p.size());
        return;
      }
    } else {
      // Going backward, col is the column an occurrence must end before, so the current match is
      // not found again; 0 stands for the whole line.
      if (col <= 0) col = (int32_t)t.size();
      const size_t at = last_before(t, p, std::min((size_t)col, t.size()));
      if (at != std::string::npos) {
        select_match(v, line, (int32_t)at, p.size());
        return;
      }
    }
    col = 0;
  }
  if (f.match && f.col == 0) f.col = remembered_column;
  status(v, forward ? "Reached bottom of document, continued from top"
                    : "Reached top of document, continued from bottom");
  if (viewer_find_phrase_wrap(phrase, forward, match_case, v)) return;
  f.match = false;
  pane_clear_selection(&v->pane);
  status(v, "Phrase not found");
  gui_beep10();
  if (viewer_window_changed && v->frame) viewer_window_changed(v);
}

std::vector<bool> viewer_find_marks(const Viewer *v, const unsigned char *line) {
  std::vector<bool> marks;
  if (!v || !v->find.highlight || !v->find.phrase[0]) return marks;
  std::string t, p = v->find.phrase;
  if (!compared_text(line, v->find.match_case, &t)) return marks;
  if (!v->find.match_case) lower_az(&p);
  marks.assign(t.size(), false);
  for (size_t at = t.find(p); at != std::string::npos; at = t.find(p, at + 1))
    std::fill(marks.begin() + (std::ptrdiff_t)at, marks.begin() + (std::ptrdiff_t)(at + p.size()), true);
  return marks;
}

void findbar_create(Viewer *v) {
  v->find.highlight = pref_read_int("set_w", "highlight", 1) != 0;
  v->find.match_case = pref_read_int("set_w", "matchcase", 0) != 0;
  v->findbar_shown = false;
}

void findbar_show(Viewer *v, bool show) {
  const bool now = show && !v->findbar_shown;
  if (now == v->findbar_shown) return;
  v->findbar_shown = now;
  if (viewer_window_changed && v->frame) viewer_window_changed(v);
}

void findbar_set_highlight(Viewer *v, bool on) {
  v->find.highlight = on;
  (void)pref_write_int("set_w", "highlight", on ? 1 : 0);
  if (viewer_window_changed && v->frame) viewer_window_changed(v);
}

void findbar_set_match_case(Viewer *v, bool on) {
  v->find.match_case = on;
  (void)pref_write_int("set_w", "matchcase", on ? 1 : 0);
  // The option changes which text matches, so the search runs again from the current position;
  // with an empty phrase it only clears the status.
  viewer_find_phrase(v->find.phrase, FIND_TYPED, on, v);
}

void findbar_phrase_typed(Viewer *v, const char *phrase) {
  snprintf(v->find.phrase, sizeof v->find.phrase, "%s", phrase ? phrase : "");
  if (v->find.phrase[0]) {
    viewer_find_phrase(v->find.phrase, FIND_TYPED, v->find.match_case, v);
    return;
  }
  // The line and column stay as they are, so the next phrase typed is searched from there.
  v->find.match = false;
  pane_clear_selection(&v->pane);
  if (viewer_window_changed && v->frame) viewer_window_changed(v);
}

void findbar_find(Viewer *v, bool backward, bool forget_match) {
  if (forget_match) v->find.match = false;
  if (!v->find.phrase[0]) return;
  viewer_find_phrase(v->find.phrase, backward ? FIND_PREVIOUS : FIND_NEXT, v->find.match_case, v);
}
