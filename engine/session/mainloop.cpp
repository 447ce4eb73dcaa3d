// The engine's main routine and the runner of the start-up profiles.
#include "engine/session/mainloop.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/logcmd.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/exit.h"
#include "engine/session/paths.h"
#include "engine/session/startup.h"
#include "engine/session/sysinfo.h"
#include "net/update.h"
#include "w/batchlog.h"
#include "w/menubar.h"
#include "w/pump.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/linereader.h"
#include "w/uibackend.h"

int eng_stage = 0;
int eng_batch_mode = 0;
unsigned char eng_batch_flag = 0;
unsigned char eng_batch_nowait = 0;
unsigned char eng_invisible = 0;
unsigned char eng_swap_requested = 0;
unsigned char eng_gui_started = 0;
unsigned char eng_toplevel_running = 0;
unsigned char eng_exit_done = 0;

// The interactive loop's line: from the console, a newline before the prompt.
static int fetch_console_line() { return cmd_fetch_line(false, true); }
EngLineOps eng_line_ops = {cmd_execute_line, fetch_console_line};

// ---- profiles -----------------------------------------------------------------

// Room for a profile's full path and the command that runs it.
constexpr size_t PROFILE_PATH_SIZE = 504;

static bool profile_locate(char *name, size_t size) {
  return profile_find(name, size, true) || adopath_find_profile(name, size) ||
         sys_find_in_exe_dir(name, size);
}

static void run_start_profile(const char *file, int pending) {
  char path[PROFILE_PATH_SIZE];
  std::snprintf(path, sizeof path, "%s", file);
  if (!profile_locate(path, sizeof path)) return;

  char *line = console_line();
  if (pending == 1) {
    // Without memory for the copy the command is lost, as a fetch of a
    // missing object would lose it: the session goes on without it.
    uint32_t n = (uint32_t)std::strlen(line) + 1;
    (void)obj_create_copy1("0", ENG_PENDING_CMD_TYPE, (int32_t)n, line, n);
  }
  out_newline();
  out_class = OUT_TEXT;
  out_text("running ");
  out_text(path);
  out_text(" ...\n");

  std::snprintf(line, PROFILE_PATH_SIZE + 8, "run \"%s\"", path);
  (void)eng_line_ops.execute();
  tok_set(line);

  if (pending == 1) {
    line[0] = 0;
    if (void *obj = obj_fetch("0", ENG_PENDING_CMD_TYPE, nullptr, line, -1)) obj_delete(obj);
    out_newline();
  }
}

void run_sysprofile(int pending) { run_start_profile("sysprofile.do", pending); }
void run_profile(int pending) { run_start_profile("profile.do", pending); }

// ---- the main routine -----------------------------------------------------------

// A step of the main routine (a line's fetch or run) whose std::bad_alloc
// no command answered: said as a command's is, and the session goes on
// with what fails (the line it could not fetch is empty).
static int step_guarded(int (*step)(), int failed) {
  try {
    return step();
  } catch (const std::bad_alloc &) {
    cmd_last_rc = cmd_memory_refused();
    return failed;
  }
}

static int fetch_guarded() {
  const int end = step_guarded(eng_line_ops.fetch, -1);
  if (end >= 0) return end;
  console_line()[0] = 0;
  return 0;
}

static void interactive_loop() {
  while (!eng_exit_done) {
    eng_toplevel_running = 0;
    recent_commit(true);
    int end = fetch_guarded();
    // The end of input ends the session as "exit, clear" would.
    if (end || (console_line()[0] == 0 && ui().input_ended())) break;
    eng_toplevel_running = 1;
    if (step_guarded(eng_line_ops.execute, 1) == 0) break;
  }
  eng_toplevel_running = 0;
}

int eng_main(int argc, char **argv) {
  int started = eng_init(argc, argv);
  if (started < 0) {
    eng_exit(0);
    return 1;
  }
  if (eng_swap_requested && update_swap_start()) eng_exit(0);

  menus_build();
  eng_gui_started = 1;
  if (eng_batch_mode == 0)
    gui_show_main(gui_initial_show == 1   ? GUI_HIDDEN
                  : gui_initial_show == 2 ? GUI_MINIMISED
                                          : GUI_SHOWN);
  else if (eng_invisible)
    gui_show_main(GUI_HIDDEN);
  gui_maximize_results_child();
  if (!(eng_batch_mode != 0 && eng_invisible)) gui_restore_persistent_viewers();

  // `exit, clear NUVRA` ends the program where it runs: after it no
  // profile, command, box, question or check follows.
  run_sysprofile(started);
  if (!eng_exit_done) run_profile(started);

  int command_rc = 0;
  if (started == 1 && !eng_exit_done) {
    if (eng_batch_mode != 2) {
      out_text(". ");
      out_text(console_line());
      out_newline();
    }
    (void)step_guarded(eng_line_ops.execute, 1);
    command_rc = cmd_last_rc;
  }

  if (eng_batch_mode != 0) {
    // A termination request that the command's end took for a Break (it
    // sets the Break flag too) ends the run as the termination it is.
    break_term_check();
    if (!eng_batch_nowait && !eng_invisible && !eng_exit_done) attention_wait("Done");
    eng_exit(0);
    // Logs that lost their last output at the exit's flush say so into
    // what is left of the Results stream before the batch log goes.
    if (qstream_log_lost) log_look_for_lost();
    batch_log_close();
    // The shell that started the run learns whether the command failed,
    // and whether its log holds all of the results.
    return command_rc == 0 && !batch_log_lost() ? 0 : 1;
  }

  if (!eng_exit_done) {
    gui_activate_command();
    if (!gui_automation_mode) update_startup_check(nullptr);
    out_newline();
    interactive_loop();
  }
  eng_exit(0);
  return 0;
}
