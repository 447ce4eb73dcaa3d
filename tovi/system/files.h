// The file built-ins of Tovi: opening, reading, writing, positioning and
// closing files through the handle table, the matrix stream on a handle,
// deleting files and naming temporary ones.  The plain forms stop with the
// failure's status; the underscore forms return the negative code.
#pragma once
#include <string_view>

#include "tovi/compiler/vm/builtins.h"

struct tovi_value;

// The checks shared by the file and path built-ins.  A string argument: a
// value (3102), 1 x 1 (3204), a string (3254), a view read through the
// dataset (buf holds TOVI_SVIEW_BUF bytes); a real one likewise (3253).
bool tovi_text_arg(const tovi_value *v, std::string_view *out, char *buf);
bool tovi_number_arg(const tovi_value *v, double *out);

void tovi_bi_fopen(int argc);
void tovi_bi__fopen(int argc);
void tovi_bi_fclose(int argc);
void tovi_bi__fclose(int argc);
void tovi_bi_fstatus(int argc);
void tovi_bi_fautoclose(int argc);
void tovi_bi_fgetnl(int argc);
void tovi_bi__fgetnl(int argc);
void tovi_bi_fget(int argc);
void tovi_bi__fget(int argc);
void tovi_bi_fread(int argc);
void tovi_bi__fread(int argc);
void tovi_bi_fwrite(int argc);
void tovi_bi__fwrite(int argc);
void tovi_bi_fput(int argc);
void tovi_bi__fput(int argc);
void tovi_bi_fseek(int argc);
void tovi_bi__fseek(int argc);
void tovi_bi_ftruncate(int argc);
void tovi_bi__ftruncate(int argc);
void tovi_bi_tmpfilename(int argc);
void tovi_bi_unlink(int argc);
void tovi_bi__unlink(int argc);
void tovi_bi_fputmatrix(int argc);
void tovi_bi__fputmatrix(int argc);
void tovi_bi_fgetmatrix(int argc);
void tovi_bi__fgetmatrix(int argc);

inline constexpr tovi_builtin_reg tovi_files_builtins[] = {
    {24, tovi_bi_fopen},        {25, tovi_bi__fopen},       {26, tovi_bi_fclose},
    {27, tovi_bi__fclose},      {28, tovi_bi_fstatus},      {157, tovi_bi_fgetnl},
    {158, tovi_bi__fgetnl},     {159, tovi_bi_fget},        {160, tovi_bi__fget},
    {161, tovi_bi_fread},       {162, tovi_bi__fread},      {163, tovi_bi_fwrite},
    {164, tovi_bi__fwrite},     {165, tovi_bi_fput},        {166, tovi_bi__fput},
    {167, tovi_bi_fseek},       {168, tovi_bi__fseek},      {169, tovi_bi_ftruncate},
    {170, tovi_bi__ftruncate},  {171, tovi_bi_tmpfilename}, {172, tovi_bi_unlink},
    {173, tovi_bi__unlink},     {174, tovi_bi_fputmatrix},  {175, tovi_bi__fputmatrix},
    {176, tovi_bi_fgetmatrix},  {177, tovi_bi__fgetmatrix}, {417, tovi_bi_fautoclose},
};
