// `update swap`: without a waiting download nothing changes (601); with
// one, the executable is replaced by a rename, the old one kept with its
// mode bits, and nothing is started; changed data without clear is 4.
// The start-up note and automatic check, with the clock, the settings store
// and the maker's site pointed at a folder; `update all`.
#include "net/update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/tmpfiles.h"
#include "engine/interp/pipeline.h"
#include "engine/session/cvalue.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "net/websearch.h"
#include "platform/settings_store.h"
#include "support/command.h"
#include "support/loopback_server.h"
#include "viewer/viewer.h"
#include "net/sysdir.h"
#include "session/session_dir.h"
#include "support/recorder.h"

namespace {

// Runs the executable swap, the start-up check and the update commands against scratch folders,
// then compares files, modes, stored settings and printed text. Both fixtures point the NUVRA word
// at the scratch folder; the start-up fixture also redirects UPDATES, the clock and the update
// site. All of these are process-wide, so each fixture saves the values it must put back and
// restores them in TearDown. A start-up test usually calls offer to build the site and then check,
// which returns what was printed.
std::string read(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
  // comparison.
  s << f.rdbuf();
  return s.str();
}

class UpdateSwap : public SessionDir {
 protected:
  std::string saved_nuvra;
  void SetUp() override {
    SessionDir::SetUp();
    // The text is copied into a string before the next line changes the table entry.
    saved_nuvra = sysdir_get("NUVRA");
    ASSERT_FALSE(sysdir_set("NUVRA", dir.c_str()));
  }
  void TearDown() override {
    (void)sysdir_set("NUVRA", saved_nuvra.c_str());
    // One test sets this count to make the swap refuse; left above zero it would do the same to
    // later swaps without clear.
    data_change_count = 0;
    SessionDir::TearDown();
  }
  std::string at(const std::string &name) { return dir + "/" + name; }
  static void write(const std::string &path, const std::string &text, mode_t mode) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the mode is set. Setting the mode explicitly keeps the umask out of the result.
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
  }
};

TEST_F(UpdateSwap, WithoutADownloadNothingChanges) {
  write(at("wnuvra"), "old", 0750);
  EXPECT_FALSE(update_exe_pending());
  OutputRecorder rec;
  EXPECT_EQ(update_swap(false), 601);
  EXPECT_NE(rec.literal().find("File " + at("wnuvra.bin") + " was not found, aborting swap."),
            std::string::npos);
  EXPECT_EQ(read(at("wnuvra")), "old");
}

