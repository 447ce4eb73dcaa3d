// The Qtag directive dispatcher and the routines its handlers share: the
// argument cursor and token reader, number parsing, text measuring, and the
// directive families (style and placement, rules, paragraphs, links,
// character codes).
#pragma once
#include <cstddef>

#include "engine/output/qstream.h"

// Directive texts nest at most this deep; deeper ones show as text.
constexpr int QTAG_MAX_DEPTH = 64;

// Argument cursor over a directive's text.
struct QtagArgs {
  qstream *s;
  const char *pos;
  const char *end;
};

// Runs the directive between from (after "{") and end (the "}"): 0 handled,
// 1 not a directive.
int qtag_dispatch(qstream *s, const char *from, const char *end);

// The next argument token in the stream's token buffer; empty at the end.
const char *qtag_arg_next(QtagArgs *cur, char stop);
// True (failure) when anything but nothing or a colon follows; a colon sets
// *has_colon, and is a failure too when has_colon is null.
[[nodiscard]] bool qtag_arg_colon(QtagArgs *cur, bool *has_colon);
// The first argument read as a link target (unquoted, up to the colon).
const char *qtag_arg_target(QtagArgs *cur);
bool qtag_arg_more(const QtagArgs *cur);
// Plain digits: their value (an empty text 0), -1 for any other character.
int qtag_parse_uint(const char *text);
// One optional sign and digits; *bad is set on any other character.
int qtag_parse_int(const char *text, bool *bad);
// Characters the text occupies once laid out.
int qtag_text_width(const qstream *s, const char *text, const char *end);
int qtag_first_word_width(const qstream *s, const char *text, const char *end);
// Lays out a directive's own text (a nested layout).
void qtag_layout_text(qstream *s, const char *from, const char *to);

// Shared steps of the families.
void qtag_end_line(qstream *s);
void qtag_put_char(qstream *s, int code);
void qtag_put_box_char(qstream *s, int code);
// 0 to 15 for 0-9, a-f and A-F, else -1 (also the number and preference
// readers' hexadecimal digits).
int qtag_hex_digit(int ch);
int qtag_para_begin(qstream *s, int first, int later, int right, int width);
void qtag_link_place(qstream *s, int width);
int qtag_link_begin(qstream *s, int kind, const char *target);

// Target rules of the link directives.
enum : int { QLINK_TARGET_REQUIRED = 0, QLINK_TARGET_NONE = 1, QLINK_TARGET_OPTIONAL = 2 };
// Kind of {helpb}: recorded as 12 with a bold text.
constexpr int QLINK_KIND_HELPB = 13;
int qtag_link_directive(QtagArgs *cur, int kind, int rule);

// Directive handlers: (cursor, table parameter) -> 0 or 1.
using qtag_handler = int (*)(QtagArgs *cur, int param);
int qtag_dir_comment(QtagArgs *cur, int param);
int qtag_dir_style(QtagArgs *cur, int cls);
int qtag_dir_font(QtagArgs *cur, int font);
int qtag_dir_ul(QtagArgs *cur, int param);
int qtag_dir_reset(QtagArgs *cur, int param);
int qtag_dir_tab(QtagArgs *cur, int param);
int qtag_dir_col(QtagArgs *cur, int param);
int qtag_dir_space(QtagArgs *cur, int param);
int qtag_dir_break(QtagArgs *cur, int param);
int qtag_dir_join(QtagArgs *cur, int param);
int qtag_dir_hline(QtagArgs *cur, int param);
int qtag_dir_rule(QtagArgs *cur, int param);
int qtag_dir_title(QtagArgs *cur, int param);
int qtag_dir_p(QtagArgs *cur, int param);
int qtag_dir_p_end(QtagArgs *cur, int param);
// Link directives: param = kind + 256 * target rule; the kinds below stand
// for the stream's command and matrix-language link kinds.
constexpr int QLINK_KIND_CMD = 200;
constexpr int QLINK_KIND_TOVI = 201;
int qtag_dir_link(QtagArgs *cur, int param);
int qtag_dir_marker(QtagArgs *cur, int param);
int qtag_dir_newpage(QtagArgs *cur, int param);
int qtag_dir_char(QtagArgs *cur, int param);
