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
int qtag_dir_bind(QtagArgs *cur, int param);
int qtag_dir_right(QtagArgs *cur, int param);
int qtag_dir_center(QtagArgs *cur, int param);
int qtag_dir_align(QtagArgs *cur, int param);
int qtag_dir_dup(QtagArgs *cur, int param);
int qtag_dir_dlgtab(QtagArgs *cur, int param);
int qtag_dir_pshort(QtagArgs *cur, int param);
int qtag_dir_asis(QtagArgs *cur, int param);
int qtag_dir_n6hlp(QtagArgs *cur, int param);
int qtag_dir_p2colset(QtagArgs *cur, int param);
int qtag_dir_p2colreset(QtagArgs *cur, int param);
int qtag_dir_p2col(QtagArgs *cur, int param);
int qtag_dir_p2coldent(QtagArgs *cur, int param);
int qtag_dir_p2line(QtagArgs *cur, int param);
int qtag_dir_p2linedent(QtagArgs *cur, int param);
int qtag_dir_synoptset(QtagArgs *cur, int param);
int qtag_dir_synopthdr(QtagArgs *cur, int param);
int qtag_dir_syntab(QtagArgs *cur, int param);
int qtag_dir_cmdab(QtagArgs *cur, int param);
int qtag_dir_opt(QtagArgs *cur, int param);
int qtag_dir_manhelp(QtagArgs *cur, int param);
int qtag_dir_placeholder(QtagArgs *cur, int param);
int qtag_dir_fixed(QtagArgs *cur, int param);
int qtag_dir_ccl(QtagArgs *cur, int param);

// A rule across the two columns, offset from their left and right edges:
// 0, or 1 when an edge lies past 255.
int qtag_rule_between(qstream *s, int left, int right);

// Graph text: {c name} sequences decoded into single bytes.  The buffer of
// a decoded text holds at most QTAG_DECODED_MAX bytes and a zero.
constexpr size_t QTAG_DECODED_MAX = 503;
// The byte of a name (box names as their plain characters), 0 for none.
int qtag_char_lookup(const char *name);
// At a "{c name}" sequence: the position of its "}" with the byte in *out;
// null when the sequence is not decodable.
const char *qtag_decode_one(const char *at, unsigned char *out);
// Copies src into dst (QTAG_DECODED_MAX + 1 bytes) with the sequences
// decoded; returns dst.
char *qtag_decode_text(char *dst, const char *src);
// The width of the decoded text in the graph font's units.
int qtag_text_font_width(const char *text);

// n line-drawing dashes (at most 255) in the current attribute.
void qtag_put_rule(qstream *s, int n);

// Old-style help text: one input line without its line end.
void qtag_help_line(qstream *s, const char *from, const char *to);
// The opening marker of the next marked pair in [start, end), with the
// marker character in *opener; null when there is none.
const char *qtag_help_find_pair(const char *start, const char *end, char *opener);
void qtag_help_plain(qstream *s, const char *from, const char *to);
// 0, or 1 when the pair is to be shown as plain text.
int qtag_help_hilite(qstream *s, const char *from, const char *to);
int qtag_help_link(qstream *s, const char *from, const char *to);
int qtag_help_link_emit(qstream *s, int kind, const char *target, const char *target_end,
                        const char *text, const char *text_end);
