// The console layer's services to the engine: the Break flag, the poll
// counter and the message pump.  On a terminal there are no windows to pump.
#pragma once
#include <csignal>

// Pending Break return code: nonzero after a Break request.
extern volatile sig_atomic_t break_pending;
// Iterations counted towards the next poll; the poll resets it.
extern int poll_counter;

// Regular poll: pumps pending window messages when `polltime` has passed.
void poll_messages();
// Immediate pump, run by output dropped under `quietly`; resets the counter.
void pump_pending();
