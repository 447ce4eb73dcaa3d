// The listing of a parsed dialog resource that `_dialog create, debug`
// prints before the dialog's objects are built.
#pragma once

struct dlg_resource;
struct dlg_position;

// Prints the resource in the current output class, braces as they stand.
void dlg_dump_resource(const dlg_resource *res);
// "x y cx cy" and a line end.
void dlg_dump_position(const dlg_position &pos);
