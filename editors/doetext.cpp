// The Do-file Editor's text rules: lines, limits, case, shifting, line
// commands, auto-indent, brackets, Go to Line and Find Next of the selection,
// each over a DoeBuffer so that both editor layers share them.
#include "editors/doetext.h"

#include <algorithm>
#include <cstdio>

#include "w/msgbox.h"
#include "w/uibackend.h"
#include "w/winsvc.h"

// Implements the editor commands over a common pattern: read the selection, put its ends in order
// where that matters, work out positions in a copy of the text taken with all(), then write
// through replace and set the selection. The line helpers depend just on the text and position
// they are given, so their results go stale once the buffer is edited. The layer argument picks
// the behaviour where the two editors differ, mainly in undo steps, in which end of a selection
// counts and in clipboard use.
void DoeBuffer::beep() { ui().beep(); }

std::string DoeString::text(int64_t x, int64_t y) const {
  x = std::clamp<int64_t>(x, 0, (int64_t)s.size());
  // The upper bound is clamped from x, not 0, so a reversed range gives an empty string instead of
  // a negative length. In "abc", text(2, 9) gives "c".
  y = std::clamp<int64_t>(y, x, (int64_t)s.size());
  return s.substr((size_t)x, (size_t)(y - x));
}

void DoeString::replace(int64_t x, int64_t y, const std::string &t, bool) {
  x = std::clamp<int64_t>(x, 0, (int64_t)s.size());
  y = std::clamp<int64_t>(y, x, (int64_t)s.size());
  s.replace((size_t)x, (size_t)(y - x), t);
  // The caret collapses to just behind the inserted text, so a caller that wants something
  // selected must call select after replace. The undo flag has no effect here.
  a = b = x + (int64_t)t.size();
}

// ---- lines -----------------------------------------------------------------------------

int64_t doe_line_of(std::string_view t, int64_t pos) {
  pos = std::clamp<int64_t>(pos, 0, (int64_t)t.size());
  return (int64_t)std::count(t.begin(), t.begin() + pos, '\n');
}

int64_t doe_line_start(std::string_view t, int64_t pos) {
  pos = std::clamp<int64_t>(pos, 0, (int64_t)t.size());
  while (pos > 0 && t[(size_t)pos - 1] != '\n') --pos;
  return pos;
}

int64_t doe_line_end(std::string_view t, int64_t pos) {
  pos = std::clamp<int64_t>(pos, 0, (int64_t)t.size());
  const size_t nl = t.find('\n', (size_t)pos);
  return nl == std::string_view::npos ? (int64_t)t.size() : (int64_t)nl;
}

// A final break opens an empty last line: "a\n" counts 2 lines and an empty text counts 1.
int64_t doe_line_count(std::string_view t) { return (int64_t)std::count(t.begin(), t.end(), '\n') + 1; }

int64_t doe_line_index(std::string_view t, int64_t line) {
  int64_t pos = 0;
  for (int64_t l = 0; l < line; ++l) {
    const size_t nl = t.find('\n', (size_t)pos);
    // When the breaks run out, pos already stands at the start of the last line, which is what
    // gives the clamping.
    if (nl == std::string_view::npos) break;
    pos = (int64_t)nl + 1;
  }
  return pos;
}

void doe_extend_lines(std::string_view t, int64_t *start, int64_t *end, bool with_break) {
  // Stepping back one position keeps a selection that ends just behind a break on the line it
  // covers. For [0, 2) in "a\nb", last is 1 and the range becomes [0, 1), or [0, 2) with the
  // break.
  const int64_t last = *end > *start ? *end - 1 : *end;
  *start = doe_line_start(t, *start);
  *end = doe_line_end(t, std::max(last, *start));
  if (with_break && *end < (int64_t)t.size()) ++*end;
}

// ---- the text limit ---------------------------------------------------------------------

bool doe_fits(int64_t length, int64_t selected, int64_t added) {
  // Negative values must be refused before the casts below, where they would turn into huge
  // unsigned sizes.
  if (length < 0 || selected < 0 || added < 0 || selected > length) return false;
  return edit_paste_fits((size_t)length, (size_t)selected, (size_t)added, (size_t)DOE_LIMIT);
}

static std::string limit_line(const char *format) {
  char buf[128];
  // The format must hold exactly one %d; the 64-bit limit is cast to int to match it.
  std::snprintf(buf, sizeof buf, format, (int)DOE_LIMIT);
  return buf;
}

void doe_refuse_paste(int layer, uint32_t owner) {
  if (layer == DOE_FRAMED) {
    const std::string l2 = limit_line("because the Do-file Editor may only contain %d bytes");
    (void)stopbox_owned(0, owner, "Could not paste text", l2.c_str());
    return;
  }
  const std::string l2 = limit_line("that the Do-file Editor can hold (%d bytes) if text is pasted.");
  (void)stopbox_owned(0, owner, "You will exceed the maximum number of characters", l2.c_str());
}

