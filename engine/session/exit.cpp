// The exit routine and the executable swap.
#include "engine/session/exit.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/filexfer.h"
#include "engine/core/postfile.h"
#include "engine/core/testtrace.h"
#include "engine/core/tmpfiles.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filecmd.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "engine/session/mainloop.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/serset.h"
#include "tovi/compiler/tovi.h"
#include "viewer/hlstore.h"
#include "w/batchlog.h"
#include "w/bridge.h"
#include "w/pump.h"
#include "w/winprefs.h"

extern char **environ;

unsigned char eng_swap_pending = 0;
char eng_swap_dir[ENG_SWAP_DIR_SIZE];

static void results_flush() {
  if (out_results) qstream_flush(out_results);
}

static void graphs_close() {
  gdi_close();
  gph_window_close(nullptr);
  gdi_raster_shutdown();
}

static void gph_spill_close() { gph_stream_close(&gph_builtin.stream); }

// The session's temporary files that outlive a command (help line stores
// left by a Viewer page or an interrupted help), then the slot marker.
static void tmp_files_erase() {
  hlstore_erase_all();
  tmp_erase_marker();
}

[[noreturn]] static void end_process(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

// Postfiles and the handles of `file` are written out and closed, so that a
// file a handle was writing is put in place rather than left as a temporary.
static void open_files_close() {
  postfile_close_all();
  fh_close_all();
}

const EngExitOps eng_exit_ops_default = {
    open_files_close, tovi_shutdown,    serset_drop_all, results_flush,
    prefs_save_all,     graphs_close,     gph_spill_close, tmp_files_erase,
    update_swap_exit,   gui_delete_fonts, end_process,
};
EngExitOps eng_exit_ops = eng_exit_ops_default;

// One step of the ending: a step the heap refuses what it needs stops
// there (settings not saved, say), and the steps after it still run, so
// that the temporaries go and the process ends by its own exit.
static void exit_step(void (*step)()) {
  try {
    step();
  } catch (const std::bad_alloc &) {
  }
}

// What start-up built, torn down every time the routine runs.
static void exit_staged() {
  const EngExitOps &op = eng_exit_ops;
  if (eng_stage >= 18) {
    exit_step(op.postfiles_close);
    exit_step(op.tovi_stop);
  }
  if (eng_stage >= 16) exit_step(op.sersets_drop);
  if (eng_stage >= 4) exit_step(op.results_flush);
}

// The staged teardown; then true the first time only, marking the once-only
// part as run.
static bool exit_first_time() {
  exit_staged();
  if (eng_exit_done) return false;
  eng_exit_done = 1;
  return true;
}

void eng_exit(int code) {
  const EngExitOps &op = eng_exit_ops;
  if (!exit_first_time()) return;
  exit_step(op.prefs_save);
  exit_step(op.graphs_close);
  exit_step(op.gph_spill_close);
  exit_step(op.tmp_marker_erase);
  if (eng_swap_pending) {
    // The process ends whatever the swap's result: a failed start leaves
    // the download waiting for the next session.
    (void)op.swap_exit();
    op.end_process(code);
    return;
  }
  exit_step(op.fonts_delete);
  if (code == 900) op.end_process(code);
}

void eng_exit_process(int code) {
  const EngExitOps &op = eng_exit_ops;
  if (!exit_first_time()) return;
  exit_step(op.prefs_save);
  exit_step(op.gph_spill_close);
  exit_step(op.tmp_marker_erase);
  if (eng_swap_pending) (void)op.swap_exit();
  exit_step(op.fonts_delete);
  op.end_process(code);
}

// The process ends by the signal, so that whoever sent it sees that it did
// not run to its end.  Async-signal-safe.
[[noreturn]] static void end_by_sigterm() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTERM, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTERM);
  _exit(128 + SIGTERM);
}

void eng_terminate() {
  // The watchdog stands down: the teardown may take its time.
  break_term_begun();
  test_trace("terminate");
  // Cleared first: the teardown polls, and must not start itself again.
  term_requested = 0;
  // Commands cut short leave the temporary files they made: all of this
  // session's go.
  tmp_eraseall(0);
  eng_exit(0);
  batch_log_close();
  std::fflush(nullptr);
  end_by_sigterm();
}

