// The return and sreturn commands with which programs post results, and
// the listings of r(), e() and s() behind `return list`, `ereturn list` and
// `sreturn list`.
#pragma once

[[nodiscard]] int return_cmd();
[[nodiscard]] int sreturn_cmd();
// return add: the current r() results become pending returns of the running
// level (a name already pending keeps its pending value); then r() is
// cleared.  The pending Break code.
[[nodiscard]] int return_add();
// NAME = exp [in range] of return scalar and ereturn scalar: the name
// (33 bytes) and the expression's value at the first observation of the
// range.  198 for a missing or bad name, else the parse's code.
[[nodiscard]] int res_scalar_parse(char *name, double *value);
// Lists the store which (3 r(), 5 e(), 6 s()): with no names (or _all) every
// result by section, else the named ones.  111 for an absent name, 198 for
// a bad one, 9710 when no line buffer is left, 1 on Break.
[[nodiscard]] int res_list_cmd(int which);
// The listing of debug: r(), e() and s() in turn, each after its title.
// 0, or 1 on Break.
[[nodiscard]] int res_debug_list();
// The name column: the letter, "(", name and ")" ending in column 22, a
// blank, sep and a blank; a name over 17 characters takes two lines.
void res_name_column(char letter, const char *name, char sep);
