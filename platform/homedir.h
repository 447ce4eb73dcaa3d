// The user's home folder, where the settings store and the user's ado-file
// folders live.
#pragma once
#include <string>

// $HOME when set and not empty, else the password database's entry for the
// user; "" when neither names one.  No trailing "/" is added.
std::string home_dir();
