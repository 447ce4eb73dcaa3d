// The class system's return value: what `class exit` leaves for the caller.
#pragma once

// Clears the class system's return value.
void cret_clear();
