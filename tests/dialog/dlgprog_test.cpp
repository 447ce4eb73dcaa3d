// PROGRAM runs over the controls of tests/dialog/files/prog.dlg on the fake
// back end: blanks and the buffer's limits, options and the xi prefix,
// object references and groups, the command-building statements, the
// conditions and blocks of if, message boxes, command delivery and the
// box that names an empty required field.
#include <cstdio>
#include <string>
#include <vector>

#include "dialog/program/dlgprog.h"
#include "dialog/runtime/dlgsvc.h"
#include "dlgwindow_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/output/output.h"

namespace {

// Loads the dialog afresh for each test and keeps its key in dk, the root for the control paths
// and the owner of the programs that exec stores. A test that closes or reloads the dialog must
// set dk again.
struct ProgTest : WindowTest {
  cls_key dk = CLS_NULL;

  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(load("prog", "prog_dlg"), 0);
    dk = object("prog_dlg");
    ASSERT_TRUE(dk);
  }
  // Looks the path up from dk and follows the reference to the object itself. An unknown path
  // gives a null key, which str and num turn into a test failure naming the path.
  cls_key ctl(const char *path) const {
    cls_key k = cls_find_key_from(dk, path);
    if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
    return k;
  }
  void str(const char *path, const std::string &v, const char *m = "value") const {
    ASSERT_TRUE(ctl(path)) << path;
    ASSERT_EQ(dlg_set_str(ctl(path), m, v.c_str()), 0);
  }
  void num(const char *path, double v, const char *m = "value") const {
    ASSERT_TRUE(ctl(path)) << path;
    ASSERT_EQ(dlg_set_num(ctl(path), m, v), 0);
  }
  struct Out {
    std::string cmd;
    int rc;
    std::string name;
  };
  // Stores the lines as program "t" of dk, replacing the one before, and runs it. The command
  // buffer and the name start out filled with z, so an expected empty result proves that the run
  // cleared them. With report set, an empty required field also raises a box; closed receives
  // whether the dialog was closed.
  Out exec(const std::vector<std::string> &lines, bool report = false, bool *closed = nullptr) {
    set_program(dk, "t", lines);
    std::vector<char> buf(DLG_CMD_SIZE, 'z');
    char name[DLG_CTLNAME_SIZE] = "zz";
    const int rc = dlg_program_exec(buf.data(), "t", member(dk, "t"), dk, name, report, closed);
    return {buf.data(), rc, name};
  }
};

struct Case {
  std::vector<std::string> lines;
  std::string cmd;
  int rc;
  std::string name;
};

// Runs each row through exec and compares command, return code and control name together. The
// trace shows the row's last line, or (none) for an empty program. State set before the macro is
// shared by all rows.
#define CHECK_CASES(cases)                                   \
  for (const Case &c : cases) {                              \
    SCOPED_TRACE(c.lines.empty() ? "(none)" : c.lines.back()); \
    const Out o = exec(c.lines);                             \
    EXPECT_EQ(o.cmd, c.cmd);                                 \
    EXPECT_EQ(o.rc, c.rc);                                   \
    EXPECT_EQ(o.name, c.name);                               \
  }

TEST_F(ProgTest, BlanksAndLimits) {
  str("main.ed", "x");
  str("main.e1", "y");
  num("main.ck", 1);
  // Blanks between pieces depend on the statement: put adds none, so "a " and "b" give "a b" only
  // through the blank in the text, while varlist separates x and y itself. Blanks at either end of
  // the finished command are removed, which turns " a" and "b" into "ab".
  const Case cases[] = {
      {{}, "", 0, ""},
      {{"", "* a comment", "   "}, "", 0, ""},
      {{"put \"a \"", "put \"b\""}, "a b", 0, ""},
      {{"varlist main.ed", "varlist main.e1"}, "x y", 0, ""},
      {{"option main.ck"}, "detail", 0, ""},
      {{"put \"a   \""}, "a", 0, ""},
      {{"put \" a\" \"b\""}, "ab", 0, ""},
  };
  CHECK_CASES(cases);
  // A string property of 4999 characters fits; one more does not.
  cls_key prop;
  ASSERT_EQ(cls_setmember_object(dk, "prop", "d_string", &prop), 0);
  // The limit is 5000 including the terminating zero, so 4999 characters just fit.
  str("prop", std::string(4999, 'p'));
  Out o = exec({"put prop"});
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.cmd.size(), 4999u);
  debug = 1;
  rec.clear();
  // One character plus 4999 makes 5000, which no longer fits. The piece is refused as a whole with
  // 9003 and the "a" already there stays.
  o = exec({"put \"a\" prop"});
  EXPECT_EQ(o.rc, 9003);
  EXPECT_EQ(o.cmd, "a");
  EXPECT_NE(errors().find("resulting command too long\n"), std::string::npos);
  // A single piece of 5000 characters is too long even for an empty buffer and is stopped earlier,
  // with its own code 9004.
  str("prop", std::string(5000, 'p'));
  rec.clear();
  o = exec({"put prop"});
  EXPECT_EQ(o.rc, 9004);
  EXPECT_EQ(o.cmd, "");
  EXPECT_NE(errors().find("addtocmd: len=5000 >= pd->cmdlen=5000\n"), std::string::npos);
}

