// `update swap`: without a waiting download nothing changes (601); with
// one, the executable is replaced by a rename, the old one kept with its
// mode bits, and nothing is started; changed data without clear is 4.
#include "net/update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/tmpfiles.h"
#include "net/sysdir.h"
#include "session/session_dir.h"
#include "support/recorder.h"

namespace {

class UpdateSwap : public SessionDir {
 protected:
  std::string saved_nuvra;
  void SetUp() override {
    SessionDir::SetUp();
    saved_nuvra = sysdir_get("NUVRA");
    ASSERT_FALSE(sysdir_set("NUVRA", dir.c_str()));
  }
  void TearDown() override {
    (void)sysdir_set("NUVRA", saved_nuvra.c_str());
    data_change_count = 0;
    SessionDir::TearDown();
  }
  std::string at(const std::string &name) { return dir + "/" + name; }
  static void write(const std::string &path, const std::string &text, mode_t mode) {
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
  }
  static std::string read(const std::string &path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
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

TEST_F(UpdateSwap, TheDownloadTakesThePlaceAndTheOldIsKept) {
  write(at("wnuvra"), "old", 0750);
  write(at("wnuvra.bin"), "new", 0600);
  write(at("wnuvra_old"), "older", 0600);
  EXPECT_TRUE(update_exe_pending());
  data_change_count = 3;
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

}  // namespace