void doe_refuse_typing(uint32_t owner) {
  const std::string l2 = limit_line("that the Do-file Editor can hold (%d bytes).  No more");
  (void)stopbox_owned(0, owner, "You have reached the maximum number of characters", l2.c_str(),
                      "text may be inserted.");
}

void doe_refuse_insert(uint32_t owner, const char *path) {
  const std::string l3 = limit_line("because the Do-file Editor may only contain %d bytes");
  (void)stopbox_owned(0, owner, "Could not insert file", path, l3.c_str());
}

void doe_refuse_open_size(uint32_t owner, const char *path) {
  const std::string l3 = limit_line("because it is larger than %d bytes");
  (void)stopbox_owned(0, owner, "Could not open file", path, l3.c_str());
}

bool doe_paste_limited(DoeBuffer &buf, const std::string &clip) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  if (!doe_fits(buf.length(), e - s, (int64_t)clip.size())) return false;
  buf.replace(s, e, clip, true);
  return true;
}

// ---- case and shifting -------------------------------------------------------------------

static bool upper(char c) { return c >= 'A' && c <= 'Z'; }
static bool lower(char c) { return c >= 'a' && c <= 'z'; }

void doe_change_case(DoeBuffer &buf, int layer) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  const bool undoable = layer == DOE_FRAMED;
  if (s < e) {
    std::string t = buf.text(s, e);
    int count = 0;
    // Each capital adds 1 and each small letter takes 1 away. "abC" gives -1 and becomes "ABC"; a
    // tie such as "aB" gives 0 and becomes "ab". Bytes outside A-Z and a-z neither count nor
    // change.
    for (char c : t) count += upper(c) ? 1 : lower(c) ? -1 : 0;
    for (char &c : t) {
      if (count < 0 && lower(c)) c = (char)(c - 'a' + 'A');
      else if (count >= 0 && upper(c)) c = (char)(c - 'A' + 'a');
    }
    // The history is cleared before the edit because a replace that is not undoable would
    // otherwise join an earlier, unrelated undo step.
    if (!undoable) buf.clear_undo();
    buf.replace(s, e, t, undoable);
    buf.select(s, s + (int64_t)t.size());
    return;
  }
  // Without a selection the character at the caret is toggled. Up to two characters are read and
  // written back, but just the first can change; near the end of the text t is shorter, so the
  // replace uses its real size.
  std::string t = buf.text(s, s + 2);
  if (t.empty()) {
    buf.beep();
    buf.select(s, s);
    return;
  }
  if (t[0] != '\n') {
    char &c = t[0];
    if (upper(c)) c = (char)(c - 'A' + 'a');
    else if (lower(c)) c = (char)(c - 'a' + 'A');
    if (!undoable) buf.clear_undo();
    buf.replace(s, s + (int64_t)t.size(), t, undoable);
  }
  // The caret steps on even over a line break, so repeated calls walk through the text: "ab" with
  // the caret at 0 becomes "Ab" with the caret at 1.
  buf.select(s + 1, s + 1);
}

void doe_shift_lines(DoeBuffer &buf, int layer, bool insert) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  const std::string t = buf.all();
  doe_extend_lines(t, &s, &e, false);
  buf.select(s, e);
  const int64_t first = doe_line_of(t, s), last = doe_line_of(t, e);
  // From the last line up, so that the positions of the lines above stay.
  int64_t end = e;
  for (int64_t l = last; l >= first; --l) {
    // Looked up in the copy taken before the first edit, which is valid because edits so far were
    // made on lines further down.
    const int64_t p = doe_line_index(t, l);
    if (insert) {
      buf.replace(p, p, "\t", layer == DOE_FRAMED);
      // The end follows the edits while s stays at the first line's start. Indenting three lines
      // moves end by 3, so the new tabs are inside the final selection.
      ++end;
    } else if (p < (int64_t)t.size() && t[(size_t)p] == '\t') {
      buf.replace(p, p + 1, "", layer == DOE_FRAMED);
      --end;
    }
  }
  // A shift of several lines is made of several edits that are not undoable steps, so the
  // single-document layer drops the history; after a shift of one line it is kept.
  if (layer == DOE_SINGLE && last > first) buf.clear_undo();
  buf.select(s, end);
}

// ---- line commands and Enter --------------------------------------------------------------

void doe_select_line(DoeBuffer &buf, int layer) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  const std::string t = buf.all();
  // The framed layer takes the line of the selection's start without its break; the other layer
  // takes the whole lines touched, with the last break.
  if (layer == DOE_FRAMED) {
    buf.select(doe_line_start(t, s), doe_line_end(t, s));
    return;
  }
  doe_extend_lines(t, &s, &e, true);
  buf.select(s, e);
}

