// The dialog-file reader: VERSION words and system words, whole files
// (comments only, missing, traced with debug, do-file line rules), the
// top-level statements and buttons, blocks and their limits, INCLUDE, and
// that a failed read leaves no block, object, open file or tokenizer change
// behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialog_fixture.h"
#include "engine/core/memory.h"
#include "engine/interp/tokenizer.h"

namespace {

struct DlgRead : DialogTest {};

// ---- VERSION ------------------------------------------------------------------------

struct VersionCase {
  const char *line;
  int rc;
  int32_t version;     // when rc is 0
  const char *message; // the error-class text with debug on
};

TEST_F(DlgRead, VersionWords) {
  const VersionCase cases[] = {
      {"VERSION 8", 0, 800, ""},
      {"VERSION 8.", 0, 800, ""},
      {"VERSION 8.0", 0, 800, ""},
      {"VERSION 9.2", 0, 920, ""},
      {"VERSION 9.25", 0, 925, ""},
      {"VERSION 10", 0, 1000, ""},
      {"VERSION 10.0", 0, 1000, ""},
      {"VERSION 10.1", 9, 0, "VERSION 10.1 not supported"},
      {"VERSION 0.5", 9, 0, "VERSION 0.5 not supported"},
      {"VERSION 10.", 9, 0, "VERSION 10. not supported"},
      {"VERSION 1x", 9, 0, "VERSION 1x not supported"},
      {"VERSION 8.123", 9, 0, "VERSION 8.123 not supported"},
      {"VERSION", 198, 0, "VERSION statement missing version number"},
      {"POSITION 0 0 1 1", 198, 0, "VERSION must be set at top of dialog file"},
      {"  \n* comment\nversion 10", 198, 0, "VERSION must be set at top of dialog file"},
  };
  for (const VersionCase &c : cases) {
    for (unsigned char dbg : {0, 1}) {
      SCOPED_TRACE(std::string(c.line) + (dbg ? " (debug)" : ""));
      write("v.dlg", std::string(c.line) + "\nPOSITION 0 0 10 10\n");
      rec.clear();
      debug = dbg;
      const uint32_t live = cls_live_items();
      EXPECT_EQ(read("v"), c.rc);
      debug = 0;
      if (c.rc == 0) {
        EXPECT_EQ(res->version, c.version);
        dlg_free_resource(res.get());
      } else {
        expect_nothing_left(live);
      }
      EXPECT_EQ(errors(), dbg && *c.message ? std::string(c.message) + "\n" : "");
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST_F(DlgRead, SystemWords) {
  const struct {
    const char *words;
    int rc;
    const char *box;
  } cases[] = {
      {"", 0, nullptr},
      {" UNIX", 0, nullptr},
      {" WINDOWS UNIX", 0, nullptr},
      {" MACINTOSH UNIX WINDOWS", 0, nullptr},
      {" WINDOWS", 198, "dialog not appropriate for current operating system"},
      {" MACINTOSH", 198, "dialog not appropriate for current operating system"},
      {" BEOS", 198, "VERSION: BEOS invalid operating system"},
      {" UNIX unix", 198, "VERSION: unix invalid operating system"},
  };
  for (const auto &c : cases) {
    for (unsigned char dbg : {0, 1}) {
      SCOPED_TRACE(std::string(c.words) + (dbg ? " (debug)" : ""));
      write("v.dlg", std::string("VERSION 10") + c.words + "\nPOSITION 0 0 10 10\n");
      boxes.clear();
      rec.clear();
      debug = dbg;
      const uint32_t live = cls_live_items();
      EXPECT_EQ(read("v"), c.rc);
      debug = 0;
      if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, BOX_STOP);
        EXPECT_EQ(boxes[0].second, c.box);
        expect_nothing_left(live);
      } else {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(res->version, 1000);
        dlg_free_resource(res.get());
      }
      EXPECT_EQ(errors(), "");
    }
  }
}

// ---- whole files ------------------------------------------------------------------------

TEST_F(DlgRead, CommentsOnlyNeedPosition) {
  const uint32_t live = cls_live_items();
  EXPECT_EQ(read("comments"), 100);
  EXPECT_EQ(errors(), "position information required\n");
  expect_nothing_left(live);
}

TEST_F(DlgRead, MissingFilePrintsNothing) {
  const uint32_t live = cls_live_items();
  EXPECT_EQ(read("nosuchdialog"), 601);
  EXPECT_EQ(rec.all(), "");
  expect_nothing_left(live);
}

TEST_F(DlgRead, DebugEchoesEveryLine) {
  write("e.dlg", "VERSION 10\n\n* note\nPOSITION 0 0 1 1\nFOO bar\n");
  debug = 1;
  EXPECT_EQ(read("e"), 198);
  debug = 0;
  // The last echoed line of a failing file is the offending one.
  EXPECT_EQ(in_class(OUT_TEXT),
            "- VERSION 10\n- \n- * note\n- POSITION 0 0 1 1\n- FOO bar\n");
  EXPECT_EQ(errors(), "");
}

TEST_F(DlgRead, LinesReadAsInDoFiles) {
  ASSERT_EQ(read("lexical"), 0);
  EXPECT_EQ(res->version, 1000);
  EXPECT_EQ(res->position.x, 1);
  EXPECT_EQ(res->position.y, 2);
  EXPECT_EQ(res->position.cx, 3);
  EXPECT_EQ(res->position.cy, 4);
  ASSERT_EQ(res->nscripts, 1);
  ASSERT_EQ(res->scripts[0]->nlines, 1);
  EXPECT_STREQ(res->scripts[0]->lines[0], "action one");

  // CR LF line ends read as LF.
  write("crlf.dlg", "VERSION 10\r\nPOSITION 1 2 3 4\r\nSCRIPT s\r\nBEGIN\r\n x y \r\nEND\r\n");
  ASSERT_EQ(read("crlf"), 0);
  EXPECT_EQ(res->position.cy, 4);
  ASSERT_EQ(res->nscripts, 1);
  EXPECT_STREQ(res->scripts[0]->lines[0], "x y");
}

// A whole file: flags, buttons, pages, blocks and what each stores.
TEST_F(DlgRead, FullFile) {
  ASSERT_EQ(read("full"), 0);
  EXPECT_EQ(res->version, 920);
  EXPECT_EQ(res->synchronous_only, 1);
  EXPECT_EQ(res->modal, 1);
  EXPECT_EQ(res->position.x, DLG_POS_DEFAULT);
  EXPECT_EQ(res->position.cx, 400);
  EXPECT_EQ(res->defs, CLS_NULL);

  const struct {
    const dlg_button &b;
    unsigned char has;
    const char *name, *label, *uaction, *target;
  } buttons[] = {
      {res->ok, res->has_ok, "ok1", "Go", "command", "nuvra"},
      {res->cancel, res->has_cancel, "can", "Cancel", "", ""},
      {res->submit, res->has_submit, "sub", "Submit", "command", "nuvra"},
      {res->reset, res->has_reset, "res", "RESET", "_dlg_reset", ""},
      {res->copy, res->has_copy, "cpy", "COPY", "command", "clipboard"},
      {res->help, res->has_help, "hlp", "HELP", "help regress##|_new", ""},
  };
  for (const auto &b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.has, 1);
    EXPECT_STREQ(b.b.name, b.name);
    EXPECT_STREQ(b.b.label, b.label);
    EXPECT_STREQ(b.b.uaction, b.uaction);
    EXPECT_STREQ(b.b.target, b.target);
  }

  ASSERT_EQ(res->npages, 2);
  EXPECT_STREQ(res->pages[0]->name, "main");
  EXPECT_STREQ(res->pages[0]->title, "Main page");
  EXPECT_STREQ(res->pages[0]->tabtitle, "Main");
  EXPECT_STREQ(res->pages[1]->title, "Options");
  EXPECT_EQ(res->pages[1]->ncontrols, 0);
  ASSERT_EQ(res->pages[0]->ncontrols, 2);
  auto *e1 = control<dlg_ctl_edit>(0, 1);
  EXPECT_STREQ(e1->name, "e1");
  EXPECT_EQ(e1->pos.x, 10);
  EXPECT_EQ(e1->pos.y, 30);
  EXPECT_EQ(e1->pos.cx, 100);

  ASSERT_EQ(res->nscripts, 1);
  ASSERT_EQ(res->scripts[0]->nlines, 2);
  EXPECT_STREQ(res->scripts[0]->lines[0], "main.e1.disable");
  EXPECT_STREQ(res->scripts[0]->lines[1], "INCLUDE not_a_statement_here");

  ASSERT_EQ(res->nlists, 1);
  const dlg_list *l = res->lists[0];
  ASSERT_EQ(l->nitems, 4);
  EXPECT_STREQ(l->items[0], "a b");
  EXPECT_STREQ(l->items[1], "a b");
  EXPECT_STREQ(l->items[2], "\"a b");
  EXPECT_STREQ(l->items[3], "INCLUDE not_a_statement_here");

  ASSERT_EQ(res->nprograms, 1);
  EXPECT_STREQ(res->programs[0]->name, "command");
  ASSERT_EQ(res->programs[0]->nlines, 1);
  EXPECT_STREQ(res->programs[0]->lines[0], "put \"regress\"");
}

TEST_F(DlgRead, BlockOpenAtTheEndIsNotCounted) {
  ASSERT_EQ(read("openblock"), 0);
  EXPECT_EQ(res->nlists, 0);
  ASSERT_NE(res->lists[0], nullptr);  // released with the resource
  EXPECT_EQ(res->lists[0]->nitems, 1);
}

// ---- statements that fail ------------------------------------------------------------------

struct FailCase {
  std::string body;
  int rc;
  const char *errors;       // with debug off
  const char *debug_errors; // with debug on (null: the same)
};

TEST_F(DlgRead, StatementFailures) {
  const std::string s178(178, 's'), l127(127, 'l');
  const FailCase cases[] = {
      {"POSITION 1 1 1 1\n", 110, "", "POSITION already defined\n"},
      {"OK ok1\nOK ok2\n", 110, "", nullptr},
      {"HELP h\nHELP h2\n", 110, "", nullptr},
      {"OK ok1, label(Go) frob\n", 198, "option frob not allowed\n", nullptr},
      {"OK 1x\n", 198, "", nullptr},
      {"FOO\n", 198, "", nullptr},
      {"ok ok1\n", 198, "", nullptr},
      {"DIALOG main, title(A) label(B)\n", 198, "option label() not allowed\n", nullptr},
      {"DIALOG main\nTEXT t 1 1 1 1\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN x\n", 101, "", nullptr},
      {"SCRIPT s x\n", 101, "", nullptr},
      {"SCRIPT s\nBEGIN\nEND\nSCRIPT\n", 198, "", nullptr},
      {"LIST l\nbegin\n", 198, "", nullptr},
      {"DEFINE d 1 2\n", 101, "", nullptr},
      {"DEFINE 1x 2\n", 198, "", nullptr},
      {"INCLUDE\n", 198, "nothing found where name expected\n", nullptr},
      {"INCLUDE 1x\n", 198, "1x invalid name\n", nullptr},
      {"INCLUDE a b\n", 101, "", nullptr},
      {"INCLUDE nosuchinclude\n", 601, "", nullptr},
      {"DIALOG main\nBEGIN\nCHECK x 1 1 1 1\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT t 1 1 1\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT t 1 1 1, label(a)\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT 1t 1 1 1 1\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT t 1 1 1 1x\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT t 1 1 1 +\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT t 1 1 1 1, center right\n", 198,
       "option right not allowed\n", nullptr},
      {"DIALOG main\nBEGIN\nRADIO r1 10 10 100 ., first last\n", 198,
       "option last not allowed\n", nullptr},
      {"DIALOG main\nBEGIN\nBUTTON b1 10 10 80 ., onpush(script a) push(script b)\n", 198,
       "option push() not allowed\n", nullptr},
      {"DIALOG main\nBEGIN\nCOMBOBOX c 10 10 80 ., dropdownlist append\n", 198,
       "option append not allowed\n", nullptr},
      {"DIALOG main\nBEGIN\nEDIT e 10 10 80 ., max(x)\n", 198,
       "option max() incorrectly specified\n", nullptr},
      {"DIALOG main\nBEGIN\nVARNAME v 10 10 80 ., allowcat\n", 198,
       "option allowcat not allowed\n", nullptr},
      {"DIALOG main\nBEGIN\nLISTBOX l 10 10 80 ., values(a b)\n", 198,
       "option values() incorrectly specified\n", nullptr},
      // A relative value whose sum leaves the 32-bit range.
      {"DIALOG main\nBEGIN\nTEXT t 10 10 100 1\nTEXT u +2147483647 1 1 1\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT t -10 10 100 1\nTEXT u -2147483640 1 1 1\n", 198, "", nullptr},
      {"DIALOG main\nBEGIN\nTEXT t 2147483648 10 100 1\n", 198, "", nullptr},
      {"SCRIPT s\nBEGIN\n" + s178 + "s\n", 1004, "", nullptr},
      {"LIST l\nBEGIN\n\"" + l127 + "l\"\n", 1004, "", nullptr},
  };
  for (const FailCase &c : cases) {
    for (unsigned char dbg : {0, 1}) {
      SCOPED_TRACE(c.body + (dbg ? " (debug)" : ""));
      write_body(c.body);
      rec.clear();
      debug = dbg;
      const uint32_t live = cls_live_items();
      EXPECT_EQ(read("t"), c.rc);
      debug = 0;
      expect_nothing_left(live);
      const char *want = dbg && c.debug_errors ? c.debug_errors : c.errors;
      EXPECT_EQ(errors(), want);
    }
  }
}

TEST_F(DlgRead, LongLinesAtTheirLimits) {
  const std::string s(178, 's'), l(127, 'l'), p(5000, 'p');
  write_body("SCRIPT s\nBEGIN\n" + s + "\nEND\nLIST l\nBEGIN\n\"" + l + "\"\n" + l +
             "\nEND\nPROGRAM p\nBEGIN\n" + p + "\nEND\n");
  ASSERT_EQ(read("t"), 0);
  EXPECT_EQ(strlen(res->scripts[0]->lines[0]), 178u);
  EXPECT_EQ(strlen(res->lists[0]->items[0]), 127u);
  EXPECT_EQ(strlen(res->lists[0]->items[1]), 127u);
  EXPECT_EQ(strlen(res->programs[0]->lines[0]), 5000u);
  dlg_free_resource(res.get());

  write_body("PROGRAM p\nBEGIN\n" + p + "p\nEND\n");
  const uint32_t live = cls_live_items();
  EXPECT_EQ(read("t"), 1004);
  expect_nothing_left(live);
}

// The last place of each table takes one more entry; the next gives 1001.
TEST_F(DlgRead, FullTables) {
  struct Table {
    std::string head, line, tail;
    int fits;
  };
  const Table tables[] = {
      {"SCRIPT s\nBEGIN\n", "x\n", "END\n", 200},
      {"LIST l\nBEGIN\n", "x\n", "END\n", 150},
      {"PROGRAM p\nBEGIN\n", "x\n", "END\n", 500},
      {"DIALOG d\nBEGIN\n", "TEXT t 1 1 1 1\n", "END\n", 200},
      {"", "DIALOG d\nBEGIN\nEND\n", "", 15},
  };
  for (const Table &t : tables) {
    SCOPED_TRACE(t.head + t.line);
    std::string body = t.head;
    for (int i = 0; i < t.fits; ++i) body += t.line;
    write_body(body + t.tail);
    ASSERT_EQ(read("t"), 0);
    dlg_free_resource(res.get());
    write_body(body + t.line + t.tail);
    const uint32_t live = cls_live_items();
    EXPECT_EQ(read("t"), 1001);
    expect_nothing_left(live);
  }
  // DEFINE is no control: it fits on a full page.
  std::string body = "DIALOG d\nBEGIN\n";
  for (int i = 0; i < 200; ++i) body += "TEXT t 1 1 1 1\n";
  write_body(body + "DEFINE w 5\nEND\n");
  ASSERT_EQ(read("t"), 0);
  EXPECT_EQ(res->pages[0]->ncontrols, 200);
}

// ---- buttons ------------------------------------------------------------------------------

TEST_F(DlgRead, ButtonDefaults) {
  const struct {
    const char *line;
    const char *label, *uaction, *target;
  } cases[] = {
      {"OK ok1", "OK", "command", "nuvra"},
      {"CANCEL can", "Cancel", "", ""},
      {"SUBMIT s", "Submit", "command", "nuvra"},
      {"RESET r", "RESET", "_dlg_reset", ""},
      {"COPY c", "COPY", "command", "clipboard"},
      {"HELP hlp", "HELP", "help contents##|_new", ""},
      {"HELP hlp, view(help regress)", "HELP", "help regress##|_new", ""},
      {"HELP hlp, view(help regress##top)", "HELP", "help regress##top|_new", ""},
      {"OK ok1, label(Go now) uaction(cmd) target(x y)", "Go now", "cmd", "x y"},
      {"OK ok1, l(\"Go, now\")", "Go, now", "command", "nuvra"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write_body(std::string(c.line) + "\n");
    ASSERT_EQ(read("t"), 0);
    const dlg_button *b = nullptr;
    for (const dlg_button *x : {&res->ok, &res->cancel, &res->submit, &res->reset, &res->help,
                                &res->copy})
      if (*x->name) b = x;
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->label, c.label);
    EXPECT_STREQ(b->uaction, c.uaction);
    EXPECT_STREQ(b->target, c.target);
    dlg_free_resource(res.get());
  }
}

TEST_F(DlgRead, DialogTitleFromLabel) {
  write_body("DIALOG main, label(B)\nBEGIN\nEND\n");
  ASSERT_EQ(read("t"), 0);
  EXPECT_STREQ(res->pages[0]->title, "B");
}

// ---- INCLUDE ---------------------------------------------------------------------------------

TEST_F(DlgRead, ProgramSplitOverTwoFiles) {
  ASSERT_EQ(read("progsplit"), 0);
  ASSERT_EQ(res->nprograms, 1);
  ASSERT_EQ(res->programs[0]->nlines, 2);
  EXPECT_STREQ(res->programs[0]->lines[0], "from the include file");
  EXPECT_STREQ(res->programs[0]->lines[1], "from the dialog file");
}

TEST_F(DlgRead, IncludeContinuesThePage) {
  const uint32_t live = cls_live_items();
  ASSERT_EQ(read("pageinc"), 0);
  EXPECT_EQ(cls_live_items(), live);  // the DEFINE holder is gone
  EXPECT_EQ(dlg_readers_open(), 0);
  ASSERT_EQ(res->npages, 1);
  ASSERT_EQ(res->pages[0]->ncontrols, 3);
  const char *names[] = {"t1", "t2", "t3"};
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(control<dlg_ctl_text>(0, i)->name, names[i]);
  EXPECT_EQ(control<dlg_ctl_text>(0, 2)->pos.cx, 77);
}

// A line longer than the line buffer fails the read; it does not end the
// file as if nothing followed.
TEST_F(DlgRead, LineBeyondTheBuffer) {
  write_body("SCRIPT s\nBEGIN\n" + std::string(170000, 'x') + "\nEND\n");
  const uint32_t live = cls_live_items();
  EXPECT_EQ(read("t"), 1004);
  expect_nothing_left(live);
}

TEST_F(DlgRead, IncludeNestingLimit) {
  const uint32_t live = cls_live_items();
  EXPECT_EQ(read("selfinc"), 1000);
  EXPECT_EQ(errors(), "system limit exceeded - see manual\n");
  expect_nothing_left(live);
}

// ---- the caller's state ------------------------------------------------------------------------

TEST_F(DlgRead, TokenizerKeptForTheCaller) {
  char line[] = "a b c";
  tok_set(line);
  EXPECT_STREQ(tok_next(tok_chars_std), "a");
  write_body("FOO\n");
  EXPECT_EQ(read("t"), 198);
  EXPECT_STREQ(tok_next(tok_chars_std), "b");
  ASSERT_EQ(read("full"), 0);
  EXPECT_STREQ(tok_next(tok_chars_std), "c");
}

// Memory refused at each allocation of a read: its code, nothing left.
TEST_F(DlgRead, MemoryRefusedAnywhere) {
  static int countdown;
  bool failed_once = false;
  for (int n = 0; n < 400; ++n) {
    countdown = n;
    mem_fail_hook = [](uint32_t) { return countdown-- == 0; };
    const uint32_t live = cls_live_items();
    const int rc = read("full");
    mem_fail_hook = nullptr;
    if (rc == 0) {
      dlg_free_resource(res.get());
      break;
    }
    failed_once = true;
    SCOPED_TRACE(n);
    EXPECT_NE(rc, 198);
    expect_nothing_left(live);
  }
  EXPECT_TRUE(failed_once);
}

}  // namespace
