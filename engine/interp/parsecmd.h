// The template engine through which programs parse their own arguments:
// clause templates held in locals, the standard parse run on the program's
// argument text, and the parsed pieces posted back as locals; `parse` with
// parse() and `tokenize`, which split text into the numbered locals.
#pragma once
#include <cstdint>
#include <string>

// One decoded clause template (varlist, using, if, in, exp, weight).
struct ClauseSpec {
  int32_t min_count = 0;
  int32_t max_count = 0;   // maxvar unless the template says otherwise
  uint8_t mode = 3;        // 3 absent, 0 optional, 1 required
  uint8_t existing = 1;    // 1 existing variables, 0 new ones
  uint8_t prefix = 1;      // the result local begins with its keyword
  uint8_t ts = 0;          // time-series operators allowed
  uint8_t vtype = 0;       // 0 any, 1 numeric only, 2 string only
  uint8_t weights = 0;     // allowed weight types (WGT_* mask)
  uint8_t weight_dflt = 0; // the first type the template named
  uint8_t none = 0;        // an empty list means no variables
  uint8_t keep_new = 1;    // new variables the list names are kept
};

// The free element that `syntax` may put where a variable list would be.
constexpr int SYNTAX_ID_SIZE = 33;
struct SyntaxElement {
  uint8_t kind = 0;        // 0 none, 1 anything, 2 name or namelist
  char display[SYNTAX_ID_SIZE] = "";  // the name its messages use
  char local[SYNTAX_ID_SIZE] = "";    // the local it posts
  uint8_t required = 1;
  int32_t min_count = 1, max_count = 0;
  uint8_t equal_ok = 0;    // the text may hold "="
  uint8_t everything = 0;  // it does not stop at if, in or using
  uint8_t local_names = 0; // the names are local macro names
};
extern SyntaxElement syntax_element;
// Set only while `syntax` runs the engine.
extern uint8_t syntax_flag;

// Longest template text a template local gives the engine.
constexpr int PARSE_TEMPLATE_MAX = 5400;

// The parse command: parse ["text"] [, parse(chars)].  With parse() the text
// goes to the numbered locals; otherwise the template locals are applied to
// it (the program's local 0 when no text is quoted, from version 6).
[[nodiscard]] int parse_cmd();
// tokenize ["text" | text] [, parse(chars)].
[[nodiscard]] int tokenize_cmd();

// The engine over the current parse string; buffer is a line buffer.
[[nodiscard]] int apply_syntax_template(char *buffer);
// Reads local `name`, drops it and decodes it into spec; 197 on a bad word
// (no message: the caller reports it).
[[nodiscard]] int parse_part_spec(const char *name, ClauseSpec *spec);
// Stores local name, cut to 7 characters before version 7 and to 31 after.
[[nodiscard]] int parse_post_local(const char *name, const char *text);
// The stored name parse_post_local uses, into out (LMACNAME_SIZE bytes).
char *parse_local_name(char *out, const char *name);
// The parsed list as text into out (a line buffer): each variable with its
// operators, skipping the named index variables; 109 for a variable of the
// refused type (the message names clause, with "()" for an option), 103
// when the text would not fit.
[[nodiscard]] int parse_varlist_text(char *out, int vtype, const char *clause, bool option,
                                     const char *sortidx, const char *byidx);
// The storage types of the parsed list's variables, separated by blanks.
void parse_typlist(char *out);
// Splits the parse string into locals 1, 2, ... at the characters given.
[[nodiscard]] int parse_split(const char *chars);
// Drops the numbered locals of the current level (local 0 stays).
void tokenize_clear();
// Prints line in the error class, the caller's class kept; returns rc.
int parse_error_line(const std::string &line, int rc);
// "variables specified" with "too few " (102) or "too many " (103), after
// an optional prefix; returns the code.
int parse_count_error(const char *prefix, int rc);