TEST_F(ProgTest, OptionsXiClearAndExit) {
  // The "i." in this value is what makes allowxi put "xi: " in front; "mpg" in main.e1 does not,
  // and without allowxi neither does "i.rep78 x".
  str("main.ed", "i.rep78 x");
  str("main.e1", "mpg");
  // Command and options are gathered separately and joined by ", " at the end, even if endoptions
  // is missing. Inside the options, clear curstring empties just that part, while a plain clear
  // empties both; clear cmdstring also drops the xi prefix. An exit skips the joining, so "c "
  // comes back with its blank and without xi or options. Its code must be a single number that is
  // not negative.
  const Case cases[] = {
      {{"put \"cmd\"", "beginoptions", "put \"opts\"", "endoptions"}, "cmd, opts", 0, ""},
      {{"put \"cmd\"", "beginoptions", "put \"opts\""}, "cmd, opts", 0, ""},
      {{"beginoptions", "put \"opts\""}, ", opts", 0, ""},
      {{"beginoptions", "beginoptions"}, "", 9011, ""},
      {{"endoptions"}, "", 9012, ""},
      {{"xi", "put \"cmd\""}, "xi: cmd", 0, ""},
      {{"allowxi", "varlist main.ed"}, "xi: i.rep78 x", 0, ""},
      {{"allowxi", "varlist main.e1"}, "mpg", 0, ""},
      {{"varlist main.ed"}, "i.rep78 x", 0, ""},
      {{"put \"cmd\"", "beginoptions", "put \"o\"", "clear curstring"}, "cmd", 0, ""},
      {{"put \"cmd\"", "beginoptions", "put \"o\"", "clear"}, "", 0, ""},
      {{"put \"cmd\"", "xi", "clear cmdstring", "put \"b\""}, "b", 0, ""},
      {{"clear x"}, "", 9002, ""},
      {{"clear optstring x"}, "", 9002, ""},
      {{"put \"c \"", "xi", "beginoptions", "put \"o\"", "exit"}, "c ", 0, ""},
      {{"put \"c\"", "exit 0", "put \"d\""}, "c", 0, ""},
      {{"put \"c\"", "exit 7"}, "c", 7, ""},
      {{"exit x"}, "", 9002, ""},
      {{"exit 7 8"}, "", 9002, ""},
      {{"exit -3"}, "", 9002, ""},
      {{"frob"}, "", 9001, ""},
      {{"xi y"}, "", 9002, ""},
      {{"require main.e2", "put \"x\""}, "", 101, "main.e2"},
  };
  CHECK_CASES(cases);
  debug = 1;
  rec.clear();
  EXPECT_EQ(exec({"frob"}).rc, 9001);
  EXPECT_NE(errors().find("invalid cmd\n"), std::string::npos);
  rec.clear();
  EXPECT_EQ(exec({"xi y"}).rc, 9002);
  EXPECT_NE(errors().find("program syntax error\n"), std::string::npos);
  // The text between the bars is the command as it stood at the error, here still empty.
  EXPECT_NE(errors().find("error 9002\ncmd was ||\n"), std::string::npos);
}

