// Ending the engine.  Nothing that start-up opens needs closing yet, so the
// shutdown ends the process with the code.
#include "engine/session/engexit.h"

#include <cstdio>
#include <cstdlib>

void eng_exit(int code) {
  fflush(nullptr);
  std::exit(code);
}
