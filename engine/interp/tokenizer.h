// The one tokenizer of the interpreter: a cursor into the current parse
// string that hands out the next token on request, with the set of parse
// characters chosen by the caller at each call.  It never allocates.
#pragma once
#include <cstddef>
#include <cstring>

// The shared token buffer: at most 503 characters and a terminator.
constexpr int TOK_BUF_SIZE = 504;
constexpr int TOK_MAX = TOK_BUF_SIZE - 1;
extern char tok_buf[TOK_BUF_SIZE];

// Longest file name that `tok_filename` accepts.
constexpr int TOK_FILENAME_MAX = 498;

// The position of the tokenizer, held by callers around a sub-parse.
struct tok_state {
  const char *cursor;
  const char *last;  // start of the last token, null when unknown
};

// The whole tokenizer state, token buffer included, held around a complete
// nested command.
struct tok_fullstate {
  const char *cursor;
  const char *last;
  unsigned char armed;          // the next read returns tok_buf
  unsigned char from_pushback;  // the last token was the pushed-back one
  char buf[TOK_BUF_SIZE];
};

// Parse-character sets.  Blank, backslash, double quote, apostrophe and
// backquote come first in each, except that the file set has no backslash.
extern const char tok_chars_std[];   // command words, options, arguments
extern const char tok_chars_name[];  // names and ranges: no minus, no plus
extern const char tok_chars_min[];   // free arguments
extern const char tok_chars_file[];  // file names
extern const char tok_chars_prog[];  // dialog PROGRAM lines (quotes are always strings)

// Makes text the parse string; forgets the last token and any push-back.
void tok_set(const char *text);

// The next token in tok_buf: empty at the end of the parse string, a double
// quote followed by the content for a string, a parse character or one of
// <= >= == != ~=, or a word.  Tokens longer than 503 characters are cut;
// the rest comes as the next token.
const char *tok_next(const char *chars);

// As tok_next, into buf, which holds a full command line (line_capacity
// bytes); a pushed-back token is cut to 502 characters.  Quoted parts inside a
// word stay in the word, and with bind so do groups in parentheses or
// brackets.
char *tok_next_into(char *buf, const char *chars, bool bind);

// True when the token is the text exactly.
inline bool tok_is(const char *tok, const char *text) { return strcmp(tok, text) == 0; }

// Makes text (cut to 503 characters) the token that the next read returns.
void tok_pushback(const char *text);

// Gives the last token back; true when it had come from the push-back.
// Only one token can be given back.
bool tok_unget();

void tok_save(tok_state *st);
void tok_restore(const tok_state *st);  // also drops any push-back
void tok_save_all(tok_fullstate *st);
void tok_restore_all(const tok_fullstate *st);

const char *tok_rest();  // the unparsed rest of the parse string
const char *tok_last();  // start of the last token, or null
char tok_peek();         // the character at the cursor
const char *tok_skip_spaces();      // first non-blank; the cursor stays
const char *tok_skip_char(char ch); // moves past a run of ch
const char *tok_skip_blanks();      // moves past blanks and tabs

// Reads a file name, quoted or not, into buf (TOK_FILENAME_MAX + 1 bytes;
// buf may be tok_buf).  Returns 7197, without a message, when there is no
// name or it is longer than TOK_FILENAME_MAX characters.
[[nodiscard]] int tok_filename(char *buf);

// The next token must be the character ch (or the end, for ch 0).  On a
// mismatch reports 198 and returns it; otherwise counts one poll step and
// returns the pending Break code.
[[nodiscard]] int tok_expect(char ch);

// Splits a quoted string off text, or, with text null, off the parse string
// from the start of the last token, after which the parse string continues
// at rest.  Returns true (all three null) when there is no closed string.
bool tok_quoted(const char *text, const char **start, const char **end, const char **rest);

// Scanners: the position just past the compound quote, the double-quoted
// string or the bracket group that begins at p.  When the text ends first,
// the terminator is returned and *open (when given) is set nonzero.
const char *tok_cquote_end(const char *p, int *open);
const char *tok_quote_end(const char *p, int *open);
const char *tok_group_end(const char *p, int *open);
// The string, compound ("`\"" .. "\"'") or plain, whose opening quote is at
// p: returns the position just past it, as the scanners above do; [*start,
// *end) (each may be null) is its content without the quotes, which runs to
// the terminator when the string is not closed.
const char *tok_string_span(const char *p, const char **start, const char **end, int *open);

// Copies min(dst_end - dst, src_end - src) bytes; returns the count.
size_t txt_copy_bounded(char *dst, const char *dst_end, const char *src, const char *src_end);

// Index of the first character of text that is in set, -1 when none.
int txt_findany(const char *text, const char *set);
