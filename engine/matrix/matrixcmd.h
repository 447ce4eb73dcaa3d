// The matrix command: its dispatcher and the subcommands that define, fill,
// join, name, rename, drop and list the directory of named matrices.
#pragma once
#include <string>

[[nodiscard]] int matrix_cmd();

// A matrix name as written: a plain name, r(name), e(name) or return(name),
// into prefixed (34 bytes: 'm', 'r', 'e' or 'R', then the name).  As a
// destination r() is refused (198), e() needs an e-class program (152) and
// return() an r-class program (151).  198 for a bad name.
[[nodiscard]] int matns_parse(const char *word, char *prefixed, bool destination);
// The name in its namespace form: "name", "r(name)", "e(name)",
// "return(name)", into out (48 bytes).
const char *matns_display(const char *prefixed, char *out);
// "matrix " and the name in its namespace form, " not found"; 111.
int mat_msg_notfound(const char *prefixed);
// The next word of the line up to a blank or a comma (a name such as r(x)
// included); the tokenizer stands after it.
std::string mat_next_word();
// A name argument: 198 with "invalid syntax" when absent, name_check's
// message and 198 when invalid; else 0.
[[nodiscard]] int mat_name_arg(const std::string &name);
// The options after the comma at the tokenizer, in a table of their own
// (emptied first): cmd_parse_options's code.
[[nodiscard]] int mat_options();
