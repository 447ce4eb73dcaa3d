// The list functions of `local name : list ...`: the texts of macros read as
// lists of words (plain, double-quoted or compound-quoted), with set
// operations, sorting, duplicate removal, counting and re-quoting.
#pragma once
#include <cstdint>

// Quoting kinds of a word.
enum : uint8_t { WORD_PLAIN = 0, WORD_QUOTED = 1, WORD_CQUOTED = 2 };

// A text split into words in a private copy: each word is terminated in
// place; its kind and a flag byte (for the set operations) stand beside it.
struct WordList {
  int32_t n = 0;
  char *text = nullptr;     // the copy, split in place
  char **words = nullptr;   // n pointers into text
  uint8_t *kinds = nullptr; // WORD_*
  uint8_t *flags = nullptr;
};

// Splits a copy of text: blanks separate words; a word that begins with a
// backquote and a double quote runs to its matching closing pair (nesting
// counted), one that begins with a double quote to the next double quote,
// their texts being the insides; an unclosed string runs to the end.  Every
// flag byte is set to flag.  909 when the arrays cannot be allocated.
[[nodiscard]] int wordlist_build(WordList *list, const char *text, uint8_t flag);
void wordlist_free(WordList *list);

// Appends word to out at pos, after a blank unless pos is 0, re-quoted by
// its kind; the new length, or -1 when the result would reach the line
// capacity (and for every later call once pos is -1).
int wordlist_append(char *out, int pos, const char *word, int kind);

// The function after the keyword `list`: reads its subcommand and operands
// from the tokenizer and writes the result into out (a line buffer).  198
// for a bad operand, operator or trailing word, the name check's code, 909
// when a list cannot be allocated, 920 for a union that grows too long.
[[nodiscard]] int macro_list_fn(char *out);
