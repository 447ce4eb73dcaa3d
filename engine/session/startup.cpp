// The start-up stages of the engine, the command-line switches, the system
// directory and its words, the system macros and the numeric limits.
#include "engine/matrix/matstore.h"
#include "engine/session/startup.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog/dlgtable.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/testtrace.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/workpool.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/exit.h"
#include "engine/session/mainloop.h"
#include "engine/session/paths.h"
#include "engine/session/setprefs.h"
#include "engine/session/settings.h"
#include "engine/session/sysinfo.h"
#include "graphics/core/serset.h"
#include "net/netprefs.h"
#include "net/sysdir.h"
#include "net/update.h"
#include "platform/homedir.h"
#include "tovi/compiler/tovi.h"
#include "w/batchlog.h"
#include "w/bridge.h"
#include "w/console.h"
#include "w/linereader.h"
#include "w/msgbox.h"
#include "w/pump.h"

// Takes the process from its arguments to a session ready for its first command. eng_init runs
// numbered stages in a fixed order: switches are gathered in an EngOptions and copied to the
// globals, the Results stream is opened, the system directory is found, batch mode is settled, and
// then memory, directory words and macros are set up. sysdir, filled by sysdir_find, is the root
// from which sysdir_defaults later builds the system's directory words. A stage that fails ends
// start-up with -1, while 1 means that a command from the arguments waits in the console line and
// 0 that none does.
char sysdir[SYSDIR_SIZE];
char eng_command_text[ENG_COMMAND_MAX + 1];
EngFpLimits eng_fplimits;

// Entries of the legacy message table that start-up shows.
constexpr int MSG_BAD_OPTION = 5;
constexpr int MSG_INIT_FAILURE = 6;
// Shown both when mem_startup fails and when a system macro cannot be stored.
constexpr int MSG_ALLOC_FAILURE = 7;

// ---- switches -------------------------------------------------------------------

// A whole decimal integer, optionally signed, and nothing after it.
static bool switch_number(const char *text, int64_t *out) {
  // from_chars accepts a minus sign but no plus, so a plus is stepped over by hand. Requiring p to
  // reach end refuses "12x", and an empty text fails because no digit is found.
  const char *end = text + std::strlen(text);
  if (*text == '+') ++text;
  auto [p, ec] = std::from_chars(text, end, *out);
  return ec == std::errc() && p == end && p != text;
}

// Reads one switch, its leading mark already removed, into opt. Only the first letter counts, in
// either case, so "b" and "batch" are the same; D, K, M and O also need a number directly after
// the letter. A refused number leaves opt as it was.
int eng_switches(const char *text, EngOptions *opt) {
  // Tested before the letters, because W alone is accepted and ignored and would swallow this
  // word.
  if (std::strcmp(text, "webexec") == 0) {
    opt->webexec = 1;
    return ENG_SWITCH_OK;
  }
  char letter = text[0];
  if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
  const char *num = text + 1;
  int64_t n = 0;
  switch (letter) {
    case 'B':
      opt->batch = 1;
      return ENG_SWITCH_OK;
    case 'E':
      opt->batch = 1;
      opt->no_wait = 1;
      return ENG_SWITCH_OK;
    case 'S':
      opt->batch = 1;
      opt->qtag_log = 1;
      return ENG_SWITCH_OK;
    case 'Q':
      opt->show_banner = 0;
      return ENG_SWITCH_OK;
    case 'I':
      opt->invisible = 1;
      return ENG_SWITCH_OK;
    case 'U':
      opt->swap = 1;
      return ENG_SWITCH_OK;
    case 'X':
      opt->x_switch = 1;
      return ENG_SWITCH_OK;
    case '$':
    case 'W':
      return ENG_SWITCH_OK;
    case 'D':
      if (!switch_number(num, &n) || n < 10 || n > 800) return ENG_SWITCH_BADNUM;
      opt->matsize_given = true;
      opt->matsize = (int32_t)n;
      return ENG_SWITCH_OK;
    case 'K':
    case 'M': {
      // The size is computed in 64 bits: one that passes the 32-bit memory
      // setting is refused rather than wrapped.
      int64_t least = letter == 'K' ? 10 : 1;
      // The upper bound divides instead of multiplying: UINT32_MAX / 1048576 is 4095, so M4095 is
      // accepted and M4096 refused. The product therefore fits the cast to uint32_t below.
      int64_t unit = letter == 'K' ? 1024 : 1048576;
      if (!switch_number(num, &n) || n < least || n > (int64_t)UINT32_MAX / unit)
        return ENG_SWITCH_BADNUM;
      opt->memory_given = true;
      opt->memory = (uint32_t)(n * unit);
      return ENG_SWITCH_OK;
    }
    case 'O':
      // The number is checked but stored nowhere, so a valid O has no effect on opt.
      return switch_number(num, &n) && n >= INT32_MIN && n <= INT32_MAX ? ENG_SWITCH_OK
                                                                        : ENG_SWITCH_BADNUM;
    default:
      return ENG_SWITCH_UNKNOWN;
  }
}

