// The version setting's command and companions: `version` shows or sets
// the version (times 100) and the modern-missing-values flag, or runs one
// command under another version; the messages for versions too new.
#pragma once
#include <cstdint>

// Set for version 8 and later (unless `version`'s missing option keeps it):
// comparisons then tell the extended missing values apart.
extern unsigned char modern_missing;

// The version command: version [#[.#[#]]] [, missing born(date)] [: command].
[[nodiscard]] int version_cmd();
// Runs the command after the ':' at the tokenizer under version v and the
// missing flag, then restores both.  198 when no ':' stands there; else the
// command's code.
[[nodiscard]] int version_prefix(int32_t v, bool missing);
// Prints v / 100: "%11.0g" (blanks trimmed) unless v is a multiple of 100,
// then the integer and ".0".
void version_print(int32_t v);
// "this is version ... it cannot run version ... programs" and the paragraph
// on updating or purchasing; returns 9.
int version_too_new(int32_t v);
// The paragraph on the free update (to version v when v is not 0).
void update_notice(int32_t v);
