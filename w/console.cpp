// Console layer: Break flag and message poll for the terminal back end.
#include "w/console.h"

volatile sig_atomic_t break_pending = 0;
int poll_counter = 0;

void poll_messages() { poll_counter = 0; }
void pump_pending() { poll_counter = 0; }
