// The class command and _cls: class definitions (class NAME { ... } with
// its inherit option, class { ... } in a class file), their body lines and
// member declarations, and the subcommands that manage objects.
#pragma once
#include "engine/class/clsstore.h"

[[nodiscard]] int class_cmd();
[[nodiscard]] int cls_cmd();
// One member declaration starting at the token tok (the rest at the
// tokenizer): 0 with the value's key and the member's name (33 bytes), -1
// for an empty line or a comment, else a reported code.
[[nodiscard]] int cls_decl_parse(cls_key *key, char *name, const char *tok);
// Whether classtype is a class whose body is being read: its member
// programs are not defined yet, and its file is not to be run for them.
bool cls_class_being_defined(cls_key classtype);
