// A stream with a recording sink and attached log files, for the tests of
// the output road: every sink call is kept with its code and line record,
// and the logs are read back byte for byte.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/output/layout.h"
#include "engine/output/qstream.h"

struct SinkCall {
  int code;
  std::vector<unsigned char> record;  // empty for a null line
  std::string text() const {
    if (record.empty()) return {};
    int len = 0;
    const unsigned char *t = qline_text(record.data(), &len);
    return std::string(reinterpret_cast<const char *>(t), (size_t)len);
  }
  // (attribute, end column) of each attribute run.
  std::vector<std::pair<int, int>> runs() const {
    std::vector<std::pair<int, int>> v;
    const unsigned char *r = qline_runs(record.data());
    for (int i = 0; i <= r[0]; ++i) v.push_back({r[2 + 2 * i], r[3 + 2 * i]});
    return v;
  }
  struct Link {
    int start, end, kind;
    std::string data;
  };
  std::vector<Link> links() const {
    std::vector<Link> v;
    const unsigned char *l = qline_links(record.data());
    for (int i = 0; i < outrun_count(l); ++i) {
      const unsigned char *run = outrun_get(l, i);
      int kind = 0;
      const char *data = outrun_data(run, &kind);
      v.push_back({run[0], run[1], kind, data});
    }
    return v;
  }
  // The attribute byte of column c.
  int attr_at(int c) const {
    unsigned char a = 0;
    attrrun_at(qline_runs(record.data()), c, &a);
    return a;
  }
};

struct RecordingSink {
  std::vector<SinkCall> calls;
  std::deque<int> keys;  // answers to --more--, a space when none is left
  static int fn(void *data, const unsigned char *line, int code) {
    auto *self = static_cast<RecordingSink *>(data);
    SinkCall c{code, {}};
    if (line) c.record.assign(line, line + qline_size(line));
    self->calls.push_back(c);
    if (code != QSINK_MORE) return 0;
    if (self->keys.empty()) return ' ';
    int k = self->keys.front();
    self->keys.pop_front();
    return k;
  }
  std::vector<SinkCall> finished() const {
    std::vector<SinkCall> v;
    for (auto &c : calls)
      if (c.code == QSINK_LINE) v.push_back(c);
    return v;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    for (auto &c : finished()) v.push_back(c.text());
    return v;
  }
  std::vector<int> codes() const {
    std::vector<int> v;
    for (auto &c : calls) v.push_back(c.code);
    return v;
  }
};

// The finished laid-out lines of Qtag text, as a stream makes them.
inline std::vector<std::vector<unsigned char>> lay_out(const std::string &qtag) {
  RecordingSink sink;
  qstream *s = qstream_new();
  qstream_set_sink(s, RecordingSink::fn, &sink);
  qstream_write(s, qtag.data(), qtag.size());
  qstream_close(s);
  std::vector<std::vector<unsigned char>> v;
  for (const SinkCall &c : sink.finished()) v.push_back(c.record);
  return v;
}

// A temporary file open for reading and writing; removed on close.
struct TempLog {
  FILE *f = tmpfile();
  int fd() const { return fileno(f); }
  std::string bytes() const {
    std::string s;
    char buf[4096];
    off_t at = 0;
    ssize_t n;
    while ((n = pread(fileno(f), buf, sizeof buf, at)) > 0) {
      s.append(buf, (size_t)n);
      at += n;
    }
    return s;
  }
  ~TempLog() { fclose(f); }
};

class StreamTest : public ::testing::Test {
 protected:
  qstream *s = nullptr;
  RecordingSink sink;
  TempLog text_log;
  TempLog qtag_log;
  void SetUp() override {
    s = qstream_new();
    ASSERT_NE(s, nullptr);
    qstream_set_sink(s, RecordingSink::fn, &sink);
    ASSERT_FALSE(qstream_text_log(s, text_log.fd(), 1));
  }
  void TearDown() override {
    if (s) qstream_close(s);
  }
  void write(const std::string &t) { qstream_write(s, t.data(), t.size()); }
  void write_text(const std::string &t) { qstream_write_text(s, t.data(), t.size()); }
  void attach_qtag_log() {
    ASSERT_FALSE(qstream_qtag_log(s, qtag_log.fd(), 1));
    ftruncate(qtag_log.fd(), 0);  // drop the header written on attach
  }
  std::string text_logged() {
    qstream_flush(s);
    return text_log.bytes();
  }
  std::string qtag_logged() {
    qstream_flush(s);
    return qtag_log.bytes();
  }
};
