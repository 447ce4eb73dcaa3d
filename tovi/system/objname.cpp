// Parsing the names of engine objects that the Tovi built-ins take as
// text.  Every failure is status 3300; a name that breaks the syntax also
// prints the engine's invalid-name message.
#include "tovi/system/objname.h"

#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/variables.h"
#include "tovi/compiler/vm/vmregs.h"
#include "tovi/system/paths.h"

namespace {

// Turns text such as "r(mean)" or "price[note1]" into a tovi_objname record and decides which
// records may be written. tovi_objname_parse hands anything with a "[" to tovi_objname_parse_char
// and handles the other forms itself; both copy names through take_name. Functions return true on
// failure, so callers can chain them with ||. The kind is set last, so a refused record keeps kind
// 0.
bool refuse() {
  vm_status = 3300;
  return true;
}

// The engine's message for an invalid name, then 3300.
bool refuse_name(std::string_view text) {
  (void)name_error(std::string(text).c_str());
  return refuse();
}

// A name (or owner) of 1 to 32 characters that name_check takes, into dst
// (33 bytes).
bool take_name(std::string_view part, char *dst) {
  if (part.empty() || part.size() > (size_t)NAME_MAX_LEN) return false;
  const std::string s(part);
  // The zero byte is looked for first because name_check sees a C string and would judge only the
  // part before it.
  if (s.find('\0') != std::string::npos || name_check(s.c_str(), false)) return false;
  memcpy(dst, s.c_str(), s.size() + 1);
  return true;
}

size_t skip_blanks(std::string_view t, size_t i) {
  while (i < t.size() && t[i] == ' ') ++i;
  return i;
}

}  // namespace

bool tovi_objname_text(const tovi_value *v, std::string *out, size_t max) {
  std::string_view t;
  if (tovi_path_arg(v, &t)) return true;
  // find gives npos when there is no zero byte, so the minimum is then max, and substr stops at
  // the end of shorter text.
  out->assign(t.substr(0, std::min(t.find('\0'), max)));
  return false;
}

// Blanks are allowed around the owner, the brackets and the name, but not inside either name: "
// price [ note1 ] " gives owner "price" and charname "note1".
bool tovi_objname_parse_char(std::string_view text, tovi_objname *out) {
  *out = tovi_objname{};
  size_t i = skip_blanks(text, 0);
  const size_t owner_at = i;
  while (i < text.size() && text[i] != '[' && text[i] != ' ') ++i;
  const std::string_view owner = text.substr(owner_at, i - owner_at);
  i = skip_blanks(text, i);
  bool ok = i < text.size() && text[i] == '[';
  size_t name_at = 0, name_end = 0;
  if (ok) {
    i = name_at = skip_blanks(text, i + 1);
    while (i < text.size() && text[i] != ']' && text[i] != ' ') ++i;
    name_end = i;
    i = skip_blanks(text, i);
    ok = i < text.size() && text[i] == ']';
    // Nothing but blanks may follow the bracket, so "price[a]b" is refused.
    if (ok) ok = skip_blanks(text, i + 1) == text.size();
  }
  if (!ok || !take_name(owner, out->name) ||
      !take_name(text.substr(name_at, name_end - name_at), out->charname))
    return refuse_name(text);
  // Here the syntax is already sound, so an unknown variable is refused without the invalid-name
  // message.
  if (strcmp(out->name, "_dta") != 0 && var_index(out->name) == 0) return refuse();
  out->kind = TOVI_OBJ_CHAR;
  return false;
}

bool tovi_objname_parse(std::string_view text, tovi_objname *out) {
  if (text.find('[') != std::string_view::npos) return tovi_objname_parse_char(text, out);
  *out = tovi_objname{};
  std::string_view t = text.substr(std::min(skip_blanks(text, 0), text.size()));
  if (t.empty()) return refuse_name(t);
  int kind = TOVI_OBJ_PLAIN;
  // Any letter before "(" other than these four is an error and does not fall back to a plain
  // name.
  if (t.size() > 1 && t[1] == '(') {
    switch (t[0]) {
      case 'r': kind = TOVI_OBJ_R; break;
      case 'e': kind = TOVI_OBJ_E; break;
      case 's': kind = TOVI_OBJ_S; break;
      case 'c': kind = TOVI_OBJ_C; break;
      default: return refuse_name(t);
    }
  }
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  std::string_view name = t;
  if (kind != TOVI_OBJ_PLAIN) {
    // The shortest valid form is four characters, as in "r(x)".
    if (t.size() < 4 || t.back() != ')') return refuse_name(t);
    // Drops the letter and both parentheses: "r(mean)" has 7 characters, so 4 are taken from
    // position 2.
    name = t.substr(2, t.size() - 3);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return refuse_name(t);
  }
  if (!take_name(name, out->name)) return refuse_name(t);
  if (kind == TOVI_OBJ_E && strcmp(out->name, "sample") == 0) return refuse();
  out->kind = kind;
  return false;
}

bool tovi_objname_writable(const tovi_objname &n, bool s_ok) {
  const bool refused =
      n.kind == TOVI_OBJ_C || (n.kind == TOVI_OBJ_S && !s_ok) ||
      (n.kind == TOVI_OBJ_E && (!strcmp(n.name, "b") || !strcmp(n.name, "V") || !strcmp(n.name, "sample")));
  return refused && refuse();
}
