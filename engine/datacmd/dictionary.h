// Dictionaries for fixed-format text data: the line reader shared by
// dictionaries and data, the column table, the grammars of infile and infix
// dictionaries, and the reading of observations by the column table.
#pragma once

// infile using dctfile ...: the dictionary form of infile.
[[nodiscard]] int infile_dictionary_run();
// infix specifications using datafile, or infix using dctfile.
[[nodiscard]] int infix_cmd();
