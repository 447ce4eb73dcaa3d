// One engine session shared by the inputs of a fuzz target, set up as the
// tests set up theirs, and put back to its starting state before each input
// so that what one input did cannot change what the next one does.
#include "tests/fuzz/session.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "engine/class/clsstore.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/preserve.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/workpool.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/prefix.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/version.h"
#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/exit.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "engine/session/startup.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/values/tovivalue.h"
#include "w/console.h"

namespace {

// The text of the lines shown while fz_load runs a command; null between.
std::string *shown = nullptr;

// Every finished line is dropped (its text kept in *shown while fz_load
// runs); --more-- is answered with a space.
int drop_lines(void *, const unsigned char *line, int code) {
  if (line && shown) {
    int len = 0;
    const unsigned char *text = qline_text(line, &len);
    shown->append(reinterpret_cast<const char *>(text), (size_t)len).push_back('\n');
  }
  return code == QSINK_MORE ? ' ' : 0;
}

void no_step() {}
int no_swap() { return 0; }
void no_end(int) {}
// Nothing of the exit routine reaches outside the process: no preferences
// saved, no process ended (`exit, NUVRA` unwinds the sources only).
const EngExitOps quiet_exit = {no_step, no_step, no_step, no_step, no_step, no_step,
                               no_step, no_step, no_swap, no_step, no_end};

// The settings as start-up left them, restored byte for byte.
struct Setting {
  void *at;
  size_t size;
};
#define FZ_SETTING(v) Setting{&(v), sizeof(v)}
const Setting settings[] = {
    FZ_SETTING(version), FZ_SETTING(varabbrev), FZ_SETTING(matsize), FZ_SETTING(linesize),
    FZ_SETTING(dp), FZ_SETTING(beep), FZ_SETTING(polltime), FZ_SETTING(unlinktimeout),
    FZ_SETTING(checksum), FZ_SETTING(charset), FZ_SETTING(debug), FZ_SETTING(netdebug),
    FZ_SETTING(more), FZ_SETTING(pagesize), FZ_SETTING(pollrate), FZ_SETTING(adosize),
    FZ_SETTING(pollrate_inner), FZ_SETTING(rmsg), FZ_SETTING(trace), FZ_SETTING(tracedepth),
    FZ_SETTING(traceexpand), FZ_SETTING(level), FZ_SETTING(autotabgraphs), FZ_SETTING(bmat),
    FZ_SETTING(copycolor), FZ_SETTING(printcolor), FZ_SETTING(curscm), FZ_SETTING(cmdtitle),
    FZ_SETTING(di_g), FZ_SETTING(dockable), FZ_SETTING(dockingguides), FZ_SETTING(doublebuffer),
    FZ_SETTING(dlgcert), FZ_SETTING(fastscroll), FZ_SETTING(floatresults),
    FZ_SETTING(floatwindows), FZ_SETTING(getsockopt_on), FZ_SETTING(graphics), FZ_SETTING(guixeqcmd),
    FZ_SETTING(locksplitters), FZ_SETTING(loghelp), FZ_SETTING(logtype), FZ_SETTING(maxdb),
    FZ_SETTING(maxiter), FZ_SETTING(pinnable), FZ_SETTING(persistfv), FZ_SETTING(persistvtopic),
    FZ_SETTING(plot), FZ_SETTING(profiling), FZ_SETTING(rssmat), FZ_SETTING(reventries),
    FZ_SETTING(scheme), FZ_SETTING(scrollbufsize), FZ_SETTING(searchdefault),
    FZ_SETTING(smalldlg), FZ_SETTING(textsize), FZ_SETTING(timeout1), FZ_SETTING(timeout2),
    FZ_SETTING(tol_0), FZ_SETTING(tol_1), FZ_SETTING(tol_2), FZ_SETTING(tol_r),
    FZ_SETTING(tracecode), FZ_SETTING(tracetime), FZ_SETTING(tracehilite),
    FZ_SETTING(tracehilite_word), FZ_SETTING(trace_base), FZ_SETTING(traceindent),
    FZ_SETTING(tracenumber), FZ_SETTING(tracesep), FZ_SETTING(type), FZ_SETTING(tovicache),
    FZ_SETTING(tovilnum), FZ_SETTING(tovidebug), FZ_SETTING(tovistrict), FZ_SETTING(tovitofirst),
    FZ_SETTING(tovioptimize), FZ_SETTING(tovifavor), FZ_SETTING(update_oride),
    FZ_SETTING(update_query), FZ_SETTING(update_interval), FZ_SETTING(update_prompt),
    FZ_SETTING(varlabelpos), FZ_SETTING(virtual_), FZ_SETTING(xptheme), FZ_SETTING(prefix),
    FZ_SETTING(maxvar), FZ_SETTING(memory), FZ_SETTING(modern_missing),
};
#undef FZ_SETTING
std::vector<std::vector<unsigned char>> saved_settings;

std::string scratch;
bool started = false;

// The dataset files of the end-to-end tests, read once: do-files of the
// corpus name them as they stand beside those tests.
struct Fixture {
  std::string name, bytes;
  timespec written{};  // change time of the copy last written
};
std::vector<Fixture> fixtures;

void fixtures_read() {
#ifdef NUVRA_FUZZ_FIXTURES
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root(NUVRA_FUZZ_FIXTURES);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path &p = it->path();
    if (it->is_directory() && p.filename() == "fuzz") it.disable_recursion_pending();
    if (!it->is_regular_file() || p.extension() != ".dta") continue;
    std::ifstream in(p, std::ios::binary);
    fixtures.push_back({p.filename().string(), {std::istreambuf_iterator<char>(in), {}}, {}});
  }
#endif
}

