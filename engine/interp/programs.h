// The program store: user-defined commands kept as named objects of kind 7
// (a fixed header, a line-offset table and the lines in stored form), the
// lookup of a command word in the current owner context, and the program
// command with its subcommands define, list, dir and drop.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/objstore.h"
#include "engine/interp/results.h"

constexpr int PROG_TYPE = 7;      // named-object kind of programs
constexpr int PLUGIN_TYPE = 31;   // named-object kind of plug-in records
constexpr int32_t PROG_LINES_MAX = 3500;
constexpr int32_t PROG_TEXT_MAX = 135600;  // bytes of stored line texts
constexpr int PROG_OWNER_SIZE = 33;
constexpr int PROG_PROPS_SIZE = 83;

// The header of a stored program, its fields in this order and of these
// widths; the offset table (line count + 1 int32 values, from the start of
// the record) and the line texts follow it.
struct prog_record {
  int32_t load_stamp;    // loading stamp of the ado-file load; 0 otherwise
  int32_t run_stamp;     // command counter at definition and at each start
  uint8_t in_use;        // set while the program runs
  uint8_t sortpreserve;
  uint8_t class_member;
  uint8_t results_class; // RCLASS_NONE .. RCLASS_E of the results store
  uint8_t byable;        // 0 no, 1 onecall, 2 recall, 3 recall noheader
  int16_t version;       // version setting at definition (times 100)
  char owner[PROG_OWNER_SIZE];
  char properties[PROG_PROPS_SIZE];
};
static_assert(sizeof(prog_record) % 4 == 0, "the offset table follows the header aligned");

// The program that cmd_dispatch (or the autoloader) found for the word
// about to run as a source; the source frame takes it and clears it.
extern prog_record *prog_found;
// Set while an OWNER.NAME definition or a class file is read.
extern unsigned char prog_class_context;

// Number of lines, the text of line i (0-based, after its indentation
// byte), its indentation, and the record's size in bytes.
// Inline: a running loop reads a line of its body through them at every pass.
inline const int32_t *prog_offsets(const prog_record *p) {
  return reinterpret_cast<const int32_t *>(p + 1);
}
inline int32_t prog_nlines(const prog_record *p) {
  return obj_head(const_cast<prog_record *>(p))->attr1;
}
inline const char *prog_line(const prog_record *p, int32_t i) {
  return reinterpret_cast<const char *>(p) + prog_offsets(p)[i] + 1;
}
// The length of that text, known from where the next line starts (each
// stored line is its indentation byte, its text and a NUL).
inline size_t prog_line_len(const prog_record *p, int32_t i) {
  return (size_t)(prog_offsets(p)[i + 1] - prog_offsets(p)[i] - 2);
}
int prog_line_indent(const prog_record *p, int32_t i);
uint32_t prog_size(const prog_record *p);
// The object name of a record.
const char *prog_name_of(const prog_record *p);

// mode 1 programs, 2 plug-in records, 3 either: the one of that name whose
// owner is owner exactly, else the one with no owner, else null.
void *prog_find(const char *name, const char *owner, int mode);
// The program a word means inside context; *exists as the store's rules say.
prog_record *prog_find_visible(const char *name, const char *context, bool *exists);
// Reads and stores a definition under the current owner context.  first
// null: lines up to `end` from the current source; else brace mode, first
// being the first line.  0 or the reported code (110, 612, 1000, 950, 9710, 1).
[[nodiscard]] int prog_store(const char *name, int results_class, int byable, bool sortpreserve,
                             const char *properties, const char *first);
// Drops the top-level program name with all it owns; false when there is
// none or a program concerned is running.
bool prog_drop(const char *name);
// The byable kind of the program name in the current context; 9 when none.
int prog_byable_kind(const char *name);
// owner "." name, or the name alone; buf holds 67 bytes.
char *prog_display_name(const prog_record *p, char *buf);

// Stored form of a typed line: leading blanks counted (at most 255 kept),
// runs of blanks outside "..." strings reduced to one, a trailing blank
// dropped.  Writes indentation byte, text and NUL into out (room bytes);
// returns the bytes written, or -1000 when they do not fit.
int prog_compress_line(const char *line, char *out, size_t room);
// Brace depth of a text: { +1, } -1, outside strings and compound quotes.
int brace_depth(const char *text);

// The `program` command and its subcommands.
[[nodiscard]] int program_cmd();
