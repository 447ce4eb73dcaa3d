// Option templates of the template engine: decoding the local `options`
// into typed option specifications, and matching them against the options
// the standard parse collected, each result posted as a local.
#pragma once
#include <cstdint>

constexpr int OPTSPEC_MAX = 70;
constexpr int32_t OPTSPEC_NO_INT = -2147483647;  // a required integer not given

enum : uint8_t {
  OPTT_SWITCH = 1,
  OPTT_STRING = 2,
  OPTT_INTEGER = 3,
  OPTT_REAL = 4,
  OPTT_REST = 5,
  OPTT_NUMLIST = 6,
  OPTT_VARLIST = 7,
  OPTT_PASSTHRU = 8,
  OPTT_NAMELIST = 9,
  OPTT_CILEVEL = 10,
};

struct OptionSpec {
  uint8_t type = OPTT_SWITCH;
  uint8_t required = 0;
  char name[33] = "";      // leading capitals lowered
  int32_t minabbrev = 0;
  int32_t ivalue = 0;      // switch: negated; integer: default; lists: min count
  int32_t max_count = 0;
  int32_t flags = 0;       // numlist flags; varlist type; namelist local names
  double dvalue = 0;       // real default; numlist lower bound
  double upper = 0;        // numlist upper bound
  uint8_t asis = 0;        // strings: asis; varlists: operators allowed
};

// Minimum abbreviation of a template name, lowering its leading capitals in
// place: leading underscores and the capitals after them; the whole length
// when no capital follows the underscores.
int parse_option_abbrev(char *name);
// Reads local `options`, drops it and decodes it into specs; *count gets
// the number (0 when the local is absent).  197 on any error, no message.
[[nodiscard]] int parse_option_specs(OptionSpec *specs, int *count, char *buffer);
// Matches each template against the option table, posts the results, then
// runs the final option check.
[[nodiscard]] int match_options(const OptionSpec *specs, int count, char *buffer,
                                const char *sortidx, const char *byidx);