void remove_scratch() {
  std::error_code ec;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
}

// The Break requests of fz_break_after: the watcher asks for a Break every
// few milliseconds once the deadline has passed.
std::atomic<int64_t> break_deadline{0};  // steady-clock ms; 0 when none
std::atomic<bool> break_fired{false};     // a Break was asked for since fz_break_after

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void break_watch() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int64_t at = break_deadline.load();
    if (at != 0 && now_ms() >= at) {
      break_fired = true;
      break_pending = 1;
    }
  }
}

void fail(const char *what, const char *how) {
  std::fprintf(stderr, "fuzz session: %s: %s\n", what, how);
  std::abort();
}

void data_area_start() {
  mem_defaults();
  if (mem_init() != 0) fail("start", "no data area");
  data_change_count = 0;
  data_last_varcount = 0;
}

}  // namespace

void fz_session_start() {
  if (started) return;
  started = true;
  std::string tmpl = (std::filesystem::temp_directory_path() / "nvfuzz.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) fail("start", "no scratch folder");
  scratch = tmpl;
  std::atexit(remove_scratch);
  if (chdir(scratch.c_str()) != 0) fail("start", "cannot enter the scratch folder");
  const std::string prefs = scratch + "/prefs", tmp = scratch + "/tmp";
  (void)mkdir(prefs.c_str(), 0700);
  (void)mkdir(tmp.c_str(), 0700);
  setenv("HOME", scratch.c_str(), 1);
  setenv("NUVRA_PREFS_DIR", prefs.c_str(), 1);
  setenv("NUVRATMP", tmp.c_str(), 1);
  fixtures_read();
  (void)tmp_dir_check();
  eng_batch_flag = 1;
  eng_batch_mode = 2;
  eng_exit_ops = quiet_exit;
  if (eng_fplimits_init()) fail("start", "numeric limits");
  data_area_start();
  // Tovi's value stack and file handles, as start-up makes them.
  tovi_startup();
  out_class = OUT_RESULT;
  out_threshold = 0;
  qstream *s = out_stream();
  if (!s) fail("start", "no results stream");
  qstream_set_sink(s, drop_lines, nullptr);
  for (const Setting &v : settings) {
    const auto *p = static_cast<const unsigned char *>(v.at);
    saved_settings.emplace_back(p, p + v.size);
  }
  std::thread(break_watch).detach();
}

void fz_session_reset() {
  // Tovi's functions and values own blocks beyond their object records:
  // they are freed as Tovi frees them before the records go.
  tovi_depth = 0;
  tovi_clear();
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(nullptr))
    tovi_free_function(f);
  tovi_caches_empty();
  obj_delete_all();
  cls_clear_all();
  mem_free_data();
  mem_free_tables();
  dataset = {};
  for (size_t i = 0; i < std::size(settings); ++i)
    memcpy(settings[i].at, saved_settings[i].data(), settings[i].size);
  data_area_start();
  executing = 1;
  local_level = MACRO_CONSOLE_LEVEL;
  src_depth = 0;
  prog_running = 0;
  by_state = ByState{};
  preserve_active = -1;
  cmd_shutting_down = 0;
  cmd_exit_app = 0;
  cmd_leave_source = 0;
  eng_exit_done = 0;
  break_pending = 0;
  out_class = OUT_RESULT;
  out_threshold = 0;
  qstream_set_linesize(out_results, linesize);
  out_results->more_on = 0;
}

