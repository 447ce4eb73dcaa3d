// The Do-file Editor's text rules over one text and its selection: lines,
// the text limit, case toggling, shifting, line selection and deletion,
// auto-indent, brackets, Go to Line and the framed editor's Find Next.
// Both editor layers run them over a buffer of their own (a widget or a
// plain string); a line break is one position, "\n".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The two layers: the framed editor and the single-document window.
enum DoeLayer : int { DOE_FRAMED = 0, DOE_SINGLE = 1 };

// Characters a document may hold; the messages call them bytes.
constexpr int64_t DOE_LIMIT = 131071;

// A text with a selection, as an editor control holds it.
struct DoeBuffer {
  virtual ~DoeBuffer() = default;
  virtual int64_t length() const = 0;
  // The text of positions [a, b).
  virtual std::string text(int64_t a, int64_t b) const = 0;
  virtual void selection(int64_t *start, int64_t *end) const = 0;
  virtual void select(int64_t start, int64_t end) = 0;
  // Replaces [a, b) by s; undoable false joins the edit to the last undo
  // step instead of making one of its own.
  virtual void replace(int64_t a, int64_t b, const std::string &s, bool undoable) = 0;
  virtual void clear_undo() {}
  virtual void beep();
  std::string all() const { return text(0, length()); }
};

// A buffer over a string (tests, and the writers of files).
struct DoeString : DoeBuffer {
  std::string s;
  int64_t a = 0, b = 0;
  int beeps = 0, undo_clears = 0;
  explicit DoeString(std::string text = "", int64_t start = 0, int64_t end = -1)
      : s(std::move(text)), a(start), b(end < 0 ? start : end) {}
  int64_t length() const override { return (int64_t)s.size(); }
  std::string text(int64_t x, int64_t y) const override;
  void selection(int64_t *start, int64_t *end) const override { *start = a, *end = b; }
  void select(int64_t start, int64_t end) override { a = start, b = end; }
  void replace(int64_t x, int64_t y, const std::string &t, bool) override;
  void clear_undo() override { ++undo_clears; }
  void beep() override { ++beeps; }
};

// Lines of a text, counted from 0.
int64_t doe_line_of(std::string_view t, int64_t pos);
int64_t doe_line_start(std::string_view t, int64_t pos);
// The position of the line break ending pos's line, or the text's end.
int64_t doe_line_end(std::string_view t, int64_t pos);
int64_t doe_line_count(std::string_view t);
// The start of line (clamped to the last line).
int64_t doe_line_index(std::string_view t, int64_t line);
// Widens [start, end) to whole lines: a non-empty selection ending at the
// start of a line does not take that line; with_break takes the last
// line's break too.
void doe_extend_lines(std::string_view t, int64_t *start, int64_t *end, bool with_break);

// Whether the text may grow: length less the selected part plus the added
// part stays within the limit.
bool doe_fits(int64_t length, int64_t selected, int64_t added);
// The refusals of the text limit (stop boxes), each owned by owner, the
// asking window's id (0: the main window).
void doe_refuse_paste(int layer, uint32_t owner);
void doe_refuse_typing(uint32_t owner);
void doe_refuse_insert(uint32_t owner, const char *path);
void doe_refuse_open_size(uint32_t owner, const char *path);

// Replaces the selection by clip when the result fits; false (nothing
// changed) when it would not.
bool doe_paste_limited(DoeBuffer &buf, const std::string &clip);

void doe_change_case(DoeBuffer &buf, int layer);
void doe_shift_lines(DoeBuffer &buf, int layer, bool insert);
void doe_select_line(DoeBuffer &buf, int layer);
// The single-document window cuts the line to the clipboard.
void doe_delete_line(DoeBuffer &buf, int layer);
// Enter: the line break replaces the selection, then with auto-indent on
// the leading blanks and tabs of the source line follow it.
void doe_enter(DoeBuffer &buf, int layer, bool autoindent);

// Brackets: ( [ { open, ) ] } close, all kinds alike.
bool doe_is_open_bracket(char c);
bool doe_is_close_bracket(char c);
// The bracket matching the one at *pos; false when none.
bool bracket_match(std::string_view t, int64_t *pos);
// The smallest bracket pair enclosing [*start, *end): the pair's range.
bool bracket_balance(std::string_view t, int64_t *start, int64_t *end);
void doe_match(DoeBuffer &buf);
void doe_balance(DoeBuffer &buf);

// Go to Line: the field's text as a line number (false: not a number);
// then the caret to the start of line min(n, count) (0: nothing).
bool doe_goto_parse(std::string_view field, unsigned *n);
void doe_goto_line(DoeBuffer &buf, unsigned n);
// The caret's line from 1 (of the selection start).
int64_t doe_caret_line(const DoeBuffer &buf);

// The framed editor's Find Next of the selected text: case-sensitive,
// downwards, wrapping once; the found text selected.
void doe_find_selected(DoeBuffer &buf);

// The single-document window's moves: the selection's lines up or down,
// the characters round the caret.
void doe_move_lines(DoeBuffer &buf, bool up);
void doe_move_char(DoeBuffer &buf, bool left);
