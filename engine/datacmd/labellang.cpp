// The value-label sets of the dataset's label languages.
#include "engine/datacmd/labellang.h"

#include <cstring>
#include <sstream>
#include <string>

#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/text.h"

// The first blank-delimited word of text (at most 32 characters kept).
static std::string first_word(const char *text) {
  // A null text reads as empty, so the result is an empty word rather than an error.
  std::istringstream in(text ? text : "");
  std::string w;
  in >> w;
  return w.substr(0, 32);
}

// Searches in two stages: the sets attached to variables now, which are those of the current
// language, then the sets that other languages keep in characteristics.
bool vlab_in_use(const char *name) {
  for (int v = 0; v < var_table.count; ++v)
    if (strcmp(var_table.label_names[v], name) == 0) return true;
  const char *list = char_text("_dta", "_lang_list");
  std::istringstream langs(list ? list : "");
  std::string w;
  int nlangs = 0;
  while (langs >> w) ++nlangs;
  // With fewer than two languages there is no other language whose stash could name a set, so the
  // scan of characteristics is skipped.
  if (nlangs < 2) return false;
  char owner[CHAR_NAME_SIZE], cname[CHAR_NAME_SIZE];
  for (const char *t = char_next_text(nullptr, nullptr, owner, cname); t;
       t = char_next_text(t, nullptr, owner, cname))
    if (strncmp(cname, "_lang_l_", 8) == 0 && first_word(t) == name) return true;
  return false;
}

// ---- label language -------------------------------------------------------------

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

constexpr int LANG_MAX = 100;
// The prefixes "_lang_v_" and "_lang_l_" take 8 characters, so a 24-character language gives a
// characteristic name of 32.
constexpr size_t LANG_NAME_MAX = 24;

bool valid_lang(const std::string &n) {
  return !n.empty() && n.size() <= LANG_NAME_MAX && name_check(n.c_str(), false) == 0;
}

std::string char_or_empty(const char *owner, const char *name) {
  const char *t = char_text(owner, name);
  return t ? t : "";
}

// The first 100 words of _dta[_lang_list] that are valid names, in stored
// order.
std::vector<std::string> lang_list_stored() {
  // The loop counts words read, not words kept: an invalid word is dropped but still uses up one
  // of the 100. Duplicates stay in.
  std::istringstream in(char_or_empty("_dta", "_lang_list"));
  std::vector<std::string> out;
  std::string w;
  for (int k = 0; k < LANG_MAX && in >> w; k++)
    if (valid_lang(w)) out.push_back(w);
  return out;
}

std::vector<std::string> lang_list_sorted() {
  std::vector<std::string> l = lang_list_stored();
  std::sort(l.begin(), l.end());
  return l;
}

// Writes the names in the order given. An empty vector is stored as "default", so the list never
// becomes blank here.
void lang_list_write(const std::vector<std::string> &names) {
  std::string joined;
  for (const std::string &n : names) joined += (joined.empty() ? "" : " ") + n;
  (void)char_set("_dta", "_lang_list", joined.empty() ? "default" : joined.c_str());
}

std::string stash_name(const char *kind, const std::string &lang) { return std::string(kind) + lang; }

// Copies the live labels into characteristics named after L: variable labels and set names under
// each variable, the data label under _dta. The current language lives in the dataset itself and
// the others in these stashes, so this must run before the live labels are replaced or cleared.
void lang_stash(const std::string &L) {
  char label[128];
  for (int v = 1; v <= var_table.count; v++) {
    const char *owner = var_table.names[v - 1];
    (void)char_set(owner, stash_name("_lang_v_", L).c_str(), varlab_get_n(v, label, sizeof label));
    (void)char_set(owner, stash_name("_lang_l_", L).c_str(), var_table.label_names[v - 1]);
  }
  (void)char_set("_dta", stash_name("_lang_v_", L).c_str(), data_label);
}

// The reverse of lang_stash. A characteristic that is absent reads as empty text, so a variable
// without a stashed label ends up with none instead of keeping the previous language's.
void lang_restore(const std::string &L) {
  for (int v = 1; v <= var_table.count; v++) {
    const char *owner = var_table.names[v - 1];
    (void)varlab_set(v, char_or_empty(owner, stash_name("_lang_v_", L).c_str()).c_str());
    const std::string set = char_or_empty(owner, stash_name("_lang_l_", L).c_str());
    // A set name over 32 characters is replaced by none, not cut, since a shortened name could
    // point to a different set. The data label below is treated the same way above 80.
    txt_lcopy(var_table.label_names[v - 1], set.size() <= 32 ? set.c_str() : "", VAR_NAME_SIZE);
  }
  const std::string dl = char_or_empty("_dta", stash_name("_lang_v_", L).c_str());
  txt_lcopy(data_label, dl.size() <= 80 ? dl.c_str() : "", DATA_LABEL_SIZE);
}

