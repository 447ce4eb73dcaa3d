// The menu definition file "nuvra10.mnu" and the files it includes, found
// along the ado path: items, separators and submenus that fill the Data,
// Graphics, Statistics and User menus and File > Import and Export.
#pragma once
#include <string>

// Reads the file and its includes into the menu table; true when reading
// stopped on an error or the file was missing.  What was built stays.
bool menufile_load();
// The first name.mnu along the ado path into path; true when not found
// (with the not-found box unless optional).
bool menufile_open(const char *name, std::string &path, bool optional);
