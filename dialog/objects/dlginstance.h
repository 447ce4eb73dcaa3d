// Dialog instantiation: building the objects of a dialog from its parsed
// resource, and releasing the resource's blocks and records afterwards.
#pragma once

struct dlg_resource;

// Releases every block and record of the resource (a block still open when
// reading stopped included) and empties its tables; the resource itself is
// the caller's.
void dlg_free_resource(dlg_resource *res);
