// The single-document window's search loop: one search state, the wrap
// mark and the two marks that tell when a pass has come round, and
// replacement within the text limit.
#include "editors/doefind.h"

#include <algorithm>
#include <cstdio>

#include "w/msgbox.h"
#include "w/uibackend.h"

// Outlives the dialog and each request: Find Next works from the flags and texts left here, and
// the marks carry a pass from one request to the next.
DoeFindState doe_find_state;

namespace {

DoeFindState &st = doe_find_state;

// Letters of the code page fold by the ASCII rule and the Latin-1 block.
unsigned char fold(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
  // Capitals 0xC0 to 0xDE lie 32 below their small letters, as 0xC9 does below 0xE9; 0xD7 is the
  // multiplication sign and has no pair.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (unsigned char)(c + 32);
  return c;
}

bool same(std::string_view a, std::string_view b, bool match_case) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (match_case ? a[i] != b[i] : fold((unsigned char)a[i]) != fold((unsigned char)b[i])) return false;
  return true;
}

bool word_char(char c) {
  const unsigned char u = (unsigned char)c;
  // Capitals are caught by fold(u) != u, since folding changes nothing else.
  return u == '_' || (u >= '0' && u <= '9') || fold(u) != u || (u >= 'a' && u <= 'z') || u >= 0xDF;
}

bool match_at(std::string_view t, std::string_view what, int64_t p, int flags) {
  if (p < 0 || p + (int64_t)what.size() > (int64_t)t.size()) return false;
  if (!same(t.substr((size_t)p, what.size()), what, (flags & DOE_FIND_CASE) != 0)) return false;
  if (!(flags & DOE_FIND_WHOLE)) return true;
  const int64_t q = p + (int64_t)what.size();
  // The ends of the text count as word boundaries: "cat" is a whole word in "cat, dog" but not in
  // "cat_1".
  return (p == 0 || !word_char(t[(size_t)p - 1])) && (q == (int64_t)t.size() || !word_char(t[(size_t)q]));
}

void note(uint32_t owner, const char *text) { (void)stopbox_owned(0, owner, text); }

// One search from the range: whether to wrap and search again.
bool search_step(DoeBuffer &buf, int64_t *start, int64_t *end, uint32_t owner) {
  const bool down = (st.flags & DOE_FIND_DOWN) != 0;
  if (st.flags & DOE_FIND_REPLACE) {
    int64_t s, e;
    buf.selection(&s, &e);
    if (s > e) std::swap(s, e);
    // Replaces only when the selection already is the find text, so a first Replace merely finds
    // and selects, and the next one replaces. The length test keeps a large selection from being
    // fetched for nothing.
    if (s < e && e - s <= 256 && same(buf.text(s, e), st.find, (st.flags & DOE_FIND_CASE) != 0)) {
      const int64_t diff = (int64_t)st.repl.size() - (e - s);
      if (buf.length() + diff > DOE_LIMIT) {
        doe_refuse_typing(owner);
        return false;
      }
      buf.replace(s, e, st.repl, true);
      // The mark keeps its place in the text: with the mark at 20, three characters before it
      // replaced by five move it to 22.
      if (st.wrap_mark >= e) st.wrap_mark += diff;
      // The search goes on after the replacement, never inside it.
      *start = down ? s + (int64_t)st.repl.size() : s;
      *end += diff;
    }
  }
  const std::string t = buf.all();
  *end = std::min<int64_t>(*end, (int64_t)t.size());
  int64_t at = -1;
  if (down) {
    at = doe_find_in(t, st.find, *start, *end, st.flags);
  } else {
    // Upward, a match has to begin before the start position, so the selected occurrence is not
    // found again.
    for (int64_t p = std::min<int64_t>(*start, (int64_t)t.size()) - 1; p >= 0 && at < 0; --p)
      if (p + (int64_t)st.find.size() <= *end && match_at(t, st.find, p, st.flags)) at = p;
  }
  if (at < 0) {
    if (st.wrapped) {
      note(owner, "Text not found.");
      return false;
    }
    // If the last request ended with the finished message, the first miss only clears that flag
    // and the next one sets wrapped, so the "not found" message comes on the third turn. Otherwise
    // the first miss sets wrapped and the second turn reports.
    if (st.finished) {
      st.finished = false;
    } else {
      st.finished = true;
      st.wrapped = true;
    }
    return true;
  }
  // After the wrap, only hits on the far side of the mark are new. Searching down with the mark at
  // 50, a hit at 30 is selected, while one at 50 or later means the pass has come round.
  const bool take = !st.wrapped || (down ? at < st.wrap_mark : st.wrap_mark < at);
  if (take) {
    buf.select(at, at + (int64_t)st.find.size());
    st.finished = false;
  } else {
    note(owner, "Nuvra has finished searching the document");
    st.finished = true;
    st.wrapped = false;
  }
  return false;
}

