// Start-up: the switches, the batch log's name, the system directory words
// and macros, the numeric limits, and whole runs of the program with their
// messages, status and batch log.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <regex>

#include "engine/interp/macros.h"
#include "engine/session/mainloop.h"
#include "engine/session/startup.h"
#include "net/sysdir.h"
#include "platform/settings_store.h"
#include "session/session_dir.h"
#include "w/batchlog.h"

namespace {

TEST(Switches, AcceptedAndRefused) {
  struct Case {
    const char *text;
    int rc;
  };
  const Case cases[] = {
      {"b", 0},      {"B", 0},      {"e", 0},        {"s", 0},        {"q", 0},
      {"i", 0},      {"x", 0},      {"$", 0},        {"wabc", 0},     {"W", 0},
      {"webexec", 0}, {"Webexec", 0}, {"o123", 0},   {"o-4", 0},      {"d10", 0},
      {"d800", 0},   {"k10", 0},    {"m1", 0},       {"m4095", 0},    {"k4194303", 0},
      {"d5", 1},     {"d9", 1},     {"d801", 1},     {"d900", 1},     {"dx", 1},
      {"d", 1},      {"m0", 1},     {"k9", 1},       {"k", 1},        {"m-1", 1},
      {"m2x", 1},    {"o", 1},      {"o1.5", 1},     {"o99999999999", 1},
      // Sizes that pass the 32-bit memory setting are refused, not wrapped.
      {"m4096", 1},  {"m5000", 1},  {"k4194304", 1}, {"m18446744073709551617", 1},
      {"z", 5},      {"", 5},       {"-", 5},        {"1", 5},
  };
  for (const Case &c : cases) {
    EngOptions opt;
    EXPECT_EQ(eng_switches(c.text, &opt), c.rc) << "/" << c.text;
  }
}

TEST(Switches, FillTheOptions) {
  EngOptions opt;
  ASSERT_EQ(eng_switches("k500", &opt), 0);
  EXPECT_TRUE(opt.memory_given);
  EXPECT_EQ(opt.memory, 512000u);
  ASSERT_EQ(eng_switches("M3", &opt), 0);
  EXPECT_EQ(opt.memory, 3u * 1048576u);
  ASSERT_EQ(eng_switches("m4095", &opt), 0);
  EXPECT_EQ(opt.memory, 4095u * 1048576u);
  ASSERT_EQ(eng_switches("d40", &opt), 0);
  EXPECT_EQ(opt.matsize, 40);
  EXPECT_EQ(opt.batch, 0);
  ASSERT_EQ(eng_switches("e", &opt), 0);
  EXPECT_EQ(opt.batch, 1);
  EXPECT_EQ(opt.no_wait, 1);
  ASSERT_EQ(eng_switches("S", &opt), 0);
  EXPECT_EQ(opt.qtag_log, 1);
  ASSERT_EQ(eng_switches("q", &opt), 0);
  EXPECT_EQ(opt.show_banner, 0);
  ASSERT_EQ(eng_switches("Webexec", &opt), 0);
  EXPECT_EQ(opt.webexec, 0);  // only the exact lower-case word
  ASSERT_EQ(eng_switches("webexec", &opt), 0);
  EXPECT_EQ(opt.webexec, 1);
}

TEST(BatchLogName, FromTheCommand) {
  struct Case {
    const char *command;
    bool markup;
    int rc;
    const char *log;
    const char *job;
  };
  const Case cases[] = {
      {"", false, 1, "nuvra.log", ""},
      {"    ", true, 1, "nuvra.qtag", ""},
      {"do t.do ", false, 0, "t.log", "t.do"},
      {"run t.do ", true, 0, "t.qtag", "t.do"},
      {"  do   t.do -q ", false, 0, "t.log", "t.do -q"},
      {"do \"../other dir/my.analysis.do\" ", false, 0, "my.log", "../other dir/my.analysis.do"},
      {"do sub\\x.y.do", false, 0, "x.log", "sub\\x.y.do"},
      {"summarize x ", false, 0, "nuvra.log", "summarize x "},
      {"dofile t.do", false, 0, "nuvra.log", "dofile t.do"},
      {"running t.do", true, 0, "nuvra.qtag", "running t.do"},
      {"do ", false, 0, "nuvra.log", "do "},
  };
  for (const Case &c : cases) {
    char path[BATCH_PATH_SIZE];
    EXPECT_EQ(batch_log_name(path, sizeof path, c.command, c.markup), c.rc) << c.command;
    EXPECT_STREQ(path, c.log) << c.command;
    EXPECT_STREQ(batch_job_name, c.job) << c.command;
  }
}

TEST(BatchLogName, OverlongFileNameKeepsTheDefault) {
  std::string cmd = "do " + std::string(499, 'a') + ".do";
  char path[BATCH_PATH_SIZE];
  EXPECT_EQ(batch_log_name(path, sizeof path, cmd.c_str(), false), 0);
  EXPECT_STREQ(path, "nuvra.log");
}

TEST(Limits, ParsedFromTheirTexts) {
  ASSERT_FALSE(eng_fplimits_init());
  const EngFpLimits &l = eng_fplimits;
  EXPECT_EQ(l.float_missing, std::ldexp(1.0, 127));
  EXPECT_EQ(l.double_missing, std::ldexp(1.0, 1023));
  EXPECT_EQ(l.largest_missing, std::ldexp(1.0 + 26.0 / 4096, 1023));
  EXPECT_EQ(l.large_bound, std::ldexp(1.0, 333));
  EXPECT_EQ(l.double_max, std::ldexp(2.0 - std::ldexp(1.0, -52), 1022));
  EXPECT_EQ(l.double_min, -l.double_max);
  EXPECT_EQ(l.double_lowest, -std::ldexp(2.0 - std::ldexp(1.0, -52), 1023));
  EXPECT_EQ(l.double_epsilon, std::ldexp(1.0, -52));
  EXPECT_EQ(l.float_max, std::ldexp(2.0 - std::ldexp(1.0, -23), 126));
  EXPECT_EQ(l.float_epsilon, std::ldexp(1.0, -23));
  EXPECT_GT(l.tiny_bound, 0.0);
  EXPECT_DOUBLE_EQ(l.two_pi, 2 * M_PI);
}

class SystemWords : public SessionDir {
 protected:
  std::optional<ScopedEnv> home_env;
  void SetUp() override {
    SessionDir::SetUp();
    home_env.emplace("HOME", dir);
    unsetenv("S_ADO");
  }
  void TearDown() override {
    home_env.reset();
    sysdir[0] = 0;
    SessionDir::TearDown();
  }
};

TEST_F(SystemWords, FromTheSystemDirectoryAndHome) {
  std::snprintf(sysdir, sizeof sysdir, "/opt/nuvra/");
  ASSERT_FALSE(sysdir_defaults());
  EXPECT_STREQ(sysdir_get("NUVRA"), "/opt/nuvra/");
  EXPECT_STREQ(sysdir_get("UPDATES"), "/opt/nuvra/ado/updates/");
  EXPECT_STREQ(sysdir_get("BASE"), "/opt/nuvra/ado/base/");
  EXPECT_STREQ(sysdir_get("SITE"), "/opt/nuvra/ado/site/");
  EXPECT_EQ(sysdir_get("PLUS"), dir + "/ado/plus/");
  EXPECT_EQ(sysdir_get("PERSONAL"), dir + "/ado/personal/");
  EXPECT_EQ(sysdir_get("OLDPLACE"), dir + "/ado/");
  std::filesystem::create_directories(dir + "/ado/krvplus");
  ASSERT_FALSE(sysdir_defaults());
  EXPECT_EQ(sysdir_get("PLUS"), dir + "/ado/krvplus/");
}

TEST_F(SystemWords, TooLongForTheWordsFails) {
  std::string s = "/" + std::string(114, 'd') + "/";  // 116 characters
  std::snprintf(sysdir, sizeof sysdir, "%s", s.c_str());
  sysdir_set("BASE", "/unchanged/");
  EXPECT_TRUE(sysdir_defaults());
  EXPECT_EQ(eng_globals_init(), 1);
  EXPECT_STREQ(sysdir_get("BASE"), "/unchanged/");
  s.pop_back();
  s.back() = '/';  // 115 characters fit
  std::snprintf(sysdir, sizeof sysdir, "%s", s.c_str());
  EXPECT_FALSE(sysdir_defaults());
}

TEST_F(SystemWords, GlobalMacros) {
  std::snprintf(sysdir, sizeof sysdir, "/opt/nuvra/");
  macro_drop("S_MODE");
  macro_drop("S_ADO");
  eng_batch_flag = 0;
  setenv("S_ADO", "BASE;.", 1);
  ASSERT_EQ(eng_globals_init(), 0);
  EXPECT_EQ(macro_find("S_MODE"), nullptr);
  EXPECT_STREQ(macro_find("S_OS"), "Unix");
  EXPECT_STREQ(macro_find("S_level"), "95");
  EXPECT_STREQ(macro_find("S_ADO"), "BASE;.");
  EXPECT_STREQ(macro_find("F3"), "describe;");
  EXPECT_STREQ(macro_find("F1"), "help ");
  for (const char *m : {"S_level", "S_MACH", "S_OS", "S_FLAVOR", "S_ADO", "F8", "F7", "F3",
                        "F2", "F1"})
    macro_drop(m);
  unsetenv("S_ADO");
  eng_batch_flag = 1;
  ASSERT_EQ(eng_globals_init(), 0);
  EXPECT_STREQ(macro_find("S_MODE"), "batch");
  EXPECT_STREQ(macro_find("S_ADO"), "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE");
  eng_batch_flag = 0;
}

// ---- whole runs of the program --------------------------------------------------

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// The program built beside the tests: <build>/nuvra for <build>/tests/...
std::string program_path() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = 0;
  std::filesystem::path p(exe);
  return (p.parent_path().parent_path() / "nuvra").string();
}

