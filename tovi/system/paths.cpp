// The path built-ins: each checks its string arguments and applies one
// rule of paths; "/" is the only separator, so a backslash or a colon is
// part of a name.
#include "tovi/system/paths.h"

#include <algorithm>

#include "engine/session/paths.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"

// Supplies the path built-ins and the helpers they share for suffixes and joining. Each built-in
// reads its arguments from the top of the VM stack through tovi_path_arg, which yields a view into
// the argument's own text, so the view must not outlive that argument. The result is copied into a
// new value before tovi_return is called. The work is on text alone, with no look at the file
// system.
bool tovi_path_arg(const tovi_value *v, std::string_view *out) {
  if (tovi_require_matrix(v) || tovi_require_array(v) || tovi_require_string(v) ||
      tovi_require_scalar(v))
    return true;
  const tovi_cstr *c = tovi_strs(v)[0];
  *out = std::string_view(c ? c->text : "", (size_t)tovi_cstr_len(c));
  return false;
}

// Scans backwards and stops at index 1, so ".style" alone has no suffix while "a.style" has one. A
// "/" met first ends the search.
std::string_view tovi_path_suffix(std::string_view path, size_t max_after) {
  if (path.size() < 2) return {};
  for (size_t i = path.size(); i-- > 1;) {
    if (path[i] == '/') return {};
    // The last dot decides: if too much follows it, the answer is empty and no earlier dot is
    // tried.
    if (path[i] == '.') return path.size() - i - 1 <= max_after ? path.substr(i) : std::string_view{};
  }
  return {};
}

// "a/b" with "../c" gives "a/c". When p1 runs out, what is left of p2 is returned as it stands, so
// "a" with "../../c" gives "../c".
std::string tovi_path_join(std::string_view p1, std::string_view p2) {
  if (p1.empty()) return std::string(p2);
  if (p2.empty()) return std::string(p1);
  std::string out(p1);
  // A bare ".." is too short to count as a step up and is appended like a name.
  if (p2.size() > 2) {
    while (p2.substr(0, 3) == "../") {
      p2.remove_prefix(3);
      // The last component goes; a final "/" belongs to it.
      const size_t cut = out.size() < 2 ? std::string::npos : out.rfind('/', out.size() - 2);
      if (cut == std::string::npos) {
        out.clear();
        break;
      }
      // The "/" at cut stays, so "a/b" becomes "a/" and the next round can drop "a" in turn.
      out.resize(cut + 1);
    }
  }
  if (out.empty()) return std::string(p2);
  // Happens when p2 was nothing but steps up: "a/b" with "../" gives "a/".
  if (p2.empty()) return out;
  std::string rest(p2);
  // Tested on the original p1, since out may have been shortened by now. Only the p2 part has its
  // backslashes turned.
  if (path_isurl(std::string(p1).c_str())) std::replace(rest.begin(), rest.end(), '\\', '/');
  if (out.back() != '/') out += '/';
  // One leading "/" of p2 is dropped, so an absolute second path is still placed under the first.
  // rest is not empty here, which makes rest[0] valid.
  return out + (rest[0] == '/' ? rest.substr(1) : rest);
}

namespace {

constexpr size_t PATH_LIMIT = 498;

// One path argument with a real result.
template <class F>
void path_test(const char *name, F f) {
  vm_builtin_name = name;
  std::string_view p;
  if (tovi_path_arg(*vm_top, &p)) return;
  (void)tovi_return_real(1, f(std::string(p)) ? 1 : 0);
}

// One path argument (two for pathjoin()) with a string result.
void return_text(int n, const std::string &s) {
  tovi_value *r = tovi_new_string(s.data(), s.size());
  if (r) (void)tovi_return(n, r);
}

bool listed(std::string_view suffix, std::initializer_list<std::string_view> list) {
  // The comparison is exact, case included, so ".TXT" is not in the list.
  return !suffix.empty() && std::find(list.begin(), list.end(), suffix) != list.end();
}

}  // namespace

void tovi_bi_pathisurl(int) {
  path_test("pathisurl()", [](const std::string &p) { return path_isurl(p.c_str()); });
}

void tovi_bi_pathisabs(int) {
  path_test("pathisabs()",
            [](const std::string &p) { return path_isurl(p.c_str()) || (!p.empty() && p[0] == '/'); });
}

void tovi_bi_pathasciisuffix(int) {
  path_test("pathasciisuffix()", [](const std::string &p) {
    return listed(tovi_path_suffix(p, 8),
                  {".do", ".ado", ".mnu", ".png", ".hlp", ".nvhlp", ".class", ".tovi", ".scheme",
                   ".style", ".key", ".dlg", ".idlg", ".ihlp", ".maint", ".tut", ".raw", ".txt",
                   ".dct", ".csv"});
  });
}

void tovi_bi_pathnuvrasuffix(int) {
  path_test("pathnuvrasuffix()", [](const std::string &p) {
    return listed(tovi_path_suffix(p, 8),
                  {".ado", ".mnu", ".png", ".hlp", ".nvhlp", ".class", ".dlg", ".idlg", ".ihlp",
                   ".scheme", ".plugin", ".style", ".tovi", ".tlib", ".to", ".key", ".maint"});
  });
}

void tovi_bi_pathsuffix(int) {
  vm_builtin_name = "pathsuffix()";
  std::string_view p;
  if (!tovi_path_arg(*vm_top, &p)) return_text(1, std::string(tovi_path_suffix(p, 10)));
}

void tovi_bi_pathrmsuffix(int) {
  vm_builtin_name = "pathrmsuffix()";
  std::string_view p;
  if (tovi_path_arg(*vm_top, &p)) return;
  if (p.size() > PATH_LIMIT) {
    vm_status = 3300;
    return;
  }
  // The last "." after the last "/", the first character aside, and all after it.
  for (size_t i = p.size(); i-- > 1 && p[i] != '/';)
    if (p[i] == '.') {
      p = p.substr(0, i);
      // Unlike pathsuffix(), no limit applies to the characters after the dot.
      break;
    }
  return_text(1, std::string(p));
}

void tovi_bi_pathbasename(int) {
  vm_builtin_name = "pathbasename()";
  std::string_view p;
  if (tovi_path_arg(*vm_top, &p)) return;
  if (p.size() > PATH_LIMIT) {
    vm_status = 3300;
    return;
  }
  // A path ending in "/" has an empty last component, so "a/b/" gives "".
  const size_t slash = p.rfind('/');
  return_text(1, std::string(slash == std::string_view::npos ? p : p.substr(slash + 1)));
}

void tovi_bi_pathjoin(int) {
  vm_builtin_name = "pathjoin()";
  std::string_view p1, p2;
  // The last argument is on top of the stack, so p1 lies one below p2.
  if (tovi_path_arg(vm_top[-1], &p1) || tovi_path_arg(*vm_top, &p2)) return;
  // Measured on the two arguments as given, before any "../" is resolved.
  if (p1.size() + p2.size() > PATH_LIMIT) {
    vm_status = 3300;
    return;
  }
  return_text(2, tovi_path_join(p1, p2));
}

void tovi_bi_adosubdir(int) {
  vm_builtin_name = "adosubdir()";
  std::string_view p;
  if (tovi_path_arg(*vm_top, &p)) return;
  // Tested first because the general rule would file such a name under its first letter:
  // "foo.style" gives "style", "foo.ado" gives "f".
  if (tovi_path_suffix(p, 10) == ".style") return return_text(1, "style");
  return_text(1, std::string(p.substr(0, 1)));
}
