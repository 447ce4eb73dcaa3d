// The variable-list parser: the words after a command name become the
// variable numbers of the current command's list, under the varlist modes
// of cmd_state (required, optional or refused; existing or new variables).
#pragma once
#include <cstdint>
#include <vector>

constexpr int VARLIST_MAX_GROUPS = 5;

struct ParsedVarlist {
  std::vector<int32_t> vars;   // 1-based variable numbers; -1 a _skip placeholder
  int32_t count = 0;           // elements in use
  int32_t ngroups = 0;         // parenthesised groups, 0 to 5
  int32_t bounds[VARLIST_MAX_GROUPS + 1] = {};  // first element of each group
  uint8_t given = 0;           // the command line held a list
  int32_t ntsops = 0;          // operator records in use
};
extern ParsedVarlist parsed_varlist;

// Parses the list at the tokenizer position and gives back the word that
// ends it.  100 "varlist required", 101 "varlist not allowed", and the
// lookup's codes for names.
[[nodiscard]] int varlist_parse();

