// Built-ins that make matrices from sizes and a value (I(), J(), J2()),
// reshape one without changing its element order (rowshape(), colshape()),
// take its principal diagonal (diagonal()) and overwrite it with missing
// values (_fillmissing()).
#pragma once

void tovi_bi_I(int argc);
void tovi_bi_J(int argc);
void tovi_bi_J2(int argc);
void tovi_bi_rowshape(int argc);
void tovi_bi_colshape(int argc);
void tovi_bi_diagonal(int argc);
void tovi_bi_fillmissing(int argc);
