// Keyword search: the .key index files read entry by entry, each matched
// against the query words by keyword, entry or author and printed in the
// old help markup; the headings of `search` and of the Viewer's search page.
#include "viewer/kwsearch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "net/websearch.h"
#include "viewer/helpread.h"
#include "w/console.h"

namespace {

// Where a detail line that begins with FAQS points: the maker's FAQ pages.
constexpr char KW_FAQ_ADDRESS[] = "http://www.nuvra.example/support/faqs";

// search_local counts on past this number: 16 stands for site and 17 for user, so its loop and its
// choice of names both follow from this value.
constexpr int KW_INDEX_FILES = 15;
constexpr int KW_TITLE_END = 78;  // the column titles and authors end at
constexpr int KW_FIRST_WORD = 8;  // the first word of .e is padded to it

constexpr char OFFICIAL[] = "Official help files, FAQs, Examples, PQs, and KRVs";
constexpr char WEB[] = "Web resources from Nuvra and from other users";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool only_blanks(const std::string &s) {
  for (char c : s)
    if (!is_blank(c)) return false;
  return true;
}

std::string lowered(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// The text after ".X", leading blanks dropped, cut to the field size.
std::string field_text(const std::string &line) {
  // Starts behind the dot and the letter, so the line must have at least two characters, which
  // entry_line has checked. With nothing but blanks behind them i stops at the line's size and
  // substr gives an empty text.
  size_t i = 2;
  while (i < line.size() && is_blank(line[i])) ++i;
  return line.substr(i, KW_FIELD_MAX);
}

// Padding and leaders are counted in shown columns, so the hidden part of a link does not shift
// what follows it.
int visible_width(const std::string &text) { return (int)kw_strip_markup(text).size(); }

// The dotted leader from column col up to a text of width w ending at
// column 78: one blank unless `tight`, one more to reach an even column,
// then ". " pairs, a single blank in place of the last one when w is odd.
std::string leader(int col, int w, bool tight) {
  // With col 20, w 11 and not tight, one blank gives 21 and one more gives the even 22; the text
  // starts at 67, so 22 pairs lead to 66 and a last blank to 67. A text too wide for the room left
  // gets no dots and runs past column 78.
  std::string out;
  if (!tight) {
    out.push_back(' ');
    ++col;
  }
  if (col % 2) {
    out.push_back(' ');
    ++col;
  }
  const int start = KW_TITLE_END - w;
  while (col + 2 <= start) {
    out += ". ";
    col += 2;
  }
  if (col < start) out.push_back(' ');
  return out;
}

// One entry being read.
struct Entry {
  // Each holds the text of the dot line with its letter. The class has a flag of its own because a
  // .c line without text still counts as given.
  std::string e, t, o, a, c;
  bool has_c = false;
  bool started = false;
  // Set by a bad line, a second .c line, a .z line when historical entries are not wanted, or a
  // failed entry or author match; only reset_entry clears it, at the next blank line.
  bool skipping = false;  // the rest of the entry is skipped
  bool in_detail = false; // after its .x line
  bool shown = false;     // printed (at its .x line)
};

// Reads one index file line by line. The query is held by reference, so its match and entry counts
// run on from file to file, while its matched flags are cleared for each entry.
struct FileSearch {
  KeywordQuery &q;
  const char *path;
  Entry en;
  long line_no = 0;

  void reset_entry() {
    en = Entry{};
    for (bool &m : q.matched) m = false;
  }

  // Marks the query words that abbreviate a word of the list to at least its minimum length. Flags
  // add up over an entry's lines, so two .k lines can together satisfy a query of two words. The
  // index stays inside matched because kw_words returns at most KW_WORDS_MAX words.
  void match_words(const std::vector<KwWord> &list) {
    for (size_t i = 0; i < q.words.size(); ++i) {
      if (q.matched[i]) continue;
      for (const KwWord &w : list)
        if (match_abbrev(q.words[i].text.c_str(), w.text.c_str(), w.minlen)) {
          q.matched[i] = true;
          break;
        }
    }
  }

  // A query whose words were all dropped, such as "of", has n equal to 0: the plain form is then
  // true for every entry and the or form is false.
  bool words_match() const {
    const size_t n = q.words.size();
    size_t hit = 0;
    for (size_t i = 0; i < n; ++i) hit += q.matched[i];
    return q.or_ ? hit > 0 : hit == n;
  }

  // A filter of pq or krv takes entries of either class, and an entry without a .c line fails
  // every filter. The filter arrives in lower case from search_cmd, while the entry's class is
  // compared as the index file spells it.
  bool class_passes() const {
    if (q.cls.empty()) return true;
    if (!en.has_c) return false;
    if (q.cls == "pq" || q.cls == "krv") return en.c == "pq" || en.c == "krv";
    return en.c == q.cls;
  }

  void print_entry() {
    // Counted before the check for missing .e and .t texts, so an entry without both still adds to
    // the number of matches.
    ++q.matches;
    // The count covers all files of the search, so without separate a single blank line stands
    // before the first match of the whole search.
    if (q.matches == 1 || q.separate) out_qtag("\n");
    if (en.e.empty() && en.t.empty()) return;
    size_t i = 0;
    while (i < en.e.size() && !is_blank(en.e[i])) ++i;
    std::string word = en.e.substr(0, i);
    while (i < en.e.size() && is_blank(en.e[i])) ++i;
    const std::string rest = en.e.substr(i);
    // A word shorter than 8 columns brings its own blanks. If nothing follows it the leader is
    // tight, as a further blank would be one too many; a longer word still needs the leader's
    // blank.
    const bool padded = visible_width(word) < KW_FIRST_WORD;
    if (padded) word.append((size_t)(KW_FIRST_WORD - visible_width(word)), ' ');
    std::string line = word + rest;
    if (!en.t.empty())
      line += leader(visible_width(line), visible_width(en.t), padded && rest.empty()) + en.t;
    out_qtag((line + "\n").c_str());
    if (en.o.empty() && en.a.empty()) return;
    // Eight blanks put the help reference under the text that follows the padded first word.
    // Without a reference the author's leader is tight, since blanks already precede it.
    line = "        ";
    if (!en.o.empty()) line += "(help " + en.o + ")";
    if (!en.a.empty())
      line += leader(visible_width(line), visible_width(en.a), en.o.empty()) + en.a;
    out_qtag((line + "\n").c_str());
  }

  void print_detail(std::string text) {
    if (!q.detail) return;
    if (text.compare(0, 4, "FAQS") == 0) {
      size_t from = 4;
      while (from < text.size() && is_blank(text[from])) ++from;
      // The address goes in twice because the link markup shows only what follows its last "!";
      // the part before that is the link itself.
      const std::string target = KW_FAQ_ADDRESS + text.substr(from);
      text = "@browser:" + target + "!" + target + "@";
    } else if (!text.empty() && text[0] == '.') {
      text.erase(0, 1);
    }
    out_qtag((text + "\n").c_str());
  }

  // The entry ends (a blank line or the end of the file): printed when it
  // matches and was not printed at its .x line.
  void end_entry() {
    // Without the started test a run of blank lines, or one at the end of the file, could print an
    // empty entry. Entries with an .x line were decided there and are left out here.
    if (en.started && !en.skipping && !en.in_detail && words_match() && class_passes())
      print_entry();
    reset_entry();
  }

  void message(const char *text) {
    const std::string m = text;
    out_line_in(OUT_TEXT, {m.c_str(), path});
  }

  void entry_line(const std::string &line) {
    if (!en.started) {
      en.started = true;
      // Counted at the first line that is not blank, so entries later skipped or found bad are in
      // r(entries) too.
      ++q.entries;
    }
    if (en.skipping) return;
    // Behind the .x line nothing is read as a field any more: a line such as ".k word" is detail
    // text, printed only if the entry was shown.
    if (en.in_detail) {
      if (en.shown) print_detail(line);
      return;
    }
    // Setting bit 0x20 folds a capital letter to lower case, so .E and .e are the same. A zero
    // letter must be tested before strchr, which would find the string's own terminator and accept
    // the line.
    const char letter = line.size() >= 2 && line[0] == '.' ? (char)(line[1] | 0x20) : 0;
    if (!letter || !strchr("etoackxz", letter)) {
      char m[64];
      snprintf(m, sizeof m, "bad line %ld of ", line_no);
      message(m);
      en.skipping = true;
      return;
    }
    std::string *field = letter == 'e' ? &en.e : letter == 't' ? &en.t
                       : letter == 'o' ? &en.o : letter == 'a' ? &en.a : nullptr;
    if (field || letter == 'c') {
      // A repeated .e, .t, .o or .a line is reported and then replaces the earlier text, whereas a
      // second .c line ends the entry. Repeated .k lines are normal and pass without a message.
      if ((field && !field->empty()) || (letter == 'c' && en.has_c)) {
        char m[64];
        snprintf(m, sizeof m, "extra .%c line %ld of ", letter, line_no);
        message(m);
        if (letter == 'c') {
          en.skipping = true;
          return;
        }
      }
    }
    switch (letter) {
      case 'c':
        en.c = field_text(line);
        en.has_c = true;
        return;
      case 'k':
        if (q.mode == KW_KEYWORDS) {
          std::vector<KwWord> list = kw_words(field_text(line), false);
          // Here a hyphen marks the shortest abbreviation: "regress-ion" becomes "regression" with
          // minimum 7. With exact the minimum is the whole word.
          if (q.exact)
            for (KwWord &w : list) w.minlen = (int)w.text.size();
          match_words(list);
        }
        return;
      case 'z':
        if (!q.historical) en.skipping = true;
        return;
      case 'x':
        en.in_detail = true;
        // The decision rests on the lines read so far, so .c, .k and .z lines count only when they
        // come before .x. Printing now puts the heading ahead of the detail lines.
        if (words_match() && class_passes()) {
          print_entry();
          en.shown = true;
          const std::string rest = field_text(line);
          if (!rest.empty()) print_detail(rest);
        }
        return;
      // Only e, t, o and a come through the switch, and for these field is not null.
      default:
        break;
    }
    *field = field_text(line);
    // In these modes one letter of a word is enough unless exact is set. A failed match skips the
    // entry at once, and one that lacks the line has no word marked.
    if ((letter == 'e' && q.mode == KW_ENTRY) || (letter == 'a' && q.mode == KW_AUTHOR)) {
      std::vector<KwWord> list = kw_words(kw_strip_markup(*field), true);
      for (KwWord &w : list) w.minlen = q.exact ? (int)w.text.size() : 1;
      match_words(list);
      if (!words_match()) en.skipping = true;
    }
  }

  int run(int fd) {
    HelpReader rd(fd);
    std::string raw;
    reset_entry();
    for (;;) {
      // Polled before every line, so a Break stops even a long file; the caller then gets 1.
      if (poll_step()) return 1;
      const int got = rd.read(raw, KW_LINE_MAX + 1);
      if (got == HLREAD_END) break;
      ++line_no;
      std::string line;
      for (char c : raw) {
        // A tab fills up to the next multiple of 8: behind 3 characters it adds 5 blanks, behind 8
        // it adds 8.
        if (c == '\t')
          line.append(8 - line.size() % 8, ' ');
        else
          line.push_back(c);
      }
      // Measured after the tabs are expanded, so a line short in the file can still be too long.
      // The entry being read is then not printed.
      if (got == HLREAD_PIECE || line.size() > (size_t)KW_LINE_MAX) {
        out_reset_qtag();
        char m[80];
        snprintf(m, sizeof m, "line %ld too long in ", line_no);
        out_line_in(OUT_ERROR, {m, path});
        return 611;
      }
      if (only_blanks(line))
        end_entry();
      else
        entry_line(line);
    }
    // The last entry may have no blank line after it.
    end_entry();
    return 0;
  }
};

// The keywords before the comma, or the whole text.
std::string keywords_of(const char *text, const char **comma) {
  // Splits at the first comma. The pointer handed back points into the caller's text and is null
  // when there is no comma; the cut to KW_KEYS_MAX comes after the trimming.
  const char *c = strchr(text, ',');
  if (comma) *comma = c;
  std::string k = c ? std::string(text, c) : std::string(text);
  while (!k.empty() && is_blank(k.front())) k.erase(0, 1);
  while (!k.empty() && is_blank(k.back())) k.pop_back();
  if (k.size() > KW_KEYS_MAX) k.resize(KW_KEYS_MAX);
  return k;
}

void print_heading(const std::string &keys, bool local, bool web) {
  out_qtag(("{p 8 19} Keywords:  {res}" + keys + "{txt}{p_end}\n").c_str());
  if (local) {
    std::string s = std::string("{p 10 19} Search: {res} (1) ") + OFFICIAL;
    if (web) s += std::string("{break}(2) ") + WEB;
    out_qtag((s + "{txt}{p_end}\n").c_str());
    out_qtag("\n");
    out_qtag((std::string("{title:Search of official help files, FAQs, Examples, PQs, and KRVs}\n")).c_str());
  } else {
    out_qtag((std::string("{p 10 19} Search: {res} (1) ") + WEB + " {txt}{p_end}\n").c_str());
  }
}

// Searches one file by its full name; the search's code.
int search_path(KeywordQuery &q, const char *path) {
  out_reset_qtag();
  out_qtag("{n6hlp}\n");
  return kw_search_file(q, path);
}

// The local part: the file of using(), or nuvra1 ... nuvra15, site and user
// where the ado path has them.
int search_local(KeywordQuery &q, const std::string &using_name) {
  char path[TOK_FILENAME_MAX + 1];
  if (!using_name.empty()) {
    std::string name = using_name;
    // A name without a slash is looked up along the ado path and must be there, else 601; one with
    // a slash is taken as a path and gets .key only when it has no suffix.
    if (name.find('/') == std::string::npos) {
      if (!adopath_find(name.c_str(), "key", 1, path, sizeof path))
        return file_error(601, (name + ".key").c_str());
      return search_path(q, path);
    }
    char ext[13];
    path_suffix(ext, name.c_str(), sizeof ext);
    if (!ext[0]) name += ".key";
    return search_path(q, name.c_str());
  }
  for (int i = 1; i <= KW_INDEX_FILES + 2; ++i) {
    char base[16];
    if (i <= KW_INDEX_FILES)
      snprintf(base, sizeof base, "nuvra%d", i);
    else
      snprintf(base, sizeof base, "%s", i == KW_INDEX_FILES + 1 ? "site" : "user");
    // A missing index file is no error, but the first file that returns a code ends the search.
    if (!adopath_find(base, "key", 1, path, sizeof path)) continue;
    if (int rc = search_path(q, path)) return rc;
  }
  return 0;
}

// r(matches) and r(entries), in place of what r() held.
int post_counts(int matches, int entries) {
  rret_clear();
  if (int rc = rret_setnum("matches", matches)) return rc;
  return rret_setnum("entries", entries);
}

void end_of_search() {
  out_reset_qtag();
  out_qtag("\n");
  out_text("(end of search)");
  out_newline();
}

}  // namespace

std::vector<KwWord> kw_words(const std::string &text, bool hyphen_blank) {
  static constexpr const char *STOP[] = {"of", "to", "on", "into", "for", "with"};
  std::string t = lowered(text);
  if (hyphen_blank)
    for (char &c : t)
      if (c == '-') c = ' ';
  std::vector<KwWord> out;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && is_blank(t[i])) ++i;
    size_t j = i;
    while (j < t.size() && !is_blank(t[j])) ++j;
    if (j == i) break;
    const std::string raw = t.substr(i, j - i);
    i = j;
    KwWord w{"", 0};
    if (raw.size() >= 3 && raw.compare(0, 2, "r(") == 0 && raw.back() == ')') {
      w.text = raw;
    } else {
      // Keeps the number of characters kept so far at the last hyphen: "graph-tw-oway" gives
      // "graphtwoway" with minimum 7. A leading hyphen gives 0, which becomes the full length
      // below, as does a word without one.
      int before_hyphen = -1;
      for (char c : raw) {
        if (c == '-') before_hyphen = (int)w.text.size();
        if (!strchr("(){}[]/+'-", c)) w.text.push_back(c);
      }
      w.minlen = before_hyphen;
    }
    if (w.text.empty()) continue;
    bool stop = false;
    // Tested after the characters are removed, so "(of)" is dropped as well.
    for (const char *s : STOP) stop = stop || w.text == s;
    if (stop) continue;
    if (w.minlen <= 0) w.minlen = (int)w.text.size();
    if ((int)out.size() == KW_WORDS_MAX)
      out.back() = w;
    else
      out.push_back(w);
  }
  return out;
}