TEST_F(ProgTest, ObjectReferences) {
  str("main.ed", "x");
  str("main.e2", "y");
  num("main.r2", 1);
  num("main.r3", 1);
  const std::string long_name(170, 'a');
  // A leading dot is dropped, so "." leaves a name of length 0. With or(), the first member that
  // has a value is used: main.e1 is empty and main.e2 gives y. When none has one, the run ends
  // with 101 and names the last member, opt.on. For a radio group, the selected button supplies
  // its option text: "aw" comes from r2, while r3 is selected too but has none.
  const Case cases[] = {
      {{"varlist .main.ed"}, "x", 0, ""},
      {{"varlist  main.ed  "}, "x", 0, ""},
      {{"varlist ."}, "", 9011, ""},
      {{"varlist " + long_name}, "", 9010, ""},
      {{"varlist main.zz"}, "", 9016, ""},
      {{"varlist main.b"}, "", 9013, ""},
      {{"varlist or(main.e1 main.e2)"}, "y", 0, ""},
      {{"varlist or(main.e1 main.oe)"}, "", 9016, ""},
      {{"varlist or(main.e1 opt.on)"}, "", 101, "opt.on"},
      {{"option radio(main r1 r2 r3)"}, "aw", 0, ""},
      {{"option radio(main r1 r3)"}, "", 0, ""},
      {{"option radio()"}, "", 9008, ""},
      {{"option radio(main)"}, "", 9008, ""},
      {{"ifexp main.ck"}, "", 9003, ""},
  };
  CHECK_CASES(cases);
  // A hidden member of a group is passed over.
  num("main.r2", 1, "hidden");
  // With r2 hidden the search reaches r3, which is selected but has no option text, so the command
  // is empty without an error.
  EXPECT_EQ(exec({"option radio(main r1 r2 r3)"}).cmd, "");
  str("main.e1", "first");
  num("main.e1", 1, "hidden");
  EXPECT_EQ(exec({"varlist or(main.e1 main.e2)"}).cmd, "y");
  debug = 1;
  const struct {
    std::string line, text;
  } texts[] = {
      {"varlist " + long_name, "name |" + long_name + "| too long\n"},
      {"varlist main.zz", "object main.zz not found\n"},
      {"varlist main.b", "object main.b unable to be used in this context\n"},
      {"ifexp main.ck", "main.ck not type T_STR\n"},
      {"varlist .", "name invalid (0 length)\n"},
  };
  for (const auto &t : texts) {
    rec.clear();
    (void)exec({t.line});
    // Searches for the text instead of comparing, since with debug on a failing run prints further
    // lines around it.
    EXPECT_NE(errors().find(t.text), std::string::npos) << t.line << ": " << errors();
  }
}

TEST_F(ProgTest, OptionOptionargAndPut) {
  num("main.ck", 1);
  num("main.cn", 1);
  // Value and default are both 5, so /hidedefault leaves the argument out although the control is
  // filled in.
  num("main.sp", 5);
  num("main.sp", 5, "defaultval");
  num("main.sp2", 2.5);
  // The statement optionarg puts a blank before its piece and put does not: "cmd reps(5)" against
  // "n2.5". A format holds for the next operand only, so the second main.sp2 prints as 2.5 after
  // 2.50. The prefixes /quoted, /asis and a format exclude one another, each clash with its code,
  // and /quoted refuses a number. With /program, the other program's text goes in at that place,
  // and a program that calls itself ends with 9996.
  const Case cases[] = {
      {{"option main.ck"}, "detail", 0, ""},
      {{"option main.cn"}, "", 0, ""},
      {{"option main.ck2"}, "", 9018, ""},
      {{"put \"cmd\"", "optionarg main.sp"}, "cmd reps(5)", 0, ""},
      {{"optionarg /hidedefault main.sp"}, "", 0, ""},
      {{"optionarg %5.2f main.sp"}, "reps(5.00)", 0, ""},
      {{"optionarg %9.x main.sp"}, "", 9014, ""},
      {{"optionarg /quoted /asis main.e1"}, "", 9019, ""},
      {{"optionarg %9.0g /asis main.e1"}, "", 9019, ""},
      {{"optionarg /quoted %9.0g main.sp"}, "", 9021, ""},
      {{"optionarg /zz main.sp"}, "", 9020, ""},
      {{"optionarg /quoted main.sp"}, "", 9003, ""},
      {{"put \"n\" main.sp2"}, "n2.5", 0, ""},
      {{"put %5.2f main.sp2 \"|\" main.sp2"}, "2.50|2.5", 0, ""},
      {{"put /on main.ck \"x\""}, "detailx", 0, ""},
      {{"put /on main.ck2"}, "", 9018, ""},
      {{"put \"a\" /program sub \"b\""}, "asubb", 0, ""},
      {{"put /program 1x"}, "", 9010, ""},
      {{"put /program nosuch"}, "", 9016, ""},
      {{"put /program self"}, "", 9996, ""},
      {{"put " + std::string(170, 'q')}, "", 9010, ""},
  };
  CHECK_CASES(cases);
  // Failed and self-calling programs must also give back the levels they took, or later runs would
  // hit the limit.
  EXPECT_EQ(dlg_nest_depth, 0);
  num("main.ck", 0);
  EXPECT_EQ(exec({"option main.ck"}).cmd, "");
  EXPECT_EQ(exec({"option main.ck2"}).rc, 9018);
  // hoption counts a hidden box that is enabled, never a disabled one.
  num("main.ck", 1);
  num("main.ck", 1, "hidden");
  EXPECT_EQ(exec({"option main.ck"}).cmd, "");
  EXPECT_EQ(exec({"hoption main.ck"}).cmd, "detail");
  num("main.ck", 1, "disabled");
  EXPECT_EQ(exec({"hoption main.ck"}).cmd, "");
  // Text values and their quoting.
  const struct {
    const char *value, *prefix, *cmd;
  } texts[] = {
      {"a\"b", "/quoted", "title(`\"a\"b\"')"}, {"", "/quoted", "title(\"\")"},
      {"ab", "/oquoted", "title(ab)"},         {"a b", "/oquoted", "title(\"a b\")"},
      {" a ", "/asis", "title(a)"},            {" a ", "", "title(a)"},
      {"", "", ""},
  };
  // A value that holds a quote gets compound quotes, so a"b becomes `"a"b"'. With /oquoted the
  // quotes appear only when there is a blank inside. Outer blanks are removed with or without
  // /asis. An empty value gives title("") under /quoted but no option at all without a prefix.
  for (const auto &t : texts) {
    str("main.e1", t.value);
    const Out o = exec({std::string("optionarg ") + t.prefix + " main.e1"});
    EXPECT_EQ(o.cmd, t.cmd) << t.value << t.prefix;
    EXPECT_EQ(o.rc, 0);
  }
  // A long text goes whole.
  str("main.e1", std::string(300, 'f'));
  EXPECT_EQ(exec({"optionarg main.e1"}).cmd, "title(" + std::string(300, 'f') + ")");
  // A hidden control not marked /hidden drops the whole put.
  str("main.ed", "v");
  num("main.ed", 1, "hidden");
  // The literals "x " and "y" vanish along with the control. With /hidden the value v goes in
  // between them, with no blanks but the one in the literal.
  EXPECT_EQ(exec({"put \"x \" main.ed \"y\""}).cmd, "");
  EXPECT_EQ(exec({"put \"x \" /hidden main.ed \"y\""}).cmd, "x vy");
  // An unknown /word is said whatever debug says.
  rec.clear();
  EXPECT_EQ(exec({"put /zz"}).rc, 9017);
  EXPECT_EQ(errors(), "/zz: invalid /cmd\n");
}

