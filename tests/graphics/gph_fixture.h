// The built-in graph context made fresh for each test, with the recording
// device installed, and helpers to read back what the stream holds.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "graphics/core/gdevrec.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphrecord.h"

class GphTest : public ::testing::Test {
 protected:
  GraphContext *ctx = &gph_builtin;
  GdevRecorder rec{};
  void SetUp() override {
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    gph_stream_close(&ctx->stream);
    std::memset(ctx, 0, sizeof *ctx);
    gph_builtin_init();
    rec.ctx = ctx;
    gdev_set(gdev_rec, &rec, ctx);
  }
  void TearDown() override { gph_stream_close(&ctx->stream); }

  // A gdi page of 6 by 4 inches on white.
  void page(int mode = 1) { (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 0, mode); }
  // The bytes held in memory while writing.
  std::string held() const {
    return std::string(reinterpret_cast<const char *>(ctx->stream.buf), (size_t)ctx->stream.count);
  }
  // Bytes written since the mark (a count of held bytes).
  std::string since(size_t mark) const { return held().substr(mark); }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(rec.trace);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  // Replays the context's own stream into the recorder; the loop's result.
  int replay() {
    rec.trace.clear();
    if (gph_stream_rewind(&ctx->stream)) return -1;
    return gph_decode_all(ctx, &ctx->stream);
  }
};

inline std::string hex(const std::string &bytes) {
  std::string s;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    s += b;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

inline off_t file_size(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 ? st.st_size : -1;
}