std::string kw_strip_markup(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '@' && c != '^') {
      out.push_back(c);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == c) {  // doubled: the character itself
      out.push_back(c);
      ++i;
      continue;
    }
    // A mark without a partner is kept as plain text. With one, "@help regress!regress@" gives
    // "regress", and a link without "!" gives all of its text.
    const size_t close = text.find(c, i + 1);
    if (close == std::string::npos) {
      out.push_back(c);
      continue;
    }
    std::string inner = text.substr(i + 1, close - i - 1);
    if (c == '@') {
      const size_t bang = inner.rfind('!');
      if (bang != std::string::npos) inner = inner.substr(bang + 1);
    }
    out += inner;
    i = close;
  }
  return out;
}

int kw_search_file(KeywordQuery &q, const char *path) {
  std::string name = path;
  // A negative descriptor is an error code with its sign turned, so the caller gets the positive
  // code.
  const int fd = file_open(name.data(), FO_READ | FO_TEXT);
  if (fd < 0) return -fd;
  FileSearch fs{q, path, Entry{}, 0};
  const int rc = fs.run(fd);
  file_close(fd);
  return rc;
}

int search_cmd() {
  const char *comma = nullptr;
  const std::string keys = keywords_of(tok_rest(), &comma);
  if (keys.empty()) return err_report(198);
  KeywordQuery q;
  bool all = false, net = false, local = false;
  std::string using_name;
  opt_clear();
  if (comma) {
    tok_set(comma + 1);
    if (int rc = cmd_parse_options()) return rc;
    q.detail = opt_switch("detail", 1, 1) != 0;
    q.or_ = opt_find("or", 2, false) > 0;
    all = opt_find("all", 2, false) > 0;
    net = opt_find("net", 1, false) > 0;
    local = opt_find("local", 1, false) > 0;
    if (opt_find("author", 1, false) > 0) q.mode = KW_AUTHOR;
    if (opt_find("entry", 3, false) > 0) q.mode = KW_ENTRY;
    q.historical = opt_find("historical", 1, false) > 0;
    q.separate = opt_switch("separate", 3, 1) != 0;
    q.exact = opt_find("exact", 2, false) > 0;
    char text[TOK_FILENAME_MAX + 1];
    if (!opt_text("class", 1, text, KW_CLASS_MAX + 1)) return 9701;
    q.cls = lowered(text);
    // These options override class(), and when several are given the first in this order wins.
    if (opt_find("manual", 3, false) > 0) q.cls = "manual";
    else if (opt_find("krv", 3, false) > 0) q.cls = "krv";
    else if (opt_find("faq", 3, false) > 0) q.cls = "faq";
    else if (opt_find("pq", 2, false) > 0) q.cls = "pq";
    if (!opt_text("using", 5, text, sizeof text)) return 9701;
    using_name = text;
    if (int rc = opt_finish()) return rc;
  }
  // The searchdefault setting counts only when none of the three options is given; local serves
  // only to keep it out.
  if (!all && !net && !local) {
    all = searchdefault == 3;
    net = searchdefault == 2;
  }
  const bool web = all || net;
  const bool search_here = !net || all;
  // Puts zeros into r() first, so a local search that stops with an error leaves no counts from an
  // earlier command.
  if (int rc = post_counts(0, 0)) return rc;
  out_reset_qtag();
  out_qtag("{title:Keyword search}\n");
  print_heading(keys, search_here, web);
  if (search_here) {
    q.words = kw_words(keys, true);
    if (int rc = search_local(q, using_name)) return rc;
  }
  if (web) {
    out_reset_qtag();
    out_qtag("\n{title:Web resources from Nuvra and other users}\n\n");
    if (int rc = web_search(keys.c_str(), "bds", false, false, false)) return rc;
  }
  end_of_search();
  return post_counts(q.matches, q.entries);
}

int kw_search_page(const char *text) {
  const char *comma = nullptr;
  const std::string keys = keywords_of(text, &comma);
  bool web = false;
  if (comma) {
    // The options are split like keywords here, without the command parser, and the minimum of 3
    // means that all and net must be spelled out.
    std::vector<KwWord> opts = kw_words(comma + 1, false);
    for (const KwWord &o : opts)
      if (match_abbrev(o.text.c_str(), "all", 3) || match_abbrev(o.text.c_str(), "net", 3))
        web = true;
  }
  out_reset_qtag();
  out_qtag("{hline}\n");
  out_qtag(("search for {hi:" + keys + "}{right:(manual:  {hi:[R] search})}\n").c_str());
  out_qtag("{hline}\n\n");
  print_heading(keys, true, web);
  KeywordQuery q;
  q.words = kw_words(keys, true);
  int rc = search_local(q, "");
  if (rc == 0 && web) {
    out_reset_qtag();
    rc = web_search(keys.c_str(), "bds", false, false, false);
  }
  end_of_search();
  if (web) return rc > 1 ? rc : 1;
  return rc ? rc : q.matches;
}
