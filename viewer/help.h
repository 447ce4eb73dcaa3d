// Help lookup: a topic typed by the user becomes a help file along the ado
// path (through alias files, redirect files and INCLUDE lines) printed in
// the Results pane; `chelp`, `man`, `HELPCHK` and `_findhlpalias`.
#pragma once
#include <cstddef>

#include "viewer/hlstore.h"

struct qstream;

// Longest normalised topic name, and the size of its buffer.
constexpr int HELP_TOPIC_MAX = 98;
constexpr int HELP_TOPIC_SIZE = HELP_TOPIC_MAX + 1;

// The topic text as a file base name into out (at most size - 1
// characters): blanks and colons run together into "_", letters lowered,
// other characters dropped, a final "()" makes a function topic ("f_" in
// front, or "tf_" in place of a leading "tovi_").
void help_topic_name(char *out, const char *text, size_t size);

// Looks name up in the alias file at path: the first line that begins with
// name followed by a blank or a tab; true with its normalised target in out
// (HELP_TOPIC_SIZE bytes).
bool help_alias_find(const char *path, const char *name, char *out);

// Finds and shows (check false) or only finds (check true) a topic: 0 found
// or shown, -1 not found (after its message when showing), or the Break
// code when showing was interrupted.
[[nodiscard]] int help_lookup(const char *topic, bool check);

// Prints an open help file in old-style help layout and closes it; 0 or the
// Break code.
[[nodiscard]] int help_show_file(int fd);

// The line printer: every line of fd from its start, INCLUDE lines followed
// while depth is at most 10; 0 or the Break code.
[[nodiscard]] int help_print_lines(int fd, int depth);

// The context of one console help command: the store of the lines printed
// so far, the stream that was current before, and the flag its lines are
// delivered with.
struct HelpContext {
  hlstore *store;
  qstream *saved;
  bool to_logs;
};
// The sink of the private stream of console help: stores each line and
// delivers it to the saved stream, whose --more-- answers "b" (page back) and
// "q" (Break) it acts on.
int help_console_sink(void *data, const unsigned char *line, int code);

// Handlers of `chelp` and `man` (check false) and `HELPCHK` (check true).
[[nodiscard]] int help_cmd(bool check);
[[nodiscard]] int chelp_cmd();
[[nodiscard]] int helpchk_cmd();
// _findhlpalias NAME: the alias target into r(name); 111 without a message
// when there is none, 198 for no name or a second word.
[[nodiscard]] int findhlpalias_cmd();
