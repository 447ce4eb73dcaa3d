// Label languages: which value-label sets the dataset uses in any of them.
#pragma once

// True when a variable's value-label name is name, or, when the dataset has
// more than one label language, when a "_lang_l_" characteristic of another
// language names it.
bool vlab_in_use(const char *name);

#include <string>

// The current language, the two language characteristics repaired (set to
// "default") when absent or damaged.
std::string lang_current();
// label language [name] [, new copy rename delete].
[[nodiscard]] int label_language();
