// The syntax command: a program declares its grammar as a template that
// reads like the command's description; the template becomes the clause
// and option templates of the parse engine, which then parses local 0.
#pragma once

// syntax template: converts, then runs the engine with the syntax flag set.
[[nodiscard]] int syntax_cmd();
// Reads the template from the tokenizer and stores the template locals
// varlist, in, if, exp, weight, using and options (and the free element).
// 0, the pending Break code, 197 after "invalid syntax" (nothing stored),
// or the code of a failed store.
[[nodiscard]] int syntax_convert();