TEST_F(ProgTest, VarlistToRepfile) {
  str("main.ed", "foo");
  // An empty control means different things: ifexp adds nothing and succeeds, varlist and require
  // stop with 101 and name it, and brackets make it optional for varlist. A control of the wrong
  // kind is also named for inrange and varlist, but the name stays empty for errors in the
  // statement itself.
  const Case cases[] = {
      {{"by main.ed"}, "by foo:", 0, ""},
      {{"bysort main.ed"}, "by foo, sort :", 0, ""},
      {{"bysort main.ed", "put \"x\""}, "by foo, sort : x", 0, ""},
      {{"ifexp main.ed"}, "if foo", 0, ""},
      {{"ifexp main.e1"}, "", 0, ""},
      {{"ifexp main.ed main.e1"}, "", 9002, ""},
      {{"inrange main.ed main.sp"}, "", 9007, "main.ed"},
      {{"varlist [main.e1] main.ed"}, "foo", 0, ""},
      {{"varlist main.e1"}, "", 101, "main.e1"},
      {{"varlist [main.e1"}, "", 9005, ""},
      {{"varlist main.ck"}, "", 9006, "main.ck"},
      {{"require main.e1"}, "", 101, "main.e1"},
      {{"require main.ed main.sp"}, "", 0, ""},
      {{"require"}, "", 9015, ""},
      {{"require main.b"}, "", 9013, ""},
  };
  CHECK_CASES(cases);
  // For require, a hidden control counts as not needed, even when empty. For varlist it is an
  // error of its own, 100, with the control's name.
  num("main.e1", 1, "hidden");
  EXPECT_EQ(exec({"require main.e1"}).rc, 0);
  EXPECT_EQ(exec({"varlist main.e1 main.ed"}).rc, 100);
  EXPECT_EQ(exec({"varlist main.e1 main.ed"}).name, "main.e1");
  // The failed run hands its command back as it stood.
  EXPECT_EQ(exec({"varlist main.e1 main.ed"}).cmd, "foo ");
  // inrange against the number of observations.
  const int32_t n = dataset.N;
  dataset.N = 5;
  const struct {
    // With N = 5, the range 1 to 5 covers everything and gives no text; 2 to 5 gives "in 2/5" and
    // equal ends give "in 3". If the first control is hidden, only the last one counts: "in 5".
    // The value 2147483648 is one more than a 32-bit signed integer holds and fails with 200, as
    // does a missing value.
    double first, last;
    bool first_hidden;
    std::string cmd;
    int rc;
  } ranges[] = {
      {1, 5, false, "", 0},     {2, 5, false, "in 2/5", 0}, {3, 3, false, "in 3", 0},
      {1, 5, true, "in 5", 0},  {2147483648.0, 5, false, "", 200},
      {sys_missing, 5, false, "", 200},
  };
  for (const auto &r : ranges) {
    num("main.sp", r.first);
    num("main.sp2", r.last);
    // Written for every row, 0 as well as 1, because the rows share one control and the flag would
    // otherwise carry over.
    num("main.sp", r.first_hidden ? 1 : 0, "hidden");
    const Out o = exec({"inrange main.sp main.sp2"});
    EXPECT_EQ(o.cmd, r.cmd) << r.first;
    EXPECT_EQ(o.rc, r.rc) << r.first;
  }
  dataset.N = n;
  // weight: the type from the selected radio button.
  str("main.e2", "pop");
  num("main.r1", 1);
  EXPECT_EQ(exec({"weight radio(main r1 r2 r3 r4) main.e2"}).cmd, "[fw=pop]");
  EXPECT_EQ(exec({"weight radio(main r1 r2 r3) main.e2", "put \"x\""}).cmd, "[fw=pop] x");
  // Here r4 comes first and cannot be found. For weight it is passed over and r1 supplies fw,
  // while the option statement below stops with 9016 on the same group.
  EXPECT_EQ(exec({"weight radio(main r4 r1) main.e2"}).cmd, "[fw=pop]");
  EXPECT_EQ(exec({"option radio(main r4 r1)"}).rc, 9016);
  str("main.e2", "");
  // An empty expression still gives the brackets once a type is known. When the selected button
  // has no option text, as r3 below, the whole weight is left out.
  EXPECT_EQ(exec({"weight radio(main r1 r2 r3) main.e2"}).cmd, "[fw=]");
  num("main.r1", 0);
  num("main.r3", 1);
  EXPECT_EQ(exec({"weight radio(main r1 r2 r3) main.e2"}).cmd, "");
  // repfile asks before a file is replaced.
  { std::FILE *f = std::fopen("prtest.dta", "wb"); ASSERT_TRUE(f); std::fclose(f); }
  str("main.fi", "prtest");
  ui_fake().box_answers = {0};
  EXPECT_EQ(exec({"repfile main.fi", "put \"go\""}).cmd, "go");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(box_text(0), "prtest.dta already exists.\r\nDo you want to replace it?");
  EXPECT_EQ(boxes[0].first, BOX_QUESTION);
  ui_fake().box_answers = {1};
  EXPECT_EQ(exec({"repfile main.fi", "put \"go\""}).rc, 9022);
  str("main.fi", "prtest.dta");
  ui_fake().box_answers = {1};
  EXPECT_EQ(exec({"repfile main.fi"}).rc, 9022);
  str("main.fi", "dir.d/prtest");
  EXPECT_EQ(exec({"repfile main.fi"}).rc, 0);
  str("main.fi", std::string(499, 'n'));
  EXPECT_EQ(exec({"repfile main.fi"}).rc, 9003);
  std::remove("prtest.dta");
}

