// The macro commands: local, global, c_local, macro (define, dir, list,
// drop, shift), tempvar, tempname, tempfile, args and gettoken, and the
// definer they share with the stored-result commands.
#pragma once

// Where a definition goes.
enum : int {
  MACDEF_MACRO = 0,    // macro define: the name as given (_x is a local)
  MACDEF_LOCAL = 1,    // local
  MACDEF_GLOBAL = 2,   // global
  MACDEF_RETURN = 4,   // return local
  MACDEF_ERETURN = 5,  // ereturn local
  MACDEF_SRETURN = 6,  // sreturn local
  MACDEF_CALLER = 7,   // c_local: a local of the caller
};

// Command handlers, reading the rest of the line from the tokenizer.
[[nodiscard]] int local_cmd();
[[nodiscard]] int global_cmd();
[[nodiscard]] int c_local_cmd();
[[nodiscard]] int macro_cmd();
[[nodiscard]] int tempvar_cmd();
[[nodiscard]] int tempname_cmd();
[[nodiscard]] int tempfile_cmd();
[[nodiscard]] int args_cmd();
[[nodiscard]] int gettoken_cmd();

// The definer with a line buffer of its own (9710 when none is left).
[[nodiscard]] int macro_define_cmd(int kind);
// The definer: name, then nothing (drop), "= exp", ": fcn ..." or a text,
// plain or in quotes.  out is a line buffer that receives the text.
// 198 for bad names and unbalanced quotes, the parse's or the function's
// code; a failed definition leaves the old value.
[[nodiscard]] int macro_define(int kind, char *out);
[[nodiscard]] int macro_list_cmd();
[[nodiscard]] int macro_drop_cmd();
[[nodiscard]] int macro_shift_cmd();
// tempvar and tempname (varnames true), tempfile (false).
[[nodiscard]] int temp_names_cmd(bool varnames);

// "local name" or "global name" (each word abbreviated to a letter or more):
// the stored name into out (LMACNAME_SIZE bytes); 198 when neither word or
// no name comes, the name check's code for a bad name.
[[nodiscard]] int macro_name_spec(char *out);
// The next token must be a closed double-quoted or compound-quoted string;
// its content goes to out (a line buffer); 198 otherwise.
[[nodiscard]] int macro_string_arg(char *out);
