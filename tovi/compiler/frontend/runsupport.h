// Run support of Tovi statements: what starting a statement needs of the
// engine's Break state.
#pragma once

// Clears the engine's Break flag and a Break request held back while Break
// was disallowed.
void tovi_break_clear();
