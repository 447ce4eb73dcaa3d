// The windowed program's command line: the switches that the application
// handles itself (automation and registration) are taken out, every other
// word goes to the engine as the engine's own switch syntax expects it.
#pragma once
#include <cstdint>

// What the application does besides running the engine.
enum : int { CMDLINE_FILE_NEW = 0, CMDLINE_REGISTER = 1, CMDLINE_UNREGISTER = 2 };

struct CmdLineInfo {
  bool embedded;      // "/Embedding": started by the automation service
  bool automation;    // "/Automation"
  int shell_command;  // CMDLINE_FILE_NEW unless a registration switch came
  bool switches_done;  // a word that is no switch, or "--", ended the switches
  // The engine's arguments: argv[0] is a placeholder without text, the
  // words follow; argv[argc] is null.  Each text is the engine allocator's.
  int argc;
  int capacity;
  char **argv;
};

void cmdline_init(CmdLineInfo *info);
// Frees the argument texts and the array.
void cmdline_free(CmdLineInfo *info);

// One word of the command line.  A flag word (is_flag: its leading "/" or
// "-" already removed) becomes "/" and the word; another word stays as it
// is, or is put in double quotes when it holds a blank.  The automation and
// registration switches (compared with case) are taken; anything else is
// appended.  True when memory for the word ran out (nothing appended).
[[nodiscard]] bool cmdline_parse_param(CmdLineInfo *info, const char *word, bool is_flag);

// Every word of a process's command line (argv[0] is the program): a word
// beginning with "/" or "-" is a flag while the switches last, that is up to
// "--" (passed on) or the first word that is no switch; a command's own
// words after that ("display -5") reach the engine as they were typed.
[[nodiscard]] bool cmdline_parse(CmdLineInfo *info, int argc, char **argv);
