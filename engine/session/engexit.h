// Ending the engine: the orderly shutdown that closes what start-up opened
// and ends the process.
#pragma once

[[noreturn]] void eng_exit(int code);
