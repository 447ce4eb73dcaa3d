// The readers and writers and a signal that breaks a system call off: one
// rule retries the call unless a Break or a termination request is pending;
// a read a Break broke off is the Break (never an I/O error, never the end
// of the text), and a read that failed is said as a read error.  The file
// layer's read seam stands for the system: a read broken off by a Break
// comes back as EINTR with the Break raised, a failed one as EIO.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/core/textstream.h"
#include "engine/datacmd/checksum.h"
#include "engine/interchange/xml/xmlreader.h"
#include "engine/interp/which.h"
#include "engine/session/filelayer.h"
#include "programs_fixture.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

int64_t broken_read(int, void *, int64_t) {
  break_pending = 1;
  return -EINTR;
}
int64_t failed_read(int, void *, int64_t) { return -EIO; }

class InterruptedReads : public ProgramsDataTest {
 protected:
  void TearDown() override {
    file_read_hook = nullptr;
    file_sync_hook = nullptr;
    break_pending = 0;
    term_requested = 0;
    break_set_term_handler(nullptr);
    ProgramsDataTest::TearDown();
  }
  std::string file(const char *name, const std::string &text) {
    const std::string path = dir / name;
    ScratchDir::write(path, text);
    return path;
  }
};

// Each reader with a read broken off by a Break (the Break's code, nothing
// said) and with a failed read (the read error's code, said as such).
TEST_F(InterruptedReads, ABrokenReadIsTheBreakAndAFailedOneAReadError) {
  const std::string text = file("t.txt", "*! version 1\nline two\n");
  const std::string xml = file("t.xml", "<?xml version=\"1.0\"?>\n<a><b>x</b></a>\n");
  const std::string plugin = file("p.plugin", "pluginversionnumber*! 2.1\n");
  struct Case {
    const char *what;
    std::function<int()> run;
    int broken, failed;  // the answers to a broken and to a failed read
  } cases[] = {
      {"which's file lines", [&] { return file_show_lines(text.c_str(), true, false, false); }, 1, 692},
      {"a plug-in's version", [&] { return which_plugin_version(plugin.c_str()); }, 1, 692},
      {"checksum", [&] { return exec("checksum \"" + text + "\""); }, 1, 692},
      {"filefilter", [&] { return exec("filefilter \"" + text + "\" \"" + (dir / "o.txt") + "\", from(a) to(b) replace"); },
       1, 692},
      {"the XML reader",
       [&] {
         xml_doc doc;
         const int rc = xml_parse_file(xml.c_str(), &doc);
         (void)xml_doc_free(&doc);
         return rc;
       },
       1, 692},
      {"a text stream",
       [&] {
         TextStream s;
         if (fstream_open(&s, text.c_str(), TS_READ, false)) return -1;
         char line[64];
         const int got = fstream_getline(&s, line, sizeof line);
         // The stream is not failed: once the Break is gone it reads on.
         file_read_hook = nullptr;
         const bool on = got == TS_BROKEN && fstream_getline(&s, line, sizeof line) == 13;
         fstream_close(&s);
         return got == TS_BROKEN ? (on ? 1 : -2) : got == TS_READERR ? 692 : got;
       },
       1, 692},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    {
      file_read_hook = broken_read;
      OutputRecorder rec;
      EXPECT_EQ(c.run(), c.broken);
      EXPECT_FALSE(contains(rec.all(), "error")) << rec.all();
      file_read_hook = nullptr;
      break_pending = 0;
    }
    {
      file_read_hook = failed_read;
      OutputRecorder rec;
      EXPECT_EQ(c.run(), c.failed);
      if (c.failed == 692 && std::string(c.what) != "a text stream") {
        EXPECT_TRUE(contains(rec.all(), "I/O error on read")) << rec.all();
      }
      file_read_hook = nullptr;
    }
  }
}

// The rule itself: an interrupted call is made again while nothing is
// pending; a Break stops it; a termination request ends the program at
// once, the orderly way (here: a stand-in routine), Break held or not.
TEST_F(InterruptedReads, AnInterruptedCallIsRetriedUnlessABreakOrATerminationIsPending) {
  static int ended;
  ended = 0;
  // The real routine does not return; this one leaves the request raised.
  break_set_term_handler([] { ++ended; });
  struct Case {
    const char *what;
    int breaks, terms;  // raised at the second call
    bool allowed;
    int calls, result, ended;
  } cases[] = {
      {"nothing pending", 0, 0, true, 4, 0, 0},
      {"a Break", 1, 0, true, 2, -1, 0},
      {"a termination", 0, 1, true, 2, -1, 1},
      {"a termination while Break is held", 0, 1, false, 2, -1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ended = 0;
    const bool was = break_allow(c.allowed);
    int calls = 0;
    const int r = file_retry([&] {
      if (++calls == 2) {
        if (c.breaks) break_signal_handler(SIGINT);
        if (c.terms) term_requested = 1;
      }
      if (calls == 4) return 0;
      errno = EINTR;
      return -1;
    });
    (void)break_allow(was);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(ended, c.ended);
    break_pending = 0;
    break_deferred = 0;
    term_requested = 0;
  }
}

// An fsync that a signal broke off is made again: the save completes.
TEST_F(InterruptedReads, AnInterruptedFsyncIsMadeAgain) {
  static int syncs;
  syncs = 0;
  file_sync_hook = [](int fd) {
    if (++syncs == 1) {
      errno = EINTR;
      return -1;
    }
    return fsync(fd);
  };
  ASSERT_EQ(exec("set obs 3"), 0);
  ASSERT_EQ(exec("generate x = _n"), 0);
  OutputRecorder rec;
  EXPECT_EQ(exec("save \"" + (dir / "a.dta") + "\""), 0) << rec.all();
  EXPECT_EQ(syncs, 2);
  EXPECT_EQ(access((dir / "a.dta").c_str(), F_OK), 0);
}

}  // namespace
