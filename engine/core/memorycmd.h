// The commands that show and change the data area: `memory` (the report of
// its use), `_repart` (a repartition by hand) and `showpoint` (the
// observation map).
#pragma once

// Handlers; the tokenizer stands after the command word.
int memory_cmd();
int repart_cmd();
int showpoint_cmd();

// The results `memory` leaves, in posting order, until they are posted as
// r() values.
struct MemoryResult {
  const char *name;
  double value;
};
constexpr int MEMORY_RESULT_COUNT = 17;
extern MemoryResult memory_results[MEMORY_RESULT_COUNT];
// The value of the named result; -1 when there is none.
double memory_result(const char *name);

// Fills memory_results from the current layout.
void memory_store_results();
// Prints the report from "bytes" to "Grand total".
void memory_print();
// Prints the observation map: the first and last positions and every one
// whose record does not follow the one before.
void showpoint_print();
// _repart's arguments: "width" or "obs", an optional sign and a whole
// number.  198 for any other form, else the repartition's code, reported.
[[nodiscard]] int repart_args(const char *what, const char *sign, const char *number);
