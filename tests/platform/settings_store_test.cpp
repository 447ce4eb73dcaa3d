// The settings store: names without case, escaped values, the buffer rule,
// named sets, deletion, and a file that is never lost or left readable.
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/filexfer.h"
#include "session/session_dir.h"
#include "support/unprivileged.h"
#include "w/console.h"

namespace fs = std::filesystem;

class SettingsStore : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    reg_set_active(nullptr);
  }
  void TearDown() override {
    reg_set_active(nullptr);
    chmod((dir + "/prefs").c_str(), 0700);
    SessionDir::TearDown();
  }
  static std::string file_text(const std::string &path) { return read_file(path); }
  std::string store() { return dir + "/prefs/Nuvra10.ini"; }
};

TEST_F(SettingsStore, NamesCompareWithoutCaseAndValuesRoundTrip) {
  const char *values[] = {"plain", "a=b=c", "line1\nline2", "cr\rhere", "back\\slash",
                          "\\n is not a line end", "[not a section]", " blanks kept ", ""};
  for (const char *v : values) {
    ASSERT_FALSE(reg_write_setting("set_w", "Value", v));
    EXPECT_EQ(stored("SET_W", "vALUE"), v);
  }
  // One entry per name whatever its case: the last write replaced it.
  ASSERT_FALSE(reg_write_setting("Set_W", "VALUE", "last"));
  EXPECT_EQ(stored("set_w", "value"), "last");
  std::string text = file_text(store());
  EXPECT_EQ(text.find("last"), text.rfind("last"));
  // Names holding the file's own punctuation stay names.
  ASSERT_FALSE(reg_write_setting("odd]sub", "a=b", "1"));
  ASSERT_FALSE(reg_write_setting("odd]sub", "a", "2"));
  EXPECT_EQ(stored("odd]sub", "a=b"), "1");
  EXPECT_EQ(stored("odd]sub", "a"), "2");
  EXPECT_EQ(stored("set_w", "missing", "dflt"), "dflt");
  EXPECT_EQ(stored("nosuch", "value"), "<none>");
}

TEST_F(SettingsStore, TextThatDoesNotFitTheBufferIsMissing) {
  ASSERT_FALSE(reg_write_setting("g", "six", "abcdef"));
  ASSERT_FALSE(reg_write_setting("g", "five", "abcde"));
  EXPECT_EQ(stored("g", "six", "dflt", 5), "dflt");
  EXPECT_EQ(stored("g", "six", nullptr, 5), "<none>");
  EXPECT_EQ(stored("g", "five", "x", 5), "x");  // the terminator needs a sixth byte
  EXPECT_EQ(stored("g", "five", "x", 6), "abcde");
  EXPECT_EQ(stored("g", "six", "much too long", 5), "much");  // the default is cut to fit
  char b;
  EXPECT_EQ(reg_read_setting("g", "six", "d", &b, 0), nullptr);
}

TEST_F(SettingsStore, NamedSetsAreSeparateFiles) {
  ASSERT_FALSE(reg_write_setting("Nuvra", "only_default", "1"));
  reg_set_active("Work");
  EXPECT_EQ(stored("Nuvra", "only_default", "dflt"), "dflt");
  ASSERT_FALSE(reg_write_setting("Nuvra", "in_set", "2"));
  EXPECT_TRUE(fs::exists(dir + "/prefs/MultipleWinPrefs/Work.ini"));
  reg_set_active("WORK");  // the same set
  EXPECT_EQ(stored("nuvra", "in_set"), "2");
  reg_set_active("");
  EXPECT_EQ(stored("Nuvra", "in_set", "dflt"), "dflt");
  EXPECT_EQ(stored("Nuvra", "only_default"), "1");
  // A set name cannot name a file outside the sets' folder.
  reg_set_active("../../escape");
  ASSERT_FALSE(reg_write_setting("x", "y", "z"));
  EXPECT_EQ(stored("x", "y"), "z");
  EXPECT_FALSE(fs::exists(dir + "/escape.ini"));
  size_t files = 0;
  for (auto &e : fs::directory_iterator(dir + "/prefs/MultipleWinPrefs")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2u);
  reg_set_active("0123456789012345678901234567890123456789");
  EXPECT_STREQ(reg_active_set(), "01234567890123456789012345678901");
}

