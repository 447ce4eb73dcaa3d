// The ODBC pieces no command reaches alone: the writer of SQL identifiers
// and numbers, and the dialog's back end against a SQLite data source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/interchange/odbc/odbc.h"
#include "engine/interchange/odbc/odbcdlg.h"
#include "engine/interchange/odbc/odbcdm.h"
#include "engine/interchange/odbc/odbcwrite.h"
#include "support/command.h"
#include "support/scoped_env.h"
#include "support/sqlite_odbc.h"
#include "tests/interp/programs_fixture.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// Tests the ODBC helpers at two levels. Identifier quoting, number text and password masking are
// called directly as functions from text or numbers to text. The fixture then builds SQLite data
// sources, and its tests pass one odbc_handles through connect, listing and disconnect,
// disconnecting even after a refused connect so that the handles can be used again. Command lines
// run on the same sources show what a connect leaves behind. The last test needs a process in
// which no driver manager has been loaded, so it may start this program a second time.
TEST(OdbcIdentifier, PlainNamesStayAndOthersAreDelimited) {
  const struct {
    const char *name, *quote;
    bool ok;
    const char *out;
  } cases[] = {
      {"x", "\"", true, "x"},
      {"_a1", "\"", true, "_a1"},
      {"a.b", "\"", true, "\"a.b\""},
      {"a\"b", "\"", true, "\"a\"\"b\""},
      {"1a", "\"", true, "\"1a\""},
      {"caf\xe9", "\"", true, "\"caf\xe9\""},
      {"a`b", "`", true, "`a``b`"},
      {"a b", "", false, ""},
      {"ok", "", true, "ok"},
  };
  // A name is delimited when it is not a plain word, and a quote character inside it is doubled:
  // a"b becomes "a""b". With an empty quote string nothing can be delimited, so "a b" fails while
  // "ok" still passes.
  for (const auto &c : cases) {
    std::string out;
    EXPECT_EQ(odbc_identifier(c.name, c.quote, &out), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.name;
    }
  }
}

TEST(OdbcNumbers, DoublesReadBackAsTheSameValue) {
  // The flag picks the usual number of decimals: false gives 20, which exposes the binary value of
  // 0.1, and true gives 6.
  EXPECT_EQ(odbc_double_text(0.1, false), "0.10000000000000000555");
  EXPECT_EQ(odbc_double_text(2.5, true), "2.500000");
  // Six decimals would turn 1e-25 into zero, so the writer must use another form when the usual
  // one loses the value. The comparison is exact, with no tolerance.
  const double values[] = {1e-25, 1.2345678901234568e-05, 1.0 / 3, 1e-7, -1e300, 0.1};
  for (double x : values) {
    EXPECT_EQ(strtod(odbc_double_text(x, false).c_str(), nullptr), x);
    EXPECT_EQ(strtod(odbc_double_text(x, true).c_str(), nullptr), x);
  }
}

TEST(OdbcMask, EveryPasswordValueIsHidden) {
  // The mask has eight stars whatever the length of the value, here six letters. A value ends at
  // the semicolon or at the end of the string, and an empty one stays empty.
  EXPECT_EQ(odbc_mask_password("DSN=a;UID=bob;PWD=secret;"), "DSN=a;UID=bob;PWD=********;");
  EXPECT_EQ(odbc_mask_password("DSN=a;PWD=secret"), "DSN=a;PWD=********");
  EXPECT_EQ(odbc_mask_password("DSN=a;PWD=;"), "DSN=a;PWD=;");
}

namespace {
// A SQLite database with tables people and other, two data sources on it,
// and the driver manager pointed at these files.
class OdbcDialog : public ProgramsDataTest {
 protected:
  // Held by the fixture so that the settings last through the test body and are dropped only after
  // TearDown.
  std::vector<std::unique_ptr<ScopedEnv>> env;
  void SetUp() override {
    ProgramsDataTest::SetUp();
#ifdef __SANITIZE_ADDRESS__
    // The SQLite driver keeps the attributes it parses for every connection
    // (in code it unloads again); those are its leaks, not ours.
    __lsan_disable();
#endif
    const std::string drv = sqlite_odbc_driver();
    // GoogleTest still runs TearDown after a skip here, so the leak checker is switched on again
    // on this path too.
    if (drv.empty()) GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    const std::string sql =
        "CREATE TABLE people (id INTEGER, \"First Name\" TEXT); INSERT INTO people VALUES (1, 'a');"
        "CREATE TABLE other (x INTEGER);";
    // The three names share one file, so each shows the same tables. The $ in x$y serves the test
    // of links.
    ASSERT_TRUE(sqlite_odbc_setup(dir, drv, {{"testdsn", "test.db"}, {"second", "test.db"},
                                             {"x$y", "test.db"}},
                                  sql, env));
  }
  void TearDown() override {
    ProgramsDataTest::TearDown();
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
  }
  // Kind 0 lists data sources, 1 tables and 2 the columns of table. The buffer is reused by each
  // call, so every name is copied out before the next one is fetched.
  std::vector<std::string> listing(odbc_handles *h, const char *table, int kind) {
    std::vector<std::string> names;
    char out[129];
    while (odbc_dlg_list_next(h, out, table, kind)) names.push_back(out);
    return names;
  }
};
}  // namespace

