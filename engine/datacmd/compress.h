// compress and its two halves for numbers and texts.
#pragma once

[[nodiscard]] int compress_cmd();
// Each finds the variable by name again and moves it to its smallest type,
// with the note of the change; 0 also when nothing changes.
[[nodiscard]] int compress_numeric(const char *name);
[[nodiscard]] int compress_string(const char *name);
