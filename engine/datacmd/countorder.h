// Small data commands: count the observations that satisfy a condition,
// put variables first (order) or move one to another's place (move), and
// read back a numbered constraint's text (constraint get).
#pragma once

// Constraints are named objects of this type whose names are their numbers
// (1 to 2000) in decimal and whose payload is the constraint's text.
constexpr int CONSTRAINT_OBJTYPE = 13;
constexpr int CONSTRAINT_MAX = 2000;

// Command handlers.
[[nodiscard]] int count_cmd();
[[nodiscard]] int order_cmd();
[[nodiscard]] int move_cmd();

// The get subcommand of constraint, the tokenizer standing after "get":
// one number 1 to 2000 and nothing after it (198 otherwise).  Clears r()
// and sets r(defined) to 1 with r(contents) the text, or to 0 when the
// constraint is not defined.
[[nodiscard]] int constraint_get();