void doe_delete_line(DoeBuffer &buf, int layer) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  const std::string t = buf.all();
  // The raw end position is compared here, so [0, 2) in "a\nb" already counts as two lines and is
  // refused. The framed layer instead deletes the line holding the start.
  if (layer == DOE_SINGLE && doe_line_of(t, s) != doe_line_of(t, e)) {
    buf.beep();
    return;
  }
  const int64_t a = doe_line_start(t, s);
  const int64_t b = std::min<int64_t>(doe_line_end(t, s) + 1, (int64_t)t.size());
  buf.select(a, b);
  // The text has to be read before the replace below removes it. A backend may come without a
  // clipboard function.
  if (layer == DOE_SINGLE && ui().clipboard_set_text) (void)ui().clipboard_set_text(buf.text(a, b).c_str());
  buf.replace(a, b, "", true);
  buf.select(a, a);
}

void doe_enter(DoeBuffer &buf, int layer, bool autoindent) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  std::string lead;
  if (autoindent) {
    const std::string t = buf.all();
    // With a selection over several lines the layers copy the indent from different lines: framed
    // from the line of the end, the other from the line of the start.
    const int64_t from = doe_line_start(t, layer == DOE_FRAMED ? e : s);
    const int64_t cap = layer == DOE_FRAMED ? 511 : 64000;
    const std::string line = t.substr((size_t)from, (size_t)std::min(doe_line_end(t, from) - from, cap));
    // On a line of blanks alone the search finds nothing and the whole line, up to the cap,
    // becomes the indent.
    lead = line.substr(0, line.find_first_not_of(" \t"));
  }
  buf.replace(s, e, "\n", true);
  // Inserted behind the one-position break, and not undoable by itself, so that one undo takes
  // back both the break and the indent.
  if (!lead.empty()) buf.replace(s + 1, s + 1, lead, false);
}

// ---- brackets -----------------------------------------------------------------------------

bool doe_is_open_bracket(char c) { return c == '(' || c == '[' || c == '{'; }
bool doe_is_close_bracket(char c) { return c == ')' || c == ']' || c == '}'; }

bool bracket_match(std::string_view t, int64_t *pos) {
  const int64_t n = (int64_t)t.size(), p = *pos;
  // A caret at the end of the text has no character to test. *pos is changed on success alone.
  if (p < 0 || p >= n) return false;
  const char c = t[(size_t)p];
  int depth = 1;
  if (doe_is_open_bracket(c)) {
    // In "(a[b])" from 0, depth goes to 2 at "[", back to 1 at "]" and reaches 0 at position 5.
    for (int64_t i = p + 1; i < n; ++i) {
      if (doe_is_open_bracket(t[(size_t)i])) ++depth;
      else if (doe_is_close_bracket(t[(size_t)i]) && --depth == 0) return *pos = i, true;
    }
  } else if (doe_is_close_bracket(c)) {
    for (int64_t i = p - 1; i >= 0; --i) {
      if (doe_is_close_bracket(t[(size_t)i])) ++depth;
      else if (doe_is_open_bracket(t[(size_t)i]) && --depth == 0) return *pos = i, true;
    }
  }
  return false;
}

bool bracket_balance(std::string_view t, int64_t *start, int64_t *end) {
  const int64_t n = (int64_t)t.size();
  int64_t i = *start - 1, j = *end;
  // The two indexes move outward together, and one may run off its end while the other goes on,
  // hence the range tests below. In "((a))", [2, 3) becomes [1, 4), and a second call gives [0,
  // 5).
  while (i >= 0 || j < n) {
    int64_t m = i, k = j;
    // A bracket counts when its partner lies on the other side of the selection; pairs wholly to
    // one side are passed over. The matches go into copies so that i and j keep their places.
    const bool a = i >= 0 && doe_is_open_bracket(t[(size_t)i]) && bracket_match(t, &m) && m >= *end;
    const bool b = j < n && doe_is_close_bracket(t[(size_t)j]) && bracket_match(t, &k) && k <= *start;
    if (b) return *start = k, *end = j + 1, true;
    if (a) return *start = i, *end = m + 1, true;
    --i;
    ++j;
  }
  return false;
}

void doe_match(DoeBuffer &buf) {
  int64_t s, e;
  buf.selection(&s, &e);
  // The caret ends up in front of the matching bracket, so a second call goes back to the first
  // one.
  if (bracket_match(buf.all(), &e)) buf.select(e, e);
  else buf.beep();
}

void doe_balance(DoeBuffer &buf) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  if (bracket_balance(buf.all(), &s, &e)) buf.select(s, e);
  else buf.beep();
}