// Blanks the three kinds of characteristics lang_stash writes for L. The live labels are
// untouched, so after lang_restore this removes only the second copy.
void lang_stash_drop(const std::string &L) {
  for (int v = 1; v <= var_table.count; v++) {
    const char *owner = var_table.names[v - 1];
    (void)char_set(owner, stash_name("_lang_v_", L).c_str(), "");
    (void)char_set(owner, stash_name("_lang_l_", L).c_str(), "");
  }
  (void)char_set("_dta", stash_name("_lang_v_", L).c_str(), "");
}

void lang_labels_clear() {
  for (int v = 1; v <= var_table.count; v++) {
    (void)varlab_set(v, "");
    var_table.label_names[v - 1][0] = 0;
  }
  data_label[0] = 0;
}

// Hands rc back so that a caller can print and return in one statement. The output class is put
// back for whatever prints next.
int lang_error(const std::string &text, int rc) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text(text.c_str());
  out_newline();
  out_class = saved;
  return rc;
}

// One line of pieces that alternate text style (the first) and result
// style (the names).
void lang_note(std::initializer_list<const char *> pieces) {
  // The style flips after each piece, so callers must begin with plain text and alternate
  // strictly: "(language ", name, " renamed ", name, ")".
  const unsigned char saved = out_class;
  bool name = false;
  for (const char *p : pieces) {
    out_class = name ? OUT_RESULT : OUT_TEXT;
    out_text(p);
    name = !name;
  }
  out_newline();
  out_class = saved;
}

void current_note(const std::string &name) { lang_note({"(language ", name.c_str(), " now current language)"}); }

int lang_describe() {
  rret_clear();
  // Must come before the list is read: lang_current may reset the stored list to "default", and
  // the count and names reported below have to match that.
  const std::string cur = lang_current();
  const std::vector<std::string> langs = lang_list_sorted();
  const unsigned char saved = out_class;
  out_newline();
  out_class = OUT_TEXT;
  out_qtag("{title:Language for variable and value labels}\n\n");
  auto row = [&](const char *label, const std::string &cmd) {
    out_class = OUT_TEXT;
    out_qtag(label);
    out_class = OUT_RESULT;
    out_qtag(cmd.c_str());
    out_newline();
  };
  if (langs.size() <= 1) {
    out_qtag("{p 4 4}\nIn this dataset, value and variable labels\nhave been defined in only one\nlanguage:  ");
    out_class = OUT_RESULT;
    out_text(cur.c_str());
    out_newline();
    out_class = OUT_TEXT;
    out_qtag("{p_end}\n");
  } else {
    out_text("    Available languages:");
    out_newline();
    for (const std::string &l : langs) {
      out_spaces(12);
      out_class = OUT_RESULT;
      out_text(l.c_str());
      // A nonzero code stops the listing at once. The class is restored first, and no results are
      // stored.
      if (int rc = out_newline()) {
        out_class = saved;
        return rc;
      }
      out_class = OUT_TEXT;
    }
    out_newline();
    row("{col 5}Currently set is:{col 37}", ". label language " + cur);
    out_newline();
    row("{col 5}To select different language:{col 37}", ". label language <{it:name}>");
  }
  out_newline();
  row("{col 5}To create new language:{col 37}", ". label language <{it:name}>, new");
  row("{col 5}To rename current language:{col 37}", ". label language <{it:name}>, rename");
  out_class = saved;
  std::string joined;
  for (const std::string &l : langs) joined += (joined.empty() ? "" : " ") + l;
  if (int rc = rret_setnum("k", (double)langs.size())) return rc;
  if (int rc = rret_setstr("language", cur.c_str())) return rc;
  return rret_setstr("languages", joined.c_str());
}

}  // namespace

std::string lang_current() {
  // Reading the current language can write to the dataset: if either characteristic is empty or
  // the name is unusable, both are reset together, so the current name and the list agree.
  std::string cur = char_or_empty("_dta", "_lang_c");
  const std::string list = char_or_empty("_dta", "_lang_list");
  size_t a = cur.find_first_not_of(' ');
  // A name made only of blanks becomes empty here, and valid_lang then rejects it.
  std::string trimmed = a == std::string::npos ? "" : cur.substr(a);
  if (cur.empty() || list.empty() || cur.size() > LANG_NAME_MAX || !valid_lang(trimmed)) {
    (void)char_set("_dta", "_lang_c", "default");
    (void)char_set("_dta", "_lang_list", "default");
    return "default";
  }
  return trimmed;
}

