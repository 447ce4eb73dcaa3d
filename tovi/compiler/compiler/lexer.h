// The Tovi lexer: one process-wide scanner that turns a line of source into
// tokens (keywords, operators, names, numbers, strings), skips nested
// comments, looks ahead by saving its state and reads continuation lines.
#pragma once
#include <cstdint>

// Token kinds besides the character codes of one-character punctuation.
enum : int {
  TK_EOL = 10,
  TK_OTHER = 129,
  TK_NUMBER = 130,
  TK_NAME = 131,
  TK_STRING = 132,
  TK_IMAGINARY = 155,
  TK_MEMBER_DOT = 160,
  TK_COMMENT_OPEN = 216,
  TK_COMMENT_CLOSE = 217,
  TK_END = 230,
};

constexpr int TOVI_TOKEN_MAX = 130;  // characters of one token's text

// The current token.
struct tovi_token {
  int kind, prev_kind, prev2_kind;
  double value;                     // numbers: the value (imaginary part for 155)
  char text[TOVI_TOKEN_MAX + 1];
  char *pending;                    // the last quoted string's contents (a kind-45 block)
  int32_t pending_len;
};
extern tovi_token tovi_tok;

// The keyword table, the separators and the operator prefixes.
struct tovi_keyword_row {
  char word[16];
  int32_t code;
};
constexpr int TOVI_KEYWORD_ROWS = 114;
extern const tovi_keyword_row tovi_keywords[TOVI_KEYWORD_ROWS];
extern const char tovi_separators[];
constexpr int TOVI_OPERATOR_PREFIXES = 48;
extern const char *const tovi_operator_prefixes[TOVI_OPERATOR_PREFIXES];

// Begins scanning line (which must outlive the scan).
void tovi_lex_start(const char *line);
// Back to the start of the current token, the kinds stepped back; the
// position.
const char *tovi_lex_rewind();
// The next token's kind (comments skipped).
int tovi_lex_next();
// The kind of the token one or two ahead; nothing is consumed.
int tovi_lex_peek();
int tovi_lex_peek2();
// The current token must be of kind (";" passes for the end of a line);
// else "... found where ... expected" abandons the compilation.
void tovi_lex_expect(int kind);
void tovi_lex_accept(int kind);
// The loop test of list parsers (see the source).
bool tovi_lex_more(int kind);
// While the current token is the end of a line, reads the next line.
void tovi_lex_continue();
// The name of a kind for messages, in a static buffer.
const char *tovi_lex_kind_name(int kind);
// The code of a keyword or multi-character operator; 0 for other text.
int tovi_keyword_code(const char *text);
// The text of the line being scanned and the position (for tests and the
// statement runner).
const char *tovi_lex_position();
// Forgets the pending string (its block went with the compiler's
// temporaries).
void tovi_lex_drop_string();
