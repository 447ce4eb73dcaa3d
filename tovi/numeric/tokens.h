// The tokenizers of Tovi: tokens() splits a text as the command language
// splits a command line, through the interpreter's one tokenizer, and
// _tokenget() takes the next token of a configurable tokenizer whose whole
// state is in its arguments.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tovi/compiler/vm/builtins.h"

// The settings of one _tokenget() step.
struct tovi_token_rules {
  std::string_view white;         // white-space characters
  const std::string_view *parse;  // parse strings
  int32_t nparse;
  const std::string_view *quotes;  // quote pairs: 2 or 4 characters
  int32_t nquotes;
  std::string_view stop;  // stop characters
  int num;                // 3 decimal then hexadecimal reals, 2 hexadecimal only, else decimal
};

// The next token of s from offset *pos (0 to s's length): its start and
// length, *pos moved past it.  With no white space set, at the end, *pos is
// left alone and *moved is false.
void tovi_tokenget_next(std::string_view s, const tovi_token_rules &rules, int64_t *pos,
                        size_t *start, size_t *len, bool *moved);

void tovi_bi_tokens(int argc);
void tovi_bi__tokenget(int argc);

inline constexpr tovi_builtin_reg tovi_tokens_builtins[] = {
    {145, tovi_bi_tokens},
    {398, tovi_bi__tokenget},
};