int label_language() {
  const std::string name = tok_next(tok_chars_std);
  bool is_new = false, copy = false, rename = false, del = false;
  std::string lang = name;
  // A leading comma means options without a name. They are still parsed, so an unknown one gives
  // 198, but accepted ones have no effect and the languages are described.
  if (name == ",") lang.clear();
  if (!lang.empty() || name == ",") {
    const char *w = name == "," ? "," : tok_next(tok_chars_std);
    if (w[0]) {
      if (!tok_is(w, ",")) return err_report(198);
      for (w = tok_next(tok_chars_std); w[0]; w = tok_next(tok_chars_std)) {
        if (match_abbrev(w, "rename", 3)) rename = true;
        else if (match_abbrev(w, "new", 3)) is_new = true;
        else if (match_abbrev(w, "copy", 4)) copy = true;
        else if (match_abbrev(w, "delete", 6)) del = true;
        else {
          (void)err_notallowed(("option " + std::string(w)).c_str());
          return 198;
        }
      }
    }
  }
  if (lang.empty()) return lang_describe();
  if (!valid_lang(lang)) return lang_error(lang + " invalid name", 198);
  // Adding the flags as integers catches any pair of the three: new with delete gives 2 and is
  // refused.
  if ((int)is_new + (int)rename + (int)del > 1)
    return lang_error("options -delete-, -new-, and -rename- may be not be combined", 198);
  if (copy && !is_new) return lang_error("option -copy- may only be specified with option -new-", 198);
  // Called before the list is loaded, because a repair rewrites the list that the existence tests
  // below depend on.
  const std::string cur = lang_current();
  std::vector<std::string> stored = lang_list_stored();
  const bool exists = std::find(stored.begin(), stored.end(), lang) != stored.end();
  if (is_new) {
    if (exists) return lang_error("language " + lang + " already exists", 110);
    if ((int)stored.size() >= LANG_MAX)
      return lang_error("cannot create new language; too many languages", 1000);
    std::vector<std::string> sorted = lang_list_sorted();
    // The new name goes last in the stored text; readers that need alphabetical order sort for
    // themselves.
    sorted.push_back(lang);
    lang_list_write(sorted);
    // The old language is stashed while its labels are still live; clearing first would lose them.
    // With en current, "fr, new" moves the en labels into "_lang_v_en" and "_lang_l_en", and fr
    // starts blank.
    lang_stash(cur);
    // Removes leftovers under the new name, since the current language keeps no stash.
    lang_stash_drop(lang);
    (void)char_set("_dta", "_lang_c", lang.c_str());
    // With copy the live labels simply stay, so the new language starts out equal to the old one.
    if (!copy) lang_labels_clear();
    current_note(lang);
    return 0;
  }
  if (rename) {
    if (exists) return lang_error("language " + lang + " already exists", 110);
    // Renaming changes only the list entry and _lang_c. The live labels already belong to the
    // current language and need not move. Renaming to its own name fails above with 110.
    for (std::string &s : stored)
      if (s == cur) s = lang;
    lang_list_write(stored);
    (void)char_set("_dta", "_lang_c", lang.c_str());
    lang_stash_drop(lang);
    lang_note({"(language ", cur.c_str(), " renamed ", lang.c_str(), ")"});
    return 0;
  }
  if (del) {
    if (!exists) return lang_error("language " + lang + " not defined", 111);
    // Deleting the current language first switches to the alphabetically first other one: with "de
    // en fr" and de current, en takes over. The live labels are overwritten without a stash
    // because they are being deleted.
    if (lang == cur) {
      std::string next;
      for (const std::string &s : lang_list_sorted())
        if (s != lang) {
          next = s;
          break;
        }
      // Reached before anything has been changed, so a refusal leaves the labels and the list as
      // they were.
      if (next.empty())
        return lang_error("language " + lang + " is the only language defined; it may not be deleted",
                          119);
      lang_restore(next);
      lang_stash_drop(next);
      (void)char_set("_dta", "_lang_c", next.c_str());
      current_note(next);
    }
    std::vector<std::string> sorted = lang_list_sorted();
    // Takes out every occurrence of the name, so a duplicate in the stored list goes too.
    sorted.erase(std::remove(sorted.begin(), sorted.end(), lang), sorted.end());
    lang_list_write(sorted);
    lang_stash_drop(lang);
    return 0;
  }
  if (lang == cur) {
    lang_note({"(", lang.c_str(), " already current language)"});
    return 0;
  }
  if (!exists) return lang_error("language " + lang + " not defined", 111);
  // The order matters: save the live labels under the old name, load the new ones over them, and
  // only then blank the stash they came from. Blanking earlier would restore empty labels.
  lang_stash(cur);
  lang_restore(lang);
  lang_stash_drop(lang);
  (void)char_set("_dta", "_lang_c", lang.c_str());
  return 0;
}
