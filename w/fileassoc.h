// File associations of the windowed program: a desktop entry per file class
// and one shared MIME description under the user's data folder, so that a
// file manager opens .do, .qtag, .dta and .gph files in the program.
#pragma once
#include <string>

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string assoc_data_home();
// Writes the associations: without force only when the dataset class is
// not registered yet.  Failures are ignored: a folder that cannot be
// written gets nothing and nothing is reported.  exe is the program the
// entries start ("" for this process's own executable).
void register_file_types(bool force, const std::string &exe = "");
// The Exec value of a desktop entry that starts exe with the words after
// it ("%f" stands for the file).
std::string assoc_exec_line(const std::string &exe, const std::string &words);
