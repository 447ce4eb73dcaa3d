// Which command a word means: the full name of a built-in command, its
// byable counterpart, the report of `which` (built-in, or the ado-files
// with their version lines), the version lines of a plug-in file, and the
// `unabcmd` command.
#pragma once

// The full name of the built-in command that word abbreviates under the
// dispatcher's rules and the current version, or null.  `quietly` always
// needs three characters here.
const char *builtin_name_lookup(const char *word);
// The full name of the byable built-in command that word abbreviates, or
// null.
const char *builtin_byable(const char *word);

// The report for the command word in cmd_using: "built-in command:  NAME"
// and, with all or when it is no built-in, the path of every (without all,
// the first) NAME.ado along the ado path with its "*!" lines.  111 after
// "command NAME not found as either built-in or ado-file"; a file's code.
[[nodiscard]] int which_cmd(bool all);

// Prints a text file in the result class: every line (all_lines) or only
// those that begin with "*!" (with qtag_comments, "{* *!"), control
// characters as ".", a tab as "<T>" (show_tabs) or blanks to the next
// multiple of 8 columns, a long line in pieces of 81 characters.  CR, LF,
// CR LF and LF CR each end one line.  0, the open's code, 692 after "I/O
// error on read" for a failed read, or 1 on Break.
[[nodiscard]] int file_show_lines(const char *path, bool all_lines, bool show_tabs,
                                  bool qtag_comments);

// Prints the version lines a plug-in file carries after each marker
// "pluginversionnumber": from its "*!" to the next CR, LF or NUL within 80
// bytes.  0, the open's code, 692 for a failed read (said), or 1 on Break.
[[nodiscard]] int which_plugin_version(const char *path);

// unabcmd WORD: the full name of the command WORD into r(cmd).  198 for no
// word or an invalid one, 111 for a word that names nothing.
[[nodiscard]] int unabcmd_cmd();
