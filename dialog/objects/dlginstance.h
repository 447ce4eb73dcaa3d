// Dialog instantiation: building the objects of a dialog from its parsed
// resource, and releasing the resource's blocks and records afterwards.
#pragma once

struct dlg_resource;

// Builds the dialog object named by the resource's instance: its _dlg_
// members, __MESSAGE (value message when not null), buttons, pos, pages
// with their controls (each control's postnew run) and the arrays of its
// SCRIPT, LIST and PROGRAM blocks.  from_gui: opened from the windows or as
// a child.  0, or the first failure (1000 too many dialogs, 110 a block of
// a taken name, 9999 an unknown control kind, 4015/4018 a member or object
// of another class); the caller drops the object on failure.
[[nodiscard]] int dlg_instantiate(dlg_resource *res, bool from_gui, const char *message);

// Releases every block and record of the resource (a block still open when
// reading stopped included) and empties its tables and names; the resource
// itself is the caller's.
void dlg_free_resource(dlg_resource *res);
