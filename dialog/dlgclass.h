// The dialog system's registry of built-in classes: the 31 classes whose
// names begin "d_", made in the class store on first demand with their
// prototype members, superclasses and class program, and the table of
// method resolvers that the class system's dispatch asks.
#pragma once
#include "engine/class/clscall.h"
#include "engine/class/clsstore.h"

// One own prototype member: a double holding x, or (text set) a string.
struct dlg_proto_member {
  const char *name;
  double x;
  const char *text;
};

// How a built-in class is built: its own members in order, then its
// superclasses in order (unused slots null).
struct dlg_class_row {
  const char *name;
  dlg_proto_member members[2];
  const char *supers[2];
};

// 0 when name is not a built-in class of the dialog system, -1 when its
// class type exists after the call (made now or there already; the class
// program is defined again), a positive code on failure.
int dlg_builtin_class(const char *name);
// Makes the class type of row (or only redefines its class program when it
// exists): -1, or the code of the first failure.
int dlg_class_create(const dlg_class_row &row);
// Binds a double or string item as an instance member of the prototype.
[[nodiscard]] int proto_add_double(cls_key classtype, const char *member, double x);
[[nodiscard]] int proto_add_string(cls_key classtype, const char *member, const char *text);
// Inherits the class super (made or loaded when needed); 4018 with the
// name printed when it cannot be had.
[[nodiscard]] int proto_inherit(cls_key classtype, const char *super);

// The handler the built-in class classname has for the member program
// program, null when it has none.
cls_handler dlg_method_table(const char *classname, const char *program);
