// encode strvar, generate(newvar) [label(name) noextend] and decode numvar,
// generate(newvar) [maxlength(#)].
#pragma once

[[nodiscard]] int encode_cmd();
[[nodiscard]] int decode_cmd();
