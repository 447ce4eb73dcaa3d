// Pictures by their standard freedesktop icon names.  The desktop's icon
// theme answers first; the freely licensed theme the program is installed
// with (Adwaita) answers every name the desktop's theme lacks, and all of
// them where there is no desktop, so that the pictures never depend on one.
#pragma once
#include <QIcon>

// The picture of name; a null icon when no theme has it.
QIcon theme_icon(const char *name);