// ---- the system directory -------------------------------------------------------

int sysdir_find() {
  // Returns 1 when the module directory cannot be had, and 2 when the path is too long or the
  // marker file is absent. In the absent-marker case sysdir has already been filled.
  char dir[SYS_MODULE_DIR_SIZE];
  if (sys_module_dir(dir)) return 1;
  size_t n = std::strlen(dir);
  if (n >= SYSDIR_SIZE) return 2;
  // sysdir must end in a separator, since sysdir_defaults appends "ado/..." to it directly. A
  // backslash also counts as one, and an empty directory becomes "/".
  if (n == 0 || (dir[n - 1] != '/' && dir[n - 1] != '\\')) {
    if (n + 1 >= SYSDIR_SIZE) return 2;
    dir[n++] = '/';
    dir[n] = 0;
  }
  std::memcpy(sysdir, dir, n + 1);
  char marker[16], path[SYSDIR_SIZE + 16];
  std::snprintf(marker, sizeof marker, "isnuvra.%03d", SYSDIR_MARKER_RELEASE);
  if (!path_join(path, sizeof path, sysdir, marker) || !file_exists(path)) return 2;
  return 0;
}

bool sysdir_defaults() {
  // Returns true on failure. The 12 is the length of "ado/updates/", the longest tail added to
  // sysdir, and the >= keeps a byte for the terminating zero.
  if (std::strlen(sysdir) + 12 >= SYSDIR_SIZE) return true;
  std::string sys = sysdir;
  std::string home = home_dir();
  if (home.empty() || home.back() != '/') home += '/';
  std::string ado = home + "ado/";
  std::string plus = ado + "krvplus/";
  // An existing krvplus directory is preferred; otherwise PLUS is the plus directory, whether or
  // not that exists.
  if (!dir_exists(plus.c_str())) plus = ado + "plus/";
  const std::pair<const char *, std::string> words[] = {
      {"NUVRA", sys},
      {"UPDATES", sys + "ado/updates/"},
      {"BASE", sys + "ado/base/"},
      {"SITE", sys + "ado/site/"},
      {"PLUS", plus},
      {"PERSONAL", ado + "personal/"},
      {"OLDPLACE", ado},
  };
  // Lengths are all checked before the first word is set, so a directory that is too long leaves
  // the words untouched.
  for (const auto &[word, dir] : words)
    if (dir.size() > SYSDIR_MAX) return true;
  for (const auto &[word, dir] : words)
    if (sysdir_set(word, dir.c_str())) return true;
  return false;
}

// Returns 1 when the directory words fail and 2 when a macro does; eng_init picks its message by
// this. It reads eng_batch_flag, so it must run after the batch stage has settled that flag.
int eng_globals_init() {
  if (sysdir_defaults()) return 1;
  const char *ado = std::getenv("S_ADO");
  const std::pair<const char *, const char *> macros[] = {
      {"S_MODE", eng_batch_flag ? "batch" : ""},
      {"S_level", "95"},
      {"S_MACH", "PC"},
      {"S_OS", "Unix"},
      {"S_FLAVOR", "Standard"},
      {"S_ADO", ado ? ado : "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"},
      {"F8", "use "},
      {"F7", "save "},
      {"F3", "describe;"},
      {"F2", "#review;"},
      {"F1", "help "},
  };
  // Entries with an empty text are skipped, so S_MODE is not stored at all outside batch mode.
  for (const auto &[name, text] : macros)
    if (*text && macro_put(name, text) != 0) return 2;
  return 0;
}

