// Name fitting for transport files: cut to 8 characters, lower case while
// clashes are resolved, SAS's reserved names replaced, then capitals.
#include "engine/interchange/xport/xptnames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/datamem.h"
#include "engine/output/output.h"

namespace {

// Turns variable names and value-label set names into distinct names of at most 8 characters. Both
// entry points work in lower case, settling each name against those already fitted, so earlier
// entries win a clash. Changed names then go through list_head, list_line and list_tail, whose
// result becomes the return code. Capitals come last, and the fitted names are filled in even when
// that code is 110.
constexpr const char *kAutomatic[][2] = {
    {"_all_", "uallu"},     {"_cmd_", "ucmdu"}, {"_error_", "uerroru"},
    {"_iroc_", "uirocu"},   {"_msg_", "umsgu"}, {"_n_", "unu"},
};

std::string lower8(const std::string &name) {
  std::string s = name.substr(0, 8);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
  return s;
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)toupper(c); });
  return s;
}

// stem followed by suffix, the suffix replacing the stem's end when the
// whole would pass 8 characters.
std::string with_suffix(const std::string &stem, const std::string &suffix) {
  if (stem.size() + suffix.size() <= 8) return stem + suffix;
  // "incometo" with "2" gives "incomet2", and with "10" gives "income10". The min keeps the
  // unsigned subtraction from wrapping on a suffix longer than 8.
  return stem.substr(0, 8 - std::min<size_t>(suffix.size(), 8)) + suffix;
}

// Compares exactly, so both arguments must already be in lower case.
bool taken(const std::vector<std::string> &earlier, const std::string &name) {
  return std::find(earlier.begin(), earlier.end(), name) != earlier.end();
}

// The list of renamings: the old name ending in column 32, the arrow, the
// new name in capitals.
void list_line(const std::string &old, const std::string &fitted, bool rename) {
  const int pad = std::max(0, 32 - (int)old.size());
  const unsigned char cls = out_class;
  out_spaces(pad);
  if (rename) out_class = OUT_RESULT;
  out_text(old.c_str());
  if (rename) out_class = OUT_TEXT;
  out_text(" -> ");
  if (rename) out_class = OUT_RESULT;
  out_text(upper(fitted).c_str());
  out_class = cls;
  out_newline();
}

// Leaves out_class set on return; without rename, the lines that follow rely on it to print as
// errors.
void list_head(const char *what, bool rename) {
  if (rename) {
    out_class = OUT_TEXT;
    out_text("the following ");
    out_text(what);
    out_text(" were renamed in the output file:\n");
  } else {
    out_class = OUT_ERROR;
    out_qtag("{p}\n");
    out_text("the following ");
    out_text(what);
    out_text(" have names that\nmust be changed to fit into .xpt format:\n"
             "(suggested renamings shown):\n");
  }
  out_newline();
}

int list_tail(bool rename) {
  out_newline();
  if (rename) return 0;
  out_class = OUT_ERROR;
  out_text("specify option rename to save .xpt file with suggested names\n");
  return 110;
}

}  // namespace

int xpt_fit_varnames(const std::vector<int> &vars, std::vector<std::string> &fitted, bool rename) {
  fitted.clear();
  std::vector<size_t> renamed;
  for (size_t i = 0; i < vars.size(); ++i) {
    const std::string own = var_table.names[vars[i] - 1];
    std::string cand = lower8(own);
    if (cand[0] == '_')
      for (const auto &a : kAutomatic)
        if (cand == a[0]) cand = a[1];
    if (taken(fitted, cand)) {
      for (int k = 2;; ++k) {
        // The suffix is always put on the original candidate, so numbers replace one another
        // instead of piling up.
        std::string c = with_suffix(cand, std::to_string(k));
        if (!taken(fitted, c)) {
          cand = c;
          break;
        }
      }
    }
    fitted.push_back(cand);
    // Compares with the stored name, case included, so a capital letter alone gets a variable
    // listed.
    if (cand != own) renamed.push_back(i);
  }
  int rc = 0;
  if (!renamed.empty()) {
    list_head("variable(s)", rename);
    for (size_t i : renamed) list_line(var_table.names[vars[i] - 1], fitted[i], rename);
    rc = list_tail(rename);
  }
  // Must wait until the loop above is done, because taken compares lower-case names.
  for (std::string &f : fitted) f = upper(f);
  return rc;
}

int xpt_fit_labelnames(std::vector<XptLabelSet> &sets, bool rename) {
  std::vector<std::string> earlier;
  auto resolve = [&](std::string cand, XptLabelSet &s) {
    if (!taken(earlier, cand)) return cand;
    for (int k = 0;; ++k) {
      std::string suffix = std::to_string(k);
      // Digits become letters (0 is "a", 10 is "ba") because a SAS format name may not end in a
      // digit.
      for (char &d : suffix) d = (char)('a' + (d - '0'));
      std::string c = with_suffix(cand, suffix);
      if (!taken(earlier, c)) {
        s.flagged = true;
        return c;
      }
    }
  };
  for (XptLabelSet &s : sets) {
    s.flagged = s.name.size() >= 9;
    // The cut comes before the digits are stripped: "region2010" becomes "region20", then
    // "region".
    std::string cand = lower8(s.name);
    while (!cand.empty() && isdigit((unsigned char)cand.back())) cand.pop_back();
    cand = resolve(cand, s);
    // Tested after the clash is resolved, so a name that a suffix turned into a SAS format is
    // caught too.
    if (sas_format_known(cand.c_str())) {
      cand = resolve("user", s);
      s.flagged = true;
    }
    earlier.push_back(cand);
    // The extra byte is the terminator; 8 characters plus it exactly fill fitted.
    memcpy(s.fitted, cand.c_str(), std::min<size_t>(cand.size(), 8) + 1);
    s.fitted[8] = 0;
  }
  int rc = 0;
  if (std::any_of(sets.begin(), sets.end(), [](const XptLabelSet &s) { return s.flagged; })) {
    list_head("value label(s)", rename);
    for (const XptLabelSet &s : sets)
      if (s.flagged) list_line(s.name, s.fitted, rename);
    rc = list_tail(rename);
  }
  for (XptLabelSet &s : sets) {
    for (char *c = s.fitted; *c; ++c) *c = (char)toupper((unsigned char)*c);
  }
  return rc;
}