TEST_F(ProgTest, Conditions) {
  str("main.ed", "Abc");
  // A single blank counts as a filled-in value, so main.e1 is true as a condition, while the empty
  // main.e2 is false.
  str("main.e1", " ");
  num("main.ck", 1);
  num("main.sp", 3);
  num("main.sp2", 3);
  num("main.ed", 0, "hidden");
  ASSERT_EQ(dlg_set_str(dk, "_dlg_rsrcname", "prog_dlg"), 0);
  cls_key prop;
  ASSERT_EQ(cls_setmember_object(dk, "nl", "d_string", &prop), 0);
  std::string list;
  // Exactly 1600 numbers, the longest list isnumlist accepts; one more is added after the loop to
  // see it refused.
  for (int i = 1; i <= 1600; ++i) list += std::to_string(i) + " ";
  str("nl", list);
  // The first row tells how operators group: 1 | (0 & 0) is true, whereas (1 | 0) & 0, spelled out
  // with parentheses further down, is false. The comparisons iseq, islt and isgt respect case, so
  // "Abc" sorts before "abc"; contains, startswith and endsWith ignore it. The literal
  // +1.8000000000000X+001 is hexadecimal: 1.8 is 1.5, times 2 to the power 1 makes 3, the value of
  // main.sp. On a number, contains is false, not an error.
  const struct {
    std::string cond;
    bool truth;
  } conds[] = {
      {"main.ck | main.e2 & main.e2", true},
      {"main.e2 | main.ck & main.e2", false},
      {"main.ck", true},
      {"main.e2", false},
      {"main.e1", true},
      {"!main.ck & main.ck", false},
      {"!main.e2 & main.ck", true},
      {"((main.ck | main.e2) & main.e2)", false},
      {"main.e2 | (main.ck & main.ck)", true},
      {"~(main.e2)", true},
      {"D(main.ck)", false},
      {"H(main.ck)", false},
      {"default(main.ck)", false},
      {"main.ed.iseq(\"Abc\")", true},
      {"main.ed.iseq(\"abc\")", false},
      {"main.ed.iseqignorecase(\"aBC\")", true},
      {"main.ed.startswith(\"ab\")", true},
      {"main.ed.endsWith(\"BC\")", true},
      {"main.ed.contains(\"bc\")", true},
      {"main.ed.contains(\"x\")", false},
      {"main.ed.islt(\"abc\")", true},
      {"main.ed.isgt(\"Ab\")", true},
      {"main.ed.isneq(main.e1)", true},
      {"main.sp.isgt(2)", true},
      {"main.sp.isgt(3)", false},
      {"main.sp.isge(3)", true},
      {"main.sp.iseq(+1.8000000000000X+001)", true},
      {"main.sp.iseq(main.sp2)", true},
      {"main.sp.contains(3)", false},
      {"main.ed.isvisible()", true},
      {"main.ck.isenabled()", true},
      {"nl.isnumlist()", true},
      {"_rc", false},
  };
  for (const auto &c : conds) {
    // Both branches write something, so a condition that ran neither block would not pass for a
    // false one.
    const Out o = exec({"if " + c.cond + " {", "put \"yes\"", "}", "else {", "put \"no\"", "}"});
    EXPECT_EQ(o.cmd, c.truth ? "yes" : "no") << c.cond;
    EXPECT_EQ(o.rc, 0) << c.cond;
  }
  str("nl", list + "1601");
  EXPECT_EQ(exec({"if nl.isnumlist() {", "put \"yes\"", "}"}).cmd, "");
  // contains tries every place, folded; long values compare whole.
  str("main.ed", "abxabc");
  EXPECT_EQ(exec({"if main.ed.contains(\"ABC\") {", "put \"yes\"", "}"}).cmd, "yes");
  // The two values have 201 characters and differ in the last one alone, so a comparison cut off
  // at 200 would call them equal.
  str("main.e2", std::string(200, 'v') + "1");
  str("main.ed", std::string(200, 'v') + "2");
  EXPECT_EQ(exec({"if main.ed.iseq(main.e2) {", "put \"yes\"", "}"}).cmd, "");
  // Disabled controls.
  num("main.ck", 1, "disabled");
  str("main.e2", "custom");
  num("main.e2", 1, "disabled");
  // H was false for this same control above and is true now, so it covers a disabled control and
  // not just a hidden one.
  EXPECT_EQ(exec({"if H(main.ck) & D(main.ck) {", "put \"yes\"", "}"}).cmd, "yes");
  // Unlike H, Hcc is false while the control is disabled and true once it is enabled again with
  // the same value.
  EXPECT_EQ(exec({"if Hcc(main.e2) {", "put \"yes\"", "}"}).cmd, "");
  num("main.e2", 0, "disabled");
  EXPECT_EQ(exec({"if Hcc(main.e2) {", "put \"yes\"", "}"}).cmd, "yes");
  EXPECT_EQ(exec({"if H(main.b) {", "put \"yes\"", "}"}).cmd, "");
  num("main.sp", 5, "defaultval");
  num("main.sp", 5);
  EXPECT_EQ(exec({"if default(main.sp) {", "put \"yes\"", "}"}).cmd, "yes");
  // A quoted number is refused, said whatever debug says.
  rec.clear();
  EXPECT_EQ(exec({"if main.sp.iseq(\"3\") {", "}"}).rc, 9008);
  EXPECT_EQ(errors(), "Numeric literal illegally quoted\n");
  // Faults in a condition give 9008. A missing closing brace shows up only at the end, so the "a"
  // from the block is already in the command along with 9009. Text after the opening brace gives
  // 9002 when the condition is in parentheses and 9008 when it is not. Blocks that are skipped are
  // not evaluated: the unknown main.zz inside a false if does no harm, and an inner else is not
  // taken for the outer one. An exit or a failing require inside a block ends the whole program.
  const Case fails[] = {
      {{"if main.zz {", "}"}, "", 9008, ""},
      {{"if main.ed.frob(1) {", "}"}, "", 9008, ""},
      {{"if zz(main.ed) {", "}"}, "", 9008, ""},
      {{"if main.ck | {", "}"}, "", 9008, ""},
      {{"if main.ed.iseq(nosuch) {", "}"}, "", 9008, ""},
      {{"if main.ck {", "put \"a\""}, "a", 9009, ""},
      {{"if (main.ck) { x", "}"}, "", 9002, ""},
      {{"if main.ck { x", "}"}, "", 9008, ""},
      {{"if main.ck", "}"}, "", 9008, ""},
      {{"if (main.ck) {", "put \"a\"", "}", "put \"b\""}, "ab", 0, ""},
      {{"if main.e2 {", "}", "else {", "}", "put \"b\""}, "b", 0, ""},
      {{"if main.e2 {", "if main.ck {", "}", "else {", "put \"x\"", "}", "}", "put \"b\""},
       "b", 0, ""},
      {{"if main.e2 {", "if main.zz {", "}", "}", "put \"b\""}, "b", 0, ""},
      {{"if main.ck {  ", "put \"a\"", "}"}, "a", 0, ""},
      {{"if main.ck {", "exit 3", "}", "put \"b\""}, "", 3, ""},
      {{"if main.ck {", "require main.e1", "}"}, "", 101, "main.e1"},
  };
  // Puts the controls back to what the rows above count on: main.e2 false, main.e1 empty and
  // main.ck enabled. The rows hold only text, so it is enough to do this before they run.
  str("main.e2", "");
  str("main.e1", "");
  num("main.ck", 0, "disabled");
  CHECK_CASES(fails);
  // Deep nesting is bounded.
  std::string deep(250, '(');
  deep += "main.ck" + std::string(250, ')');
  EXPECT_EQ(exec({"if " + deep + " {", "}"}).rc, 9008);
  std::string chain = "main.e2";
  for (int i = 0; i < 300; ++i) chain += "|main.e2";
  EXPECT_EQ(exec({"if " + chain + "|main.ck {", "put \"yes\"", "}"}).cmd, "yes");
  std::vector<std::string> nest;
  for (int i = 0; i < 250; ++i) nest.push_back("if main.ck {");
  for (int i = 0; i < 250; ++i) nest.push_back("}");
  EXPECT_EQ(exec(nest).rc, 9008);
}

