// The text-wrapping scanner behind text_piece.
#include "engine/tables/textwrap.h"

#include <cstring>

void text_wrap_next(TextWrap *state, int width, bool cut) {
  const char *p = state->start + state->len;
  while (*p == ' ') ++p;
  state->start = p;
  size_t rest = strlen(p);
  if (rest == 0 || width < 1) {
    state->len = 0;
    return;
  }
  if (rest <= (size_t)width) {
    state->len = (int32_t)rest;
    return;
  }
  int at = width;
  if (p[at] != ' ') {
    while (at > 0 && p[at] != ' ') --at;
    if (at == 0) {
      // The first word alone is wider than the piece.
      if (cut) {
        state->len = width;
      } else {
        int n = 0;
        while (p[n] && p[n] != ' ') ++n;
        state->len = n;
      }
      return;
    }
  }
  while (at > 0 && p[at - 1] == ' ') --at;
  state->len = at;
}

std::vector<std::string> text_wrap_lines(const char *text, int width) {
  // Collapsing the runs first lets every line hold as many words as fit.
  std::string flat;
  for (const char *p = text; *p; ++p)
    if (*p != ' ' || (p[1] != ' ' && p[1] != 0 && !flat.empty())) flat += *p;
  std::vector<std::string> out;
  TextWrap w{flat.c_str(), 0};
  for (;;) {
    text_wrap_next(&w, width, true);
    if (w.len == 0) break;
    out.emplace_back(w.start, (size_t)w.len);
  }
  return out;
}
