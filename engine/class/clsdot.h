// Dot commands: lines whose command word starts with a period assign,
// declare or call members of class objects; the class subcommands modify,
// new and set that share the code; logging of dot lines into __LOG.
#pragma once
#include "engine/class/clsstore.h"

// One dot line (the command word already read): a return code.
[[nodiscard]] int cls_dot_line();
// Runs one line of member syntax (a member path, a method and its
// arguments, or an assignment) with obj as the current object, the
// previous one put back afterwards; leading periods and blanks are
// skipped.  The line becomes the parse string.  A return code (4010 for
// an invalid key).
[[nodiscard]] int cls_exec_on(const char *line, cls_key obj);
// The assignment whose target path is the next token: a return code, -1
// when the target does not exist.
[[nodiscard]] int cls_assign();
// Makes the key item owner designate value: the value's count rises, the
// old target's falls (which may release it).  4028 when owner is no key
// item.
[[nodiscard]] int cls_rebind(cls_key owner, cls_key value);
// A top-level declaration whose first word is tok.
[[nodiscard]] int cls_declare_global(const char *tok);
// Appends line to the __LOG array of the object it names, when the
// logging mode asks for it.
void cls_log_line(const char *line);
// class modify, class new, class set (the subcommand word already read).
[[nodiscard]] int class_modify();
[[nodiscard]] int class_new();
[[nodiscard]] int class_set();