// The program under another name: a hard link where both folders are on
// one file system (a sanitizer build's program is some 200 MB), else a
// copy.  Nothing writes the file through the new name.
void place_program(const std::string &from, const std::string &to) {
  if (link(from.c_str(), to.c_str()) == 0) return;
  std::filesystem::copy_file(from, to);
  chmod(to.c_str(), 0755);
}

class Program : public SessionDir {
 protected:
  std::string prog;
  void SetUp() override {
    SessionDir::SetUp();
    prog = program_path();
    if (access(prog.c_str(), X_OK) != 0) GTEST_SKIP() << "no program at " << prog;
    write_file("t.do", "* x\n");
    // Profiles are also looked for in the home folder and along PATH.
    home_env.emplace("HOME", dir);
  }
  void TearDown() override {
    home_env.reset();
    SessionDir::TearDown();
  }
  std::optional<ScopedEnv> home_env;
  RunResult run(const std::vector<std::string> &args, const std::string &exe = "") {
    std::string cmd = "'" + (exe.empty() ? prog : exe) + "'";
    for (const std::string &a : args) cmd += " '" + a + "'";
    cmd += " </dev/null >out.txt 2>err.txt";
    RunResult r;
    int st = std::system(cmd.c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = read_file("out.txt");
    r.err = read_file("err.txt");
    return r;
  }
  bool has_log() const { return access(path("t.log").c_str(), F_OK) == 0; }
};

TEST_F(Program, BadSwitchesRefuseToStart) {
  for (const char *sw : {"/d5", "/d900", "/m0", "/k9", "/dx", "/z", "-z", "/m5000"}) {
    RunResult r = run({sw, "-b", "do", "t.do"});
    EXPECT_NE(r.status, 0) << sw;
    EXPECT_NE(r.err.find("Invalid option in File-Properties"), std::string::npos) << sw;
    EXPECT_FALSE(has_log()) << sw;
    unlink(path("t.log").c_str());
  }
  for (const char *sw : {"/o123", "/x", "/$", "/wabc"}) {
    RunResult r = run({sw, "-b", "do", "t.do"});
    EXPECT_EQ(r.status, 0) << sw << ": " << r.err;
    EXPECT_TRUE(has_log()) << sw;
  }
}

TEST_F(Program, BatchWithoutCommandOrLog) {
  RunResult r = run({"-b"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("/b specified with no command"), std::string::npos) << r.err;
  std::filesystem::create_directory(path("x.log"));
  r = run({"-b", "do", "x.do"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("unable to open `" + dir + "/x.log'"), std::string::npos) << r.err;
}

TEST_F(Program, WithoutTheMarkerFileNoDirectory) {
  std::filesystem::create_directory(path("bin"));
  place_program(prog, path("bin/nuvra"));
  RunResult r = run({"-b", "do", "t.do"}, path("bin/nuvra"));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot find Nuvra directory"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("isnuvra.100 is missing"), std::string::npos) << r.err;
  EXPECT_FALSE(has_log());
}

// The log from its "Notes:" line on, line ends as written.
std::string notes_part(const std::string &log) {
  size_t at = log.find("\r\n\r\nNotes:\r\n");
  return at == std::string::npos ? "" : log.substr(at + 2);
}

TEST_F(Program, BatchLogHoldsBannerNotesAndEcho) {
  RunResult r = run({"/k500", "-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string log = read_file(path("t.log"));
  EXPECT_EQ(notes_part(log).rfind(
                "\r\nNotes:\r\n"
                "      1.  (/m# option or -set memory-) 0.49 MB allocated to data\r\n"
                "      2.  Nuvra running in batch mode\r\n"
                "\r\n"
                ". do t.do \r\n",
                0),
            0u)
      << log;
  // Every line of the log ends in CR LF.
  for (size_t i = 0; (i = log.find('\n', i)) != std::string::npos; ++i)
    ASSERT_TRUE(i > 0 && log[i - 1] == '\r') << "at " << i;

  reg_write_setting("mem_core_w", "memory", "2097152");
  r = run({"-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(path("t.log")).find(") 2.00 MB allocated"), std::string::npos);
  r = run({"-m3", "-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(path("t.log")).find(") 3.00 MB allocated"), std::string::npos);
}

TEST_F(Program, QuietBatchAndSwitchesAfterTheCommand) {
  RunResult r = run({"-q", "-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string log = read_file(path("t.log"));
  EXPECT_EQ(log.rfind("\r\n", 0), 0u);
  EXPECT_EQ(log.find("Notes:"), std::string::npos);
  EXPECT_EQ(log.find(". do t.do"), std::string::npos);

  r = run({"-b", "do", "t.do", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  log = read_file(path("t.log"));
  EXPECT_NE(log.find("Notes:"), std::string::npos);
  EXPECT_NE(log.find("\r\n. do t.do -q \r\n"), std::string::npos);

  unlink(path("t.log").c_str());
  r = run({"/webexec", "-b", "nuvra:do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(path("t.log")).find("\r\n. do t.do \r\n"), std::string::npos);

  // "--" ends the switches: what follows is the command.
  unlink(path("t.log").c_str());
  r = run({"-b", "--", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(path("t.log")).find("\r\n. do t.do \r\n"), std::string::npos);
}

TEST_F(Program, ProfilesAreAnnouncedBeforeTheCommand) {
  RunResult r = run({"-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(path("t.log")).find("running " + dir), std::string::npos);

  write_file("sysprofile.do", "* s\n");
  write_file("profile.do", "* p\n");
  r = run({"-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string log = read_file(path("t.log"));
  size_t sys = log.find("running " + dir + "/sysprofile.do ...\r\n");
  size_t user = log.find("running " + dir + "/profile.do ...\r\n");
  size_t cmd = log.find("\r\n. do t.do \r\n");
  ASSERT_NE(sys, std::string::npos) << log;
  ASSERT_NE(user, std::string::npos) << log;
  ASSERT_NE(cmd, std::string::npos) << log;
  EXPECT_LT(sys, user);
  EXPECT_LT(user, cmd);
}

TEST_F(Program, SwapRunInstallsAndStartsTheNewProgram) {
  std::filesystem::create_directory(path("sys"));
  std::string sys = path("sys") + "/";
  place_program(prog, sys + "nuvra_old");
  write_file(sys + "isnuvra.100", "");
  write_file(sys + "nuvra.bin", "#!/bin/sh\necho started > '" + sys + "started'\n");
  RunResult r = run({"/u", sys}, sys + "nuvra_old");
  EXPECT_EQ(r.status, 0) << r.err;
  for (int i = 0; i < 500 && access((sys + "started").c_str(), F_OK) != 0; ++i) usleep(20000);
  EXPECT_EQ(access((sys + "started").c_str(), F_OK), 0);
  EXPECT_EQ(read_file(sys + "nuvra").substr(0, 9), "#!/bin/sh");
  struct stat st;
  ASSERT_EQ(stat((sys + "nuvra").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_NE(access((sys + "nuvra.bin").c_str(), F_OK), 0);
}

TEST_F(Program, EndOfInputEndsAnInteractiveSession) {
  write_file("in.txt", "foo\n");
  int st = std::system(("'" + prog + "' -q <in.txt >out.txt 2>err.txt").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
  EXPECT_NE(read_file("out.txt").find(". foo\n"), std::string::npos);
}

// Piped console input: the echo, the messages, #delimit and #review, exit
// ending the session, and a reader that closes the pipe early.
TEST_F(Program, PipedConsoleSession) {
  write_file("in.txt", "foo1\nfoo2\n#review\n#delimit ;\nexit\nfoo3\n");
  int st = std::system(("'" + prog + "' -q <in.txt >out.txt 2>err.txt").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
  std::string out = read_file("out.txt");
  for (const char *want : {". foo1\n", "unrecognized command:  foo1\n", "r(199);\n", "3 foo1\n",
                           "2 foo2\n", "1 #review\n", "Unknown #command\n"})
    EXPECT_NE(out.find(want), std::string::npos) << want << " in\n" << out;
  EXPECT_EQ(out.find("foo3"), std::string::npos) << "lines after exit do not run";

  std::string many;
  for (int i = 0; i < 5000; ++i) many += "foo\n";
  write_file("many.txt", many);
  st = std::system(("bash -c \"'" + prog +
                    "' -q <many.txt 2>err.txt | head -c1 >/dev/null; exit \\${PIPESTATUS[0]}\"")
                       .c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << "a closed output pipe is no failure";
}

// The shell escapes of a console session: the child's lines come in order
// among the engine's, the text reaches the interpreter as typed, and a
// missing interpreter is 601.
TEST_F(Program, ShellEscapesRunTheInterpreterWithTheTextAsTyped) {
  write_file("args.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  ASSERT_EQ(chmod(path("args.sh").c_str(), 0755), 0);
  write_file("in.txt", "shell echo one\n!echo two\nxshell echo three\n!!echo four\n"
                       "global S_SHELL \"" + path("args.sh") + "\"\n"
                       "shell a \"b c\"; d\n"
                       "global S_SHELL \"" + path("nosuch") + "\"\n"
                       "shell echo five\n");
  int st = std::system(("'" + prog + "' -q <in.txt >out.txt 2>err.txt").c_str());
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
  const std::string out = read_file("out.txt");
  size_t at = 0;
  for (const char *want : {". shell echo one\n", "one\n", ". !echo two\n", "two\n",
                           ". xshell echo three\n", "three\n", ". !!echo four\n", "four\n",
                           "; d\n[-c]\n[a \"b c\"; d]\n\n. global", " not found\n", "r(601);\n"}) {
    const size_t found = out.find(want, at);
    EXPECT_NE(found, std::string::npos) << want << " in order in\n" << out;
    if (found != std::string::npos) at = found + strlen(want);
  }
  // Each escape succeeded: no rc follows any of them; the interpreter got
  // exactly two arguments.
  const size_t first_rc = out.find("r(");
  EXPECT_GT(first_rc, out.find("[a \"b c\"; d]")) << out;
  EXPECT_EQ(out.find("five\n"), out.rfind("five\n")) << "the missing shell ran nothing";
}

// A store that cannot be written is reported with 693 and its cause, not as
// recorded, and the value still holds for the session.
TEST_F(Program, AnUnwritableStoreIsReportedInTheLog) {
  write_file("blocker", "");
  setenv("NUVRA_PREFS_DIR", path("blocker/prefs").c_str(), 1);
  write_file("t.do", "capture noisily set level 90, perm\ndisplay _rc \" \" c(level)\n");
  RunResult r = run({"-q", "-b", "do", "t.do"});
  setenv("NUVRA_PREFS_DIR", path("prefs").c_str(), 1);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = read_file(path("t.log"));
  // The paragraph names the cause, however it wraps.
  std::string flowed = std::regex_replace(log, std::regex("\r\n +"), " ");
  EXPECT_NE(flowed.find("blocker/prefs/Nuvra10.ini could not be written (Not a directory)\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("preference recorded"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n693 90\r\n"), std::string::npos) << log;
}

// The rows of creturn list as laid out in a batch log: names right-aligned
// before " = ", long texts cut with "..", the note column, the version and
// flavour under an older version, and the debug group only with debug on.
TEST_F(Program, CreturnListRowsInTheLog) {
  write_file("t.do",
             "creturn list\nversion 9.2: creturn list\n"
             "set debug on\nset pollrate 50\nset polltime 20\ncreturn list\n");
  RunResult r = run({"-q", "-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string log = read_file(path("t.log"));
  std::string text;
  for (char c : log)
    if (c != '\r') text += c;
  const size_t old = text.find(". version 9.2: creturn list\n");
  const size_t dbg = text.find(". set debug on\n");
  ASSERT_NE(old, std::string::npos) << text;
  ASSERT_NE(dbg, std::string::npos) << text;
  const std::string first = text.substr(0, old);
  const std::string under92 = text.substr(old, dbg - old);
  const std::string debugged = text.substr(dbg);
  const std::string b13(13, ' '), b15(15, ' '), b18(18, ' ');
  for (const std::string &want : std::vector<std::string>{
           "\n" + b13 + "c(adopath) = \"UPDATES;BASE;SITE..\"      (adopath)\n",
        "\n" + b15 + "c(osdtl) = \"\"\n", "\n" + b18 + "c(os) = \"Unix\"\n",
        "\n" + b18 + "c(pi) = 3.141592653589793\n", "c(maxlong) = 2147483620\n",
        "c(dirsep) = \"/\"\n", "c(version) = 10 ", "c(flavor) = \"Core\"\n"})
    EXPECT_NE(first.find(want), std::string::npos) << want << " in\n" << first;
  EXPECT_NE(under92.find("c(version) = 9.2 "), std::string::npos) << under92;
  EXPECT_NE(under92.find("c(flavor) = \"Standard\"\n"), std::string::npos) << under92;
  // With debug off the "Other" group is the last one.
  const size_t other = first.rfind("\nOther\n");
  ASSERT_NE(other, std::string::npos) << first;
  const size_t own_rule = first.find("\n\n    -", other);
  EXPECT_EQ(first.find("\n\n    -", own_rule + 1), std::string::npos) << first.substr(other);
  EXPECT_EQ(first.find("c(pollrate)"), std::string::npos);
  EXPECT_NE(debugged.find("c(pollrate) = 50 "), std::string::npos) << debugged;
  EXPECT_NE(debugged.find("c(polltime) = 20 "), std::string::npos) << debugged;
}

// Saved settings across sessions: a console session records them, the next
// console session starts with them, and a batch run with a command skips the
// stage that reads the saved confidence level.
TEST_F(Program, SavedSettingsReachLaterSessions) {
  auto console = [&](const std::string &lines) {
    write_file("in.txt", lines);
    int st = std::system(("'" + prog + "' -q <in.txt >out.txt 2>err.txt").c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    return read_file("out.txt");
  };
  std::string out = console("set level 90, perm\nset rmsg on, perm\nset httpproxypw secret\n");
  for (const char *want : {"(set level preference recorded)\n", "(set rmsg preference recorded)\n",
                           "(set httpproxypw preference recorded)\n"})
    EXPECT_NE(out.find(want), std::string::npos) << want << " in\n" << out;
  char buf[256];
  ASSERT_NE(reg_read_setting("set_w", "cilevel", nullptr, buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "90");
  ASSERT_NE(reg_read_setting("set_w", "rmsg", nullptr, buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "1");
  ASSERT_NE(reg_read_setting("Network", "httpproxypw", nullptr, buf, sizeof buf), nullptr);
  EXPECT_EQ(std::string(buf).find("secret"), std::string::npos) << "kept protected, not " << buf;
  EXPECT_NE(buf[0], 0);

  out = console("creturn list\nquery network\n");
  EXPECT_NE(out.find("c(level) = 90 "), std::string::npos) << out;
  EXPECT_NE(out.find("c(rmsg) = \"on\""), std::string::npos) << out;
  EXPECT_NE(out.find("set httpproxypw     ******\n"), std::string::npos) << out;

  write_file("t.do", "display c(level) \" \" c(rmsg)\n");
  RunResult r = run({"-q", "-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(path("t.log")).find("\r\n95 on\r\n"), std::string::npos)
      << read_file(path("t.log"));

  // A saved value that is no whole number leaves the default.
  ASSERT_FALSE(reg_write_setting("set_w", "maxiter", "12abc"));
  write_file("t.do", "display c(maxiter)\n");
  r = run({"-q", "-b", "do", "t.do"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(path("t.log")).find("\r\n16000\r\n"), std::string::npos)
      << read_file(path("t.log"));
}

}  // namespace

namespace {

TEST(About, MemoryLinesArePaddedToThirtySeven) {
  OutputRecorder rec;
  EXPECT_EQ(about(), 0);
  std::string text = rec.all();
  for (const char *label : {"Total physical memory: ", "Available physical memory: "}) {
    size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << text;
    size_t end = text.find('\n', at);
    // Blanks pad the line to 37 characters; a longer amount gets none.
    std::string line = text.substr(at, end - at);
    size_t digits = line.find_first_not_of(' ', std::strlen(label));
    size_t amount = line.size() - digits;
    EXPECT_EQ(line.size(), std::max<size_t>(37, std::strlen(label) + amount)) << line;
    EXPECT_EQ(text.substr(end - 3, 3), " KB");
  }
}

}  // namespace