TEST_F(ProgTest, StopboxAndNuvra) {
  const Case boxes_cases[] = {
      {{"stopbox note \"a\"", "put \"on\""}, "on", 0, ""},
      {{"stopbox stop \"a\"", "put \"on\""}, "", 9998, ""},
      {{"stopbox zz", "put \"on\""}, "", 9002, ""},
  };
  CHECK_CASES(boxes_cases);
  // Answer 0 to the question lets the program go on; answer 1 ends it with 9998, the same code as
  // a stop box.
  ui_fake().box_answers = {0};
  EXPECT_EQ(exec({"stopbox rusure \"a\"", "put \"on\""}).cmd, "on");
  ui_fake().box_answers = {1};
  EXPECT_EQ(exec({"stopbox rusure \"a\"", "put \"on\""}).rc, 9998);
  // Into the Command window and submitted from there.
  Out o = exec({"put \"regress\"", "xi", "nuvra", "put \"more\""});
  EXPECT_EQ(o.cmd, "more");
  EXPECT_EQ(queued(), "xi: regress\r");
  // The key queue is global and would otherwise still hold this line at the next check.
  keyq_reset();
  o = exec({"put \"regress\"", "beginoptions", "put \"r\"", "nuvra hidden queue"});
  EXPECT_EQ(o.cmd, "");
  // With hidden queue the line gets a leading \xff byte and the options are joined before it is
  // queued.
  EXPECT_EQ(queued(), "\xffregress, r\r");
  keyq_reset();
  // A full queue takes nothing and the buffers keep their text.
  keyq_push_string(std::string(keyq_room() - 12, 'k').c_str());
  o = exec({"put \"regress y\"", "beginoptions", "put \"r\"", "nuvra hidden queue"});
  EXPECT_EQ(o.rc, 9023);
  EXPECT_EQ(o.cmd, "regress y");
  EXPECT_EQ(keyq_room(), 12u);
  o = exec({"put \"regress y\"", "beginoptions", "put \"r\"", "nuvra"});
  EXPECT_EQ(o.rc, 9023);
  EXPECT_EQ(keyq_room(), 12u);
  keyq_reset();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().second,
            "Nuvra is busy and cannot perform the action you requested.\r\n"
            "Wait until Nuvra has completed the current command\r\n"
            "and make sure all \"more\" conditions have been cleared.");
  rec.clear();
  EXPECT_EQ(exec({"nuvra zz"}).rc, 9002);
  EXPECT_EQ(errors(), "nuvra; zz invalid modifier\n");
  rec.clear();
  EXPECT_EQ(exec({"nuvra hidden queue x"}).rc, 9002);
  EXPECT_EQ(errors(), "nuvra hidden; x invalid modifier\n");
  rec.clear();
  EXPECT_EQ(exec({"nuvra hidden zz"}).rc, 9002);
  EXPECT_EQ(errors(), "nuvra hidden; zz invalid modifier\n");
  // At once: _rc tells whether the last command failed.
  const std::vector<std::string> tail = {"if _rc {", "put \"failed\"", "}"};
  std::vector<std::string> lines = {"put \"scalar s = 1\"", "nuvra hidden"};
  lines.insert(lines.end(), tail.begin(), tail.end());
  o = exec(lines);
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.cmd, "");
  lines = {"put \"frobnicate_no_such\"", "nuvra hidden immediate"};
  lines.insert(lines.end(), tail.begin(), tail.end());
  o = exec(lines);
  EXPECT_EQ(o.rc, 0);
  // The failed command does not fail the program: rc is 0 and only _rc tells of it. After the
  // scalar command above, _rc was false and the command stayed empty.
  EXPECT_EQ(o.cmd, "failed");
  // While a command runs nothing runs at once.
  cmd_busy = 1;
  o = exec({"put \"scalar s = 1\"", "nuvra hidden"});
  cmd_busy = 0;
  EXPECT_EQ(o.rc, 9023);
  // A refused command stays in the buffer, unlike one that has been sent.
  EXPECT_EQ(o.cmd, "scalar s = 1");
}

