// Old-style help text: whole input lines laid out with carets marking
// highlighted text, at-signs marking links, and a period line for an empty
// line or a rule.  Braces mean nothing here.
#include <cstring>
#include <string_view>

#include "engine/output/layout.h"
#include "engine/output/qtag.h"

// Splits a help line into plain stretches and marked pairs, writing each in order. The highlight
// and link handlers pass the inside of a pair back to qtag_help_line, so pairs can nest, and each
// restores the style class it changed. A handler that returns 1 has the whole pair, markers
// included, shown as plain text. Ranges are half open: the end pointer is never read.
static bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

static bool only_blanks(const char *p, const char *end) {
  for (; p < end; ++p)
    if (!blank_or_tab(*p)) return false;
  return true;
}

void qtag_help_plain(qstream *s, const char *from, const char *to) {
  static constexpr char BLANKS[] = "        ";
  while (from < to) {
    const char *tab = static_cast<const char *>(memchr(from, '\t', (size_t)(to - from)));
    const char *stop = tab ? tab : to;
    layout_run(s, from, stop);
    if (!tab) return;
    // The column is read after the text before the tab has been laid out. At column 5 three blanks
    // follow, at column 8 a full eight.
    layout_run(s, BLANKS, BLANKS + (8 - s->column % 8));
    from = tab + 1;
  }
}

const char *qtag_help_find_pair(const char *start, const char *end, char *opener) {
  const char *at = nullptr;
  const char *caret = nullptr;
  for (const char *p = start; p + 1 < end; ++p) {
    if (*p == '@' && !at) at = p;
    if (*p == '^' && !caret) caret = p;
    if (at && caret) break;
  }
  // The marker that comes first opens the pair; the other kind is then ordinary text until the
  // nested pass over the inside.
  const char *open = at && (!caret || at < caret) ? at : caret;
  if (!open) return nullptr;
  const char c = *open;
  for (const char *p = open + 1; p < end; ++p) {
    if (*p != c) continue;
    // A marker closes the pair at the end of the range, directly after the opener (an empty pair),
    // or when it stands single. Doubled inside, it is skipped as literal text: "^a^^b^" is one
    // pair around "a^^b".
    if (p + 1 == end || p == open + 1) {
      *opener = c;
      return open;
    }
    if (p[1] == c) {
      ++p;
      continue;
    }
    *opener = c;
    return open;
  }
  return nullptr;
}

// The closing marker of the pair opened at `open` (found as above).
static const char *pair_close(const char *open, const char *end) {
  const char c = *open;
  for (const char *p = open + 1; p < end; ++p) {
    if (*p != c) continue;
    // These tests must match those of qtag_help_find_pair, or the two would disagree on where a
    // pair ends.
    if (p + 1 == end || p == open + 1 || p[1] != c) return p;
    ++p;
  }
  return end;
}

int qtag_help_hilite(qstream *s, const char *from, const char *to) {
  // An empty pair is how a literal caret is written; this also turns the doubled caret left inside
  // a longer pair into one.
  if (from == to) {
    static const char caret[] = "^";
    layout_run(s, caret, caret + 1);
    return 0;
  }
  unsigned char saved = s->style & QS_CLASS;
  s->style = (unsigned char)((s->style & ~QS_CLASS) | 7);
  qtag_help_line(s, from, to);
  s->style = (unsigned char)((s->style & ~QS_CLASS) | saved);
  return 0;
}

int qtag_help_link_emit(qstream *s, int kind, const char *target, const char *target_end,
                        const char *text, const char *text_end) {
  char data[256];
  data[0] = 0;
  if (target) {
    while (target < target_end && *target == ' ') ++target;
    size_t n = (size_t)(target_end - target);
    // Target and text are both checked before the link is opened, so a refused link has written
    // nothing and the caller can show it as plain text.
    if (n == 0 || n > 254) return 1;
    memcpy(data, target, n);
    data[n] = 0;
  }
  while (text < text_end && *text == ' ') ++text;
  if (text == text_end) return 1;
  if (qtag_link_begin(s, kind, data)) return 1;
  unsigned char saved = s->style & QS_CLASS;
  s->style = (unsigned char)((s->style & ~QS_CLASS) | 6);
  qtag_help_line(s, text, text_end);
  s->style = (unsigned char)((s->style & ~QS_CLASS) | saved);
  // The text has been fully laid out by now, so the link is closed at once.
  link_cancel(s);
  return 0;
}

