// The version setting's companions: the modern-missing-values flag, the
// prefix form that runs one command under another version, and the version
// command.
#pragma once
#include <cstdint>

// Set for version 8 and later (unless `version`'s missing option keeps it):
// comparisons then tell the extended missing values apart.
extern unsigned char modern_missing;

// Runs the command after the ':' at the tokenizer under version v and the
// missing flag, then restores both.  198 when no ':' stands there; else the
// command's code.
[[nodiscard]] int version_prefix(int32_t v, bool missing);

// Prints v / 100: "%11.0g" when v is no multiple of 100, else the integer
// and ".0".
void version_print(int32_t v);
// The cannot-run message for a version above this one; 9.
int version_too_new(int32_t v);
// The handler of `version`: show it, set it, or run a command under it
// ("version # : command").
[[nodiscard]] int version_cmd();
