// Class values: the text after "=" or ":" in a member declaration or an
// assignment turned into a new item (a double, a string, a blob, an array
// from an initialiser, or an object named by a reference), with the
// default values of declarations and the checks that tie a value to a
// declared type.
#pragma once
#include "engine/class/clsstore.h"

// Parses the value at the tokenizer (tok: the "=" or ":" read before it, or
// "") into a new item, *key its key (null for NULLKEY).  type is the
// declared type (0 untyped, 1, 2, 3, 4, 6, 13), classtype the declared
// class of a type-3 member, decl set for declarations (an empty value then
// takes the type's default).  0 or a reported code: 198, 4019, 4026, 4027,
// 4030, or those of expressions and references.
[[nodiscard]] int cls_value_parse(cls_key *key, const char *tok, int type, cls_key classtype,
                                  bool decl);
// The position of the character that closes the one text starts with
// (quotes, compound quotes, parentheses, brackets, braces nested), null
// when the text ends first or another character closes it.
const char *txt_match_close(const char *text);
// The type names of listings and `objtype` ("double", "string", "class"...).
const char *cls_type_name(int type);