// The buffer and the local copy t take the same replacements in step, so positions found in t hold
// in the buffer. Any change to one must be made to the other.
void replace_all(DoeBuffer &buf, uint32_t owner) {
  if (ui().set_wait_cursor) ui().set_wait_cursor(true);
  int count = 0;
  int64_t length = buf.length(), from = 0;
  const int64_t diff = (int64_t)st.repl.size() - (int64_t)st.find.size();
  // The local copy follows every replacement, so the text is read once.
  std::string t = buf.all();
  for (;;) {
    const int64_t at = doe_find_in(t, st.find, from, (int64_t)t.size(), st.flags);
    if (at < 0) break;
    length += diff;
    // Tested before the replacement is made. Those already done stay, and the count of -1
    // suppresses the closing message.
    if (length > DOE_LIMIT) {
      doe_refuse_typing(owner);
      count = -1;
      break;
    }
    const int64_t occ_end = at + (int64_t)st.find.size();
    buf.select(at, occ_end);
    ++count;
    if (st.wrap_mark >= occ_end) st.wrap_mark += diff;
    buf.replace(at, occ_end, st.repl, true);
    t.replace((size_t)at, st.find.size(), st.repl);
    // Going on behind the new text keeps a replacement that contains the find text, such as "a" by
    // "aa", from being matched without end.
    from = at + (int64_t)st.repl.size();
  }
  if (ui().set_wait_cursor) ui().set_wait_cursor(false);
  buf.select(st.wrap_mark, st.wrap_mark);
  if (count == 0) {
    note(owner, "Text not found.");
  } else if (count > 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%d changes made.", count);
    note(owner, text);
  }
}

void run_request(DoeBuffer &buf, uint32_t owner) {
  if (st.find.empty()) return;
  if (st.flags & DOE_FIND_REPLACE_ALL) return replace_all(buf, owner);
  int64_t s, e;
  buf.selection(&s, &e);
  if (s > e) std::swap(s, e);
  int64_t start = s, end = buf.length();
  // A plain downward search steps one character past the selection's start, or it would find the
  // selected match again. Overlaps are still found: "aa" selected at 0 in "aaaa" leads to 1.
  if (!(st.flags & DOE_FIND_REPLACE) && (st.flags & DOE_FIND_DOWN) && s < e) ++start;
  const bool down = (st.flags & DOE_FIND_DOWN) != 0;
  // At most two wraps: a pass that finds nothing anywhere ends at the
  // second not-found with its message.
  for (int turn = 0; turn < 3 && search_step(buf, &start, &end, owner); ++turn) {
    end = buf.length();
    start = down ? 0 : end;
  }
}

// A new pass: the marks cleared, the wrap mark at the selection's end.
void new_pass(DoeBuffer &buf) {
  int64_t s, e;
  buf.selection(&s, &e);
  st.wrapped = st.finished = false;
  st.wrap_mark = std::max(s, e);
  st.pass_find = st.find;
}

}  // namespace

int64_t doe_find_in(std::string_view t, std::string_view what, int64_t from, int64_t to, int flags) {
  if (what.empty()) return -1;
  to = std::min<int64_t>(to, (int64_t)t.size());
  // The whole match has to end by to: with a two-character text and to = 5, the last start tried
  // is 3. The whole-word test still sees the characters outside the range.
  for (int64_t p = std::max<int64_t>(from, 0); p + (int64_t)what.size() <= to; ++p)
    if (match_at(t, what, p, flags)) return p;
  return -1;
}

void doe_find_open(DoeBuffer &buf) {
  st.flags = DOE_FIND_DOWN;
  new_pass(buf);
}

void doe_find_request(DoeBuffer &buf, uint32_t owner) {
  st.done = true;
  if (st.in_progress) {
    buf.beep();
    return;
  }
  st.in_progress = true;
  // Only a changed find text starts a new pass; changing the direction or the case flag alone
  // keeps the old marks.
  if (st.find != st.pass_find) new_pass(buf);
  run_request(buf, owner);
  st.in_progress = false;
}

void doe_find_again(DoeBuffer &buf, uint32_t owner) {
  if (!st.done) {
    buf.beep();
    return;
  }
  // Runs with the flags as they were left, so after a Replace it replaces again.
  run_request(buf, owner);
}

// The texts, flags and marks stay; Find Next merely beeps until another request has come.
void doe_find_forget() { st.done = false; }
