// Help topic names, console help paging back and stopping at --more--, the
// reads of `type` under quietly, the link kinds of a page typed from a URL,
// and the Viewer's search page written into a stream.
#include "viewer/help.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "output/stream_fixture.h"
#include "session/session_dir.h"
#include "support/command.h"
#include "support/loopback_server.h"
#include "viewer/store_files.h"
#include "net/websearch.h"
#include "viewer/kwsearch.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

TEST(HelpTopicName, Normalises) {
  const std::string long_name(120, 'a');
  const struct {
    std::string in, out;
  } cases[] = {
      {"Regress Postestimation", "regress_postestimation"},
      {"abs()", "f_abs"},
      {"tovi sqrt()", "tf_sqrt"},
      {"set memory", "set_memory"},
      {"#delimit", "delimit"},
      {"a: b", "a_b"},
      {"x ", "x"},
      {"  lead", "lead"},
      {"a:", "a_"},
      {"f(x)", "fx"},
      {"g() h", "g_h"},
      {long_name, std::string(98, 'a')},
      {long_name + "()", "f_" + std::string(96, 'a')},
  };
  for (const auto &c : cases) {
    char out[HELP_TOPIC_SIZE];
    help_topic_name(out, c.in.c_str(), sizeof out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// Console help into a stream that stands for the Results pane: its
// --more-- answers are scripted.
class ConsoleHelp : public SessionDir {
 protected:
  RecordingSink sink;
  qstream *pane = nullptr;
  qstream *old_current = nullptr;
  qstream *old_results = nullptr;
  unsigned char old_loghelp = 0, old_batch = 0;
  void SetUp() override {
    SessionDir::SetUp();
    ASSERT_EQ(mkdir("hf", 0755), 0);
    ASSERT_EQ(macro_set("S_ADO", path("hf").c_str()), 0);
    pane = qstream_new();
    ASSERT_NE(pane, nullptr);
    qstream_set_sink(pane, RecordingSink::fn, &sink);
    old_current = out_current;
    old_results = out_results;
    out_current = pane;
    old_loghelp = loghelp;
    old_batch = eng_batch_flag;
    loghelp = 0;
    eng_batch_flag = 0;
    break_pending = 0;
    pump_set_hook([] {});
  }
  void TearDown() override {
    pump_set_hook(nullptr);
    break_pending = 0;
    out_current = old_current;
    out_results = old_results;
    qstream_close(pane);
    loghelp = old_loghelp;
    eng_batch_flag = old_batch;
    SessionDir::TearDown();
  }
  void help_file(const std::string &name, int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "L" + std::to_string(i) + "\n";
    write_file("hf/" + name, text);
  }
  int chelp(const char *topic) {
    tok_set(topic);
    return help_cmd(false);
  }
  // The store files left in the temporary folder.
  int store_files() const { return hlstore_files_in(dir); }
  // The lines the pane got after the n-th --more-- prompt (1-based), or
  // before the first for n 0.
  std::vector<std::string> after_prompt(int n) const {
    std::vector<std::string> out;
    int seen = 0;
    for (const SinkCall &c : sink.calls) {
      if (c.code == QSINK_MORE) ++seen;
      else if (c.code == QSINK_LINE && seen == n) out.push_back(c.text());
    }
    return out;
  }
};

TEST_F(ConsoleHelp, AnswerBPagesBackTwoPages) {
  help_file("pg.hlp", 20);
  pane->page_length = 3;
  pane->more_on = 1;
  sink.keys = {' ', ' ', 'b'};
  EXPECT_EQ(chelp("pg"), 0);
  // What was shown up to the third prompt: stored lines 1 to 9.
  std::vector<std::string> shown;
  for (int n = 0; n < 3; ++n)
    for (auto &l : after_prompt(n)) shown.push_back(l);
  ASSERT_EQ(shown.size(), 9u);
  // "b" at line 9 goes back 2 pages of 3: two empty lines, then stored
  // lines 3 to 9 again, then the help goes on at line 10.
  std::vector<std::string> again;
  for (int n = 3; n < 12; ++n)
    for (auto &l : after_prompt(n)) again.push_back(l);
  ASSERT_GE(again.size(), 10u);
  EXPECT_EQ(again[0], "");
  EXPECT_EQ(again[1], "");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(again[2 + i], shown[2 + i]) << i;
  // Line 10 of the store, the first not yet shown (the layout's leading
  // empty lines come before "L1").
  const int first = (int)(std::find(shown.begin(), shown.end(), "L1") - shown.begin());
  EXPECT_EQ(again[9], "L" + std::to_string(10 - first));
  EXPECT_EQ(out_current, pane);
  EXPECT_EQ(store_files(), 0);
}

TEST_F(ConsoleHelp, AnswerQStopsWithTheBreakCode) {
  help_file("pg.hlp", 20);
  pane->page_length = 4;
  pane->more_on = 1;
  sink.keys = {'q'};
  EXPECT_EQ(chelp("pg"), 1);
  // After the answer only the line end that ends help at the console.
  EXPECT_EQ(after_prompt(1), (std::vector<std::string>{""}));
  EXPECT_EQ(out_current, pane);            // the saved stream is current again
  EXPECT_EQ(store_files(), 0);             // and the store is gone
  // While Break is disallowed the answer is held back: the help runs on.
  break_pending = 0;
  sink.calls.clear();
  sink.keys = {'q'};
  const bool was = break_allow(false);
  EXPECT_EQ(chelp("pg"), 0);
  EXPECT_EQ(break_pending, 0);
  (void)break_allow(was);
  EXPECT_EQ(break_pending, 1);
}

TEST_F(ConsoleHelp, NotFoundAndCheckOnly) {
  help_file("there.hlp", 1);
  tok_set("there");
  EXPECT_EQ(help_cmd(true), 0);
  tok_set("absent");
  EXPECT_EQ(help_cmd(true), 198);
  EXPECT_TRUE(sink.lines().empty());
  EXPECT_EQ(chelp("absent"), 0);
  const std::vector<std::string> lines = sink.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "help for absent not found");
}

// Reads through the file seam, counted.
int64_t counted_read(int fd, void *buf, int64_t len);
int reads_seen = 0;
int64_t counted_read(int fd, void *buf, int64_t len) {
  ++reads_seen;
  return ::read(fd, buf, (size_t)len);
}

TEST_F(ConsoleHelp, TypeUnderQuietlyReadsNothing) {
  write_file("f.qtag", "{title:T}\nsome text\n");
  std::vector<char> line;
  file_read_hook = counted_read;
  reads_seen = 0;
  const unsigned char saved = out_threshold;
  out_threshold = OUT_INPUT + 1;
  EXPECT_EQ(run_command_line(line, "type f.qtag"), 0);
  out_threshold = saved;
  EXPECT_EQ(reads_seen, 0);
  EXPECT_EQ(run_command_line(line, "type f.qtag"), 0);
  file_read_hook = nullptr;
  EXPECT_GT(reads_seen, 0);
}

// The kinds of every link the pane got.
std::vector<int> link_kinds(const RecordingSink &sink) {
  std::vector<int> kinds;
  for (const SinkCall &c : sink.finished())
    for (const auto &l : c.links()) kinds.push_back(l.kind);
  return kinds;
}

TEST_F(ConsoleHelp, TypeOfAUrlUsesTheWebLinkKinds) {
  const std::string page = "{nuvra describe:run it} and {tovicmd m:go}\n";
  LoopbackServer server({{"/a.qtag", page}});
  write_file("a.qtag", page);
  out_results = pane;
  std::vector<char> line;
  EXPECT_EQ(run_command_line(line, "type " + server.url("/a.qtag")), 0);
  EXPECT_EQ(link_kinds(sink), (std::vector<int>{22, 24}));
  EXPECT_EQ(pane->cmd_link_kind, 21);
  EXPECT_EQ(pane->tovi_link_kind, 23);
  sink.calls.clear();
  EXPECT_EQ(run_command_line(line, "type a.qtag"), 0);
  EXPECT_EQ(link_kinds(sink), (std::vector<int>{21, 23}));
  // A failed fetch restores them too.
  EXPECT_NE(run_command_line(line, "type " + server.url("/none.qtag")), 0);
  EXPECT_EQ(pane->cmd_link_kind, 21);
  EXPECT_EQ(pane->tovi_link_kind, 23);
}

TEST_F(ConsoleHelp, SearchPageOfTheViewer) {
  write_file("hf/nuvra1.key",
             ".e [R] regress\n.t Linear regression\n.k reg-ress\n.x\ndetail\n\n"
             ".e [R] other\n.t Other\n.k other\n");
  EXPECT_EQ(kw_search_page("reg"), 1);
  const std::vector<std::string> lines = sink.lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 14), "search for reg");
  EXPECT_NE(lines[1].find("(manual:  [R] search)"), std::string::npos);
  bool entry = false, detail = false, end = false;
  for (const std::string &l : lines) {
    entry = entry || l.rfind("[R]     regress", 0) == 0;
    detail = detail || l == "detail";
    end = end || l == "(end of search)";
  }
  EXPECT_TRUE(entry);
  EXPECT_TRUE(detail);
  EXPECT_TRUE(end);
  sink.calls.clear();
  EXPECT_EQ(kw_search_page("nothing here"), 0);
  // With the web, the search program of the maker's site (a loopback
  // server here) is asked too; the page then always counts as found.
  LoopbackServer server(std::map<std::string, std::string>{
      {"/websee.cgi?r=2&s=bds&o=w&j=a&k=reg", "a web answer\n"}});
  const std::string site = server.url("");
  net_site_override = site.c_str();
  EXPECT_EQ(kw_search_page("reg, all"), 1);
  net_site_override = nullptr;
  ASSERT_EQ(server.requests().size(), 1u);
}

}  // namespace
