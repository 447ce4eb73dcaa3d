// Member programs of class objects: finding the member program of a name
// for an object through its class and superclasses, running it with the
// object as the current context, and the program every class leaves under
// its own name.
#pragma once
#include "engine/class/clsstore.h"

struct prog_record;

// A built-in handler: works on the current context and reads its arguments
// from the command's tokenizer; a return code.
using cls_handler = int (*)();

// Runs the member program name on obj (a class type runs on its prototype):
// the program's return code, or -1 when no program of that name exists.
// "Super.NAME" starts in the superclasses of the current class,
// "Super(CLASS).NAME" in CLASS (4013, reported, when it is no class type).
// The context and the current class name are put back afterwards.
// While cls_value_mode is set (a class reference evaluated for its value),
// the command-line buffer is kept aside for the program's run and put back.
int cls_run_member(const char *name, cls_key obj);
extern bool cls_value_mode;
// cls_run_member with the line being executed, the token buffer and the
// tokenizer's position kept aside and put back (a copy's "oncopy" runs in
// the middle of a command); a failure to keep them is reported.
int cls_run_member_saved(const char *name, cls_key obj);
// Splits a superclass prefix off text: *name the program name, classname
// (33 bytes) the class in parentheses (empty for the period form).
bool cls_super_prefix(const char *text, const char **name, char *classname);
// The program of that name for classtype (skipself: its superclasses only),
// depth first: a built-in class's handler in *handler, else a stored
// program in *found; both null when none.  0, or 4000 (reported) for a
// hierarchy too deep to search.
[[nodiscard]] int cls_find_member_program(prog_record **found, cls_handler *handler,
                                          const char *program, cls_key classtype,
                                          bool skipself);
// The handler a built-in class has for a member program, null when none.
cls_handler cls_builtin_class_table(const char *program, const char *classname);
// Stores the program named after a class, whose one line runs _a_cls_msg
// with the class name; the program store's code.
[[nodiscard]] int cls_store_class_program(const char *classname);

// Test seam: when set, cls_run_member answers through it.
using cls_member_fn = int (*)(const char *name, cls_key obj);
extern cls_member_fn cls_member_hook;
