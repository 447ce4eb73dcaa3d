// The session's state flags read by the interpreter.
#pragma once

extern unsigned char eng_batch_flag;        // 1 in a batch run
extern unsigned char eng_toplevel_running;  // 1 while a top-level line executes
