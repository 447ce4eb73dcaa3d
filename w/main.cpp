// The program nuvra: sets up the process and hands the command line to the
// engine's main routine.
#include "engine/session/mainloop.h"
#include "w/procsetup.h"

int main(int argc, char **argv) {
  process_setup();
  static char placeholder[] = "";
  if (argc > 0) argv[0] = placeholder;
  return eng_main(argc, argv);
}