TEST_F(OdbcDialog, ListsDataSourcesTablesAndColumns) {
  OutputRecorder rec;
  odbc_handles h;
  // The final true allows a connect without a data source name, enough to list the sources. With
  // false, a null name is refused.
  ASSERT_EQ(odbc_dlg_connect(&h, nullptr, 0, nullptr, nullptr, true), 0);
  EXPECT_EQ(listing(&h, nullptr, 0), (std::vector<std::string>{"testdsn", "second", "x$y"}));
  odbc_dlg_disconnect(&h, true);

  ASSERT_EQ(odbc_dlg_connect(&h, "testdsn", 0, nullptr, nullptr, false), 0);
  EXPECT_EQ(listing(&h, nullptr, 1), (std::vector<std::string>{"people", "other"}));
  odbc_dlg_disconnect(&h, true);
  // After the disconnect a column listing runs its own catalogue query.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(odbc_dlg_connect(&h, "testdsn", 0, nullptr, nullptr, false), 0);
    EXPECT_EQ(listing(&h, "people", 2), (std::vector<std::string>{"id", "First Name"}));
    odbc_dlg_disconnect(&h, true);
  }
  EXPECT_EQ(h.env, nullptr);
  EXPECT_EQ(h.dbc, nullptr);
}

TEST_F(OdbcDialog, TheConnectSetsTheCurrentDataSource) {
  OutputRecorder rec;
  odbc_handles h;
  ASSERT_EQ(odbc_dlg_connect(&h, "second", 0, "", "", false), 0);
  odbc_dlg_disconnect(&h, true);
  std::vector<char> line;
  // The command names no data source, so it can only work if the connect above recorded "second"
  // and the disconnect left that in place.
  EXPECT_EQ(run_command_line(line, "odbc load, table(\"people\") clear"), 0) << rec.all();
  EXPECT_EQ(dataset.N, 1);
  EXPECT_EQ(var_table.count, 2);
}

TEST_F(OdbcDialog, LinksCarryOnlyNamesThatCannotChangeWhatTheyRun) {
  OutputRecorder rec;
  std::vector<char> line;
  ASSERT_EQ(run_command_line(line, "odbc list"), 0);
  const std::string out = rec.all();
  EXPECT_NE(out.find("{nuvra odbc query \"testdsn\":testdsn}"), std::string::npos) << out;
  // The name with a $ gets no link, yet the next check requires it to appear in the list as plain
  // text.
  EXPECT_EQ(out.find("{nuvra odbc query \"x$y\""), std::string::npos) << out;
  EXPECT_NE(out.find("x$y"), std::string::npos) << out;
  rec.clear();
  ASSERT_EQ(run_command_line(line, "odbc query testdsn"), 0);
  EXPECT_NE(rec.all().find("{nuvra odbc desc \"people\", dialog(complete):people}"),
            std::string::npos)
      << rec.all();
}

TEST_F(OdbcDialog, RefusesAMissingOrUnsafeDataSource) {
  OutputRecorder rec;
  odbc_handles h;
  EXPECT_EQ(odbc_dlg_connect(&h, nullptr, 0, nullptr, nullptr, false), 682);
  odbc_dlg_disconnect(&h, true);
  // A semicolon separates the attributes of an ODBC connection string, so this name would smuggle
  // in a second attribute.
  EXPECT_EQ(odbc_dlg_connect(&h, "testdsn;LoadExt=x", 0, nullptr, nullptr, false), 682);
  odbc_dlg_disconnect(&h, true);
  EXPECT_EQ(odbc_dlg_connect(&h, "nosuch", 0, nullptr, nullptr, false), 682);
  odbc_dlg_disconnect(&h, true);
}

TEST(OdbcDialogLibrary, AMissingLibraryGives680AndNoNames) {
  // The driver manager stays loaded for the rest of a process: after an
  // earlier test of this program loaded it, the case runs again alone in a
  // process of its own.
  if (odbc_dm_ready()) {
    const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter selects this one test. The child has loaded no driver manager, so it passes over
    // this branch and runs the case below.
    const std::string cmd = "'" + self + "' --gtest_filter=" + t->test_suite_name() + "." +
                            t->name() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "the case failed in a fresh process";
    return;
  }
  // Must be set before the connect, which is the step that tries to load the library.
  ScopedEnv lib("NUVRA_TEST_ODBC_LIBRARY", "/nonexistent/libodbc-missing.so.2");
  OutputRecorder rec;
  odbc_handles h;
  EXPECT_EQ(odbc_dlg_connect(&h, "testdsn", 0, nullptr, nullptr, false), 680);
  char out[129];
  // Listing after the failed connect must simply report no more names.
  EXPECT_FALSE(odbc_dlg_list_next(&h, out, nullptr, 0));
  odbc_dlg_disconnect(&h, true);
  EXPECT_NE(rec.all().find("could not be found on this system"), std::string::npos);
}
