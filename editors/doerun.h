// Running editor text: the text, or the chosen lines, goes to the session's
// editor do-file and `do` or `run` with the file's quoted path is typed into
// the key queue.  Also Preview in the Viewer, which shares the save-first
// rule.  Both editor layers call these with a buffer over their control.
#pragma once
#include <functional>
#include <string>

#include "editors/doetext.h"

// Modes of a run request.
enum DoeRunMode : int { DOE_RUN_ALL = 0, DOE_RUN_TO_BOTTOM = 1, DOE_RUN_SELECTION = 2 };

// True while a graph is in the Graph Editor (false until it exists).
bool gui_graph_editing_active();

// The framed editor's refusals: graph editing, then a modal loop; true
// (after the stop box) when the editor may not run now.
bool doe_refused(uint32_t owner);

// The session's editor do-file: the temporary name of kind "D", number 0.
std::string doe_session_dofile();

// Writes text (lines ending in "\n") to path with CR LF line ends, ending
// with a line break; false after the stop box "Could not open" path "for
// writing.".
bool doe_write_dofile(const std::string &path, const std::string &text);

// Runs the buffer's text by the request.  autosave runs first when the
// setting is on and stops the run by returning false.  Returns 0 when the
// command was queued, else 1 (nothing queued; boxes and beeps said why).
[[nodiscard]] int doe_run(DoeBuffer &buf, int layer, bool run, int mode, uint32_t owner,
                          const std::function<bool()> &autosave);

// Preview: with saved and a path, the file in a Viewer (link kind 19);
// else the box "File must be saved before previewing!".
void doe_preview(bool saved, const std::string &path);
