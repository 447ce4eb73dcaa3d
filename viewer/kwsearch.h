// Keyword search: `search` and `lookup` over the .key index files along the
// ado path (and the web on request), and the Viewer's search page.
#pragma once
#include <string>
#include <vector>

constexpr int KW_WORDS_MAX = 20;
constexpr int KW_FIELD_MAX = 78;
constexpr int KW_KEYS_MAX = 399;
constexpr int KW_LINE_MAX = 383;
constexpr int KW_CLASS_MAX = 35;

// A word of a query or of an index line with the length an abbreviation of
// it needs.
struct KwWord {
  std::string text;
  int minlen;
};

// Search modes.
enum : int { KW_AUTHOR = 1, KW_ENTRY = 2, KW_KEYWORDS = 3 };

// The state of one search.
struct KeywordQuery {
  std::vector<KwWord> words;
  bool matched[KW_WORDS_MAX] = {};
  int matches = 0;      // matching entries printed
  int entries = 0;      // entries seen
  int mode = KW_KEYWORDS;
  std::string cls;      // class filter; empty for none
  bool or_ = false;
  bool exact = false;
  bool detail = true;
  bool historical = false;
  bool separate = true;
};

// The words of text as a word list: lower-cased, "-" a blank first when
// hyphen_blank (query words, entry and author lines), split at blanks, the
// characters ( ) { } [ ] / + ' - removed (a word r(...) stays whole), the
// words of, to, on, into, for and with dropped.  A word's minimum length is
// its length, or where it held a "-" the characters before the last one.
// At most 20 words: further ones replace the twentieth.
std::vector<KwWord> kw_words(const std::string &text, bool hyphen_blank);

// The text of an old-markup line as shown: a link between at-signs keeps
// the text after its last "!", text between carets stays, "@@" and "^^"
// stand for themselves.
std::string kw_strip_markup(const std::string &text);

// Searches one index file (its full name) for the query, printing the
// matching entries; 0, 611 for a line too long, 1 after Break.
[[nodiscard]] int kw_search_file(KeywordQuery &q, const char *path);

// search KEYWORDS [, options] and lookup: the handler of both.
[[nodiscard]] int search_cmd();

// The Viewer's search page for a text of keywords with the options all and
// net, written into the current stream: the number of matching entries, or
// with the web the web search's result (at least 1).
[[nodiscard]] int kw_search_page(const char *text);
