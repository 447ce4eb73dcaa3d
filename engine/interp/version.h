// The version setting's companions: the modern-missing-values flag and the
// prefix form that runs one command under another version.
#pragma once
#include <cstdint>

// Set for version 8 and later (unless `version`'s missing option keeps it):
// comparisons then tell the extended missing values apart.
extern unsigned char modern_missing;

// Runs the command after the ':' at the tokenizer under version v and the
// missing flag, then restores both.  198 when no ':' stands there; else the
// command's code.
[[nodiscard]] int version_prefix(int32_t v, bool missing);