void fz_fixtures_write() {
  // Only what an input removed or rewrote is written again: the file's
  // change time and size tell.
  for (Fixture &f : fixtures) {
    struct stat st {};
    if (stat(f.name.c_str(), &st) == 0 && st.st_ctim.tv_sec == f.written.tv_sec &&
        st.st_ctim.tv_nsec == f.written.tv_nsec && (size_t)st.st_size == f.bytes.size())
      continue;
    fz_write_file(f.name.c_str(), reinterpret_cast<const uint8_t *>(f.bytes.data()),
                  f.bytes.size());
    if (stat(f.name.c_str(), &st) == 0) f.written = st.st_ctim;
  }
}

int fz_exec(const std::string &line) {
  std::snprintf(cmd_line, (size_t)line_bufsize, "%s", line.c_str());
  tok_set(cmd_line);
  (void)cmd_execute_line();
  return cmd_last_rc;
}

int fz_capture(const std::string &command) {
  capture_rc = 0;
  (void)fz_exec("capture " + command);
  return capture_rc;
}

std::string fz_write_file(const char *name, const uint8_t *data, size_t size) {
  const std::string file = scratch + "/" + name;
  FILE *f = std::fopen(file.c_str(), "wb");
  if (!f) fail(name, "cannot be written");
  if (size && std::fwrite(data, 1, size, f) != size) fail(name, "short write");
  std::fclose(f);
  return file;
}

void fz_check_console(const char *what) {
  if (src_depth != 0) fail(what, "a source is still open");
  if (src_reader) fail(what, "a do-file reader is still current");
  if (prog_running) fail(what, "a program is still running");
  if (local_level != MACRO_CONSOLE_LEVEL) fail(what, "the locals are not the console's");
  if (!executing) fail(what, "lines are still being read past");
  if (out_threshold != 0) fail(what, "output is still suppressed");
}

void fz_break_after(int ms) {
  break_fired = false;
  break_deadline = now_ms() + ms;
}
bool fz_break_fired() { return break_fired; }
void fz_break_stop() {
  break_deadline = 0;
  break_pending = 0;
}

void fz_threads(int n) { pool_set_threads(n); }

std::string fz_data_state() {
  std::string s = "N " + std::to_string(dataset.N) + " k " + std::to_string(var_table.count) + "\n";
  char label[100];
  for (int v = 1; v <= var_table.count; ++v)
    s += std::string(var_table.names[v - 1]) + " " + std::to_string(var_table.types[v - 1]) + " " +
         var_table.formats[v - 1] + " [" + varlab_get_n(v, label, sizeof label) + "]\n";
  const size_t used = (size_t)data_width_used();
  for (int32_t i = 1; i <= dataset.N; ++i) s.append((const char *)data_recordptr(i), used);
  return s;
}

void fz_check_same(const char *what, int rc1, const std::string &state1, int rc, const std::string &state,
                   int threads) {
  if (rc1 == rc && state1 == state) return;
  std::fprintf(stderr, "fuzz session: %s: %d threads give r(%d), one thread r(%d)%s\n", what, threads, rc,
               rc1, rc1 == rc ? ", and other data" : "");
  std::abort();
}

int fz_load(const std::string &command, std::string *state) {
  (void)fz_exec("drop _all");
  (void)fz_exec("label drop _all");
  // Each load names its temporary variables from the same count (serset use
  // gives a "__" variable a fresh temporary name), so that two loads of the
  // same input compare.
  tmp_name_counter = 0;
  std::string text;
  shown = &text;
  const int rc = fz_capture("noisily " + command);
  qstream_flush(out_stream());  // a last line without its end is shown too
  shown = nullptr;
  *state = text + fz_data_state();
  return rc;
}

int fz_load_threads(const std::string &command, int threads, const std::function<void(int)> &prepare) {
  std::string one, many;
  fz_threads(1);
  prepare(1);
  const int rc1 = fz_load(command, &one);
  fz_threads(threads);
  prepare(threads);
  const int rc = fz_load(command, &many);
  if (!fz_break_fired()) fz_check_same(command.c_str(), rc1, one, rc, many, threads);
  return rc;
}

namespace {
std::set<std::string> &reached() {
  static std::set<std::string> features;
  return features;
}
}  // namespace

void fz_reached(const char *feature) { reached().insert(feature); }

const std::set<std::string> &fz_reached_features() { return reached(); }
