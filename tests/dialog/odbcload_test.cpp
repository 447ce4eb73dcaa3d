// The ODBC load dialog over a SQLite database through the driver manager:
// its lists, the command it builds and delivers, the boxes of what is
// missing, and the quoting that keeps typed texts from changing the command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "builtin_fixture.h"
#include "engine/core/datamem.h"
#include "dialog/builtin/odbcload.h"
#include "support/scoped_env.h"
#include "support/sqlite_odbc.h"
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Every test works on the one state that odbcload() returns, and the choices have to be made in
// order: filling the sources, choosing a source, then a table, then columns, because each list
// comes from the choice before it. Tests of the wording call built(), which needs no open dialog.
// Tests of the delivery queue their actions with then() before exec("odbcload_dlg"), and read the
// result from queued() afterwards.
class OdbcLoad : public BuiltinTest {
 protected:
  // Filled by sqlite_odbc_setup. As a member it outlives SetUp, so the settings hold through the
  // whole test body.
  std::vector<std::unique_ptr<ScopedEnv>> env;
  void SetUp() override {
    BuiltinTest::SetUp();
#ifdef __SANITIZE_ADDRESS__
    // The SQLite driver keeps what it parses for every connection.
    __lsan_disable();
#endif
    const std::string drv = sqlite_odbc_driver();
    if (drv.empty()) GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    // Both sources are registered, but only testdsn gets tables; ListsFollowTheChoices relies on
    // other having none. A failed setup is fatal here, so the test body does not run.
    ASSERT_TRUE(sqlite_odbc_setup(dir, drv, {{"testdsn", "test.db"}, {"other", "none.db"}},
                                  "CREATE TABLE people (id INTEGER, amount REAL, name TEXT);"
                                  "INSERT INTO people VALUES (1, 2.5, 'a'), (3, 4.5, 'b');"
                                  "CREATE TABLE places (town TEXT);",
                                  env));
    // The state outlives a test, so a column, password or option left by the previous one would
    // otherwise turn up in this one's command.
    odbcload() = odbcload_state{};
  }
  void TearDown() override {
    BuiltinTest::TearDown();
#ifdef __SANITIZE_ADDRESS__
    // TearDown runs even when SetUp skipped the test, and the disabling comes before that skip, so
    // the two calls stay paired.
    __lsan_enable();
#endif
  }
  // Exact comparison, first match. A name that is not listed gives -1, which choose() passes on
  // without reporting it.
  static int index_of(const std::vector<std::string> &v, const char *s) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == s) return (int)i;
    return -1;
  }
  // testdsn, people and the columns named.
  static void choose(std::initializer_list<const char *> columns) {
    odbcload_fill_sources();
    odbcload_select_source(index_of(odbcload().sources, "testdsn"));
    // The table's index can be looked up only now, since choosing the source is what fills the
    // table list.
    odbcload_select_table(index_of(odbcload().tables, "people"));
    for (const char *c : columns) odbcload_toggle_column(index_of(odbcload().columns, c));
  }
  static std::string built() {
    std::string cmd;
    // The marker cannot be mistaken for a command, as those start with "odbc load".
    return odbcload_build_command(&cmd) ? cmd : "<refused>";
  }
};

TEST_F(OdbcLoad, ListsFollowTheChoices) {
  odbcload_fill_sources();
  EXPECT_NE(index_of(odbcload().sources, "testdsn"), -1);
  odbcload_select_source(index_of(odbcload().sources, "testdsn"));
  // The exact order matters: the selections below use 0 for people and 1 for places.
  EXPECT_EQ(odbcload().tables, (std::vector<std::string>{"people", "places"}));
  odbcload_select_table(0);
  EXPECT_EQ(odbcload().columns, (std::vector<std::string>{"id", "amount", "name"}));
  odbcload_select_table(1);
  EXPECT_EQ(odbcload().columns, (std::vector<std::string>{"town"}));
  // Another source empties both lists.
  odbcload_select_source(index_of(odbcload().sources, "other"));
  EXPECT_TRUE(odbcload().columns.empty());
  EXPECT_TRUE(odbcload().tables.empty());
}

TEST_F(OdbcLoad, OkSubmitsTheCommandThroughTheCommandWindow) {
  // The action has to be queued first, because exec does not return until the dialog has closed.
  then([] {
    choose({"id", "amount"});
    EXPECT_TRUE(odbcload_ok());
  });
  EXPECT_EQ(exec("odbcload_dlg"), 0);
  EXPECT_EQ(cmdwin, "");  // submitted from there
  // The expected text ends in a backslash and an r, two characters, which is how queued() shows
  // the return that submits the line.
  EXPECT_EQ(queued(), "odbc load id amount , table(\"people\") dsn(\"testdsn\") \\r");
  EXPECT_FALSE(odbcload().open);
  // The command loads what was chosen.
  EXPECT_EQ(exec("odbc load id amount , table(\"people\") dsn(\"testdsn\") "), 0);
  // Both rows of people arrive, but only two of its three columns, as name was not chosen.
  EXPECT_EQ(dataset.N, 2);
  EXPECT_EQ(var_table.count, 2);
}

TEST_F(OdbcLoad, ATextTheQuotingRefusesKeepsTheDialogOpen) {
  then([] {
    choose({"id"});
    // The text contains a double quote followed by an apostrophe, the pair that ends a compound
    // quoted string, so no form of quoting could hold it.
    odbcload().user = "a\"'b";
    EXPECT_FALSE(odbcload_ok());
    EXPECT_FALSE(odbcload().done);
    // The refused OK leaves the dialog running, so the action has to cancel it or exec would not
    // return.
    odbcload_cancel();
  });
  EXPECT_EQ(exec("odbcload_dlg"), 0);
  EXPECT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(queued(), "");
}