// ---- Go to Line, Find Next ------------------------------------------------------------------

bool doe_goto_parse(std::string_view field, unsigned *n) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  // At least one digit is required and signs are refused: " 12 " gives 12, while "", "-3" and
  // "12a" fail and leave *n alone.
  if (i == field.size() || field[i] < '0' || field[i] > '9') return false;
  unsigned v = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) v = v * 10 + (unsigned)(field[i] - '0');
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  if (i != field.size()) return false;
  *n = v;
  return true;
}

void doe_goto_line(DoeBuffer &buf, unsigned n) {
  if (n == 0) return;
  const std::string t = buf.all();
  const int64_t line = std::min<int64_t>((int64_t)n, doe_line_count(t)) - 1;
  const int64_t p = doe_line_index(t, line);
  buf.select(p, p);
}

int64_t doe_caret_line(const DoeBuffer &buf) {
  int64_t s, e;
  buf.selection(&s, &e);
  return doe_line_of(buf.all(), std::min(s, e)) + 1;
}

void doe_find_selected(DoeBuffer &buf) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  const std::string what = buf.text(s, e);
  // A selection that is empty or just white space is ignored without a beep.
  if (what.find_first_not_of(" \t\r\n") == std::string::npos) return;
  const std::string t = buf.all();
  size_t at = t.find(what, (size_t)e + 1 <= t.size() ? (size_t)e + 1 : t.size());
  if (at == std::string::npos) {
    // Cutting the text before the selection keeps the second pass from finding the selection
    // itself or a match that overlaps it.
    const size_t upto = s > 0 ? (size_t)s - 1 : 0;
    at = t.substr(0, upto).find(what);
  }
  if (at != std::string::npos) buf.select((int64_t)at, (int64_t)(at + what.size()));
}

// ---- moving lines and characters --------------------------------------------------------------

void doe_move_lines(DoeBuffer &buf, bool up) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  const std::string t = buf.all();
  // The break is taken along, so a block without a final break must reach the end of the text.
  doe_extend_lines(t, &s, &e, true);
  std::string block = t.substr((size_t)s, (size_t)(e - s));
  const bool block_nl = !block.empty() && block.back() == '\n';
  if (up) {
    if (s == 0) return buf.beep();
    const int64_t p = doe_line_start(t, s - 1);
    std::string prev = t.substr((size_t)p, (size_t)(s - p));
    // A block at the end borrows the break of the line above. In "a\nb", moving "b" up makes the
    // block "b\n" and prev "a", giving "b\na"; the borrowed break is then left out of the
    // selection.
    if (!block_nl) block += '\n', prev.pop_back();
    buf.replace(p, e, block + prev, true);
    buf.select(p, p + (int64_t)block.size() - (block_nl ? 0 : 1));
    return;
  }
  if (!block_nl) return buf.beep();
  const int64_t ne = std::min<int64_t>(doe_line_end(t, e) + 1, (int64_t)t.size());
  std::string next = t.substr((size_t)e, (size_t)(ne - e));
  // The mirror case: the line below has no break, so the block gives up its own. In "a\nb", moving
  // "a" down gives "b\na" with [2, 3) selected.
  if (next.empty() || next.back() != '\n') next += '\n', block.pop_back();
  buf.replace(s, ne, next + block, true);
  const int64_t at = s + (int64_t)next.size();
  buf.select(at, at + (int64_t)block.size());
}

void doe_move_char(DoeBuffer &buf, bool left) {
  int64_t s, e;
  buf.selection(&s, &e);
  if (s != e) return buf.beep();
  const std::string t = buf.all();
  const int64_t n = (int64_t)t.size();
  if (left) {
    if (s == 0) return buf.beep();
    // The character behind the caret moves left and the caret stays in front of it: "ab" at 1
    // becomes "ba" at 0. Next to a line break, or at the text's end, the caret moves without a
    // swap, so characters do not cross lines.
    if (s < n && t[(size_t)s] != '\n' && t[(size_t)s - 1] != '\n')
      buf.replace(s - 1, s + 1, std::string{t[(size_t)s], t[(size_t)s - 1]}, true);
    buf.select(s - 1, s - 1);
    return;
  }
  if (s >= n) return buf.beep();
  // Swaps the next two characters and follows the first: "abc" at 0 becomes "bac" at 1. The last
  // character has nothing to swap with and beeps, while a break is simply stepped over.
  if (t[(size_t)s] != '\n' && s + 1 < n && t[(size_t)s + 1] != '\n')
    buf.replace(s, s + 2, std::string{t[(size_t)s + 1], t[(size_t)s]}, true);
  else if (t[(size_t)s] != '\n' && s + 1 >= n)
    return buf.beep();
  buf.select(s + 1, s + 1);
}
