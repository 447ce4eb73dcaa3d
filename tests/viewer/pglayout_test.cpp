// The page layout against a recording sink: widths and lengths it corrects,
// where it ends pages (commands and empty lines near the page end, held
// lines, page-break marks), page headers and their fall-backs, command
// numbers, refusals that end the output once, and lines too long to hold.
#include "viewer/pglayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "engine/output/layout.h"
#include "output/stream_fixture.h"

namespace {

// One request the layout sent to its sink. A request that carries no line keeps an empty text and
// size 0. The text is a copy, so the calls can be examined after the run has ended.
struct Call {
  int request;
  std::string text;
  int size;
};

struct LayoutSink {
  std::vector<Call> calls;
  int refuse = 0;  // the request refused at its first occurrence
  // The layout takes a plain function and a data pointer, so the sink object comes back through
  // data. The call is stored before the refusal is decided, which is why a refused request still
  // shows in brief(): a refused header reads "O S H D C".
  static int fn(void *data, const unsigned char *line, int request) {
    auto *self = static_cast<LayoutSink *>(data);
    Call c{request, "", 0};
    if (line) {
      int len = 0;
      const unsigned char *t = qline_text(line, &len);
      c.text.assign(reinterpret_cast<const char *>(t), (size_t)len);
      c.size = qline_size(line);
    }
    self->calls.push_back(c);
    if (request == self->refuse) {
      // Cleared on the first match, so the same request would be accepted if it came again. An
      // extra call after a refusal then shows up in the record instead of being refused once more.
      self->refuse = 0;
      return PGL_REFUSED;
    }
    return 0;
  }
  // The calls in brief: O open, S start, H header, #n number, P page end,
  // D document end, C close, and each body line's text.
  std::string brief() const {
    // Tokens are parted by one space. An empty body line is written "_" so that it can be seen and
    // counted, and an unexpected request shows as "?" with its number rather than vanishing.
    std::string out;
    for (const Call &c : calls) {
      if (!out.empty()) out += ' ';
      switch (c.request) {
        case PGL_OPEN: out += 'O'; break;
        case PGL_DOC_START: out += 'S'; break;
        case PGL_PAGE_START: out += 'H'; break;
        case PGL_CMDNUMBER: out += "#" + c.text; break;
        case PGL_PAGE_END: out += 'P'; break;
        case PGL_DOC_END: out += 'D'; break;
        case PGL_CLOSE: out += 'C'; break;
        case PGL_LINE: out += c.text.empty() ? "_" : c.text; break;
        default: out += "?" + std::to_string(c.request); break;
      }
    }
    return out;
  }
  std::vector<std::string> headers() const {
    std::vector<std::string> v;
    for (const Call &c : calls)
      if (c.request == PGL_PAGE_START) v.push_back(c.text);
    return v;
  }
};

// Writes the lines as Qtag through a source stream into a layout.
struct LayoutRun {
  // The sink and the layout outlive go(), so a test can set a refusal or the user text beforehand
  // and read the calls and the layout's fields afterwards.
  LayoutSink sink;
  PageLayout pl{};
  void go(const std::vector<std::string> &lines, int width, int length, int lmargin, bool logo = false,
          const char *header = "") {
    // A header of 80 characters fills the field without an end byte.
    memset(pl.header_text, 0, sizeof pl.header_text);
    // The length is capped at the field size and no end byte is added. Shorter headers end at the
    // zeros set above.
    memcpy(pl.header_text, header, std::min(strlen(header), sizeof pl.header_text));
    qstream *s = qstream_new();
    // A failed ASSERT here leaves go() only; the calling test carries on with its own checks.
    ASSERT_NE(s, nullptr);
    // No --more-- prompts from the source stream, which would need answers.
    s->more_on = 0;
    ASSERT_EQ(pglayout_begin(s, &pl, LayoutSink::fn, &sink, width, length, lmargin, 0, logo), 0);
    for (const std::string &l : lines) {
      // The text is read as Qtag, so a "{newpage}" inside a case acts as a page-break mark. The
      // line end completes the line.
      const std::string q = "{txt}" + l + "\n";
      qstream_write(s, q.data(), q.size());
    }
    // The source stream is attached to the layout, so it is closed while the layout is still
    // running; only then is the layout ended.
    qstream_close(s);
    pglayout_end(&pl);
  }
};

std::vector<std::string> numbered(const char *stem, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(stem + std::to_string(i));
  return v;
}

// The left side is taken by value, so a shared prefix such as a8 can be used in many cases without
// being changed.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Must spell lines just as LayoutSink::brief() does, "_" for an empty one included, because the
// expected strings are built from it.
std::string brief_lines(const std::vector<std::string> &v) {
  std::string out;
  for (const std::string &s : v) out += (out.empty() ? "" : " ") + (s.empty() ? std::string("_") : s);
  return out;
}

TEST(PageLayout, PagesAndBreaks) {
  const auto a8 = numbered("a", 8);
  const std::string A8 = brief_lines(a8);
  // With length 20 the first 8 lines are placed directly and the last 12 places are the zone,
  // where lines are held until the page end is decided. With b1, b2, ". cmd" and c1 to c9 the
  // twelve places are full, and the page ends before the command. With z1, "", z2, "" and z3 to
  // z10 it ends after the second empty line, so z3 opens the next page. With neither a command nor
  // an empty line all twelve stay.
  const struct {
    const char *what;
    std::vector<std::string> lines;
    int length, lmargin;
    int refuse;
    std::string expected;
  } cases[] = {
      {"no lines", {}, 20, 0, 0, "O C"},
      {"length 12 makes no pages", numbered("x", 14), 12, 0, 0, "O S " + brief_lines(numbered("x", 14)) + " D C"},
      {"a command in the zone moves with what follows",
       a8 + std::vector<std::string>{"b1", "b2", ". cmd"} + numbered("c", 9), 20, 0, 0,
       "O S H " + A8 + " b1 b2 P H . cmd " + brief_lines(numbered("c", 9)) + " P D C"},
      {"held lines at the end stay on the page", a8 + std::vector<std::string>{"b1", ". cmd", "c1"}, 20, 0, 0,
       "O S H " + A8 + " b1 . cmd c1 P D C"},
      {"twelve plain lines in the zone end the page after the twelfth", a8 + numbered("z", 14), 20, 0, 0,
       "O S H " + A8 + " " + brief_lines(numbered("z", 12)) + " P H z13 z14 P D C"},
      {"the page ends after the last empty held line",
       a8 + std::vector<std::string>{"z1", "", "z2", "", "z3", "z4", "z5", "z6", "z7", "z8", "z9", "z10", "z11"}, 20, 0,
       0, "O S H " + A8 + " z1 _ z2 _ P H z3 z4 z5 z6 z7 z8 z9 z10 z11 P D C"},
      {"a page-break mark on the first line", {"{newpage}first", "second"}, 20, 0, 0, "O S H first second P D C"},
      {"a page-break mark mid-page", {"one", "two", "{newpage}three"}, 20, 0, 0, "O S H one two P H three P D C"},
      {"a page-break mark right after a page end", a8 + numbered("z", 12) + std::vector<std::string>{"{newpage}n"},
       20, 0, 0, "O S H " + A8 + " " + brief_lines(numbered("z", 12)) + " P H n P D C"},
      {"a page-break mark in the zone resolves the held lines", a8 + std::vector<std::string>{"z1", "{newpage}n"}, 20,
       0, 0, "O S H " + A8 + " z1 P H n P D C"},
      {"numbers with a margin over 3", {". a", "x", ". b"}, 20, 6, 0, "O S H #1 . a x #2 . b P D C"},
      {"no numbers with a margin of 3", {". a", "x", ". b"}, 20, 3, 0, "O S H . a x . b P D C"},
      {"a refused document start", {"one", "two"}, 20, 0, PGL_DOC_START, "O S D C"},
      {"a refused page end", a8 + numbered("z", 14), 20, 0, PGL_PAGE_END,
       "O S H " + A8 + " " + brief_lines(numbered("z", 12)) + " P D C"},
      {"a refused header", {"one", "two"}, 20, 0, PGL_PAGE_START, "O S H D C"},
      {"a refused number", {". a", "x"}, 20, 6, PGL_CMDNUMBER, "O S H #1 D C"},
      {"a refused line", {"one", "two"}, 20, 0, PGL_LINE, "O S H one D C"},
      {"a refused open", {"one", "two"}, 20, 0, PGL_OPEN, "O"},
  };
  // After a refusal the expected calls hold no more body lines or page ends, just D and C. A
  // refused open is the exception: nothing follows it, not even C.
  for (const auto &c : cases) {
    LayoutRun r;
    r.sink.refuse = c.refuse;
    r.go(c.lines, 79, c.length, c.lmargin);
    EXPECT_EQ(r.sink.brief(), c.expected) << c.what;
  }
}

// Widths 20 to 255 are kept and others become 79; lengths of 12 or less become 0, meaning no
// pages. The values are read after pglayout_end, which therefore has to leave them in place.
TEST(PageLayout, WidthAndLengthAreCorrected) {
  const struct {
    int width, length, want_width, want_length;
  } cases[] = {{19, 60, 79, 60}, {256, 60, 79, 60}, {20, 13, 20, 13}, {255, 12, 255, 0}, {40, 0, 40, 0}};
  for (const auto &c : cases) {
    LayoutRun r;
    r.go({}, c.width, c.length, 0);
    EXPECT_EQ(r.pl.width, c.want_width) << c.width;
    EXPECT_EQ(r.pl.length, c.want_length) << c.length;
  }
}

TEST(PageLayout, ValuesOfMinusOneAreAskedOfTheSink) {
  struct Asked {
    static int fn(void *, const unsigned char *, int request) {
      switch (request) {
        case PGL_ASK_WIDTH: return 50;
        case PGL_ASK_LENGTH: return 30;
        case PGL_ASK_LEFT: return 4;
        case PGL_ASK_TOP: return 2;
        default: return 0;
      }
    }
  };
  PageLayout pl{};
  // There is no source stream here: the values are settled in pglayout_begin itself.
  ASSERT_EQ(pglayout_begin(nullptr, &pl, Asked::fn, nullptr, -1, -1, -1, -1, false), 0);
  EXPECT_EQ(pl.width, 50);
  EXPECT_EQ(pl.length, 30);
  EXPECT_EQ(pl.lmargin, 4);
  EXPECT_EQ(pl.tmargin, 2);
  pglayout_end(&pl);
}

TEST(PageLayout, TheCommandCounterCountsUnshownNumbers) {
  LayoutRun r;
  r.go({". a", ". b", ". c"}, 79, 20, 3);
  // The counter holds the next number to give: it starts at 1, and three commands bring it to 4
  // although a margin of 3 shows none.
  EXPECT_EQ(r.pl.cmd_counter, 4);
}

TEST(PageLayout, HeadersFallBackToWhatFits) {
  const std::string twenty(20, 'h'), eighty(80, 'h');
  const std::regex dated("(h{20}  )?(Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day (January|February|March|April|May|June|"
                         "July|August|September|October|November|December) [0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                         "[0-9]{4}   Page [12]");
  // The date and page part takes at most 45 characters, as in a Wednesday in September with a
  // two-digit day. Twenty characters of text and two spaces make 67, which fits 79 but not 50. At
  // width 30 even the shortest date, 35 characters, is too long, so the page number stands alone.
  const struct {
    int width;
    const std::string &header;
    bool with_text, dated;
  } cases[] = {{79, twenty, true, true}, {50, twenty, false, true}, {255, eighty, false, true}, {30, twenty, false, false}};
  for (const auto &c : cases) {
    LayoutRun r;
    r.go(numbered("a", 30), c.width, 20, 0, false, c.header.c_str());
    const auto h = r.sink.headers();
    // Thirty lines at 20 a page: one full page and one of ten lines.
    ASSERT_EQ(h.size(), 2u) << c.width;
    for (size_t p = 0; p < h.size(); ++p) {
      const std::string page = "Page " + std::to_string(p + 1);
      // The page number has to be the very end of the header.
      EXPECT_EQ(h[p].size() - h[p].rfind(page), page.size()) << h[p];
      EXPECT_LT((int)h[p].size(), c.width) << h[p];
      EXPECT_EQ(h[p].rfind(c.header, 0) == 0, c.with_text) << h[p];
      if (c.dated) {
        EXPECT_TRUE(std::regex_match(h[p], dated)) << h[p];
      } else {
        EXPECT_EQ(h[p], page);
      }
    }
  }
}

TEST(PageLayout, TheLogoBlockComesOnTheFirstPageOnly) {
  LayoutRun r;
  // Set before go(), which clears the header text but not this field.
  snprintf(r.pl.user_text, sizeof r.pl.user_text, "%s", "Ann");
  r.go(numbered("a", 30), 79, 20, 0, true);
  int marks = 0, users = 0;
  size_t first_header = 0, second_header = 0, mark_at = 0;
  for (size_t i = 0; i < r.sink.calls.size(); ++i) {
    const Call &c = r.sink.calls[i];
    // Index 0 serves as "not seen yet". That works because the first call is the open request, so
    // no header can have index 0.
    if (c.request == PGL_PAGE_START) (first_header ? second_header : first_header) = i;
    if (c.request == PGL_LINE && c.text.find("Nuvra") != std::string::npos) ++marks, mark_at = i;
    if (c.request == PGL_LINE && c.text.find("User: Ann") != std::string::npos) ++users;
  }
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(users, 1);
  EXPECT_GT(mark_at, first_header);
  EXPECT_LT(mark_at, second_header);
  // The logo lines are not counted on the page: it still holds 20 lines.
  EXPECT_EQ(r.sink.calls[second_header - 1].request, PGL_PAGE_END);
  EXPECT_EQ(r.sink.calls[second_header - 2].text, "a20");
}

// A laid-out line record of the given size: one run over its text, the
// gap before the text left as zeros.
std::vector<unsigned char> big_line(const std::string &text, int size) {
  // The size must be at least the text length plus 18, or the text would overwrite the run bytes
  // that end at offset 16. The text length must also fit in one byte.
  std::vector<unsigned char> r((size_t)size, 0);
  auto put16 = [&](int at, int v) {
    // Low byte first: 1700 is stored as 164, 6.
    r[(size_t)at] = (unsigned char)(v & 255);
    r[(size_t)at + 1] = (unsigned char)(v >> 8);
  };
  // The text sits at the end of the record with one zero byte after it: "a1" in a record of 40
  // starts at 37.
  const int text_at = size - (int)text.size() - 1;
  put16(0, size);
  put16(2, 12);  // markers: none
  put16(4, 13);  // runs
  put16(6, text_at);
  r[9] = (unsigned char)(text.size() + 1);
  r[13] = 0;  // one run
  r[14] = 0;
  r[15] = 2;
  r[16] = (unsigned char)text.size();
  memcpy(r.data() + text_at, text.data(), text.size());
  return r;
}

TEST(PageLayout, ALineTooLongToHoldIsPlacedAtOnceUncut) {
  LayoutSink sink;
  PageLayout pl{};
  ASSERT_EQ(pglayout_begin(nullptr, &pl, LayoutSink::fn, &sink, 79, 20, 0, 0, false), 0);
  std::vector<std::vector<unsigned char>> lines;
  // Nine lines, so that a9 is already in the zone and held when the long line arrives. It has to
  // be placed first for the order to stay right.
  for (int i = 1; i <= 9; ++i) lines.push_back(big_line("a" + std::to_string(i), 40));
  lines.push_back(big_line("long", 1700));
  lines.push_back(big_line("after", 40));
  for (const auto &l : lines) (void)pglayout_add(&pl, l.data(), QSINK_LINE);
  (void)pglayout_add(&pl, nullptr, QSINK_CLOSE);
  pglayout_end(&pl);
  EXPECT_EQ(sink.brief(), "O S H a1 a2 a3 a4 a5 a6 a7 a8 a9 long after P D C");
  for (const Call &c : sink.calls)
    if (c.text == "long") {
      // The size is read from the record the sink got, so a shortened copy would fail here even
      // with its text intact.
      EXPECT_EQ(c.size, 1700);
    }
}

TEST(PageLayout, AnEndedLayoutIgnoresLaterLinesAndEnds) {
  LayoutRun r;
  r.go({"one"}, 79, 20, 0);
  // go() has already ended the layout. Whatever a late line, a document end or a second
  // pglayout_end sent to the sink would raise this count.
  const size_t n = r.sink.calls.size();
  const auto line = big_line("late", 40);
  (void)pglayout_add(&r.pl, line.data(), QSINK_LINE);
  (void)pglayout_add(&r.pl, nullptr, PGL_DOC_END);
  pglayout_end(&r.pl);
  EXPECT_EQ(r.sink.calls.size(), n);
}

}  // namespace