void eng_terminate_now(bool can_wait) {
  // The engine is somewhere in a computation that has not polled since the
  // request, interrupted on the main thread by the signal that runs this;
  // it may be in the middle of changing any of its own data, or inside
  // malloc or stdio.  So nothing of the exit routine runs (closing
  // postfiles and `file` handles, saving preferences and dropping sersets
  // all go through that data).  What is done needs no engine state that
  // can be half changed: the text the Results stream's logs (the batch log
  // among them) hold in their buffers is written to their descriptors,
  // unless a log operation was interrupted (it is let finish first, and if
  // it does not, the buffers are left); the session's temporary files and
  // slot marker are removed by the names their counters give.  A postfile
  // keeps what it had written by its last flush, and a file being replaced
  // is not put in place, so the old one stays.
  if (out_results && !qstream_logs_write_now(out_results) && can_wait) return;
  test_trace("terminate-now");
  tmp_erase_all_now();
  hlstore_erase_all_now();
  end_by_sigterm();
}

// ---- the executable swap ----------------------------------------------------

static void swap_error(const char *what) {
  // Printing may change errno, so the failure's text is taken first.
  char reason[256];
  std::snprintf(reason, sizeof reason, "%s", std::strerror(errno));
  out_class = OUT_ERROR;
  out_newline();
  out_text(reason);
  out_newline();
  if (what) {
    out_text(what);
    out_newline();
  }
}

static bool swap_path(char *out, size_t size, const char *name) {
  return std::snprintf(out, size, "%s%s", eng_swap_dir, name) < (int)size;
}

// Starts path with argv, handing on the standard descriptors; not waited for.
static bool spawn(const char *path, char *const argv[]) {
  pid_t pid;
  int rc = posix_spawn(&pid, path, nullptr, nullptr, argv, environ);
  if (rc != 0) errno = rc;
  return rc == 0;
}

int update_swap_exit() {
  char path[ENG_SWAP_DIR_SIZE + 16];
  if (!swap_path(path, sizeof path, SWAP_OLD_NAME)) {
    errno = ENAMETOOLONG;
  } else {
    char arg0[] = "nuvra_old", arg1[] = "/u";
    char *argv[] = {arg0, arg1, eng_swap_dir, nullptr};
    if (spawn(path, argv)) return 0;
  }
  char msg[sizeof path + 24];
  std::snprintf(msg, sizeof msg, "Could not launch %s", path);
  swap_error(msg);
  return 700;
}

// Copies from over to by the file layer's replace rule, as a program of mode
// 0755; the old file stays until the copy is complete and flushed.
static bool copy_into_place(const char *from, const char *to) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  FileReplace out;
  if (file_replace_begin(to, FO_REPLACE, 0755, &out) != 0) {
    close(in);
    errno = out.err;
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    const int64_t n = file_read(in, buf, sizeof buf);
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (file_write_u(out.fd, buf, (size_t)n) != (size_t)n) {
      ok = false;
      break;
    }
  }
  // The swapped-in program must run, whatever mode the old file had.
  ok = ok && fchmod(out.fd, 0755) == 0;
  int e = errno;
  close(in);
  if (!ok) {
    file_replace_abort(&out);
    errno = e;
    return false;
  }
  if (file_replace_commit(&out) != 0) {
    errno = out.err;
    return false;
  }
  return true;
}

bool update_swap_start() {
  char bin[ENG_SWAP_DIR_SIZE + 16], exe[ENG_SWAP_DIR_SIZE + 16];
  if (!swap_path(bin, sizeof bin, SWAP_BIN_NAME) || !swap_path(exe, sizeof exe, SWAP_EXE_NAME)) {
    errno = ENAMETOOLONG;
    swap_error(nullptr);
    return false;
  }
  if (!copy_into_place(bin, exe)) {
    swap_error(nullptr);
    return false;
  }
  unlink(bin);
  char arg0[] = "nuvra";
  char *argv[] = {arg0, nullptr};
  if (!spawn(exe, argv)) {
    swap_error(nullptr);
    return false;
  }
  return true;
}
