// Start-up of the engine in counted stages: the leading command-line
// switches, the saved settings, the Results stream, the system directory,
// the batch log, banner and notes, the numeric limits, the data area, the
// system macros and the matrix language.  Also the `about` command.
#pragma once
#include <cstddef>
#include <cstdint>

// The start-up options the switches fill.
struct EngOptions {
  unsigned char x_switch = 0;     // X
  unsigned char show_banner = 1;  // Q clears it
  int32_t batch = 0;              // B, E and S
  int32_t qtag_log = 0;           // S
  int32_t swap = 0;               // U
  unsigned char no_wait = 0;      // E
  unsigned char webexec = 0;      // the word "webexec"
  unsigned char invisible = 0;    // I
  bool memory_given = false;      // K# or M#: memory
  uint32_t memory = 0;
  bool matsize_given = false;     // D#: matsize
  int32_t matsize = 0;
};

// Results of eng_switches.
enum : int { ENG_SWITCH_OK = 0, ENG_SWITCH_BADNUM = 1, ENG_SWITCH_UNKNOWN = 5 };

// Reads one switch, the text after its "/" (or "-"): 0, 1 for a missing,
// malformed or out-of-range number, 5 for a letter that is no switch.
[[nodiscard]] int eng_switches(const char *text, EngOptions *opt);

// The system directory: the executable's folder, ending in "/", at most 127
// characters.
constexpr size_t SYSDIR_SIZE = 128;
extern char sysdir[SYSDIR_SIZE];
// The marker file that must be in it: "isnuvra.%03d" with this number.
constexpr int SYSDIR_MARKER_RELEASE = 100;

// 0 found; 1 the executable's folder cannot be read; 2 too long, or the
// marker file is missing.
[[nodiscard]] int sysdir_find();
// Sets the directory words of the ado path (NUVRA, UPDATES, BASE, SITE,
// PLUS, PERSONAL, OLDPLACE) from sysdir and the home folder.  True (nothing
// set) when sysdir plus 12 characters reaches 128, or a word cannot be set.
bool sysdir_defaults();
// sysdir_defaults, then the system global macros S_MODE (batch runs only),
// S_level, S_MACH, S_OS, S_FLAVOR, S_ADO and F8, F7, F3, F2, F1.  1 when
// the directories could not be set, 2 when a macro could not be stored;
// nothing is defined then.
[[nodiscard]] int eng_globals_init();

// The numeric limits, set up at start-up from their hexadecimal texts.
struct EngFpLimits {
  double float_missing;       // 2^127
  double double_missing;      // 2^1023, the system missing value
  double largest_missing;     // .z
  double large_bound;         // 2^333
  double double_max;          // largest non-missing double
  double double_min;          // most negative non-missing double
  double double_lowest;       // most negative double
  double small_bound;         // (2 - 2^-52) * 2^-1022
  double double_epsilon;      // 2^-52
  double tiny_bound;          // about 2^-1023
  double float_max;           // largest non-missing float
  double float_min;           // most negative non-missing float
  double float_epsilon;       // 2^-23
  double two_pi;
};
extern EngFpLimits eng_fplimits;
// Parses every limit; true when one of the texts does not parse.
bool eng_fplimits_init();

// Longest command text after the switches, and longest swap directory.
constexpr size_t ENG_COMMAND_MAX = 999;
constexpr size_t ENG_SWAPDIR_MAX = 499;
// The command given on the command line, each word followed by one blank.
extern char eng_command_text[ENG_COMMAND_MAX + 1];

// Starts the engine: -1 when start-up failed (its messages shown), 1 when a
// command from the command line waits in the command-line buffer, 0 when
// none was given.  argv[0] is not examined.  Leading arguments that begin
// with "/" or "-" are switches; "--" ends them, as does the first other
// argument.
[[nodiscard]] int eng_init(int argc, char **argv);

// Sets up the temporary folder and claims this session's slot in it; true
// when no folder could be used.
bool tmp_dir_check();

// The `about` command: the product's identification and the machine's
// memory.  Returns 0.
int about();
