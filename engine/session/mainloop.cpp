// The session's state flags.
#include "engine/session/mainloop.h"

unsigned char eng_batch_flag = 0;
unsigned char eng_toplevel_running = 0;
