// The exit routine of the engine.
#pragma once

// Ends the engine: tears down what start-up built.
void eng_exit(int code);
