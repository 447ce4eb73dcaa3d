// The translators below the command: a Break stops a translation after
// the piece it was read in and leaves no target; a translation replacing
// an old file keeps the old one until it is complete.
#include "engine/output/logtrans.h"

#include <unistd.h>

#include <string>

#include "engine/interp/tokenizer.h"
#include "session/session_dir.h"
#include "w/console.h"

using LogTranslate = SessionDir;

namespace {
std::string many_lines(int n) {
  std::string s = "{qtag}\n";
  for (int i = 0; i < n; ++i) s += "{res}line " + std::to_string(i) + " of the source\n";
  return s;
}
}  // namespace

TEST_F(LogTranslate, ABreakAfterTheFirstPieceReturnsOneAndLeavesNoTarget) {
  write_file("src.qtag", many_lines(200));
  for (int kind : {TRANS_TEXT, TRANS_HTML, TRANS_TEX}) {
    OutputRecorder rec;
    tok_set("src.qtag out.txt");
    break_pending = 1;
    EXPECT_EQ(log_translate_cmd(kind), 1) << kind;
    break_pending = 0;
    EXPECT_NE(access("out.txt", F_OK), 0) << kind;
  }
}

TEST_F(LogTranslate, ABreakKeepsTheOldTarget) {
  write_file("src.qtag", many_lines(200));
  write_file("old.log", "the old log\n");
  OutputRecorder rec;
  tok_set("src.qtag old.log, replace");
  break_pending = 1;
  EXPECT_EQ(log_translate_cmd(TRANS_TEXT), 1);
  break_pending = 0;
  EXPECT_EQ(read_file("old.log"), "the old log\n");
  tok_set("src.qtag old.log, replace");
  EXPECT_EQ(log_translate_cmd(TRANS_TEXT), 0);
  EXPECT_EQ(read_file("old.log").rfind("line 0 of the source\r\n", 0), 0u);
}

TEST_F(LogTranslate, TheSourceIsReadInPiecesOf512Bytes) {
  // Only the first piece is read before the Break is seen.
  std::string src = many_lines(200);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], src.data(), src.size() < 4096 ? src.size() : 4096), 4096);
  close(fds[1]);
  char name[] = "/tmp/nuvra_trans_XXXXXX";
  int out = mkstemp(name);
  ASSERT_GE(out, 0);
  break_pending = 1;
  EXPECT_EQ(qtag_to_text(fds[0], out, 79), 1);
  break_pending = 0;
  char rest[8192];
  EXPECT_EQ(read(fds[0], rest, sizeof rest), 4096 - 512);
  close(fds[0]);
  close(out);
  unlink(name);
}
