// Quoting a path for a macro-expanded command line.
#include "w/cmdquote.h"

#include "w/msgbox.h"

int cmdquote_path(std::string_view path, std::string &out) {
  bool plain = true;
  bool bad = false;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = (unsigned char)path[i];
    // The last byte sees 0 as its neighbour, which matches none of the refused pairs.
    const unsigned char next = i + 1 < path.size() ? (unsigned char)path[i + 1] : 0;
    if (c < 32) bad = true;
    if (c == '"' && next == '\'') bad = true;
    if (c == '`' && next == '"') bad = true;
    if (c == '\\' && (next == '$' || next == '`' || next == '\\')) bad = true;
    // A backslash gets no escape of its own below, but it still forces the compound form.
    if (c == '"' || c == '`' || c == '$' || c == '\\') plain = false;
  }
  if (bad) {
    const std::string shown(path);
    (void)stopbox(0, "This file name cannot be given to a command:", shown.c_str());
    return 198;
  }
  if (plain) {
    out = "\"" + std::string(path) + "\"";
    return 0;
  }
  // Opens a compound quote: the path a$b comes out as `"a\$b"', while a b stays in plain quotes.
  out = "`\"";
  for (char c : path) {
    if (c == '$' || c == '`') out += '\\';
    out += c;
  }
  out += "\"'";
  return 0;
}
