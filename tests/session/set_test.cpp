// The set, query and creturn commands and the c() values: names by minimum
// abbreviation, readers and ranges, persistence in the store, memory, the
// refusals, the stored proxy password and Break during the listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/creturn.h"
#include "engine/session/cvalue.h"
#include "engine/session/prefs.h"
#include "engine/session/query.h"
#include "engine/session/setcmd.h"
#include "engine/session/setprefs.h"
#include "engine/session/settings.h"
#include "engine/session/startup.h"
#include "net/netprefs.h"
#include "platform/settings_store.h"
#include "session/session_dir.h"
#include "support/scoped_env.h"
#include "w/console.h"

// Fixture for commands that work on global settings, which outlive a test. SetUp puts back the
// ones assigned below; a test that changes another, such as type or pollrate, has to restore it
// itself or later tests in the same process see the change.
class SetCmd : public SessionDir {
 protected:
  void SetUp() override {
    // The base goes first because it points the store at the scratch folder; nothing after it
    // should meet the user's own preferences.
    SessionDir::SetUp();
    reg_set_active(nullptr);
    obj_delete_all();
    mem_defaults();
    ASSERT_EQ(mem_init(), 0);
    break_pending = 0;
    version = 1000;
    debug = 0;
    level = 95;
    rmsg = 0;
    more = 0;
    linesize = 79;
    net_proxy = NetProxy{};
  }
  void TearDown() override {
    break_pending = 0;
    obj_delete_all();
    mem_free_data();
    mem_free_tables();
    dataset = {};
    mem_defaults();
    SessionDir::TearDown();
  }
  // Runs one command line through its handler, as the dispatcher would.
  int run(int (*handler)(), const char *args) {
    static char line[4096];
    snprintf(line, sizeof line, "%s", args);
    tok_set(line);
    cmd_reset_state();
    return handler();
  }
  // The command word itself is left out: set("m 10") stands for the line "set m 10".
  int set(const char *args) { return run(set_cmd, args); }
};

// Each name has its own shortest form: "m" is too short for any, while "l" already means level and
// "li" means linesize. Unknown names fail with 199, but a retired one returns 0 with a note.
TEST_F(SetCmd, NamesByMinimumAbbreviation) {
  OutputRecorder rec;
  EXPECT_EQ(set("m 10"), 199);
  EXPECT_EQ(rec.literal(), "-set m- not allowed; 'm' not recognized\n");
  rec.clear();
  EXPECT_EQ(set("zz 1"), 199);
  EXPECT_EQ(rec.literal(), "-set zz- not allowed; 'zz' not recognized\n");
  EXPECT_EQ(set("mat 300"), 0);
  EXPECT_EQ(matsize, 300);
  EXPECT_EQ(set("l 90"), 0);
  EXPECT_EQ(level, 90);
  EXPECT_EQ(set("li 100"), 0);
  EXPECT_EQ(linesize, 100);
  rec.clear();
  EXPECT_EQ(set("conren"), 0);
  EXPECT_EQ(rec.literal(), "(-set conren- irrelevant in this version of Nuvra)\n");
  rec.clear();
  EXPECT_EQ(set("revwindow"), 0);
  EXPECT_EQ(rec.all(), "{cmd:set revwindow} no longer applicable\n");
  // Old names exist only under the versions that had them.
  EXPECT_EQ(set("video"), 199);
  // Versions are held times one hundred, so this is version 7. It stays in force for the rest of
  // the test.
  version = 700;
  rec.clear();
  EXPECT_EQ(set("video"), 0);
  EXPECT_EQ(rec.literal(), "(-set video- is irrelvant nowadays)\n");
  // Hidden names need debug.
  EXPECT_EQ(set("tol 0 1e-20"), 199);
  debug = 1;
  EXPECT_EQ(set("tol 0 1e-20"), 0);
  EXPECT_EQ(tol_0, 1e-20);
}

