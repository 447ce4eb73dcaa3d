// The dialog-file reader: finds NAME.dlg along the ado path, reads it and
// its include files line by line and hands each significant line to the
// handler of the parser state; the statement handlers and the control
// statements with their position values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dialog/lang/dlgresource.h"

// The last position read, in file order across include files and dialog
// files; 0 in all four at start.  One record so that a test resets it in
// one assignment.
extern dlg_position dlg_prevpos;

// Clears the counts, the seven has_ flags, the table slots, the file stack
// and defs; name, instance and the caller's flags are left as they are.
void dlg_resource_init(dlg_resource *res);

// Reads NAME.dlg (res->name) into res.  0, or the code of the first failure,
// after which nothing of the resource remains, every file is closed and
// the tokenizer is as the caller had it.  Codes: 601 no file, 909 memory,
// 198 syntax, 9 unsupported VERSION, 100 no POSITION, 110 duplicates, 101
// surplus words, 1000 include nesting, 1001 full tables, 1004 too long.
[[nodiscard]] int dlg_read(dlg_resource *res);
// The file search, the line loop and the final check of dlg_read.
[[nodiscard]] int dlg_parse_file(dlg_resource *res);
// Reads the next logical line of the current file into linebuf and makes
// it the parse string; false at the end of that file.  *rc becomes 1004
// for a line too long for the buffer.
bool dlg_next_line(dlg_resource *res, int *rc);

// Opens the file at path on top of the file stack (its code on failure).
[[nodiscard]] int dlg_push_file(dlg_resource *res, const char *path);
// Files the reader holds open now, over every resource (a test seam).
int32_t dlg_readers_open();

// The next word as a name into dst (33 bytes); 198 without a message.
[[nodiscard]] int dlg_read_name(char *dst);
// A zeroed block of the engine's allocator, null when refused.
void *dlg_zalloc(size_t size);

// Prints text and a line end in the error class while `debug` is on.
void dlg_debug_msg(const char *text);
// The same whatever debug says.
void dlg_error_msg(const char *text);

// State handlers; each reads the current line through the tokenizer.
[[nodiscard]] int dlg_version(dlg_resource *res);
[[nodiscard]] int dlg_statement(dlg_resource *res);
[[nodiscard]] int dlg_state_line(dlg_resource *res);  // states 3 to 10
[[nodiscard]] int dlg_stmt_define(dlg_resource *res);
[[nodiscard]] int dlg_stmt_include(dlg_resource *res);

// The control statement of the current line into def (kind and record).
[[nodiscard]] int dlg_control_stmt(dlg_resource *res, dlg_ctrldef *def);
// Reads x, y, cx, cy and makes them the previous position; 198 for a bad
// value (no message).
[[nodiscard]] int dlg_read_position(dlg_position *pos, dlg_resource *res);
