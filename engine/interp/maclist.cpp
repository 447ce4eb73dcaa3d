// The list functions of the extended macro functions.  Operands are always
// macro names; their texts are split into word lists once per call, and the
// set operations search linearly, marking matched words in the flag bytes.
#include "engine/interp/maclist.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/maccmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

// Splits in two passes over one private copy: the arrays are sized from the text length first,
// then each word is cut in place by writing a NUL after it. The list is reset without being freed,
// so pass an empty or already freed one.
int wordlist_build(WordList *list, const char *text, uint8_t flag) {
  *list = WordList{};
  const size_t len = strlen(text);
  // At most one word per two characters, plus one.
  const size_t cap = len / 2 + 1;
  list->text = static_cast<char *>(mem_alloc((uint32_t)(len + 1)));
  list->words = static_cast<char **>(mem_alloc((uint32_t)(cap * sizeof(char *))));
  list->kinds = static_cast<uint8_t *>(mem_alloc((uint32_t)cap));
  list->flags = static_cast<uint8_t *>(mem_alloc((uint32_t)cap));
  // One failed allocation gives up the whole list; wordlist_free skips the null members and leaves
  // n at 0.
  if (!list->text || !list->words || !list->kinds || !list->flags) {
    wordlist_free(list);
    return 909;
  }
  memcpy(list->text, text, len + 1);
  char *p = list->text;
  int32_t n = 0;
  for (;;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    uint8_t kind = WORD_PLAIN;
    char *word = p;
    if (p[0] == '"' || (p[0] == '`' && p[1] == '"')) {
      // The quotes are dropped from the word's text, so its kind is the only record of how to
      // write it back.
      kind = p[0] == '"' ? WORD_QUOTED : WORD_CQUOTED;
      const char *start, *end;
      int open = 0;
      const char *after = tok_string_span(p, &start, &end, &open);
      word = const_cast<char *>(start);
      // Scanning goes on from the position handed back by the span, not from the terminator
      // written at end, so a further word may follow a closing quote without a blank.
      p = const_cast<char *>(after);
      *const_cast<char *>(end) = '\0';
    } else {
      while (*p && *p != ' ') ++p;
      // The NUL replaces the blank and p steps over it; at the end of the text p stays on the
      // final NUL, which ends the outer loop.
      if (*p) *p++ = '\0';
    }
    list->words[n] = word;
    list->kinds[n] = kind;
    list->flags[n] = flag;
    ++n;
  }
  list->n = n;
  return 0;
}

// The words point into text, so they are not freed one by one. Resetting the list makes a second
// call, or a call on a list never built, do nothing.
void wordlist_free(WordList *list) {
  if (list->text) mem_free(list->text);
  if (list->words) mem_free(list->words);
  if (list->kinds) mem_free(list->kinds);
  if (list->flags) mem_free(list->flags);
  *list = WordList{};
}

int wordlist_append(char *out, int pos, const char *word, int kind) {
  if (pos < 0) return -1;
  const size_t wl = strlen(word);
  const size_t open = kind == WORD_CQUOTED ? 2 : kind == WORD_QUOTED ? 1 : 0;
  // Counts the separator, both sets of quotes and the word. At pos 3, a compound-quoted word "ab"
  // needs 1 + 4 + 2 = 7 and ends at 10; the test below also keeps a byte for the NUL.
  const size_t need = (pos ? 1 : 0) + 2 * open + wl;
  // A refused word leaves out untouched, so the words appended before it remain as a complete
  // text.
  if ((size_t)pos + need >= (size_t)line_capacity) return -1;
  char *p = out + pos;
  if (pos) *p++ = ' ';
  if (kind == WORD_CQUOTED) *p++ = '`';
  if (kind != WORD_PLAIN) *p++ = '"';
  memcpy(p, word, wl);
  p += wl;
  if (kind != WORD_PLAIN) *p++ = '"';
  if (kind == WORD_CQUOTED) *p++ = '\'';
  *p = '\0';
  return (int)(p - out);
}

