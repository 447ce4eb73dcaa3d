// Lists of object names ("a b c" or "_all") of one object type, checked in
// one pass before a command acts on any of them.
#pragma once
#include <string>
#include <vector>

// Results besides a return code.
constexpr int OBJNAMES_ALL = -1;    // "_all" was among the names
constexpr int OBJNAMES_EMPTY = -2;  // no names, and that is allowed

// Checks the words from the tokenizer position up to the first clause word:
// each a valid name of an existing object of type (else "KIND NAME not
// found", 111).  Then the tokenizer goes back to the start of the list, or,
// with leave_after, to just after its last name.  Returns 0 for names,
// OBJNAMES_ALL, OBJNAMES_EMPTY, 198 for a clause word after a list that is
// read again, or 100 "name or _all required".
[[nodiscard]] int obj_parse_names(int type, bool empty_ok, bool leave_after, const char *kind);

// The names of every object of type, in the order of the store's list of
// that type (the most recently made first): taken before a loop that may
// delete or make objects of the type.
std::vector<std::string> obj_list_names(int type);
