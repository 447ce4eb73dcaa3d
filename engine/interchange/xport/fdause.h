// fdause and fdadescribe: one member of a transport file loaded into
// memory, or the members of a file listed with their variables.
#pragma once

// fdause filename [, clear replace member(name) novallabels]
[[nodiscard]] int fdause_cmd();
// fdadescribe filename [, member(name)]
[[nodiscard]] int fdadescribe_cmd();
