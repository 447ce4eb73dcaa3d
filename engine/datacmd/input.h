// input: data typed line by line, from the console or from the lines that
// follow the command in a do-file, until a line holding "end".
#pragma once

[[nodiscard]] int input_cmd();