// The three files start with different contents and modes, so each can be followed: "new" moves to
// wnuvra, "old" to wnuvra_old, and "older" is gone. The download arrives as 0600 but ends as 0750,
// the mode of the executable it replaces, since otherwise it could not be run.
TEST_F(UpdateSwap, TheDownloadTakesThePlaceAndTheOldIsKept) {
  write(at("wnuvra"), "old", 0750);
  write(at("wnuvra.bin"), "new", 0600);
  write(at("wnuvra_old"), "older", 0600);
  EXPECT_TRUE(update_exe_pending());
  data_change_count = 3;
  // With three changes counted and no clear, the swap stops before touching a file; the same call
  // with true goes through.
  EXPECT_EQ(update_swap(false), 4);
  EXPECT_EQ(read(at("wnuvra")), "old");
  OutputRecorder rec;
  EXPECT_EQ(update_swap(true), 0);
  EXPECT_EQ(read(at("wnuvra")), "new");
  EXPECT_EQ(read(at("wnuvra_old")), "old");
  EXPECT_FALSE(update_exe_pending());
  struct stat st {};
  ASSERT_EQ(stat(at("wnuvra").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  ASSERT_EQ(stat(at("wnuvra_old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_NE(rec.literal().find("next time"), std::string::npos);
}

// 19 Dec 2026, noon UTC.
constexpr time_t NOW = 1797681600;

// Holds the saved globals and a record of the viewer's jumps. The member initialisers run when the
// fixture is built, before SetUp changes anything, so they capture the values TearDown puts back.
class StartupCheck : public SessionDir {
 protected:
  std::string site, saved_updates, saved_nuvra;
  unsigned char batch = eng_batch_flag, query = update_query, prompt = update_prompt;
  int32_t interval = update_interval;
  time_t (*clock)() = cvalue_clock;
  time_t started = update_started_at;
  std::vector<std::pair<std::string, int>> gone_to;
  std::vector<char> line;

  void SetUp() override {
    SessionDir::SetUp();
    saved_updates = sysdir_get("UPDATES");
    saved_nuvra = sysdir_get("NUVRA");
    ASSERT_FALSE(sysdir_set("UPDATES", (dir + "/updates/").c_str()));
    ASSERT_FALSE(sysdir_set("NUVRA", (dir + "/").c_str()));
    mkdir((dir + "/updates").c_str(), 0755);
    // This is the installed ado level; an offer of 15 Aug 2008 is newer, and one of 26 Jun 2007 is
    // not.
    std::ofstream(dir + "/updates/update") << "26jun2007\n";
    site = dir + "/site";
    // The override is a bare pointer into site's text, so it must be set again whenever site is
    // assigned and cleared before the fixture goes away.
    net_site_override = site.c_str();
    // From here to the start time, the values are those under which the check runs: not batch,
    // query on, no prompt, a seven-day interval, no failed line and a start three seconds ago.
    // Tests then spoil one at a time.
    eng_batch_flag = 0;
    update_query = 1;
    update_prompt = 0;
    update_interval = 7;
    cmd_last_rc = 0;
    cvalue_clock = [] { return NOW; };
    update_started_at = NOW - 3;
    // A lambda without captures converts to a plain function pointer, so the fixture travels as
    // the user pointer. TearDown removes the tap before that pointer goes stale.
    viewer_set_goto_tap(
        [](void *user, const char *link, int kind) {
          static_cast<StartupCheck *>(user)->gone_to.emplace_back(link, kind);
        },
        this);
  }
  void TearDown() override {
    viewer_set_goto_tap(nullptr, nullptr);
    net_site_override = nullptr;
    (void)sysdir_set("UPDATES", saved_updates.c_str());
    (void)sysdir_set("NUVRA", saved_nuvra.c_str());
    eng_batch_flag = batch;
    update_query = query;
    update_prompt = prompt;
    update_interval = interval;
    cvalue_clock = clock;
    update_started_at = started;
    SessionDir::TearDown();
  }
  // The site offers this release with the given ado and executable levels.
  void offer(const char *ado, const char *exe) {
    // Parents come before children because mkdir makes one level at a time.
    for (const char *d : {"/site", "/site/dir", "/site/dir/ado", "/site/dir/unix"})
      mkdir((dir + d).c_str(), 0755);
    // This line maps release 1000 to the folder dir, where the two level files below are then
    // looked up.
    std::ofstream(site + "/nuvra.upd") << "1000 dir\n";
    std::ofstream(site + "/dir/ado/update") << ado << "\n";
    std::ofstream(site + "/dir/unix/update") << exe << "\n";
  }
  static std::string stored(const char *name) {
    char buf[64];
    const char *t = reg_read_setting("set_w", name, nullptr, buf, sizeof buf);
    // A setting that is absent comes back as null and is turned into "", so tests can compare for
    // "nothing stored". The result is copied out of the local buffer.
    return t ? t : "";
  }
  std::string check() {
    OutputRecorder rec;
    // A null counter asks for the automatic check; tests that want the numbered note pass a
    // counter instead.
    update_startup_check(nullptr);
    return rec.all();
  }
};

TEST_F(StartupCheck, AKnownNewerUpdateIsANumberedNoteAndNoCheck) {
  // The stored level is newer than the installed 26jun2007, so the update is known without asking
  // the site.
  ASSERT_FALSE(reg_write_setting("set_w", "adosourcedate", "15 Aug 2008"));
  offer("15 Aug 2008", "26 Jun 2007");
  int notes = 2;
  {
    OutputRecorder rec;
    update_startup_check(&notes);
    // The counter held 2 notes, so this one is numbered 3 and the counter is raised to match.
    EXPECT_EQ(notes, 3);
    EXPECT_NE(rec.all().find("      3.  New update available; type -{update all:update all}-"), std::string::npos)
        << rec.all();
  }
  EXPECT_EQ(check(), "");
  // No date was stored, which shows that the site was not asked.
  EXPECT_EQ(stored("update_query_date"), "");
  // Nothing known: no note.
  ASSERT_FALSE(reg_write_setting("set_w", "adosourcedate", "26 Jun 2007"));
  OutputRecorder rec;
  update_startup_check(&notes);
  EXPECT_EQ(notes, 3);
  EXPECT_EQ(rec.all(), "");
}

// Each condition is broken alone and repaired before the next, so every empty result has a single
// cause.
TEST_F(StartupCheck, NoCheckInBatchLateAfterAFailedLineWithinTheIntervalOrWhenAskingFirst) {
  offer("15 Aug 2008", "26 Jun 2007");
  eng_batch_flag = 1;
  EXPECT_EQ(check(), "");
  eng_batch_flag = 0;
  // Eleven seconds after the start is too late, while the fixture's three seconds is in time.
  update_started_at = NOW - 11;
  EXPECT_EQ(check(), "");
  update_started_at = NOW - 3;
  cmd_last_rc = 198;
  EXPECT_EQ(check(), "");
  cmd_last_rc = 0;
  update_query = 0;
  EXPECT_EQ(check(), "");
  update_query = 1;
  update_prompt = 1;
  EXPECT_EQ(check(), "");
  update_prompt = 0;
  // 13 Dec plus 7 days is 20 Dec, one day past the clock's 19 Dec, so the check is not yet due;
  // with 12 Dec it falls due on the day itself.
  ASSERT_FALSE(reg_write_setting("set_w", "update_query_date", "13 Dec 2026"));
  EXPECT_EQ(check(), "");
  EXPECT_TRUE(gone_to.empty());
  // Seven days on, the check runs.
  ASSERT_FALSE(reg_write_setting("set_w", "update_query_date", "12 Dec 2026"));
  EXPECT_NE(check().find("update available."), std::string::npos);
}

TEST_F(StartupCheck, ANewerLevelOpensTheQueryPageAndStoresTheLevelsAndDate) {
  offer("15 Aug 2008", "26 Jun 2007");
  const std::string out = check();
  EXPECT_EQ(out, "Checking " + site + "/ for update... update available.\n");
  ASSERT_EQ(gone_to.size(), 1u);
  EXPECT_EQ(gone_to[0], std::make_pair(std::string("query"), 17));
  EXPECT_EQ(stored("adosourcedate"), "15 Aug 2008");
  EXPECT_EQ(stored("xeqsourcedate"), "26 Jun 2007");
  EXPECT_EQ(stored("update_query_date"), "19 Dec 2026");
}

TEST_F(StartupCheck, UpToDateNothingForThisReleaseAndAnUnreachableSite) {
  // The two spellings of the date must compare as equal for this to count as up to date.
  offer("26jun2007", "26 Jun 2007");
  EXPECT_NE(check().find("Nuvra is up to date."), std::string::npos);
  EXPECT_EQ(stored("update_query_date"), "19 Dec 2026");
  EXPECT_TRUE(gone_to.empty());
  // The check above stored today's date, and the interval would silence the next one unless it is
  // deleted.
  ASSERT_FALSE(reg_delete_setting("set_w", "update_query_date"));
  // The site now lists only another release. That is reported as up to date, without an error, and
  // still counts as a completed check with its date stored.
  std::ofstream(site + "/nuvra.upd") << "900 old\n";
  const std::string none = check();
  EXPECT_NE(none.find("Nuvra is up to date."), std::string::npos) << none;
  EXPECT_EQ(none.find("does not contain"), std::string::npos) << none;
  EXPECT_EQ(stored("update_query_date"), "19 Dec 2026");
  ASSERT_FALSE(reg_delete_setting("set_w", "update_query_date"));
  site = dir + "/nowhere";
  net_site_override = site.c_str();
  EXPECT_NE(check().find("unable to check for update; verify Internet settings are correct."),
            std::string::npos);
  // A failed check stores no date, so the interval does not hold back the next attempt.
  EXPECT_EQ(stored("update_query_date"), "");
}

TEST_F(StartupCheck, UpdateAllInstallsTheAdoFilesThenDownloadsTheExecutable) {
  offer("15 Aug 2008", "01 Jul 2007");
  mkdir((site + "/dir/ado/a").c_str(), 0755);
  // The contents file gives a date and a path for each ado-file; the path is relative to the ado
  // folder on the site and is kept under UPDATES.
  std::ofstream(site + "/dir/ado/contents") << "15aug2008 a/abc.ado\n";
  std::ofstream(site + "/dir/ado/a/abc.ado") << "program abc\nend\n";
  std::ofstream(site + "/dir/unix/wnuvra.bin") << "new";
  OutputRecorder rec;
  EXPECT_EQ(run_command_line(line, "update all"), 0) << rec.all();
  // The text was served with \n and is installed with \r\n, as is the level file.
  EXPECT_EQ(read(dir + "/updates/a/abc.ado"), "program abc\r\nend\r\n");
  EXPECT_EQ(read(dir + "/updates/update"), "15 Aug 2008\r\n");
  EXPECT_EQ(read(dir + "/wnuvra.bin"), "new");
  // The download only waits as wnuvra.bin; a separate swap puts it in place.
  EXPECT_TRUE(update_exe_pending());
  const std::string out = rec.all();
  EXPECT_LT(out.find("> update ado"), out.find("> update executable"));
  EXPECT_NE(out.find("Type {nuvra update swap:update swap}"), std::string::npos) << out;
  // The ado-files are up to date now; the running executable keeps its
  // build date until the swap, so the download is made again.
  OutputRecorder again;
  EXPECT_EQ(run_command_line(line, "update all"), 0);
  EXPECT_NE(again.all().find("ado-files already up to date"), std::string::npos);
  EXPECT_NE(again.all().find("New executable successfully downloaded"), std::string::npos) << again.all();
}

TEST_F(StartupCheck, AnUrlSiteTurnedOffIs696UnlessOverridden) {
  // The server has no level file for the executable, yet the query below still returns 0.
  LoopbackServer server(std::map<std::string, std::string>{
      {"/nuvra.upd", "OFF\n1000 dir\n"}, {"/dir/ado/update", "15 Aug 2008\n"}});
  const std::string from = server.url("/");
  {
    OutputRecorder rec;
    EXPECT_EQ(run_command_line(line, "update from " + from), 696);
    EXPECT_NE(rec.all().find(from + " is temporarily unavailable"), std::string::npos) << rec.all();
  }
  // The fixture does not save this flag, so the test keeps its old value and puts it back itself.
  const unsigned char oride = update_oride;
  update_oride = 1;
  OutputRecorder rec;
  EXPECT_EQ(run_command_line(line, "update query"), 0) << rec.all();
  update_oride = oride;
  // Only the loopback server offers this date, so the location given to the refused "update from"
  // was kept and used by the query.
  EXPECT_NE(rec.all().find("15 Aug 2008"), std::string::npos);
  // Back to the maker's site (here a folder that does not exist).
  EXPECT_EQ(run_command_line(line, "update from NUVRA"), 601);
}

}  // namespace