// ---- numeric limits -------------------------------------------------------------

bool eng_fplimits_init() {
  struct Limit {
    double *slot;
    const char *text;
  };
  // The limits are written as hexadecimal texts so that each bit is exact. The exponent is a
  // hexadecimal power of two as well: in "1.0X-34" the 34 is 52, which makes double_epsilon 2 to
  // the power -52, and "1.0X-17" gives 2 to the power -23.
  EngFpLimits &l = eng_fplimits;
  const Limit limits[] = {
      {&l.float_missing, "1.0x+7f"},
      {&l.double_missing, "1.0x+3ff"},
      {&l.largest_missing, "1.01ax+3ff"},
      {&l.large_bound, "1.0x+14d"},
      {&l.double_max, "1.fffffffffffffX+3fe"},
      {&l.double_min, "-1.fffffffffffffX+3fe"},
      {&l.double_lowest, "-1.fffffffffffffX+3ff"},
      {&l.small_bound, "1.fffffffffffffX-3fe"},
      {&l.double_epsilon, "1.0X-34"},
      {&l.tiny_bound, "1.0000000000001X-3ff"},
      {&l.float_max, "1.fffffeX+7e"},
      {&l.float_min, "-1.fffffeX+7e"},
      {&l.float_epsilon, "1.0X-17"},
  };
  for (const Limit &lim : limits)
    if (parse_real(lim.text, lim.slot, false)) return true;
  // atan(1) is a quarter of pi, so eight times it is two pi.
  l.two_pi = 8.0 * std::atan(1.0);
  return false;
}

// The check that stored constants compare unequal to zero, made through
// volatile reads so that the compiler cannot fold it away.
static bool constants_sound() {
  static volatile double stored[4] = {0.01, 0.02, 0.01, 0.02};
  for (int i = 0; i < 4; ++i)
    if (stored[i] == 0.0) return false;
  return true;
}

// ---- start-up messages ----------------------------------------------------------

static int fail_with_message(int legacy_entry) {
  char text[ERR_TEXT_SIZE];
  startup_msg(message_by_index(text, legacy_entry));
  startup_msg(nullptr);
  return -1;
}

// Result 2 adds the name of the marker file. Result 1 prints the first line alone, which also
// serves a failure to set the directory words.
static int fail_sysdir(int result) {
  startup_msg("cannot find Nuvra directory");
  char text[32];
  std::snprintf(text, sizeof text, "isnuvra.%03d is missing", SYSDIR_MARKER_RELEASE);
  if (result == 2) startup_msg(text);
  startup_msg(nullptr);
  return -1;
}

// ---- banner and notes -----------------------------------------------------------

static constexpr const char *BANNER =
    "\n"
    "  Nuvra 10.0   Statistics and data analysis\n"
    "  Copyright the Nuvra developers.  All rights reserved.\n";

// Qtag text for the Results stream whatever the output level, its line ends
// normalised.
static void results_lines(const char *text) {
  // The carriage-return state is local and reset for each call, so one text's ending cannot affect
  // the next.
  unsigned char pending_cr;
  qstream_reset_eol(&pending_cr);
  qstream_write_lines(&pending_cr, out_results, text, std::strlen(text));
}

// Advances the caller's counter before printing, so the numbering starts at 1 and runs on through
// later notes.
static void print_note(int *notes, const char *text) {
  char line[OUT_MSGBUF_SIZE];
  std::snprintf(line, sizeof line, "     %2d.  %s\n", ++*notes, text);
  results_lines(line);
}

// ---- the stages -----------------------------------------------------------------

