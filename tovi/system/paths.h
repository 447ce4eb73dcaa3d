// The path built-ins of Tovi: URL and absolute tests, suffixes, the last
// component, the ado-tree folder and joining, by this system's rules: "/"
// separates, and "\" and ":" are ordinary name characters.
#pragma once
#include <string>
#include <string_view>

#include "tovi/compiler/vm/builtins.h"

struct tovi_value;

// A path argument: a value (3102), not a view (3103), a string (3254),
// 1 x 1 (3204); true with the status set.
bool tovi_path_arg(const tovi_value *v, std::string_view *out);

// The suffix with its dot: the last "." after the last "/", not the
// path's first character, with at most max_after characters after it;
// empty when none.
std::string_view tovi_path_suffix(std::string_view path, size_t max_after);
// p1 and p2 joined: each leading "../" of p2 drops the last component of p1.
std::string tovi_path_join(std::string_view p1, std::string_view p2);

void tovi_bi_pathisurl(int argc);
void tovi_bi_pathisabs(int argc);
void tovi_bi_pathasciisuffix(int argc);
void tovi_bi_pathnuvrasuffix(int argc);
void tovi_bi_pathsuffix(int argc);
void tovi_bi_pathrmsuffix(int argc);
void tovi_bi_pathbasename(int argc);
void tovi_bi_pathjoin(int argc);
void tovi_bi_adosubdir(int argc);

inline constexpr tovi_builtin_reg tovi_paths_builtins[] = {
    {275, tovi_bi_pathisurl},     {276, tovi_bi_pathisabs},    {277, tovi_bi_pathasciisuffix},
    {278, tovi_bi_pathnuvrasuffix}, {279, tovi_bi_pathsuffix}, {280, tovi_bi_pathrmsuffix},
    {281, tovi_bi_pathbasename},  {282, tovi_bi_pathjoin},     {283, tovi_bi_adosubdir},
};