namespace {

// The stored name of an operand: `name` (a local), `local name`,
// `local(name)`, `global name` or `global(name)`.
int read_operand(char *stored) {
  std::string word = tok_next(tok_chars_std);
  bool global = false;
  // These two words are always read as prefixes, so a local macro that is itself called local must
  // be given as `local local`.
  if (word == "local" || word == "global") {
    global = word[0] == 'g';
    word = tok_next(tok_chars_std);
    if (word == "(") {
      word = tok_next(tok_chars_std);
      if (!tok_is(tok_next(tok_chars_std), ")")) return err_report(198);
    }
  }
  if (word.empty()) return err_report(198);
  // Locals and globals share one store and differ by the form of the stored name, so a local goes
  // through lmacname_check while a global's name is copied unchanged.
  if (!global) return lmacname_check(stored, word.c_str());
  if (int rc = name_check(word.c_str(), true)) return rc;
  strcpy(stored, word.c_str());
  return 0;
}

// An absent macro counts as the empty text and so gives a list of no words. The pointer leads into
// the store and lasts only until that macro changes.
const char *operand_text(const char *stored) {
  const char *t = macro_find(stored);
  return t ? t : "";
}

int expect_end() { return tok_next(tok_chars_std)[0] ? err_report(198) : 0; }

// Owns the word lists of one call.
struct Lists {
  // Both start empty, so the destructor may run on any early return, whether none, one or both
  // lists were built.
  WordList a, b;
  ~Lists() {
    wordlist_free(&a);
    wordlist_free(&b);
  }
};

void put_number(char *out, long n) { snprintf(out, 24, "%ld", n); }

// Only the texts are compared, not the kinds: a plain a equals a quoted "a".
bool same(const WordList &x, int i, const WordList &y, int j) {
  return strcmp(x.words[i], y.words[j]) == 0;
}

// Index of the first word of x at or after from equal to y's word j whose
// flag is 0, or -1.
int find_unflagged(const WordList &x, const WordList &y, int j) {
  // The scan starts at the first word each time, so a caller that flags the hit gets the next
  // duplicate at the following call.
  for (int i = 0; i < x.n; ++i)
    if (!x.flags[i] && same(x, i, y, j)) return i;
  return -1;
}

// Appends the words of a whose flag equals want, each by its own kind.
void append_flagged(char *out, const WordList &a, uint8_t want) {
  // When no word qualifies nothing is written, so out must already hold the empty text. When a
  // word does not fit, the loop stops and the words before it stay as the result.
  int pos = 0;
  for (int i = 0; i < a.n && pos >= 0; ++i)
    if (a.flags[i] == want) pos = wordlist_append(out, pos, a.words[i], a.kinds[i]);
}

enum Unary { U_NONE, U_UNIQ, U_DUPS, U_SORT, U_SIZEOF, U_RETOKENIZE, U_CLEAN, U_POSOF };

// Keywords are tried before operands, so a macro named sort can stand first in a set operation
// only with a prefix, as in `local sort`.
Unary unary_kind(const char *w) {
  if (tok_is(w, "uniq")) return U_UNIQ;
  if (tok_is(w, "dups")) return U_DUPS;
  if (tok_is(w, "sort")) return U_SORT;
  if (tok_is(w, "sizeof")) return U_SIZEOF;
  if (match_abbrev(w, "retokenize", 5)) return U_RETOKENIZE;
  if (tok_is(w, "clean")) return U_CLEAN;
  if (tok_is(w, "posof")) return U_POSOF;
  return U_NONE;
}

int unary(Unary kind, const WordList &a, const char *elem, char *out) {
  int pos = 0;
  switch (kind) {
    case U_UNIQ:
    case U_DUPS:
      for (int i = 0; i < a.n && pos >= 0; ++i) {
        bool repeat = false;
        // A word is a repeat when an equal one stands before it. For "a b a a", uniq keeps "a b"
        // and dups gives "a a", one word for each extra copy.
        for (int j = 0; j < i && !repeat; ++j) repeat = same(a, i, a, j);
        if (repeat == (kind == U_DUPS)) pos = wordlist_append(out, pos, a.words[i], a.kinds[i]);
      }
      return 0;
    case U_SORT: {
      // An insertion sort (equal words keep their order); kinds move along.
      std::vector<int> order;
      order.reserve((size_t)a.n);
      for (int i = 0; i < a.n; ++i) {
        int j = (int)order.size();
        order.push_back(i);
        // The order is by bytes, so 10 comes before 9 and B before a. The strict comparison is
        // what keeps equal words in place. For "b a", order goes from [0] to [0, 1], then the
        // shift makes it [1, 0].
        while (j > 0 && strcmp(a.words[order[j - 1]], a.words[i]) > 0) {
          order[j] = order[j - 1];
          --j;
        }
        order[j] = i;
      }
      for (int i : order) {
        pos = wordlist_append(out, pos, a.words[i], a.kinds[i]);
        if (pos < 0) break;
      }
      return 0;
    }
    case U_SIZEOF: put_number(out, a.n); return 0;
    // The list was built with flag 0 throughout, so this selects every word: blanks shrink to one
    // and the quoting is kept.
    case U_RETOKENIZE: append_flagged(out, a, 0); return 0;
    case U_CLEAN:
      for (int i = 0; i < a.n && pos >= 0; ++i) {
        const char *w = a.words[i];
        // The quoting follows from the word's content, not from its old kind: "a" loses its
        // quotes, "a b" keeps them, and a word holding a double quote needs the compound form.
        const int k = strchr(w, '"') ? WORD_CQUOTED : strchr(w, ' ') ? WORD_QUOTED : WORD_PLAIN;
        pos = wordlist_append(out, pos, w, k);
      }
      return 0;
    case U_POSOF:
      for (int i = 0; i < a.n; ++i)
        if (strcmp(a.words[i], elem) == 0) {
          // Positions count from 1, which leaves 0 to mean not found.
          put_number(out, i + 1);
          return 0;
        }
      put_number(out, 0);
      return 0;
    case U_NONE: break;
  }
  return 198;
}

enum Binary { B_UNION, B_AND, B_MINUS, B_IN, B_EQ, B_SAMESET };

// The flags must all be 0 on entry and are used up here. Each match claims one copy, so the
// operations respect how often a word occurs.
int binary(Binary op, const char *atext, WordList &a, WordList &b, char *out) {
  switch (op) {
    case B_UNION: {
      // The text of a is copied as it stands, with its own blanks and quotes. With a = "x y" and b
      // = "y y z", the first y claims the one in a and the second is appended, giving "x y y z".
      int pos = (int)strlen(atext);
      memcpy(out, atext, (size_t)pos + 1);
      for (int j = 0; j < b.n; ++j) {
        const int i = find_unflagged(a, b, j);
        if (i >= 0) {
          a.flags[i] = 1;
          continue;
        }
        pos = wordlist_append(out, pos, b.words[j], b.kinds[j]);
        if (pos < 0) {
          out_line_in(OUT_ERROR, {"extended macro function list:  resulting macro too long"});
          return 920;
        }
      }
      return 0;
    }
    case B_AND:
      for (int j = 0; j < b.n; ++j) {
        const int i = find_unflagged(a, b, j);
        if (i >= 0) a.flags[i] = 1;
      }
      // Taking the flagged words from a gives the result a's order and quoting, with each word as
      // often as both lists have it.
      append_flagged(out, a, 1);
      return 0;
    // Each word of b removes one copy, searched from the end so that the earliest copies survive:
    // "a b a" minus "a" leaves "a b".
    case B_MINUS:
      for (int j = 0; j < b.n; ++j)
        for (int i = a.n - 1; i >= 0; --i)
          if (!a.flags[i] && same(a, i, b, j)) {
            a.flags[i] = 1;
            break;
          }
      append_flagged(out, a, 0);
      return 0;
    // Every word of a must claim its own copy in b, so "a a" is not in "a b". An empty a gives 1.
    case B_IN: {
      bool all = true;
      for (int i = 0; i < a.n && all; ++i) {
        const int j = find_unflagged(b, a, i);
        if (j >= 0) b.flags[j] = 1;
        else all = false;
      }
      put_number(out, all);
      return 0;
    }
    case B_EQ: {
      // Comparing the counts first keeps the index i within b as well.
      bool eq = a.n == b.n;
      for (int i = 0; i < a.n && eq; ++i) eq = same(a, i, b, i);
      put_number(out, eq);
      return 0;
    }
    // With equal counts, claiming a separate word of a for each word of b proves the same words in
    // some order; "a a b" against "a b b" fails at the second b.
    case B_SAMESET: {
      bool eq = a.n == b.n;
      for (int j = 0; j < b.n && eq; ++j) {
        const int i = find_unflagged(a, b, j);
        if (i >= 0) a.flags[i] = 1;
        else eq = false;
      }
      put_number(out, eq);
      return 0;
    }
  }
  return 198;
}

}  // namespace

