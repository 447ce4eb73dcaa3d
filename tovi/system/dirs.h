// The directory built-ins of Tovi: making, removing and changing to a
// directory, the current directory, whether a directory exists, and the
// entries of one.  The system's failures are return codes, not statuses;
// no path is cut to a fixed length.
#pragma once
#include <string>
#include <vector>

#include "tovi/compiler/vm/builtins.h"

// The names in directory dir of kind 1 (not a directory) or 2 (a
// directory) that match pattern, as stored and in the system's order, at
// most limit of them; "." and ".." never.  False when dir cannot be listed.
bool tovi_dir_list(const std::string &dir, int kind, const std::string &pattern, size_t limit,
                   std::vector<std::string> *out);
// The current directory, whole, ending in "/"; empty when unreadable.
std::string tovi_pwd();

void tovi_bi__mkdir(int argc);
void tovi_bi__rmdir(int argc);
void tovi_bi__chdir(int argc);
void tovi_bi_pwd(int argc);
void tovi_bi_direxists(int argc);
void tovi_bi_dir(int argc);

inline constexpr tovi_builtin_reg tovi_dirs_builtins[] = {
    {289, tovi_bi__mkdir}, {292, tovi_bi__rmdir},   {81, tovi_bi__chdir},
    {82, tovi_bi_pwd},     {56, tovi_bi_direxists}, {241, tovi_bi_dir},
};