// Joins args[from..] into out, each followed by one blank; false when the
// result would not fit max characters.
static bool join_args(char *out, size_t max, int argc, char **argv, int from) {
  // max counts the blanks but not the terminating zero, so out needs max + 1 bytes. "use" and
  // "auto" give "use auto " with 9 characters. With no arguments left the result is an empty
  // string and true.
  size_t n = 0;
  out[0] = 0;
  for (int i = from; i < argc; ++i) {
    size_t len = std::strlen(argv[i]);
    if (n + len + 1 > max) return false;
    std::memcpy(out + n, argv[i], len);
    n += len;
    out[n++] = ' ';
    out[n] = 0;
  }
  return true;
}

// A leading "/" or "-" marks a switch; returns its text, or null.
static const char *switch_text(const char *arg) {
  return (arg[0] == '/' || arg[0] == '-') ? arg + 1 : nullptr;
}

int eng_init(int argc, char **argv) {
  EngOptions opt;

  // Each stage number is set before its work, so after an early return eng_stage still names the
  // stage that was reached.
  eng_stage = 1;
  eng_batch_mode = 0;
  eng_batch_flag = 0;
  eng_batch_nowait = 0;
  eng_invisible = 0;
  eng_swap_requested = 0;
  eng_swap_dir[0] = 0;
  startup_msg_batch = false;
  net_prefs_load();
  dlgtab_clear();
  break_install_handlers();
  break_set_term_handler(eng_terminate);
  break_set_term_fallback(eng_terminate_now);
  test_trace_open();
  // Runs before the switches are applied, so a size given by K or M has the last word over
  // whatever this puts in memory.
  mem_read_prefs();
  int arg = 1;
  // Switches end at the first argument without a leading mark, or at "--", which is dropped. A
  // command that itself begins with "/" or "-" needs the "--" before it.
  for (; arg < argc; ++arg) {
    if (std::strcmp(argv[arg], "--") == 0) {
      ++arg;
      break;
    }
    const char *sw = switch_text(argv[arg]);
    if (!sw) break;
    const int switch_rc = eng_switches(sw, &opt);
    // Updated before the result is tested, so the message for a bad switch already follows a batch
    // switch given earlier.
    startup_msg_batch = opt.batch != 0;
    if (switch_rc != ENG_SWITCH_OK) return fail_with_message(MSG_BAD_OPTION);
    // Everything after U is the swap directory, which on this system itself
    // begins with "/".
    if (opt.swap) {
      ++arg;
      break;
    }
  }
  if (opt.memory_given) memory = opt.memory;
  if (opt.matsize_given) matsize = opt.matsize;
  eng_invisible = opt.invisible;

  eng_stage = 2;
  if (opt.swap) {
    eng_swap_requested = 1;
    if (!join_args(eng_swap_dir, ENG_SWAPDIR_MAX + 1, argc, argv, arg))
      return fail_with_message(MSG_BAD_OPTION);
    size_t n = std::strlen(eng_swap_dir);
    if (n > 0) eng_swap_dir[n - 1] = 0;  // no blank after the last word
    // The swap directory has used up the arguments, so the command text built below stays empty.
    arg = argc;
  }

  eng_stage = 3;
  set_prefs_load();

  eng_stage = 4;
  if (out_results_open()) return -1;
  // Taken after set_prefs_load, so it holds the value in force once preferences are loaded. Paging
  // is then off while start-up prints, and the value returns just before the first command.
  int32_t saved_more = more;
  more_set(1);
  if (!join_args(eng_command_text, ENG_COMMAND_MAX, argc, argv, arg))
    return fail_with_message(MSG_BAD_OPTION);
  // Turns "nuvra:describe " into "describe ". The ranges overlap, hence memmove, and the + 1
  // carries the terminating zero along.
  if (opt.webexec && std::strncmp(eng_command_text, "nuvra:", 6) == 0)
    std::memmove(eng_command_text, eng_command_text + 6, std::strlen(eng_command_text + 6) + 1);
  poll_messages();
  if (int found = sysdir_find(); found != 0) return fail_sysdir(found);

  eng_stage = 5;
  eng_batch_mode = opt.batch;
  eng_stage = 6;
  if (opt.batch) {
    eng_batch_nowait = opt.no_wait;
    // The log is opened before eng_batch_flag is set, so a failed open leaves the flag 0.
    if (batch_log_open(eng_command_text, opt.qtag_log != 0) != 0) return -1;
    gui_show_main(GUI_MINIMISED);
    eng_batch_flag = 1;
    // eng_batch_mode is thus 0 for no batch, 1 for batch with the banner and 2 for batch without
    // it.
    if (!opt.show_banner) eng_batch_mode = 2;
  } else {
    eng_batch_flag = 0;
  }

  eng_stage = 7;
  if (opt.show_banner) results_lines(BANNER);
  // The two checks report in opposite senses: constants_sound returns true when all is well,
  // eng_fplimits_init when a limit could not be read.
  if (!constants_sound() || eng_fplimits_init()) return fail_with_message(MSG_INIT_FAILURE);
  if (!mat_selfcheck()) return -1;  // the store has printed why

  eng_stage = 8;
  poll_messages();
  eng_stage = 9;
  eng_stage = 10;
  poll_messages();
  eng_stage = 11;

  eng_stage = 12;
  if (mem_startup() != 0) return fail_with_message(MSG_ALLOC_FAILURE);

  eng_stage = 13;
  // Shared with update_startup_check at the end, so the notes keep one numbering.
  int notes = 0;
  if (opt.show_banner) {
    results_lines("\nNotes:\n");
    char text[96];
    std::snprintf(text, sizeof text, "(/m# option or -set memory-) %.2f MB allocated to data",
                  memory / 1048576.0);
    print_note(&notes, text);
    if (update_exe_pending())
      print_note(&notes, "New executable previously downloaded; type -{nuvra update swap}- to install");
    if (eng_batch_flag) print_note(&notes, "Nuvra running in batch mode");
  }

  eng_stage = 14;
  // Without the directory words the session would run without its ado path
  // and system directories: that is a failed start, not a silent one.
  if (int rc = eng_globals_init(); rc == 1) return fail_sysdir(1);
  else if (rc != 0) return fail_with_message(MSG_ALLOC_FAILURE);

  eng_stage = 15;
  serset_drop_all();
  eng_stage = 16;
  out_class = OUT_RESULT;
  eng_stage = 17;
  tovi_startup();

  eng_stage = 18;
  set_store_note();
  mem_startup_note();
  pool_startup_note();
  char *line = console_line();
  std::strcpy(line, eng_command_text);
  tok_set(line);
  more_set(saved_more);
  // join_args leaves a blank after each argument, so even a single empty argument counts as a
  // command here. This return skips set_level_load and the update check below.
  if (line[0]) {
    out_newline();
    return 1;
  }

  eng_stage = 19;
  set_level_load();
  if (opt.show_banner) update_startup_check(&notes);
  return 0;
}

