// Shared set-up of the fuzz targets: one engine session for the whole
// process, put back to its starting state before each input, run in a
// scratch folder that is the working directory and the home folder, so that
// what an input writes stays there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

// Starts the session on the first call; later calls do nothing.  Batch
// mode (the shell escape is refused), the exit routine's steps replaced by
// nothing, every printed line laid out and dropped.
void fz_session_start();
// Data, named objects, the settings, the interpreter's state and the data
// area put back as fz_session_start left them.
void fz_session_reset();
// Writes the dataset files of the end-to-end tests into the scratch folder
// (again, as an input may have replaced them).
void fz_fixtures_write();
// Executes line as a console line; the line's rc.
int fz_exec(const std::string &line);
// Executes command under capture; the command's rc (that capture keeps in
// _rc).
int fz_capture(const std::string &command);
// Writes bytes as the file name in the scratch folder; its full name.
std::string fz_write_file(const char *name, const uint8_t *data, size_t size);
// Aborts, naming what, when a command left the interpreter away from the
// console level: sources open, locals of a level, output thresholds raised.
void fz_check_console(const char *what);

// From now on a Break is requested every few milliseconds once ms have
// passed, until fz_break_stop: a command that loops for ever ends by Break,
// as it does at the keyboard.  One that never looks at Break shows up as
// the fuzzer's time-out.
void fz_break_after(int ms);
void fz_break_stop();
// Whether the Break of fz_break_after was asked for since it was set.
bool fz_break_fired();

// The thread count of the pool from now on (1 the reference).
void fz_threads(int n);
// The dataset as one text: the observations, each variable's name, type,
// format and label, and the bytes of every record.
std::string fz_data_state();
// Aborts, naming what, when a run at threads gave another code or other
// data than the run at one thread.
void fz_check_same(const char *what, int rc1, const std::string &state1, int rc, const std::string &state,
                   int threads);
// Empties the data and the value labels and runs command under capture
// noisily: its rc, with *state what it showed and the data it left.
int fz_load(const std::string &command, std::string *state);
// fz_load of command at one thread and then at threads, prepare(n) called
// after the thread count n is set; the two give the same code and data
// unless a Break came.  The rc of the run at threads.
int fz_load_threads(const std::string &command, int threads,
                    const std::function<void(int)> &prepare = [](int) {});

// Notes that an input reached feature, a name for a path of the code under
// test that the target can tell it took from what it sees (the replay
// program checks the committed corpus against a list of such names).
void fz_reached(const char *feature);
// The features noted since the process started.
const std::set<std::string> &fz_reached_features();
