// Built-ins that tell what a value is: its dimensions and memory, its
// element type and organisation as text, the type predicates, whether a
// complex matrix holds only real values, its type's missing value, its
// reference count and the speed/space preference.
#pragma once

void tovi_bi_rows(int argc);
void tovi_bi_cols(int argc);
void tovi_bi_length(int argc);
void tovi_bi_sizeof(int argc);
void tovi_bi_eltype(int argc);
void tovi_bi_orgtype(int argc);
void tovi_bi_isreal(int argc);
void tovi_bi_isstring(int argc);
void tovi_bi_iscomplex(int argc);
void tovi_bi_ispointer(int argc);
void tovi_bi_isrealvalues(int argc);
void tovi_bi_missingof(int argc);
void tovi_bi_sys_linkcount(int argc);
void tovi_bi_favorspeed(int argc);