TEST_F(ProgTest, RequiredFieldBox) {
  // Runs with report on, expects 101 and hands back the text of the last box. The word (none)
  // keeps a missing box apart from one with an empty text.
  const auto box_of = [&](const std::vector<std::string> &lines) {
    boxes.clear();
    const Out o = exec(lines, true);
    EXPECT_EQ(o.rc, 101);
    return boxes.empty() ? std::string("(none)") : boxes.back().second;
  };
  // Two pages: the tab, then the control.
  ASSERT_EQ(cls_setmember_array(dk, "_dlg_tablist"), 0);
  ASSERT_EQ(cls_array_push_string(member(dk, "_dlg_tablist"), "main"), 0);
  ASSERT_EQ(cls_array_push_string(member(dk, "_dlg_tablist"), "opt"), 0);
  EXPECT_EQ(box_of({"require opt.oe"}), "On the \"Options\" tab,\n\"Variable\" must be filled in.");
  EXPECT_EQ(box_of({"require opt.on"}), "On the \"Options\" tab,\na required field is not filled in");
  // The error property, once set, takes the place of the label "Variable" in the text.
  str("opt.oe", "Name it", "error");
  EXPECT_EQ(box_of({"require opt.oe"}), "On the \"Options\" tab,\n\"Name it\" must be filled in.");
  // One page: the first line is empty.
  ASSERT_EQ(cls_array_pop(member(dk, "_dlg_tablist")), 0);
  EXPECT_EQ(box_of({"require main.ed"}), "\n\"Variable\" must be filled in.");
  // Neither a label nor a tab.
  cls_key prop;
  ASSERT_EQ(cls_setmember_object(dk, "prop", "d_string", &prop), 0);
  EXPECT_EQ(box_of({"require prop"}), "A required field is not filled in");
  boxes.clear();
  (void)exec({"require main.ed"}, false);
  EXPECT_TRUE(boxes.empty());
  boxes.clear();
  (void)exec({"varlist main.b"}, true);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgTest, RequiredFieldBoxOfADisabledDialog) {
  ASSERT_EQ(dlg_show("prog_dlg", false, 0, false), 0);
  dk = object("prog_dlg");
  const UiId hr = window(dk);
  ASSERT_TRUE(hr);
  // A disabled window changes the message: it now names the dialog to return to, and the usual two
  // lines follow as details on one line, with ", " where the line break was.
  ui_fake().windows[hr].enabled = false;
  boxes.clear();
  EXPECT_EQ(exec({"require main.ed"}, true).rc, 101);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().second,
            "An error exists on the \"Program test\" dialog.\n"
            "Return to that dialog and resolve the issue before proceeding.\n\n"
            "Details:  On the \"Main\" tab, \"Variable\" must be filled in.");
  // Without this label there is no name to show, so the text speaks of another dialog. The 35
  // characters compared are the whole first sentence with its line break.
  ASSERT_EQ(dlg_set_first_page_label(dk, ""), 0);
  boxes.clear();
  EXPECT_EQ(exec({"require main.ed"}, true).rc, 101);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().second.substr(0, 35), "An error exists on another dialog.\n");
}

TEST_F(ProgTest, CloseEndsTheRun) {
  str("main.ed", "x");
  bool closed = false;
  // The program stops at close, so main.ed is not added, but this counts as success: the "a"
  // gathered so far comes back with rc 0.
  Out o = exec({"put \"a\"", "close", "put main.ed"}, false, &closed);
  EXPECT_EQ(o.cmd, "a");
  EXPECT_EQ(o.rc, 0);
  EXPECT_TRUE(closed);
  // The first dialog is closed now, so the second run needs a new one under its own name, and dk
  // has to follow because exec and str start from it.
  ASSERT_EQ(load("prog", "prog2_dlg"), 0);
  dk = object("prog2_dlg");
  str("main.ed", "x");
  // Closing from inside a program called by put ends the caller too, in the middle of the
  // statement: neither the x of main.ed nor the "c" of the next line is added.
  o = exec({"put \"b\" /program closing main.ed", "put \"c\""}, false, &closed);
  EXPECT_EQ(o.cmd, "b");
  EXPECT_EQ(o.rc, 0);
  EXPECT_TRUE(closed);
}

}  // namespace