namespace {

// What the target of a kind word must be.
enum Target { AFTER_COLON, WHOLE, EMPTY, NOT_EMPTY };

struct KindWord {
  std::string_view word;
  int kind;
  // Rule for what stands between the colon and the "!".
  Target target;
};

constexpr KindWord KIND_WORDS[] = {
    {"http", 9, WHOLE},        {"browser", 9, AFTER_COLON}, {"web", 9, AFTER_COLON},
    {"search", 14, AFTER_COLON}, {"back", 11, EMPTY},       {"net", 15, AFTER_COLON},
    {"netfrom", 4, EMPTY},     {"nsdialog", 3, EMPTY},      {"sdialog", 5, EMPTY},
    {"ado", 16, AFTER_COLON},  {"adosearch", 1, EMPTY},     {"cdialog", 2, EMPTY},
    {"vdialog", 7, EMPTY},     {"update", 17, AFTER_COLON}, {"adorm", 10, NOT_EMPTY},
    {"rnethelp", 18, NOT_EMPTY}, {"updatebox", 6, EMPTY},
};

}  // namespace

int qtag_help_link(qstream *s, const char *from, const char *to) {
  if (from == to) {
    static const char at[] = "@";
    layout_run(s, at, at + 1);
    return 0;
  }
  while (from < to && *from == ' ') ++from;
  if (from == to) return 1;
  const char *bang = static_cast<const char *>(memchr(from, '!', (size_t)(to - from)));
  if (!bang) {
    // Without a "!" the same text serves as target and as shown text.
    int kind = (to - from >= 5 && memcmp(from, "http:", 5) == 0) ? 9 : 12;
    return qtag_help_link_emit(s, kind, from, to, from, to);
  }
  // Only the part before the "!" is searched, so a colon in the shown text does not matter:
  // "a!b:c" links to "a" and shows "b:c".
  const char *colon = static_cast<const char *>(memchr(from, ':', (size_t)(bang - from)));
  if (!colon) return qtag_help_link_emit(s, 12, from, bang, bang + 1, to);
  std::string_view word(from, (size_t)(colon - from));
  if (word.empty() || word.size() > 13) return 1;
  for (const KindWord &k : KIND_WORDS) {
    if (k.word != word) continue;
    const char *t = colon + 1;
    switch (k.target) {
      case WHOLE:
        // The word and its colon belong to the target here: "http:abc!x" keeps "http:abc", whereas
        // "web:abc!x" passes only "abc".
        return qtag_help_link_emit(s, k.kind, from, bang, bang + 1, to);
      case EMPTY:
        if (t != bang) return 1;
        return qtag_help_link_emit(s, k.kind, nullptr, nullptr, bang + 1, to);
      case NOT_EMPTY:
        if (t == bang) return 1;
        [[fallthrough]];
      case AFTER_COLON:
        return qtag_help_link_emit(s, k.kind, t, bang, bang + 1, to);
    }
  }
  return 1;
}

void qtag_help_line(qstream *s, const char *from, const char *to) {
  if (from < to && *from == '.') {
    const char *p = from + 1;
    // A lone period, or one followed by blanks, writes nothing, which leaves the line empty. Other
    // text after the period, as in ".abc", falls through and is shown with it.
    if (p == to || (blank_or_tab(*p) && only_blanks(p, to))) return;
    while (p < to && blank_or_tab(*p)) ++p;
    if (p < to && *p == '-' && only_blanks(p + 1, to)) {
      qtag_put_rule(s, s->linesize);
      return;
    }
  }
  const char *p = from;
  char opener = 0;
  while (const char *open = qtag_help_find_pair(p, to, &opener)) {
    const char *close = pair_close(open, to);
    qtag_help_plain(s, p, open);
    int rc = opener == '^' ? qtag_help_hilite(s, open + 1, close)
                           : qtag_help_link(s, open + 1, close);
    // close is always inside the range because the finder has confirmed the pair, so close + 1 is
    // at most to.
    if (rc) qtag_help_plain(s, open, close + 1);
    p = close + 1;
  }
  qtag_help_plain(s, p, to);
}