TEST_F(SettingsStore, DeletingANameOrAWholeSubkey) {
  EXPECT_FALSE(reg_delete_setting("none", "x"));  // nothing stored: nothing to do
  EXPECT_FALSE(fs::exists(store()));
  ASSERT_FALSE(reg_write_setting("a", "x", "1"));
  ASSERT_FALSE(reg_write_setting("a", "y", "2"));
  ASSERT_FALSE(reg_write_setting("b", "x", "3"));
  EXPECT_FALSE(reg_delete_setting("A", "X"));
  EXPECT_EQ(stored("a", "x"), "<none>");
  EXPECT_EQ(stored("a", "y"), "2");
  EXPECT_FALSE(reg_delete_setting("a", ""));
  EXPECT_EQ(stored("a", "y"), "<none>");
  EXPECT_EQ(stored("b", "x"), "3");
  EXPECT_EQ(file_text(store()).find("[a]"), std::string::npos);
  ASSERT_FALSE(reg_write_setting("b", "z", "4"));
  EXPECT_FALSE(reg_delete_setting("b", nullptr));
  EXPECT_EQ(stored("b", "z"), "<none>");
}

TEST_F(SettingsStore, FileIsPrivateAndReplacedWhole) {
  ASSERT_FALSE(reg_write_setting("set_w", "linesize", "100"));
  struct stat st;
  ASSERT_EQ(stat(store().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(stat((dir + "/prefs").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  ASSERT_FALSE(reg_write_setting("set_w", "pagesize", "20"));
  size_t files = 0;
  for (auto &e : fs::directory_iterator(dir + "/prefs")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u) << "a temporary file was left behind";
  EXPECT_EQ(file_text(store()), "[set_w]\nlinesize=100\npagesize=20\n");
}

TEST_F(SettingsStore, HandWrittenLinesAreKept) {
  fs::create_directories(dir + "/prefs");
  std::ofstream(store(), std::ios::binary)
      << "; my notes\r\n[mem_core_w]\r\nmemory=2097152\r\nnot a setting\r\n";
  EXPECT_EQ(stored("mem_core_w", "memory"), "2097152");
  ASSERT_FALSE(reg_write_setting("mem_core_w", "matsize", "400"));
  std::string text = file_text(store());
  EXPECT_NE(text.find("; my notes\n"), std::string::npos);
  EXPECT_NE(text.find("not a setting\n"), std::string::npos);
  EXPECT_EQ(stored("mem_core_w", "memory"), "2097152");
}

TEST_F(SettingsStore, UnwritableStoreKeepsTheOldFile) {
  ASSERT_FALSE(reg_write_setting("set_w", "linesize", "100"));
  std::string before = file_text(store());
  std::string prefs = dir + "/prefs";
  // The folder refuses new files; the old file stays readable by its owner.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chmod(prefs.c_str(), 0555), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(store().c_str(), 65534, 65534), 0);
  }
  int rc = run_unprivileged([&] {
    bool failed = reg_write_setting("set_w", "linesize", "120");
    // The cause is named: the folder refuses the new file.
    bool named = std::string(reg_write_failure()) == "Permission denied";
    char buf[16];
    const char *now = reg_read_setting("set_w", "linesize", nullptr, buf, sizeof buf);
    return failed && named && now && std::string(now) == "100" ? 0 : 1;
  });
  if (rc < 0) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_EQ(rc, 0) << "the write was reported as done or changed the file";
  EXPECT_EQ(file_text(store()), before);
  // A store whose folder cannot be made at all fails the same way.
  setenv("NUVRA_PREFS_DIR", (store() + "/under_a_file").c_str(), 1);
  EXPECT_TRUE(reg_write_setting("set_w", "linesize", "120"));
}

// However many values a store holds and however many are looked up, the file
// is parsed once; it is parsed again only when it changed on disk.
TEST_F(SettingsStore, ALargeStoreIsParsedOnce) {
  fs::create_directories(dir + "/prefs");
  std::string text = "[big]\n";
  for (int i = 0; i < 200000; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  text += "[set_w]\nmaxiter=50\n";
  std::ofstream(store(), std::ios::binary) << text;
  const int before = reg_store_parses();
  for (int i = 0; i < 200000; i += 997)
    ASSERT_EQ(stored("BIG", ("KEY" + std::to_string(i)).c_str()), std::to_string(i));
  EXPECT_EQ(stored("set_w", "maxiter"), "50");
  EXPECT_EQ(stored("big", "nokey", "dflt"), "dflt");
  EXPECT_EQ(reg_store_parses(), before + 1);
  EXPECT_FALSE(reg_store_unreadable());
  // A write re-reads under the lock and keeps what it wrote: no parse after.
  ASSERT_FALSE(reg_write_setting("set_w", "maxiter", "60"));
  const int after_write = reg_store_parses();
  EXPECT_EQ(stored("set_w", "maxiter"), "60");
  EXPECT_EQ(stored("big", "key5"), "5");
  EXPECT_EQ(reg_store_parses(), after_write);
  // Another session's change is seen.
  std::ofstream(store(), std::ios::binary) << "[set_w]\nmaxiter=70\n";
  EXPECT_EQ(stored("set_w", "maxiter"), "70");
}

// Writing a value the file already holds touches nothing: no reread under
// the lock, no rewrite (the file keeps its inode); once another session has
// changed it, the same write stores the value again.
TEST_F(SettingsStore, WritingAnUnchangedValueLeavesTheFile) {
  ASSERT_FALSE(reg_write_setting("set_w", "linesize", "100"));
  struct stat before, after;
  ASSERT_EQ(stat(store().c_str(), &before), 0);
  const int parses = reg_store_parses();
  ASSERT_FALSE(reg_write_setting("SET_W", "LineSize", "100"));
  ASSERT_EQ(stat(store().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(reg_store_parses(), parses);
  std::ofstream(store(), std::ios::binary) << "[set_w]\nlinesize=90\n";
  ASSERT_FALSE(reg_write_setting("set_w", "linesize", "100"));
  EXPECT_EQ(file_text(store()), "[set_w]\nlinesize=100\n");
}

// Values stored in a batch are read back at once and reach the file in one
// rewrite when the batch ends; deleting meanwhile writes them first.
TEST_F(SettingsStore, ABatchOfValuesIsWrittenInOneRewrite) {
  reg_batch_begin();
  reg_batch_begin();  // batches nest
  for (int i = 0; i < 300; ++i)
    ASSERT_FALSE(reg_write_setting(("g" + std::to_string(i % 7)).c_str(),
                                   ("v" + std::to_string(i)).c_str(), std::to_string(i * 2).c_str()));
  ASSERT_FALSE(reg_write_setting("g1", "V1", "changed"));
  EXPECT_FALSE(fs::exists(store()));
  EXPECT_EQ(stored("G1", "v1"), "changed");
  EXPECT_EQ(stored("g6", "v6"), "12");
  EXPECT_FALSE(reg_batch_end());
  EXPECT_FALSE(fs::exists(store()));
  EXPECT_FALSE(reg_batch_end());
  ASSERT_TRUE(fs::exists(store()));
  EXPECT_EQ(stored("g1", "v1"), "changed");
  EXPECT_EQ(stored("g3", "v297"), "594");
  const std::string text = file_text(store());
  EXPECT_NE(text.find("v299=598\n"), std::string::npos);
  EXPECT_EQ(text.find("v1=2\n"), std::string::npos);
  // Outside a batch a value is written at once.
  ASSERT_FALSE(reg_write_setting("g1", "now", "yes"));
  EXPECT_NE(file_text(store()).find("now=yes"), std::string::npos);
  // A deletion in a batch stores the values held so far, then deletes.
  reg_batch_begin();
  ASSERT_FALSE(reg_write_setting("g2", "held", "1"));
  ASSERT_FALSE(reg_delete_setting("g2", "v2"));
  EXPECT_NE(file_text(store()).find("held=1"), std::string::npos);
  EXPECT_EQ(stored("g2", "v2"), "<none>");
  EXPECT_FALSE(reg_batch_end());
}

// A store that exists but is no settings file gives the defaults, says so,
// and is not overwritten by a later write, which names the cause.
TEST_F(SettingsStore, AnUnreadableStoreGivesTheDefaults) {
  fs::create_directories(dir + "/prefs");
  struct Case {
    const char *what;
    std::function<void()> make;
    const char *cause;
  } cases[] = {
      {"garbage", [&] { std::ofstream(store(), std::ios::binary) << "maxiter=5\n\x01\x02\xff\n"; },
       "the file does not hold settings"},
      {"folder", [&] { fs::create_directory(store()); }, "the file is a directory"},
      {"fifo", [&] { mkfifo(store().c_str(), 0600); }, "the file is not a regular file"},
      {"loop", [&] { fs::create_symlink("Nuvra10.ini", store()); },
       "the file cannot be read: Too many levels of symbolic links"},
      // A read a Break broke off is not made again for ever: the store is
      // not taken (the file layer's seam stands for the signal).
      {"break",
       [&] {
         std::ofstream(store(), std::ios::binary) << "[set_w]\nmaxiter=5\n";
         file_read_hook = [](int, void *, int64_t) -> int64_t {
           break_pending = 1;
           return -EINTR;
         };
       },
       "the file cannot be read: Interrupted system call"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(store());
    c.make();
    EXPECT_TRUE(reg_store_unreadable());
    EXPECT_EQ(stored("set_w", "maxiter", "dflt"), "dflt");
    EXPECT_TRUE(reg_write_setting("set_w", "maxiter", "9"));
    EXPECT_EQ(std::string(reg_write_failure()), c.cause);
    file_read_hook = nullptr;
    break_pending = 0;
  }
  fs::remove_all(store());
  EXPECT_FALSE(reg_store_unreadable());  // a missing store is an empty one
  ASSERT_FALSE(reg_write_setting("set_w", "maxiter", "9"));
  EXPECT_EQ(std::string(reg_write_failure()), "");
}

// The store is replaced by the file layer's rule: a link to it stays a link
// (a store kept elsewhere), and a mode the user chose is kept.
TEST_F(SettingsStore, ALinkedStoreStaysALink) {
  fs::create_directories(dir + "/prefs");
  fs::create_directories(dir + "/kept");
  std::ofstream(dir + "/kept/store.ini", std::ios::binary) << "[set_w]\nmaxiter=5\n";
  chmod((dir + "/kept/store.ini").c_str(), 0640);
  fs::create_symlink("../kept/store.ini", store());
  ASSERT_FALSE(reg_write_setting("set_w", "maxiter", "6"));
  EXPECT_TRUE(fs::is_symlink(store()));
  EXPECT_EQ(file_text(dir + "/kept/store.ini"), "[set_w]\nmaxiter=6\n");
  struct stat st;
  ASSERT_EQ(stat((dir + "/kept/store.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SettingsStore, DeletingASubtreeRemovesItsKeysAndNothingElse) {
  EXPECT_EQ(reg_delete_subtree(nullptr, ""), REG_ERROR_BADKEY);
  EXPECT_EQ(reg_delete_subtree(nullptr, nullptr), REG_ERROR_BADKEY);
  EXPECT_EQ(reg_delete_subtree(nullptr, "Revwind"), REG_ERROR_FILE_NOT_FOUND);
  for (const char *sub : {"Revwind", "Revwind\\cols", "revwind\\cols\\deep", "Revwindow", "Varwind"})
    ASSERT_FALSE(reg_write_setting(sub, "v", sub));
  EXPECT_EQ(reg_delete_subtree(nullptr, "REVWIND"), 0);
  EXPECT_EQ(stored("Revwind", "v"), "<none>");
  EXPECT_EQ(stored("Revwind\\cols", "v"), "<none>");
  EXPECT_EQ(stored("revwind\\cols\\deep", "v"), "<none>");
  EXPECT_EQ(stored("Revwindow", "v"), "Revwindow");  // a name that only begins alike
  EXPECT_EQ(stored("Varwind", "v"), "Varwind");
  // Below a parent, and through reg_delete_setting with no name.
  ASSERT_FALSE(reg_write_setting("a\\b", "v", "1"));
  ASSERT_FALSE(reg_write_setting("a\\b\\c", "v", "2"));
  ASSERT_FALSE(reg_write_setting("a", "v", "3"));
  EXPECT_EQ(reg_delete_subtree("a", "b"), 0);
  EXPECT_EQ(stored("a\\b\\c", "v"), "<none>");
  EXPECT_EQ(stored("a", "v"), "3");
  ASSERT_FALSE(reg_write_setting("Varwind\\x", "v", "4"));
  ASSERT_FALSE(reg_delete_setting("Varwind", nullptr));
  EXPECT_EQ(stored("Varwind\\x", "v"), "<none>");
}

TEST_F(SettingsStore, DeletingANamedSetRemovesThatSetsFileOnly) {
  ASSERT_FALSE(reg_write_setting("set_w", "v", "default"));
  for (const char *set : {"Work", "Home"}) {
    reg_set_active(set);
    ASSERT_FALSE(reg_write_setting("set_w", "v", set));
  }
  reg_set_active("Home");
  EXPECT_EQ(reg_delete_subtree("MultipleWinPrefs", "work"), 0);
  EXPECT_EQ(reg_active_set(), std::string("Home"));
  EXPECT_EQ(stored("set_w", "v"), "Home");
  EXPECT_FALSE(fs::exists(dir + "/prefs/MultipleWinPrefs/Work.ini"));
  reg_set_active(nullptr);
  EXPECT_EQ(stored("set_w", "v"), "default");
  EXPECT_EQ(reg_delete_subtree("MultipleWinPrefs", "Work"), REG_ERROR_FILE_NOT_FOUND);
}
