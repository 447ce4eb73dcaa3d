// State of the prefix commands that expressions read.
#pragma once
#include <cstdint>

// The return code of the last command run under `capture` (the `_rc` value).
extern int32_t capture_rc;