// The rows fail at different steps: reading the value, checking its range, finding extra text, and
// reading the options. In "rmsg on, junk" the value is good and only the option is bad, yet rmsg
// stays 0, so nothing may be stored until the whole line has been accepted.
TEST_F(SetCmd, ReadersAndRangesLeaveTheSettingUnchanged) {
  struct Case {
    const char *line;
    int rc;
    const char *shown;
  } cases[] = {
      {"maxiter abc", 198, "'abc' found where integer expected"},
      {"rmsg", 100, "on or off required"},
      {"rmsg yes", 198, "'yes' found where on or off expected"},
      {"tracedepth 0", 198, "-set tracedepth- must be between 1 and 32000"},
      {"reventries 4", 198, "-set reventries- must be between 5 and 32000"},
      {"update_interval 200", 198, "update_interval must be between 0 and 100"},
      {"varabbrev on extra", 101, "varlist not allowed"},
      {"rmsg on, junk", 198, "option junk not allowed"},
      {"maxiter 16001", 198, "maxiter must be between 0 and 16000"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(set(c.line), c.rc) << c.line;
    // shown_text drops the markup and joins broken lines, so a message matches however it was
    // wrapped.
    EXPECT_NE(shown_text(rec).find(c.shown), std::string::npos) << c.line << ": " << rec.all();
  }
  // These are the values from before the loop. Of them SetUp assigns only rmsg by name, so a test
  // that changes one of the others has to put it back.
  EXPECT_EQ(maxiter, 16000);
  EXPECT_EQ(rmsg, 0);
  EXPECT_EQ(tracedepth, 32000);
  EXPECT_EQ(reventries, 5000);
  EXPECT_EQ(update_interval, 7);
  EXPECT_EQ(varabbrev, 1);
}

// Without the permanent option a setting changes only the variable. With it the value also goes to
// the store, at times under another name: level is saved as "cilevel".
TEST_F(SetCmd, PermanentlyRecordsAndStartUpReadsBack) {
  OutputRecorder rec;
  EXPECT_EQ(set("rmsg on"), 0);
  EXPECT_EQ(stored("set_w", "rmsg"), "<none>");
  // rmsg is already on in this session, yet the preference is still recorded, so whether there is
  // something to record cannot be judged from the variable.
  EXPECT_EQ(set("rmsg on, perm"), 0);
  EXPECT_EQ(rec.all(), "({cmd:set rmsg} preference recorded)\n");
  EXPECT_EQ(stored("set_w", "rmsg"), "1");
  rec.clear();
  EXPECT_EQ(set("level 90, perm"), 0);
  EXPECT_EQ(rec.all(), "({cmd:set level} preference recorded)\n");
  EXPECT_EQ(stored("set_w", "cilevel"), "90");
  rec.clear();
  EXPECT_EQ(set("level 90, perm"), 0);  // unchanged: nothing printed
  EXPECT_EQ(rec.all(), "");
  EXPECT_EQ(set("matsize 300, perm"), 0);
  EXPECT_EQ(rec.all(), "({cmd:set matsize} preference recorded)\n");
  EXPECT_EQ(stored("mem_core_w", "matsize"), "300");
  EXPECT_EQ(matsize, 300);
  // The variables are moved away from the saved values, so that only a real read from the store
  // can bring them back.
  matsize = 200;
  rec.clear();
  rmsg = 0;
  level = 95;
  set_prefs_load();
  EXPECT_EQ(rmsg, 1);
  EXPECT_EQ(level, 95);  // the level waits for the last stage
  // Loading the level also sets the macro S_level, which is checked below.
  set_level_load();
  EXPECT_EQ(level, 90);
  EXPECT_STREQ(macro_find("S_level"), "90");
}

TEST_F(SetCmd, AStoreThatCannotBeWrittenIsReported) {
  // A regular file stands where a folder is needed, so the store cannot be created even by root,
  // whom mere permissions would not stop.
  write_file(path("blocker"), "x");
  setenv("NUVRA_PREFS_DIR", path("blocker/prefs").c_str(), 1);
  OutputRecorder rec;
  // The failure to save is returned as 693, but the variable has been changed by then and is not
  // rolled back.
  EXPECT_EQ(set("rmsg on, perm"), 693);
  EXPECT_EQ(rmsg, 1);  // kept for the session
  EXPECT_EQ(shown_text(rec).find("preference recorded"), std::string::npos);
}

// set_prefs_load takes its values from the store and not from a command line, so the limits must
// hold there as well: 2 is below the least value of reventries, 5, and "12abc" is not a whole
// number.
TEST_F(SetCmd, SavedValuesOutsideTheirRangeKeepTheDefault) {
  ASSERT_FALSE(reg_write_setting("set_w", "maxiter", "12abc"));
  ASSERT_FALSE(reg_write_setting("set_w", "reventries", "2"));
  ASSERT_FALSE(reg_write_setting("set_w", "type", "252"));
  set_prefs_load();
  EXPECT_EQ(maxiter, 16000);
  EXPECT_EQ(reventries, 5000);
  EXPECT_EQ(type, 254);
}

// An amount without a unit is in k, so 500 is 500 * 1024 = 512000 bytes. A sign makes the amount
// relative: adding 1m gives 512000 + 1048576 = 1560576, shown as 1524k.
TEST_F(SetCmd, MemoryAmountsUnitsAndRefusals) {
  OutputRecorder rec;
  EXPECT_EQ(set("memory 2m"), 0);
  EXPECT_EQ(memory, 2097152u);
  EXPECT_EQ(set("memory 500"), 0);
  EXPECT_EQ(memory, 512000u);
  EXPECT_EQ(set("memory + 1m"), 0);
  EXPECT_EQ(memory, 1560576u);
  EXPECT_EQ(rec.literal(), "(2048k)\n(500k)\n(1524k)\n");
  // None of these may wrap the 32-bit size.
  for (const char *line : {"memory - 9999m", "memory 4g", "memory + 4095m", "memory 4194304k"}) {
    // 4g and 4194304k are both 4294967296, which 32 bits would turn into 0. Adding 4095m to the
    // present 1560576 gives 4295479296, which would wrap to 512000 and look valid. The subtraction
    // would go below zero.
    EXPECT_EQ(set(line), 912) << line;
    EXPECT_EQ(memory, 1560576u) << line;
  }
  rec.clear();
  EXPECT_EQ(set("memory 2m, perm"), 0);
  EXPECT_EQ(rec.all(), "(2048k)\n({cmd:set memory} preference recorded)\n");
  EXPECT_EQ(stored("mem_core_w", "memory"), "2097152");
  // Once there are observations, the size can no longer be changed: the command answers 4, even
  // though 2m is the size already set.
  EXPECT_EQ(set("obs 3"), 0);
  rec.clear();
  EXPECT_EQ(set("memory 2m"), 4);
  EXPECT_EQ(shown_text(rec), "no; data in memory would be lost");
}

// Not every row is an error: two return 0 and are here for their text. The output is searched with
// its markup in place, so the directives in the expected strings count.
TEST_F(SetCmd, Refusals) {
  struct Case {
    const char *line;
    int rc;
    const char *shown;
  } cases[] = {
      {"more 5, permanently", 198, "old syntax -set more #- may not be combined with permanent option"},
      {"type int", 198, "-set type- may not be set to int; float and double are allowed"},
      {"maxvar 5000", 198, "-set maxvar- allowed only with Nuvra/Wide or Nuvra/Grid"},
      {"processors 2", 198, "-set processors- allowed only with {help nuvra/grid:Nuvra/Grid}\n"},
      {"xptheme on", 100, "permanently option required"},
      {"xptheme on, perm", 0,
       "({cmd:set xptheme} preference recorded; restart required to take effect)\n"},
      {"logtype x", 198,
       "syntax error:  the valid valid default logtypes are {wh:text} and {wh:qtag}\n"},
      {"charset x", 198, "charset x invalid"},
      {"charset", 0, "latin1"},
      {"printcolor x", 198,
       "invalid printcolor value\n    printcolor may be -automatic-, -asis-, -gs1-, -gs2-, or -gs3-\n"},
      {"scheme nosuch", 111, "scheme nosuch not found"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(set(c.line), c.rc) << c.line;
    EXPECT_NE(rec.all().find(c.shown), std::string::npos) << c.line << ": " << rec.all();
  }
  EXPECT_EQ(xptheme, 0);  // in effect from the next session
  // The type the table sees refused under version 10 is accepted under version 7.
  version = 700;
  EXPECT_EQ(set("type int"), 0);
  EXPECT_STREQ(type_name(type), "int");
  // SetUp does not reset type, and the test of saved values expects to find 254.
  type = 254;
}

// The search runs along the ado path, here the scratch folder alone. "s1" is found as
// scheme-s1.scheme and "s3" as s3.scheme; either way the setting keeps the name as typed, with
// neither prefix nor suffix.
TEST_F(SetCmd, SchemesAreFoundWithAndWithoutThePrefix) {
  ASSERT_EQ(macro_set("S_ADO", "."), 0);
  write_file(path("scheme-s1.scheme"), "");
  write_file(path("s3.scheme"), "");
  EXPECT_EQ(set("scheme s1"), 0);
  EXPECT_STREQ(scheme, "s1");
  EXPECT_EQ(set("scheme s3, perm"), 0);
  EXPECT_STREQ(scheme, "s3");
  EXPECT_EQ(stored("set_w", "scheme"), "s3");
  // scheme is a global buffer that SetUp does not reset.
  strcpy(scheme, "s2color");
}

TEST_F(SetCmd, ProxyPasswordIsStoredProtected) {
  OutputRecorder rec;
  EXPECT_EQ(set("httpproxypw secret"), 0);
  EXPECT_EQ(rec.all(), "({cmd:set httpproxypw} preference recorded)\n");
  char text[8];
  // The c() value shows only that a password is set, never its text; with none set it is empty, as
  // checked further down.
  EXPECT_STREQ(cvalue_text("httpproxypw", text, sizeof text), "*");
  ASSERT_FALSE(net_prefs_save());
  const std::string saved = stored("Network", "httpproxypw");
  EXPECT_EQ(saved.rfind("nv1:", 0), 0u);
  // The settings file itself is searched, so the plain text may not turn up under another key
  // either.
  EXPECT_EQ(read_file(path("prefs/Nuvra10.ini")).find("secret"), std::string::npos);
  // With the structure emptied, the password can come back only from the store, which shows that
  // the saved form can be reversed.
  net_proxy = NetProxy{};
  net_prefs_load();
  EXPECT_STREQ(net_proxy.password, "secret");
  rec.clear();
  EXPECT_EQ(run(query_cmd, "network"), 0);
  EXPECT_NE(rec.all().find("{help httpproxypw:set httpproxypw}{col 29}******"), std::string::npos);
  // Without an argument the command clears the password.
  EXPECT_EQ(set("httpproxypw"), 0);
  EXPECT_STREQ(cvalue_text("httpproxypw", text, sizeof text), "");
  // Text that is not a stored form leaves the password empty.
  char pw[16];
  // The first text lacks the "nv1:" mark and the second has it but is incomplete. Both return 1.
  EXPECT_EQ(pref_unscramble(pw, sizeof pw, "secret"), 1);
  EXPECT_EQ(pref_unscramble(pw, sizeof pw, "nv1:7"), 1);
  EXPECT_STREQ(pw, "");
}

// The address is taken apart: the scheme and the closing slash go, "proxy.example" becomes the
// host and 3128 the port. SetUp has emptied net_proxy, so both can only come from the environment.
TEST_F(SetCmd, HttpProxyInitReadsTheEnvironment) {
  setenv("http_proxy", "http://proxy.example:3128/", 1);
  OutputRecorder rec;
  EXPECT_EQ(set("httpproxy on"), 0);
  EXPECT_STREQ(net_proxy.host, "proxy.example");
  EXPECT_EQ(net_proxy.port, 3128);
  EXPECT_TRUE(net_proxy.use);
  EXPECT_EQ(rec.all(),
            "(httpproxyhost and port obtained from operating system)\n"
            "({cmd:set httpproxy} preference recorded)\n");
  // Only EXPECT checks come before this, so a failure above cannot skip the cleanup and leave the
  // variable to later tests.
  unsetenv("http_proxy");
}

TEST_F(SetCmd, HttpProxyInitPassesOverAMalformedEnvironment) {
  // In turn: a port that is not a number, port zero, a port above 65535, no host, and an empty
  // port. Each leaves the host empty and prints no line about the operating system, yet the proxy
  // is still switched on and recorded.
  for (const char *env : {"http://proxy.example:abc/", "proxy.example:0", "proxy.example:70000",
                          ":3128", "proxy.example:"}) {
    ScopedEnv proxy("http_proxy", env);
    // Cleared in each round, so a host accepted by mistake in one round cannot show up in the
    // next.
    net_proxy = NetProxy{};
    OutputRecorder rec;
    EXPECT_EQ(set("httpproxy on, init"), 0) << env;
    EXPECT_STREQ(net_proxy.host, "") << env;
    EXPECT_TRUE(net_proxy.use) << env;
    EXPECT_EQ(rec.all(), "({cmd:set httpproxy} preference recorded)\n") << env;
  }
}

// Numbers out of range get the same answer as a wrong or missing word. The code is 100 even for
// "yes", where rmsg answers 198.
TEST_F(SetCmd, MoreRefusesAnyOtherWordWithItsOneMessage) {
  for (const char *line : {"more yes", "more", "more 30001", "more -1"}) {
    OutputRecorder rec;
    EXPECT_EQ(set(line), 100) << line;
    EXPECT_EQ(shown_text(rec), "on or off required") << line << ": " << rec.all();
  }
  EXPECT_EQ(more, 0);
}

TEST_F(SetCmd, PreferenceResetWritesTheGraphSettings) {
  // Starts away from 0, so the reset of the variable can be seen as well as the value written to
  // the store.
  printcolor = 3;
  prefs_reset_all();
  EXPECT_EQ(stored("set_w", "scheme"), "s2color");
  EXPECT_EQ(stored("set_w", "printcolor"), "0");
  EXPECT_EQ(stored("set_w", "copycolor"), "0");
  EXPECT_EQ(printcolor, 0);
}

// ---- query ------------------------------------------------------------------

TEST_F(SetCmd, QueryMemoryRowsAndResults) {
  OutputRecorder rec;
  EXPECT_EQ(run(query_cmd, "memory"), 0);
  // res_find selects a result and res_found_num reads the one selected, so each pair must stay
  // together. The memory size is returned twice: as 1024 in k and as 1048576 in bytes.
  ASSERT_EQ(res_find(RES_R, "memory"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 1024);
  ASSERT_EQ(res_find(RES_R, "m_matsize"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 337600);
  ASSERT_EQ(res_find(RES_R, "m_memory"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 1048576);
  const std::string text = rec.all();
  EXPECT_NE(text.find("    Memory settings\n"), std::string::npos);
  EXPECT_NE(text.find("(not settable in this version of Nuvra)"), std::string::npos);
  // "o" is too short a name for query; the next test uses "output". The debug listing is refused
  // until debug is on.
  EXPECT_EQ(run(query_cmd, "o"), 198);
  EXPECT_EQ(run(query_cmd, "debug"), 198);
  debug = 1;
  EXPECT_EQ(run(query_cmd, "debug"), 0);
  EXPECT_EQ(run(query_cmd, "memory more"), 198);
  EXPECT_EQ(run(query_cmd, "born"), 0);
  EXPECT_STREQ(macro_find("S_1"), "17343");
}

TEST_F(SetCmd, QueryShowsTheOldPagingNumber) {
  // The number is accepted here without the permanent option, and query then shows it in place of
  // on or off.
  EXPECT_EQ(set("more 5"), 0);
  OutputRecorder rec;
  EXPECT_EQ(run(query_cmd, "output"), 0);
  EXPECT_NE(rec.all().find("{help more:set more}{col 29}5\n"), std::string::npos);
  more = 0;
}

TEST_F(SetCmd, BreakStopsTheListings) {
  OutputRecorder rec;
  // Break is already pending when the listing starts. The title still comes out, but the listing
  // ends with code 1 before its first group.
  break_pending = 1;
  EXPECT_EQ(run(creturn_cmd, "l"), 1);
  const std::string text = rec.all();
  EXPECT_NE(text.find("{title:System values}"), std::string::npos);
  EXPECT_EQ(text.find("Directories"), std::string::npos);
  // The flag is not raised again here, so the first listing must have left it pending.
  EXPECT_EQ(run(query_cmd, "trace"), 1);
}

// ---- creturn and c() ----------------------------------------------------------

TEST_F(SetCmd, CreturnSyntaxAndRows) {
  EXPECT_EQ(run(creturn_cmd, ""), 198);
  EXPECT_EQ(run(creturn_cmd, "list more"), 198);
  ASSERT_EQ(macro_set("S_ADO", "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"), 0);
  ASSERT_EQ(macro_set("S_OS", "Unix"), 0);
  // A missing macro still gets its row in the listing, with an empty text.
  macro_drop("S_OSDTL");
  OutputRecorder rec;
  EXPECT_EQ(run(creturn_cmd, "list"), 0);
  // The columns are checked end to end; here the rows and their values.
  const std::string text = rec.literal();
  EXPECT_NE(text.find("c(adopath) = \"UPDATES;BASE;SITE..\""), std::string::npos) << text;
  EXPECT_NE(text.find("c(osdtl) = \"\""), std::string::npos);
  EXPECT_NE(text.find("c(os) = \"Unix\""), std::string::npos);
  EXPECT_NE(text.find("c(pi) = 3.141592653589793"), std::string::npos);
  EXPECT_NE(text.find("c(maxlong) = 2147483620"), std::string::npos);
  EXPECT_EQ(text.find("c(pollrate)"), std::string::npos);  // debug group only with debug
  debug = 1;
  // Values other than the usual 100 and 10 show that the rows follow the variables. They are put
  // back at the end because SetUp does not do it.
  pollrate = 50;
  polltime = 20;
  rec.clear();
  EXPECT_EQ(run(creturn_cmd, "l"), 0);
  EXPECT_NE(rec.literal().find("c(pollrate) = 50"), std::string::npos);
  EXPECT_NE(rec.literal().find("c(polltime) = 20"), std::string::npos);
  pollrate = 100;
  polltime = 10;
}

// A buffer of 20 bytes holds 19 characters. The long list is cut to its first 17 and two dots; the
// next one has exactly 19 and comes back whole, without dots.
TEST_F(SetCmd, CvalueTextCutsOnlyLongTexts) {
  ASSERT_EQ(macro_set("S_ADO", "UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE"), 0);
  char buf[200000];
  EXPECT_STREQ(cvalue_text("adopath", buf, 20), "UPDATES;BASE;SITE..");
  ASSERT_EQ(macro_set("S_ADO", "UPDATES;BASE;SITE;."), 0);  // 19 characters
  EXPECT_STREQ(cvalue_text("adopath", buf, 20), "UPDATES;BASE;SITE;.");
  const std::string longtext(1000, 'x');
  ASSERT_EQ(macro_set("S_ADO", longtext.c_str()), 0);
  // buf is passed off as having line_capacity bytes, so it must be at least that large.
  EXPECT_EQ(std::string(cvalue_text("adopath", buf, (size_t)line_capacity)), longtext);
  // Names must match exactly: another case or an unknown name is CVAL_NONE, and as text it gives
  // an empty string rather than null.
  for (const char *name : {"n", "Version", "smalldlg", ""}) {
    double x;
    const char *t;
    EXPECT_EQ(cvalue(name, &x, &t), CVAL_NONE) << name;
    EXPECT_STREQ(cvalue_text(name, buf, 20), "") << name;
  }
  // The flavor depends on the version in force: "Standard" under 9.2, "Core" under 10.
  version = 920;
  EXPECT_STREQ(cvalue_text("version", buf, 22), "9.2");
  EXPECT_STREQ(cvalue_text("flavor", buf, 22), "Standard");
  version = 1000;
  EXPECT_STREQ(cvalue_text("flavor", buf, 22), "Core");
}

// The type limits are the start-up limits the expression functions fold.
TEST_F(SetCmd, CvalueTypeLimits) {
  // The limits are set up by this call, so it has to come before cvalue is asked for them.
  ASSERT_FALSE(eng_fplimits_init());
  // The hexadecimal constants are exact, so the values can be compared for equality. maxdouble and
  // maxfloat lie one power of two below the largest finite value of their type. The integer limits
  // lie 27 below theirs: 2147483647 - 27, 32767 - 27 and 127 - 27.
  const struct {
    const char *name;
    double want;
  } cases[] = {
      {"maxdouble", 0x1.fffffffffffffp1022}, {"mindouble", -0x1.fffffffffffffp1022},
      {"epsdouble", 0x1p-52},                {"maxfloat", 0x1.fffffep126},
      {"minfloat", -0x1.fffffep126},         {"epsfloat", 0x1p-23},
      {"maxlong", 2147483620},               {"maxint", 32740},
      {"maxbyte", 100},
  };
  for (const auto &c : cases) {
    double x = 0;
    const char *t;
    ASSERT_EQ(cvalue(c.name, &x, &t), CVAL_NUMBER) << c.name;
    EXPECT_EQ(x, c.want) << c.name;
  }
  char text[40];
  // The text form keeps eleven significant digits, too few to check the limit itself, which is why
  // the loop compares numbers.
  EXPECT_STREQ(cvalue_text("maxdouble", text, sizeof text), "8.9884656743e+307");
}

TEST_F(SetCmd, CvalueSystemAnswers) {
  char a[40], b[40];
  // Two readings in a row must differ, so the value may not be kept from one call to the next.
  cvalue_text("jitterseed", a, sizeof a);
  cvalue_text("jitterseed", b, sizeof b);
  EXPECT_STRNE(a, b);
  time_t (*saved)() = cvalue_clock;
  // A fixed clock makes the date and time testable. Years count from 1900 and months from 0, so
  // 126 and 11 mean December 2026; -1 lets mktime work out daylight saving. The time is built as
  // local noon, so the expected text does not depend on the time zone.
  cvalue_clock = [] {
    tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 7;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return mktime(&t);
  };
  char date[40];
  cvalue_text("current_date", date, sizeof date);
  // A day below 10 is padded with a blank, not a zero.
  EXPECT_EQ(date[0], ' ');
  EXPECT_STREQ(date, " 7 Dec 2026");
  char time_text[40];
  EXPECT_STREQ(cvalue_text("current_time", time_text, sizeof time_text), "12:00:00");
  // Nothing above can leave the test early, so the real clock is always restored.
  cvalue_clock = saved;
  char cwd[600], pwd[600];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(cvalue_text("pwd", pwd, sizeof pwd), cwd);
  double n;
  const char *t;
  ASSERT_EQ(cvalue("processors_mach", &n, &t), CVAL_NUMBER);
  EXPECT_EQ(n, (double)sysconf(_SC_NPROCESSORS_ONLN));
  ASSERT_EQ(cvalue("memory", &n, &t), CVAL_NUMBER);
  EXPECT_EQ(n, 1048576);
  char user[40];
  cvalue_text("username", user, sizeof user);
  const char *login = getenv("USER");
  // The name is compared only when USER is set and shorter than 32 characters; otherwise this part
  // checks nothing.
  if (login && strlen(login) < 32) {
    EXPECT_STREQ(user, login);
  }
}
