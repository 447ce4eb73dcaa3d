// The automation methods without the bus: the command filters and length
// limit, commands refused while a line executes (never dropped as success),
// queued commands that fit whole or not at all, pending waits served by the
// timer on the main thread, and the readers of results, matrices and data.
#include "editors/oleapp.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/data_fixture.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "support/command.h"
#include "support/recorder.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/console.h"
#include "w/keyqueue.h"
#include "w/pump.h"
#include "w/uifake.h"

namespace {

int finishes = 0;
// A correct call adds 1, a call with any other argument 100, so one counter shows both how often
// and how properly the signal was given.
void count_finish(int no_command) { finishes += no_command == 1 ? 1 : 100; }

// Linux lists each thread of the process as an entry in this directory; the dot entries are
// skipped. If it cannot be opened the result is 0, so the value is good for comparing two moments,
// not as proof by itself.
int thread_count() {
  int n = 0;
  if (DIR *d = opendir("/proc/self/task")) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// Reads the ring from the read index to the write index, wrapping at its capacity, without taking
// anything out, so a test can look at the queue more than once.
std::string queued_bytes() {
  std::string bytes;
  for (uint32_t i = keyq.read_index; i != keyq.write_index; i = (i + 1) % keyq.capacity)
    bytes += (char)keyq.buffer[i];
  return bytes;
}

// Adds the output recorder, history, key queue and fake windows to the data fixture. The base is
// set up first and torn down last, because everything here is used on top of it.
struct Ole : DataArea {
  OutputRecorder rec;
  std::vector<char> line;
  void SetUp() override {
    DataArea::SetUp();
    uint32_t used = 0;
    ASSERT_FALSE(review_init(&used));
    ASSERT_FALSE(keyq_alloc(nullptr));
    ui_fake_install(true);
    ole_reset();
    finishes = 0;
    // Set after ole_reset and with the counter at zero, so only signals from the test itself are
    // counted.
    ole_on_finish = count_finish;
  }
  // Restores every global that a test may change, also when a failed ASSERT left it halfway: a
  // busy flag, a pending Break or a small reply limit would otherwise make the following tests
  // fail for no visible cause.
  void TearDown() override {
    ole_reset();
    ole_on_finish = nullptr;
    ui_fake_remove();
    keyq_free();
    review_free();
    cmd_busy = 0;
    eng_toplevel_running = 0;
    break_pending = 0;
    break_deferred = 0;
    break_allowed = 1;
    ole_reply_limit = 128ll * 1024 * 1024;
    DataArea::TearDown();
  }
  int run(const std::string &command) { return run_command_line(line, command); }
  // A command run as a queued line runs: the engine marked busy around it.
  int run_busy(const std::string &command) {
    cmd_busy = 1;
    eng_toplevel_running = 1;
    const int rc = run(command);
    cmd_busy = 0;
    eng_toplevel_running = 0;
    return rc;
  }
  // Looks the method up by name in the ole_methods table, so the table's entries are tested along
  // with the functions. An unknown name is reported with ADD_FAILURE, since an ASSERT cannot be
  // used in a function that returns a value, and an empty reply lets the test go on.
  static OleReply call(const char *method, std::vector<OleArg> args) {
    for (const OleMethod &m : ole_methods)
      if (strcmp(m.name, method) == 0) return m.call(args.data());
    ADD_FAILURE() << method;
    return {};
  }
  // An argument has a place for text, an integer and a double, and the method reads the one it
  // expects. This fills the first and num the second.
  static OleArg text(const char *s) { return OleArg{s, 0, 0}; }
  static OleArg num(int64_t n) { return OleArg{"", n, 0}; }
};

// Some commands are answered without running. Exit is recognised by its beginning, after trimming,
// so "exitnow" counts too, but only in lower case. Input needs at least three letters: "inp" is
// caught and "in" is not. A program definition is stopped only when a name follows, so "program
// define" alone is handed on.
TEST_F(Ole, FiltersOfDoCommand) {
  const struct {
    const char *command;
    int32_t code;  // -1: handed on to the interpreter
  } cases[] = {
      {"  exit  ", 0},        {"exitnow", 0},
      {"EXIT", -1},           {"input", 10001},
      {"inp x", 10001},       {"in x", -1},
      {"pro de x", 10001},    {"program define x", 10001},
      {"program define", -1}, {"program drop x", -1},
      {"program x", -1},
  };
  for (const auto &c : cases) {
    rec.clear();
    const OleReply r = ole_do_command(c.command);
    // The call itself succeeds in each case; the outcome of the command is in the value.
    EXPECT_EQ(r.status, OLE_S_OK) << c.command;
    if (c.code >= 0) {
      EXPECT_EQ(r.value.i, c.code) << c.command;
      EXPECT_EQ(rec.all(), "") << c.command;  // nothing ran, nothing echoed
    } else {
      // The echo of the trimmed command is the sign that it was handed on, whether or not it then
      // succeeded.
      EXPECT_NE(rec.all().find(ole_trim(c.command)), std::string::npos) << c.command;
    }
  }
  // In capitals it is no exit but an unknown command, and the interpreter's own code 199 comes
  // back.
  EXPECT_EQ(ole_do_command("EXIT").value.i, 199);
  const std::string program = "program";
  // Accepts every length from the shortest form, "pro", to the full word. The words after it are
  // too short, too long and in the wrong case.
  for (size_t n = 3; n <= 7; ++n)
    EXPECT_TRUE(ole_is_abbrev(program.substr(0, n).c_str(), "pro", "program")) << n;
  for (const char *word : {"pr", "programs", "Pro"})
    EXPECT_FALSE(ole_is_abbrev(word, "pro", "program")) << word;
}

TEST_F(Ole, CommandLengthLimitCountsTrimmedBytes) {
  // The word display, a blank and two quotes make 10 bytes, so the trimmed command has exactly
  // 8192. The four blanks around it would exceed the limit if they were counted.
  const std::string longest = "  display \"" + std::string(8192 - 10, 'a') + "\"  ";
  const OleReply ok = ole_do_command(longest.c_str());
  EXPECT_EQ(ok.status, OLE_S_OK);
  EXPECT_EQ(ok.value.i, 0);
  EXPECT_EQ(ole_do_command_async(longest.c_str()).status, OLE_S_OK);
  // The 8192 bytes of the command and its Enter.
  EXPECT_EQ(queued_bytes().size(), 8193u);
  keyq_reset();
  rec.clear();
  // One byte more than allowed, without blanks, so trimming cannot rescue it.
  const std::string over = "display \"" + std::string(8193 - 10, 'a') + "\"";
  for (auto method : {ole_do_command, ole_do_command_async}) {
    const OleReply r = method(over.c_str());
    EXPECT_EQ(r.status, OLE_BAD_ARG);
    EXPECT_EQ(r.value.i, 1004);
  }
  // Checked after both methods: neither ran, echoed nor queued any part of the long command.
  EXPECT_EQ(rec.all(), "");
  EXPECT_FALSE(keyq_not_empty());
}

TEST_F(Ole, DoCommandRunsAtOnceUnexpandedWithoutHistory) {
  OleReply r = ole_do_command("display 2+2");
  EXPECT_EQ(r.status, OLE_S_OK);
  EXPECT_EQ(r.value.i, 0);
  ASSERT_FALSE(rec.writes.empty());
  // The echo comes before the output, and as input text.
  EXPECT_EQ(rec.writes[0].text, "display 2+2");
  EXPECT_EQ(rec.writes[0].cls, OUT_INPUT);
  EXPECT_NE(rec.all().find("4"), std::string::npos);
  char entry[32];
  ASSERT_TRUE(review_get(0, entry, sizeof entry));
  // Slot 0 of the history holds a single blank, so the command was not recorded there.
  EXPECT_STREQ(entry, " ");
  ASSERT_EQ(macro_set("g", "expanded"), 0);
  rec.clear();
  EXPECT_EQ(ole_do_command("display \"$g\"").value.i, 0);
  // The dollar sign arrives in the output as written. The macro exists, so an expansion would have
  // printed its text instead.
  EXPECT_NE(rec.all().find("$g\n"), std::string::npos);
  EXPECT_EQ(rec.all().find("expanded"), std::string::npos);
  rec.clear();
  r = ole_do_command("bogus");
  // An error in the command is no failure of the call: the status stays good and the code travels
  // in the value.
  EXPECT_EQ(r.status, OLE_S_OK);
  EXPECT_EQ(r.value.i, 199);
  EXPECT_NE(rec.all().find("unrecognized command:  bogus"), std::string::npos);
}

// While a command runs, reading values, queueing and Break must work, but running another command
// must be refused. The calls are made from on_drain, which the sleeping command reaches when it
// polls.
TEST_F(Ole, CallsDuringARunningCommandsPoll) {
  ASSERT_EQ(scalar_setnum("moment", 7), 0);
  OleReply busy, value, queued;
  bool asked = false;
  ui_fake().on_drain = [&] {
    // The poll may come round many times. Acting on the first one alone keeps the queue at one
    // command and the replies from being overwritten.
    if (asked) return;
    asked = true;
    busy = ole_do_command("scalar moment = 8");
    value = ole_scalar_numeric("moment");
    queued = ole_do_command_async("display 1");
    ole_set_break();
  };
  // The sleep is far longer than a test may take, so its return with code 1 shows that the Break
  // requested in the callback reached it.
  EXPECT_EQ(run_busy("sleep 100000"), 1);  // ended by the Break
  EXPECT_EQ(busy.status, OLE_BUSY);
  // The value is 0, as after a success, so a caller has to look at the status to learn that the
  // command was refused.
  EXPECT_EQ(busy.value.i, 0);
  EXPECT_EQ(value.value.d, 7);
  EXPECT_EQ(queued.status, OLE_S_OK);
  EXPECT_EQ(queued_bytes(), "display 1\r");
  double x = 0;
  ASSERT_EQ(scalar_getnum("moment", &x, false), 0);
  EXPECT_EQ(x, 7);  // the refused command did not run
  // The callback refers to local variables of this test and must not outlive them.
  ui_fake().on_drain = nullptr;
}

TEST_F(Ole, QueuedCommandIsWholeOrNothing) {
  const OleReply r = ole_do_command_async("display 1");
  EXPECT_EQ(r.status, OLE_S_OK);
  EXPECT_EQ(queued_bytes(), "display 1\r");  // visible: no byte 255
  keyq_reset();
  // Fill the queue to leave room for the text but not for its Enter.
  const std::string filler(keyq_room() - 9, 'x');
  keyq_push_string(filler.c_str());
  // The text is nine bytes and the Enter a tenth, so the command misses by one.
  ASSERT_EQ(keyq_room(), 9u);
  const OleReply full = ole_do_command_async("display 1");
  EXPECT_EQ(full.status, OLE_BUSY);
  // The room is unchanged: not even the text was queued, which a later Enter would have submitted.
  EXPECT_EQ(keyq_room(), 9u);
  EXPECT_EQ(ui_fake().count("beep"), 0);
}

TEST_F(Ole, FreeTestAndPendingWaits) {
  EXPECT_TRUE(ole_engine_free());
  EXPECT_EQ(call("UtilIsNuvraFree", {}).value.i, 1);
  keyq_push_string("x");
  // A waiting key is enough to make the engine count as not free, even with nothing running.
  EXPECT_EQ(call("UtilIsNuvraFree", {}).value.i, 0);
  keyq_reset();
  // Each flag is raised alone, so both are shown to matter.
  for (unsigned char *flag : {&cmd_busy, &eng_toplevel_running}) {
    *flag = 1;
    EXPECT_EQ(call("UtilIsNuvraFree", {}).value.i, 0);
    *flag = 0;
  }
  // Taken before the wait is requested, to show that waiting relies on the timer and starts no
  // thread of its own.
  const int threads = thread_count();
  // Free: one signal at the next tick; the timer is stopped after it.
  EXPECT_EQ(call("UtilIsNuvraFreeEvent", {}).status, OLE_S_OK);
  EXPECT_EQ(ui_fake().count("timer_start"), 1);
  EXPECT_EQ(thread_count(), threads);
  // The signal is not given inside the call, even though the engine is free; it waits for the
  // tick.
  EXPECT_EQ(finishes, 0);
  ole_free_tick();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(ui_fake().count("timer_stop"), 1);
  ole_free_tick();
  // A further tick with no wait pending gives no second signal.
  EXPECT_EQ(finishes, 1);
  // Two calls, two signals, one timer.
  finishes = 0;
  ole_free_event();
  ole_free_event();
  EXPECT_EQ(ole_pending_waits(), 2);
  ole_free_tick();
  EXPECT_EQ(finishes, 2);
  // A wait during a running line ends after it.
  finishes = 0;
  eng_toplevel_running = 1;
  ole_free_event();
  // Several ticks pass while the line runs, and the wait has to survive all of them.
  for (int i = 0; i < 3; ++i) ole_free_tick();
  EXPECT_EQ(finishes, 0);
  eng_toplevel_running = 0;
  ole_free_tick();
  EXPECT_EQ(finishes, 1);
}

TEST_F(Ole, Utilities) {
  // Both the system missing value and the last of the extended ones count as missing.
  for (double x : {sys_missing, missing_z})
    EXPECT_EQ(call("UtilIsNvMissingValue", {{"", 0, x}}).value.i, 1);
  // The largest double below the system missing value is still a number. NaN is no missing value
  // here either, which a test written as "not less than" would get wrong.
  for (double x : {std::nextafter(sys_missing, 0.0), std::nan("")})
    EXPECT_EQ(call("UtilIsNvMissingValue", {{"", 0, x}}).value.i, 0);
  const double m = call("UtilGetNvMissingValue", {}).value.d;
  // Compared byte by byte, so that the caller gets the exact pattern.
  EXPECT_EQ(memcmp(&m, &sys_missing, sizeof m), 0);
  // _rc is what capture stored, not what the last command returned.
  EXPECT_EQ(run("capture bogus"), 0);
  EXPECT_EQ(call("UtilNuvraErrorCode", {}).value.i, 199);
  // This error is returned directly. The check at the end then shows that the stored code follows
  // the captured commands.
  EXPECT_EQ(ole_do_command("bogus").value.i, 199);
  EXPECT_EQ(run("capture display 1"), 0);
  EXPECT_EQ(call("UtilNuvraErrorCode", {}).value.i, 0);
}

TEST_F(Ole, BreakEndsALoopOrWaitsUnderNobreak) {
  ui_fake().on_drain = [] { (void)call("UtilSetNuvraBreak", {}); };
  rec.clear();
  EXPECT_EQ(run_busy("sleep 100000"), 1);
  EXPECT_EQ(rec.all(), "");  // no message of its own
  // The first Break must not linger, or the second half would see it as its own.
  break_pending = 0;
  // Held back while Break is disallowed; the command runs on, and the Break
  // takes effect once it is allowed again.
  bool held = false;
  ui_fake().on_drain = [&] {
    (void)call("UtilSetNuvraBreak", {});
    // Noted during the poll, because it cannot be seen later: once the command ends, the deferred
    // Break is released and its flag is 0 again.
    held = break_pending == 0 && break_deferred == 1;
  };
  EXPECT_EQ(run_busy("nobreak sleep 0"), 1);
  EXPECT_TRUE(held);
  EXPECT_EQ(break_deferred, 0);
  ui_fake().on_drain = nullptr;
}

// Mode 2 minimises, 1 hides, and 0 or an unknown value such as 5 shows the window normally. Only
// the low 16 bits count, so 65537 acts as 1.
TEST_F(Ole, ShowModes) {
  const UiId main = ui_fake().main;
  // The method works on the console's main window, so the fake one is put in its place, and taken
  // out again at the end.
  console_windows.main = main;
  const struct {
    int mode, state, show;
  } steps[] = {{2, GUI_MINIMISED, UI_SHOW_MINIMIZED},
               {0, GUI_SHOWN, UI_SHOW_NORMAL},
               {1, GUI_HIDDEN, UI_HIDE},
               {5, GUI_SHOWN, UI_SHOW_NORMAL},
               {65536 + 1, GUI_HIDDEN, UI_HIDE}};
  for (const auto &s : steps) {
    EXPECT_EQ(call("UtilShowNuvra", {num(s.mode)}).status, OLE_S_OK);
    EXPECT_EQ(gui_main_state, s.state) << s.mode;
    EXPECT_EQ(ui_fake().windows[main].show, s.show) << s.mode;
    EXPECT_EQ(gui_initial_show, s.state) << s.mode;
  }
  // Leaves the shared window state as shown; it has to come before the handle is cleared.
  ole_show(0);
  console_windows.main = 0;
}

TEST_F(Ole, MacrosScalarsAndResults) {
  ASSERT_EQ(macro_set("_l", "local text"), 0);
  const std::string long_name(40, 'm');
  // Stored under the first 32 characters. The lookup further down passes all 40 and must cut the
  // name in the same way.
  ASSERT_EQ(macro_set(long_name.substr(0, 32).c_str(), "cut"), 0);
  ASSERT_EQ(scalar_setstr("s", "text"), 0);
  ASSERT_EQ(scalar_setnum("n", 3), 0);
  ASSERT_EQ(run("set obs 5"), 0);
  ASSERT_EQ(run("gen y = _n"), 0);
  ASSERT_EQ(run("gen x1 = _n * _n"), 0);
  ASSERT_EQ(run("gen x2 = mod(_n, 2)"), 0);
  ASSERT_EQ(run("summarize y"), 0);
  OleReply r = ole_macro_value("nosuch");
  // An unknown macro is no error: it reads as empty text, so a caller cannot tell it from a macro
  // that is empty.
  EXPECT_EQ(r.status, OLE_S_OK);
  EXPECT_EQ(r.value.kind, OLE_STR);
  EXPECT_EQ(r.value.s, "");
  EXPECT_EQ(ole_macro_value(" _l ").value.s, "local text");
  EXPECT_EQ(ole_macro_value(long_name.c_str()).value.s, "cut");
  // Asking for the wrong type is refused in both directions, with a missing value for the numeric
  // reader and an empty value for the text one.
  r = ole_scalar_numeric("s");
  EXPECT_EQ(r.status, OLE_BAD_ARG);
  EXPECT_EQ(r.value.d, sys_missing);
  r = ole_scalar_string("n");
  EXPECT_EQ(r.status, OLE_BAD_ARG);
  EXPECT_EQ(r.value.kind, OLE_EMPTY);
  // The type codes seen here are 2 for text, 1 for a number and 0 for nothing by that name; a
  // matrix gives 3 below.
  EXPECT_EQ(ole_scalar_type("s").value.i, 2);
  EXPECT_EQ(ole_scalar_type("n").value.i, 1);
  EXPECT_EQ(ole_scalar_type("none").value.i, 0);
  // The values 1 to 5 have a mean of 15 / 5 = 3.
  EXPECT_EQ(ole_return_numeric("r(mean)").value.d, 3);
  EXPECT_EQ(ole_return_string("r(mean)").value.s, "3");
  // Blanks around a whole name are trimmed, but not those inside the brackets, so this name is not
  // found.
  EXPECT_EQ(ole_return_numeric("r( mean )").value.d, sys_missing);
  EXPECT_EQ(ole_return_type("r( mean )").value.i, 0);
  EXPECT_EQ(ole_return_type("c(nosuch)").value.i, 0);
  EXPECT_EQ(ole_return_string("c(N)").status, OLE_BAD_ARG);
  ASSERT_EQ(run("_regress y x1 x2"), 0);
  EXPECT_EQ(ole_return_type("e(N)").value.i, 1);
  EXPECT_EQ(ole_return_numeric("e(N)").value.d, 5);
  // A matrix a running program has posted with return.
  ASSERT_EQ(run("matrix M2 = (1, 2)"), 0);
  // Plays the part of a running r-class program, which return needs, and is set back at once so
  // the later commands run outside of one.
  prog_results_class = RCLASS_R;
  ASSERT_EQ(run("return matrix C = M2"), 0);
  prog_results_class = RCLASS_NONE;
  EXPECT_EQ(ole_return_type(" C ").value.i, 3);
  EXPECT_EQ(ole_return_string("C").value.s, "matrix");
  EXPECT_EQ(ole_return_numeric("C").value.d, sys_missing);
  ASSERT_EQ(run("matrix A = (1, 2 \\ 3, 4)"), 0);
  ASSERT_EQ(run("return clear"), 0);
  ASSERT_EQ(run("summarize y"), 0);
  EXPECT_EQ(ole_return_type("r(N)").value.i, 1);
}

TEST_F(Ole, Matrices) {
  ASSERT_EQ(run("matrix M = (1, 2, 3 \\ 4, ., 6)"), 0);
  OleReply r = ole_matrix_data("M", false);
  EXPECT_EQ(r.status, OLE_S_OK);
  // The elements come row by row, and the missing one keeps its place, so an index can be worked
  // out from the column count.
  EXPECT_EQ(r.value.dv, (std::vector<double>{1, 2, 3, 4, sys_missing, 6}));
  OleReply w = ole_matrix_data("M", true);
  // Wrapping changes only the flag; the flat contents are the same.
  EXPECT_TRUE(w.value.wrapped);
  EXPECT_EQ(w.value.dv, r.value.dv);
  // The flag chooses between rows and columns: false gives 2 rows, true 3 columns. The readers of
  // names use it alike.
  EXPECT_EQ(ole_matrix_dim("M", false).value.i, 2);
  EXPECT_EQ(ole_matrix_dim("M", true).value.i, 3);
  r = ole_matrix_data("nosuch", false);
  EXPECT_EQ(r.status, OLE_E_FAIL);
  EXPECT_EQ(r.value.kind, OLE_EMPTY);
  r = ole_matrix_dim("nosuch", false);
  EXPECT_EQ(r.status, OLE_E_FAIL);
  // The value of -1 cannot be mistaken for a real dimension.
  EXPECT_EQ(r.value.i, -1);
  ASSERT_EQ(run("set obs 5"), 0);
  ASSERT_EQ(run("gen y = _n"), 0);
  ASSERT_EQ(run("gen x1 = _n * _n"), 0);
  ASSERT_EQ(run("gen x2 = mod(_n, 2)"), 0);
  ASSERT_EQ(run("_regress y x1 x2"), 0);
  EXPECT_EQ(ole_matrix_names("e(b)", false, false).value.sv, (std::vector<std::string>{"y1"}));
  r = ole_matrix_names("e(b)", true, false);
  EXPECT_EQ(r.value.sv, (std::vector<std::string>{"x1", "x2", "_cons"}));
  w = ole_matrix_names("e(b)", true, true);
  EXPECT_TRUE(w.value.wrapped);
  EXPECT_EQ(w.value.sv, r.value.sv);
  ASSERT_EQ(run("matrix colnames M = eq1:x1 eq1:x2 eq2:x3"), 0);
  EXPECT_EQ(ole_matrix_names("M", true, false).value.sv,
            (std::vector<std::string>{"eq1:x1", "eq1:x2", "eq2:x3"}));
  // A reply beyond the bus's limit is refused before it is built.
  ole_reply_limit = 256 + 5 * 8;
  r = ole_matrix_data("M", false);
  EXPECT_EQ(r.status, OLE_NO_MEMORY);
  EXPECT_EQ(r.value.kind, OLE_EMPTY);
}

TEST_F(Ole, Dataset) {
  ASSERT_EQ(run("set obs 5"), 0);
  ASSERT_EQ(run("gen x = _n"), 0);
  ASSERT_EQ(run("replace x = .b in 2"), 0);
  ASSERT_EQ(run("gen str12 s = \"t\" + string(_n)"), 0);
  // Defined out of order on purpose; the value and label arrays below must both come back sorted
  // by value, so that their entries still pair up.
  ASSERT_EQ(run("label define three 3 \"c\" 1 \"a\" 2 \"b\""), 0);
  ASSERT_EQ(run("label define empty 1 \"x\""), 0);
  // Giving the only value an empty text leaves the label without entries, which the array reader
  // treats as an error below.
  ASSERT_EQ(run("label define empty 1 \"\", modify"), 0);
  ASSERT_EQ(run("label define long 1 \"" + std::string(300, 'q') + "\""), 0);
  ASSERT_EQ(run("label values x three"), 0);
  ASSERT_EQ(run("label variable x \"the x\""), 0);
  const double b = missing_value(2);
  // A name that does not exist gives -111 and an empty one -198. Real positions count from 1, so a
  // negative result cannot be confused with one.
  EXPECT_EQ(call("NvVariableIndex", {text("nosuch")}).value.i, -111);
  EXPECT_EQ(call("NvVariableIndex", {text("")}).value.i, -198);
  EXPECT_EQ(call("NvVariableIndex", {text(" s ")}).value.i, 2);
  EXPECT_EQ(call("VariableType", {text("s")}).value.i, 12);
  EXPECT_EQ(call("VariableType", {text("nosuch")}).value.i, 0);
  EXPECT_EQ(call("VariableLabel", {text("x")}).value.s, "the x");
  EXPECT_EQ(call("VariableLabel", {text("nosuch")}).value.kind, OLE_EMPTY);
  EXPECT_EQ(call("NvVariableName", {num(3)}).status, OLE_BAD_ARG);
  EXPECT_EQ(call("VariableValLabel", {num(1)}).value.s, "three");
  EXPECT_EQ(call("VariableNameArray", {}).value.sv, (std::vector<std::string>{"x", "s"}));
  // For text variables the type is the width, 12 for str12; the numeric x has the code 254.
  EXPECT_EQ(call("VariableTypeArray", {}).value.bv, (std::vector<unsigned char>{254, 12}));

  OleReply r = ole_variable_data(1, 1, 3, false);
  EXPECT_EQ(r.status, OLE_S_OK);
  ASSERT_EQ(r.value.dv.size(), 3u);
  EXPECT_EQ(r.value.dv[0], 1);
  // Any missing value might pass a looser test. The bytes show that the extended code is kept and
  // not reduced to the system one.
  EXPECT_EQ(memcmp(&r.value.dv[1], &b, sizeof b), 0);  // .b stays .b
  const struct {
    int64_t var, first, last;
  } bad[] = {{1, 1, 6}, {3, 1, 5}, {1, 3, 2}, {0, 1, 1}, {1, 0, 1}};
  for (const auto &c : bad) {
    r = ole_variable_data(c.var, c.first, c.last, false);
    EXPECT_EQ(r.status, OLE_BAD_ARG) << c.var << c.first << c.last;
    EXPECT_EQ(r.value.kind, OLE_EMPTY);
  }
  // The number 2147483648 does not fit a signed 32-bit integer, where it would turn negative; it
  // has to be refused as out of range.
  EXPECT_EQ(call("VariableDataFromName", {text("x"), num(1u << 31), num(1)}).status, OLE_BAD_ARG);
  EXPECT_EQ(call("VariableDataFromName", {text("s"), num(2), num(2)}).value.sv,
            (std::vector<std::string>{"t2"}));
  r = ole_variables_data(1, 2, 1, 5, false);
  ASSERT_EQ(r.value.items.size(), 2u);
  EXPECT_EQ(r.value.items[0].kind, OLE_ARR_DBL);
  EXPECT_EQ(r.value.items[1].kind, OLE_ARR_STR);
  EXPECT_EQ(r.value.items[1].sv.size(), 5u);
  // Unlike the reader of one variable, this one accepts a backward range and answers with empty
  // items.
  r = ole_variables_data(1, 2, 3, 2, true);
  EXPECT_EQ(r.status, OLE_S_OK);
  for (const OleValue &item : r.value.items) EXPECT_EQ(item.kind, OLE_EMPTY);
  // Zero for both ends stands for all observations.
  r = ole_variables_all_data(0, 0, false);
  ASSERT_EQ(r.value.items.size(), 2u);
  EXPECT_EQ(r.value.items[0].dv.size(), 5u);
  EXPECT_EQ(r.value.items[1].sv.size(), 5u);
  ole_reply_limit = 256 + 100;
  EXPECT_EQ(ole_variables_all_data(0, 0, false).status, OLE_NO_MEMORY);
  // Set back at once, as the calls below need the full room.
  ole_reply_limit = 128ll * 1024 * 1024;

  EXPECT_EQ(call("VariableValLabelValueArray", {text("empty")}).status, OLE_BAD_ARG);
  EXPECT_EQ(call("VariableValLabelValueArray", {text("three")}).value.iv,
            (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(call("VariableValLabelLabelArray", {text("three")}).value.sv,
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(call("VariableValLabelCount", {text("three")}).value.i, 3);
  EXPECT_EQ(call("VariableValLabelCount", {text("nosuch")}).value.i, -1);
  // A value without a label is no error. The reply is empty and the status good, unlike the count
  // of -1 for an unknown label.
  r = call("VariableValLabelForValue", {text("three"), num(9)});
  EXPECT_EQ(r.status, OLE_S_OK);
  EXPECT_EQ(r.value.kind, OLE_EMPTY);
  // The label was defined with 300 characters and comes back cut to 245.
  EXPECT_EQ(call("VariableValLabelForValue", {text("long"), num(1)}).value.s,
            std::string(245, 'q'));

  // The variable comes first and the observation second. A numeric read of a text cell is an
  // error, while a text read of a numeric cell just gives an empty string.
  r = ole_cell_numeric(2, 1);
  EXPECT_EQ(r.status, OLE_BAD_ARG);
  EXPECT_EQ(r.value.d, sys_missing);
  EXPECT_EQ(ole_cell_string(1, 1).value.s, "");
  EXPECT_EQ(ole_cell_string_by_name("s", 4).value.s, "t4");
  EXPECT_EQ(ole_cell_numeric_by_name("x", 6).status, OLE_BAD_ARG);

  ASSERT_EQ(run("drop _all"), 0);
  // With no variables left, asking for everything is an error and not an empty success.
  EXPECT_EQ(ole_variables_all_data(0, 0, false).status, OLE_BAD_ARG);
}

}  // namespace
