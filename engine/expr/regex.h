// Regular expressions: a compiler that turns a pattern into a small program
// of nodes, a backtracking matcher that records up to nine parenthesised
// sub-expressions, and the front behind regexm(), regexr() and regexs().
#pragma once
#include <cstddef>
#include <cstdint>

// Whole match (0) and sub-expressions 1 to 9.
constexpr int RX_NSUBEXP = 10;

// A compiled pattern, one block of engine memory (release with nvregfree).
struct regprog {
  const char *startp[RX_NSUBEXP];  // start of each span in the last matched text
  const char *endp[RX_NSUBEXP];    // one past its end; null when not set
  char regstart;                   // character every match starts with, or 0
  char reganch;                    // 1 when every match starts at the text's start
  const char *regmust;             // literal every match contains (into program), or null
  int32_t regmlen;                 // its length
  unsigned char *program;          // magic byte, then the nodes
};

// Compiles pattern; null after printing "regexp: " and the reason.
regprog *nvregcomp(const char *pattern);
void nvregfree(regprog *prog);
// 1 when the pattern matches somewhere in text (the leftmost match wins and
// the spans are set), else 0.  Polls for Break: once Break is pending, or
// when memory for backtracking runs out, every try fails and it gives 0.
int nvregexec(regprog *prog, const char *text);
// Prints "regexp: " and msg in the error style, then a line end.
void rx_error(const char *msg);

// Modes of fn_regex besides the regexs() indexes 0 to -10.
constexpr double RX_MODE_MATCH = -100;    // regexm(buf, pattern)
constexpr double RX_MODE_REPLACE = 246;   // regexr(buf, pattern, replacement): any mode >= 1 is buf's size
constexpr double RX_MODE_COUNT = -101;    // sub-expressions matched, no texts
constexpr double RX_MODE_LONGEST = -110;  // the longest span, no texts
// Size of the buffer regexr() writes: its result has at most 245 characters.
constexpr int RX_RESULT_SIZE = 246;

// The front of the expression functions; the compiled pattern, its text and
// the subject of the last regexm() are kept for the next call.
// - regexm(): mode RX_MODE_MATCH, buf the subject; 1 or 0.
// - regexr(): mode RX_MODE_REPLACE; the first match in buf (which holds
//   RX_RESULT_SIZE bytes) is replaced by the replacement taken literally.
// - regexr() into a buffer of another size: that size (at least 1) as mode;
//   the result is cut to one byte less.
// - regexs(n): mode -n, buf (RX_RESULT_SIZE bytes) receives sub-expression n
//   of the last regexm(), or stays empty after a message.
double fn_regex(char *buf, const char *pattern, const char *replacement, double mode);
// regexs() into buf of cap bytes (at least 1): the same texts and messages.
void rx_subexpression(char *buf, size_t cap, double mode);
// Releases the kept program, pattern and subject.
void rx_release();
