// The tovi subcommands that look at and change the dictionary from the
// command line: describe, memory, rename, drop, clear and which, with the
// name lists they read and the type and extent texts they print.
#pragma once
#include <string>
#include <vector>

struct tovi_value;

// Prints text in the output class cls, keeping the class in force.
void tovi_print_in(unsigned char cls, const std::string &text);

// A parsed list of Tovi objects, with the rules of the command reading it.
struct tovi_namelist {
  bool names_required = false;
  bool functions_refused = false;
  bool matrices_refused = false;
  bool matched = false;
  std::vector<tovi_value *> objects;
};

// Reads the list at the tokenizer position and the options after a comma
// into the option table; prints its message and returns its code.
[[nodiscard]] int tovi_namelist_parse(tovi_namelist *list);

// "auto " when autoloaded, then the return type of a function.
std::string tovi_signature_text(bool autoloaded, int eltype_code, int org_code);
std::string tovi_value_type_text(const tovi_value *v);
// "()" for a function; for a value its extent ("" for 1 x 1).
std::string tovi_extent_text(const tovi_value *v);
std::string tovi_extent_text(int rows, int cols);

[[nodiscard]] int tovi_describe_cmd();
[[nodiscard]] int tovi_memory_cmd();
[[nodiscard]] int tovi_rename_cmd();
[[nodiscard]] int tovi_drop_cmd();
[[nodiscard]] int tovi_clear_cmd();
[[nodiscard]] int tovi_which_cmd();