TEST_F(OdbcLoad, TheCommandsOfEachMode) {
  choose({"id", "amount"});
  odbcload().sql_on = true;
  // The columns chosen above do not help: with sql_on set, the statement is what counts, and it is
  // still empty.
  EXPECT_EQ(built(), "<refused>") << "an empty statement";
  odbcload().sql = "SELECT id FROM people";
  EXPECT_EQ(built(), "odbc load , exec(\"SELECT id FROM people\") dsn(\"testdsn\") ");
  odbcload().sql_on = false;
  odbcload().if_text = "id>2";
  odbcload().range_on = true;
  odbcload().first_obs = "1";
  odbcload().last_obs = "10";
  odbcload().clear = odbcload().lowercase = odbcload().noquote = true;
  // The two bounds become "in 1/10". The options follow the source in a fixed order, and each
  // piece ends in a space, including the last.
  EXPECT_EQ(built(), "odbc load id amount if id>2 in 1/10, table(\"people\") dsn(\"testdsn\") "
                     "clear lowercase noquote ");
  // Typed texts go in quoted so that they cannot change the command.
  odbcload().range_on = false;
  odbcload().if_text.clear();
  odbcload().clear = odbcload().lowercase = odbcload().noquote = false;
  odbcload().user = "bo\"b";
  odbcload().password = "pa$s`w";
  // The quote in the user name calls for compound quotes, and in the password the dollar sign and
  // the backquote each get a backslash so that no macro is expanded. Plain texts such as testdsn
  // keep ordinary quotes.
  EXPECT_EQ(built(), "odbc load id amount , table(\"people\") dsn(\"testdsn\") "
                     "user(`\"bo\"b\"') password(`\"pa\\$s\\`w\"') ");
}

// Each step supplies just what the last refusal asked for, so the next call gets one check
// further. Five refusals must give five boxes, in this order.
TEST_F(OdbcLoad, WhatIsMissingIsSaidInBuildOrder) {
  odbcload().range_on = true;
  EXPECT_EQ(built(), "<refused>");
  odbcload().first_obs = "1";
  EXPECT_EQ(built(), "<refused>");
  odbcload().last_obs = "2";
  odbcload().sql_on = true;
  EXPECT_EQ(built(), "<refused>");
  odbcload().sql_on = false;
  EXPECT_EQ(built(), "<refused>");
  odbcload_fill_sources();
  // The table is put in by hand, because choosing it the usual way needs a source, and the missing
  // source is the last thing to be reported.
  odbcload().tables = {"people"};
  odbcload().table_sel = 0;
  EXPECT_EQ(built(), "<refused>");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{
                             "Must specify lower obs range!", "Must specify upper obs range!",
                             "Must enter sql command!", "Must specify table to load!",
                             "Must specify DSN to use!"}));
}

TEST_F(OdbcLoad, MoreThanAHundredColumnsLoadThemAll) {
  choose({});
  odbcload().columns.assign(101, "c");
  odbcload_select_all(true);
  // Here the box is a notice, not a refusal: the command is still built, and without column names
  // it loads the whole table.
  EXPECT_EQ(built(), "odbc load , table(\"people\") dsn(\"testdsn\") ");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{
                             "Too many variables explicitly selected!\r\nLoading ALL variables "
                             "implicitly."}));
  odbcload().columns.assign(100, "c");
  odbcload_select_all(true);
  // One hundred columns are still named one by one: each adds "c" and a space, so 100 * 2 = 200
  // characters more.
  EXPECT_EQ(built().size(), std::string("odbc load , table(\"people\") dsn(\"testdsn\") ").size() + 200);
}

TEST_F(OdbcLoad, ACommandTooLongIsRefused) {
  choose({});
  // The condition alone is as long as line_capacity, so with the fixed words around it the command
  // cannot fit.
  odbcload().if_text = std::string((size_t)line_capacity, '1');
  EXPECT_EQ(built(), "<refused>");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"The command is too long."}));
}

TEST_F(OdbcLoad, APasswordGoesSilentlyIntoTheKeyQueue) {
  then([] {
    choose({"id"});
    odbcload().password = "secret";
    EXPECT_TRUE(odbcload_ok());
  });
  EXPECT_EQ(exec("odbcload_dlg"), 0);
  // With a password the queued text starts with an extra \xff, written here as four characters;
  // the same command without one, tested above, has no such prefix.
  EXPECT_EQ(queued(),
            "\\xffodbc load id , table(\"people\") dsn(\"testdsn\") password(\"secret\") \\r");
  EXPECT_EQ(cmdwin, "");
}

// A plain TEST without the fixture, so it also runs where the SQLite driver is not installed and
// the others are skipped.
TEST(OdbcLoadLibrary, NoLibraryGivesEmptyLists) {
  ScopedEnv lib("NUVRA_TEST_ODBC_LIBRARY", "/nonexistent/libodbc-missing.so.2");
  OutputRecorder rec;
  odbcload() = odbcload_state{};
  odbcload_fill_sources();
  EXPECT_TRUE(odbcload().sources.empty());
  // Index 0 is already out of range for the empty source list; the call has to cope with that and
  // leave the tables empty.
  odbcload_select_source(0);
  EXPECT_TRUE(odbcload().tables.empty());
}

}  // namespace
