// The update machinery as start-up and the `update` command see it: whether
// a downloaded new executable waits, its swap into place, and the check for
// newer updates.
#pragma once
#include <ctime>

// The executable's name in the NUVRA folder; the download waits beside it
// with ".bin" added, the previous one is kept with "_old" added.
extern const char *const update_exe_name;

// True when a downloaded new executable waits in the NUVRA folder.
bool update_exe_pending();
// With a notes counter: adds the start-up note on a recorded newer update,
// numbered from *notes + 1.  Without: the automatic check of an interactive
// session, made within 10 seconds of the start, at most once every
// `update_interval` days, never while a newer update is known;
// with `update_prompt` the reminder dialog asks first.  Nothing in batch.
void update_startup_check(int *notes);
// The reminder dialog a windowed session shows before the automatic check
// when `update_prompt` is on: UPDATE_CHECK_NOW, _NEXT_TIME, _IN_DAYS or
// _DISABLE, with *prompt set from its check box.  Null: the check waits
// for the next start, as the "next time" answer.
enum : int { UPDATE_CHECK_NOW = 1103, UPDATE_NEXT_TIME = 1104, UPDATE_IN_DAYS = 1105,
             UPDATE_DISABLE = 1106 };
extern int (*update_prompt_ask)(int interval, unsigned char *prompt);
// When the session started (the automatic check's 10 seconds); tests set it.
extern time_t update_started_at;
// Puts the waiting executable in place (the old one kept with "_old",
// its mode bits carried over); starts nothing.  4 when the data changed
// and clear is not given, 601 when nothing waits, 695 when a copy or the
// rename fails.
[[nodiscard]] int update_swap(bool clear);
// `update`, `update query`, `update from`, `update ado`, `update executable`,
// `update all` and `update swap`.
[[nodiscard]] int update_cmd();
