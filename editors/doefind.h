// Find and replace of the single-document editor window: one search state
// for the session, downward and upward search with one wrap-around, the
// report when a search comes back to where it began, replacement within
// the text limit and replace-all with a count.
#pragma once
#include <string>

#include "editors/doetext.h"

enum : int {
  DOE_FIND_DOWN = 1,
  DOE_FIND_WHOLE = 2,
  DOE_FIND_CASE = 4,
  DOE_FIND_REPLACE = 8,
  DOE_FIND_REPLACE_ALL = 16,
};

struct DoeFindState {
  int flags = DOE_FIND_DOWN;
  std::string find, repl;  // at most 256 characters each
  int64_t wrap_mark = 0;   // the selection end when the pass began
  bool wrapped = false, finished = false;
  std::string pass_find;   // the find text the present pass searches for
  bool in_progress = false;
  bool done = false;  // a request has been delivered
};
extern DoeFindState doe_find_state;

// The first occurrence of what in [from, to) under the flags (whole word,
// match case); -1 when none.
int64_t doe_find_in(std::string_view t, std::string_view what, int64_t from, int64_t to, int flags);

// Opening the dialog: a new pass (marks cleared, the wrap mark at the
// selection end); the texts stay.
void doe_find_open(DoeBuffer &buf);
// A request of the dialog with its flags and texts: beeps while another
// runs, else runs it.  A find text other than the present pass's starts a
// new pass, as opening the dialog does; the same text goes on with it.
void doe_find_request(DoeBuffer &buf, uint32_t owner);
// Find Next: the last request again; a beep before any.
void doe_find_again(DoeBuffer &buf, uint32_t owner);
// A window went: the done mark is cleared.
void doe_find_forget();