int macro_list_fn(char *out) {
  out[0] = '\0';
  char name_a[LMACNAME_SIZE], name_b[LMACNAME_SIZE];
  Lists lists;
  const Unary kind = unary_kind(tok_next(tok_chars_std));
  if (kind != U_NONE) {
    std::string elem;
    if (kind == U_POSOF) {
      // The out buffer serves as scratch space for the element, which is copied and cleared before
      // the operand is read.
      if (int rc = macro_string_arg(out)) return rc;
      elem = out;
      out[0] = '\0';
      if (!tok_is(tok_next(tok_chars_std), "in")) return err_report(198);
    }
    if (int rc = read_operand(name_a)) return rc;
    if (int rc = expect_end()) return rc;
    if (int rc = wordlist_build(&lists.a, operand_text(name_a), 0)) return err_report(rc);
    return unary(kind, lists.a, elem.c_str(), out);
  }
  // The token was no keyword, so it is given back and read again as the first operand.
  tok_unget();
  if (int rc = read_operand(name_a)) return rc;
  const std::string op = tok_next(tok_chars_std);
  Binary b;
  if (op == "|") b = B_UNION;
  else if (op == "&") b = B_AND;
  else if (op == "-") b = B_MINUS;
  else if (op == "in") b = B_IN;
  else if (op == "==") {
    b = B_EQ;
    // A third equals sign arrives as a token of its own. Any other token already belongs to the
    // second operand and must go back.
    if (tok_is(tok_next(tok_chars_std), "=")) b = B_SAMESET;
    else tok_unget();
  } else {
    return err_report(198);
  }
  if (int rc = read_operand(name_b)) return rc;
  if (int rc = expect_end()) return rc;
  const char *atext = operand_text(name_a);
  if (int rc = wordlist_build(&lists.a, atext, 0)) return err_report(rc);
  if (int rc = wordlist_build(&lists.b, operand_text(name_b), 0)) return err_report(rc);
  // The texts stay valid: nothing is stored while the function runs.
  return binary(b, atext, lists.a, lists.b, out);
}
