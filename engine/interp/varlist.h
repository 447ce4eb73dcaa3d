// The variable-list parser: the words after a command name become the
// variable numbers of the current command's list, under the varlist modes
// of cmd_state (required, optional or refused; existing or new variables).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/interp/tsops.h"

constexpr int VARLIST_MAX_GROUPS = 5;

struct ParsedVarlist {
  std::vector<int32_t> vars;   // 1-based variable numbers; -1 a _skip placeholder
  int32_t count = 0;           // elements in use
  int32_t ngroups = 0;         // parenthesised groups, 0 to 5
  int32_t bounds[VARLIST_MAX_GROUPS + 1] = {};  // first element of each group
  uint8_t given = 0;           // the command line held a list
  int32_t ntsops = 0;          // operator records in use
  // Per element, parallel to vars: the index of its record in optable (-1
  // none) and its base variable.  Indexes, not pointers, so that the list
  // can be copied and grown freely.
  std::vector<int32_t> opidx;
  std::vector<int32_t> basevars;
  tsop optable[TSOP_TABLE_MAX];
};
extern ParsedVarlist parsed_varlist;

// Parses the list at the tokenizer position under the modes of cmd_state
// and gives back the word that ends it.  Prints its message and returns 100
// required, 101 not allowed, 103 too many, 109 operators on a string, 111
// not found, ambiguous or out of order, 181, 198, 1000, or ts_setup's code.
[[nodiscard]] int varlist_parse();

// For the factor-variable parser: one existing-variable element (a name,
// pattern, range or operated element) read again from start, appended to
// the parsed list; and one plain variable appended.  Codes as above.
[[nodiscard]] int varlist_fv_element(const char *start);
[[nodiscard]] int varlist_append_var(int v);

// Copies the parsed list into the variable-list result of the variable
// table (vl_numbers, with pairs {0, v}), where the column moves, the sort
// list and the removal services read it.  An operated element counts as its
// base variable.  False; true when the list is longer than the tables.
bool varlist_to_result();

// Expands the variable list of an option, up to a word that begins with
// end, into out (at most capacity numbers); *count receives how many.
// Operators, groups, types and _skip are refused; 103 when out is full.
[[nodiscard]] int varlist_expand_option(int32_t *out, int *count, int capacity, char end);

// For commands that read every variable as a number: 109 ("type
// mismatch") when one of the n variable numbers names a string variable
// (numbers below 1, placeholders and the constant, are passed over); else 0.
[[nodiscard]] int varlist_numeric(const int32_t *vars, int32_t n);

// The 1-based number of the variable named (or abbreviated, or matched
// by a ~ pattern) by text, or minus the return code after the message.
int varname_find(const char *text);

// Whether name matches pattern, where * stands for any run of characters
// and ? for one (case-sensitive); "(e)" never matches.
bool wildcard_match(const char *pattern, int plen, const char *name, int nlen);