bool tmp_dir_check() { return !tmp_init_dir(); }

// ---- about ----------------------------------------------------------------------

static void memory_line(const char *label, uint64_t bytes) {
  // Pads between label and amount so that amounts end in the same column. For 8589934592 bytes the
  // amount is "8388608 KB", 10 characters; with the 23 of "Total physical memory: " that leaves 4
  // blanks. A part of a kilobyte is dropped.
  constexpr int LINE_WIDTH = 37;
  char amount[40];
  std::snprintf(amount, sizeof amount, "%" PRIu64 " KB", bytes / 1024);
  int pad = LINE_WIDTH - (int)std::strlen(label) - (int)std::strlen(amount);
  out_class = OUT_TEXT;
  out_text(label);
  out_class = OUT_RESULT;
  out_spaces(pad);
  out_text(amount);
  out_newline();
}

int about() {
  out_class = OUT_TEXT;
  out_newline();
  out_text("Nuvra 10.0 for Unix (Standard)\n");
  out_text("Born " __DATE__ "\n");
  out_text("Copyright the Nuvra developers.  All rights reserved.\n");
  uint64_t total, available;
  // When the system gives no memory figures, the two lines are left out and about still returns 0.
  if (sys_memory_status(&total, &available)) {
    out_newline();
    memory_line("Total physical memory: ", total);
    memory_line("Available physical memory: ", available);
    out_class = OUT_TEXT;
    out_newline();
  }
  return 0;
}
