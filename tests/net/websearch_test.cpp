// The web search and the news against a loopback server standing in for the
// maker's web site: the request each form of `net search` sends, its
// refusals, the three kinds of answer, and the news file's lines.
#include "net/websearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/session_dir.h"
#include "support/command.h"
#include "support/loopback_server.h"
#include "support/recorder.h"

namespace {

using Bodies = std::map<std::string, std::string>;

// Points the command at a test's own loopback server. net_site_override is a bare char pointer
// into site, so the string has to live as long as the override; TearDown clears the pointer before
// the fixture and its string are destroyed.
class WebSearch : public SessionDir {
 protected:
  std::vector<char> line;
  std::string site;
  // May be called again within one test: assigning site can free the old buffer, so the override
  // is set again straight after it.
  void point_at(const LoopbackServer &server) {
    site = server.url("");
    net_site_override = site.c_str();
  }
  void TearDown() override {
    net_site_override = nullptr;
    SessionDir::TearDown();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
};

// Takes the text between the first two blanks, so "GET /a HTTP/1.0" gives "/a". With no second
// blank the count is huge and substr stops at the end of the text.
std::string request_path(const std::string &req) {
  const size_t sp = req.find(' ');
  return req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
}

// The four commands change one part of the query at a time: nokrv turns s=bds into bdn, "or" turns
// j=a into j=o, filenames and toc choose other scopes, and the hyphen in x-y becomes a keyword of
// its own, giving x+-+y.
TEST_F(WebSearch, RequestsCarryScopeMatchingAndJoinedKeywords) {
  struct Case {
    const char *cmd;
    const char *path;
  } cases[] = {
      {"net search reg data", "/websee.cgi?r=2&s=bds&o=w&j=a&k=reg+data"},
      {"net search reg data, or nokrv", "/websee.cgi?r=2&s=bdn&o=w&j=o&k=reg+data"},
      {"net search x, filenames", "/websee.cgi?r=2&s=ffs&o=w&j=a&k=x"},
      {"net search x-y, toc nopq", "/websee.cgi?r=2&s=tdn&o=w&j=a&k=x+-+y"},
  };
  Bodies empty;
  // The expected paths are all served with an empty body, which the command reports as no matches
  // while still returning 0.
  for (const Case &c : cases) empty[c.path] = "";
  LoopbackServer server(empty);
  point_at(server);
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(run(c.cmd), 0) << c.cmd;
    EXPECT_NE(rec.literal().find("no matches"), std::string::npos) << c.cmd;
    // A hard stop, because back() on an empty request list is undefined.
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(request_path(server.requests().back()), c.path) << c.cmd;
  }
}

// The server is running and would record a request, so the empty list at the end shows that the
// refusals came before any sending. One check after the loop is enough, as the list grows over all
// the cases.
TEST_F(WebSearch, RefusalsSendNothing) {
  LoopbackServer server(Bodies{});
  point_at(server);
  struct Case {
    std::string cmd;
    const char *message;
  } cases[] = {
      {"net search x, filenames toc", "option filenames may not be combined with tocpkg or toc"},
      {"net search x, toc pkg", "options tocpkg, toc, and pkg are mutually exclusive"},
      {"net search x, everywhere filenames", "options everywhere and filenames are mutually exclusive"},
      {"net search a+b", "keywords may not contain characters + or &"},
      {"net search a&b", "keywords may not contain characters + or &"},
      {"net search", "keywords required"},
      {"net search " + std::string(200, 'k'), "keywords may not exceed 200 characters"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(run(c.cmd), 198) << c.cmd;
    EXPECT_NE(rec.literal().find(c.message), std::string::npos) << c.cmd;
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebSearch, AnswersNoneErrorReportAndListing) {
  // The fixed part of a default search; the keyword added to it picks which of the four bodies
  // comes back.
  const std::string q = "/websee.cgi?r=2&s=bds&o=w&j=a&k=";
  LoopbackServer server(Bodies{{q + "none", ""},
                               {q + "bad", "++ 601\nnot here\n"},
                               {q + "junk", "++ x\nserver fault\n"},
                               {q + "reg", "a {bf:listing} line\n"}});
  point_at(server);
  EXPECT_EQ(run("net search none"), 0);
  // The same empty answer as in the line before: errnone turns its return code from 0 into 111.
  EXPECT_EQ(run("net search none, errnone"), 111);
  {
    OutputRecorder rec;
    // A first line of "++ 601" makes 601 the return code, and the line after it is the message
    // shown to the user.
    EXPECT_EQ(run("net search bad"), 601);
    // The last write that contains the message decides the flag, and it must have been made in
    // class 3.
    bool shown = false;
    for (const RecordedWrite &w : rec.writes)
      if (w.text.find("not here") != std::string::npos) shown = w.cls == 3;
    EXPECT_TRUE(shown);
  }
  // "++ x" has no number to return, so the command falls back to 198.
  EXPECT_EQ(run("net search junk"), 198);
  OutputRecorder rec;
  EXPECT_EQ(run("net search reg"), 0);
  // The listing reaches the output with its markup still in place; the recorder sees it before it
  // is laid out.
  EXPECT_NE(rec.all().find("a {bf:listing} line"), std::string::npos);
}

TEST_F(WebSearch, NewsLinesAndMissingNews) {
  {
    // The line of 250 characters is left out of the output, not cut, as no "www" appears, and the
    // lines on either side of it still show.
    LoopbackServer server(Bodies{{"/nuvranews.qtag", "first\n" + std::string(250, 'w') + "\nlast\n"}});
    point_at(server);
    OutputRecorder rec;
    EXPECT_EQ(run("news"), 0);
    const std::string all = rec.all();
    EXPECT_NE(all.find("first"), std::string::npos);
    EXPECT_NE(all.find("last"), std::string::npos);
    EXPECT_EQ(all.find("www"), std::string::npos);
    EXPECT_EQ(request_path(server.requests().at(0)), "/nuvranews.qtag");
  }
  {
    // A server without the news file is no failure: the command says so and returns 0. The broken
    // reply in the next block does give a non-zero code.
    LoopbackServer server(Bodies{});
    point_at(server);
    OutputRecorder rec;
    EXPECT_EQ(run("news"), 0);
    EXPECT_NE(rec.literal().find("(no news)"), std::string::npos);
  }
  {
    LoopbackServer server(Bodies{}, Bodies{{"/nuvranews.qtag", "HTTP/1.0 500 Broken\r\n\r\n"}});
    point_at(server);
    EXPECT_NE(run("news"), 0);
  }
}

}  // namespace
