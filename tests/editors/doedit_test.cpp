// The Do-file Editor's logic on the fake back end: running text (the file
// written, the bytes queued, the selection left), the refusals, the quoting
// of the temporary folder, the editing commands of both layers, the text
// limit, the document's files and Rich Text, the preferences in the store
// and the single-document window's search loop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editors/doefile.h"
#include "editors/doefind.h"
#include "editors/doeprefs.h"
#include "editors/doerun.h"
#include "editors/doetext.h"
#include "engine/core/tmpfiles.h"
#include "platform/settings_store.h"
#include "support/files.h"
#include "w/keyq_text.h"
#include "viewer/viewer.h"
#include "w/fontdefaults.h"
#include "w/keyqueue.h"
#include "w/menubar.h"
#include "w/pump.h"
#include "w/uifake.h"
#include "w/winprefs.h"

namespace {


// With no box shown this gives an empty string, so a comparison fails with a readable message
// instead of calling back() on an empty vector.
std::string last_box() { return ui_fake().boxes.empty() ? "" : ui_fake().boxes.back().text; }

// Each test works in a fresh directory that holds both its preferences and its temporary folder,
// so nothing stored by one test is read by the next. SetUp also resets the process-wide flags that
// doe_run consults; a test that stops at a failed ASSERT can therefore not spoil its successor.
struct DoEdit : ::testing::Test {
  std::string dir;
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/doeditXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    // The preferences directory must be set before a test first reads the store;
    // PreferencesInTheStore relies on finding it empty to see the defaults.
    setenv("NUVRA_PREFS_DIR", (dir + "/prefs").c_str(), 1);
    use_tmp(dir + "/t");
    // keyq_alloc reports failure as true, hence ASSERT_FALSE for the good case.
    ASSERT_FALSE(keyq_alloc(nullptr));
    ui_fake_install(true);
    doedit_autosave = doedit_autoindent = false;
    // A level above zero or a graph_editing hook that returns true makes doe_run refuse, so both
    // must be neutral before a test that expects a run.
    modal_loop_level = 0;
    menu_hooks.graph_editing = nullptr;
  }
  // The marker is erased while its folder still exists, then the whole tree goes. Only dir is put
  // into the shell command; the oddly named folders that tests create lie below it, so their
  // quotes and dollar signs do not reach the shell.
  void TearDown() override {
    ui_fake_remove();
    keyq_free();
    tmp_erase_marker();
    modal_loop_level = 0;
    menu_hooks.graph_editing = nullptr;
    doedit_autosave = false;
    (void)std::system(("rm -rf '" + dir + "'").c_str());
  }
  // Moves the session to another temporary folder: the old marker goes first, then the folder is
  // made, named in NUVRATMP and taken up by tmp_init_dir. The last check proves that the new
  // folder is in force, with its slash appended. A failed ASSERT leaves only this function, so the
  // caller would still go on. Call it before asking for doe_session_dofile, whose path depends on
  // the folder.
  static void use_tmp(const std::string &folder) {
    tmp_erase_marker();
    ::mkdir(folder.c_str(), 0700);
    setenv("NUVRATMP", folder.c_str(), 1);
    ASSERT_TRUE(tmp_init_dir());
    ASSERT_EQ(std::string(tmp_dir()), folder + "/");
  }
};

// ---- running text ------------------------------------------------------------------

TEST_F(DoEdit, RunningTextByModeAndSelection) {
  // Every line is two characters and a line feed, so line k starts at offset 3(k-1): 0, 3, 6, 9
  // and 12. The text five ends at 14 and four at 11, which is enough to check the offsets in the
  // table by hand.
  const std::string five = "a1\nb2\nc3\nd4\ne5", four = "a1\nb2\nc3\nd4";
  const struct {
    const char *what;
    std::string text;
    // Offsets count a line break as one character, although the file that is written holds CR LF.
    int64_t s, e;
    int layer;
    bool run;
    int mode;
    const char *file;  // nullptr: nothing written
    int64_t after_s, after_e;
  } cases[] = {
      {"empty document, Do", "", 0, 0, DOE_FRAMED, false, DOE_RUN_ALL, "\r\n", 0, 0},
      {"whole text", "x\ny", 1, 1, DOE_FRAMED, false, DOE_RUN_ALL, "x\r\ny\r\n", 1, 1},
      {"mid line 3 to start of line 5", five, 7, 12, DOE_FRAMED, false, DOE_RUN_ALL, "c3\r\nd4\r\n", 6, 11},
      {"the same, single window", five, 7, 12, DOE_SINGLE, false, DOE_RUN_ALL, "c3\r\nd4\r\n", 6, 12},
      {"to bottom, caret in line 2", four, 4, 4, DOE_FRAMED, false, DOE_RUN_TO_BOTTOM, "b2\r\nc3\r\nd4\r\n", 4, 4},
      {"to bottom with a selection", four, 4, 5, DOE_FRAMED, false, DOE_RUN_TO_BOTTOM, "b2\r\nc3\r\nd4\r\n", 3, 11},
      {"selection without one", four, 4, 4, DOE_FRAMED, false, DOE_RUN_SELECTION, nullptr, 4, 4},
      {"Run with a selection", five, 1, 2, DOE_SINGLE, true, DOE_RUN_ALL, "a1\r\n", 0, 3},
      {"Do Selection", five, 3, 4, DOE_FRAMED, false, DOE_RUN_SELECTION, "b2\r\n", 3, 5},
  };
  // Taken once for all cases, because the session keeps writing to the same do-file name.
  const std::string path = doe_session_dofile();
  // The five extra characters are "/t/NV"; what follows in the name is not fixed by this test.
  EXPECT_EQ(path.substr(0, dir.size() + 5), dir + "/t/NV");
  // The queue is emptied and the do-file removed before each run, so whatever is found afterwards
  // was made by this case and not left over from the one before.
  for (const auto &c : cases) {
    keyq_reset();
    ui_fake().calls.clear();
    std::remove(path.c_str());
    DoeString buf(c.text, c.s, c.e);
    // No save callback is needed here, since SetUp turned auto-save off.
    const int rc = doe_run(buf, c.layer, c.run, c.mode, 0, nullptr);
    if (c.file) {
      EXPECT_EQ(rc, 0) << c.what;
      EXPECT_EQ(test_read_file(path), c.file) << c.what;
      // The editor does not execute the text itself: it queues a do or run command naming the
      // file, and the closing carriage return is the Enter that submits it. Plain quotes suffice
      // for this path; TemporaryFolderIsQuotedOrRefused covers the others.
      EXPECT_EQ(queued(), std::string(c.run ? "run" : "do") + " \"" + path + "\"\r") << c.what;
      EXPECT_EQ(buf.beeps, 0) << c.what;
    } else {
      EXPECT_EQ(rc, 1) << c.what;
      EXPECT_EQ(queued(), "") << c.what;
      EXPECT_EQ(buf.beeps, 1) << c.what;
      // A refused run must not leave a file behind, not even an empty one; the empty document in
      // the first case, by contrast, does write a single CR LF.
      EXPECT_NE(access(path.c_str(), F_OK), 0) << c.what;
    }
    EXPECT_EQ(queued().find('\xff'), std::string::npos) << c.what;
    // Checked for refusals as well, where the selection has to stay as it was.
    EXPECT_EQ(buf.a, c.after_s) << c.what;
    EXPECT_EQ(buf.b, c.after_e) << c.what;
  }
}

// One buffer goes through each gate of doe_run in turn. A refusal returns 1 and queues nothing,
// and each obstacle is removed before the next is set up, so that every message can be traced to a
// single cause.
TEST_F(DoEdit, RefusalsAndAutoSave) {
  DoeString buf("display 1\n", 0, 0);
  // The hook is a plain callback, which a lambda without captures can stand for.
  menu_hooks.graph_editing = [] { return true; };
  EXPECT_EQ(doe_run(buf, DOE_FRAMED, false, DOE_RUN_ALL, 0, nullptr), 1);
  EXPECT_EQ(last_box(), "This task cannot be performed while editing a Nuvra graph.");
  // Cleared before the modal level is raised; with both set, the next box would not show which of
  // them caused the refusal.
  menu_hooks.graph_editing = nullptr;
  modal_loop_level = 1;
  EXPECT_EQ(doe_run(buf, DOE_FRAMED, false, DOE_RUN_ALL, 0, nullptr), 1);
  EXPECT_EQ(last_box(), "This task cannot be performed while editing data.");
  modal_loop_level = 0;
  // One check covers both refusals above, as the queue was not reset between them.
  EXPECT_EQ(queued(), "");

  // The do-file cannot be created: a folder stands at its name.
  const std::string path = doe_session_dofile();
  // Opening a directory for writing fails for every user, root included, whereas a file without
  // write permission would still open for root.
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(doe_run(buf, DOE_FRAMED, false, DOE_RUN_ALL, 0, nullptr), 1);
  EXPECT_EQ(last_box(), "Could not open\r\n" + path + "\r\nfor writing.");
  // The folder is removed right after this, because the runs below need its name for a real file.
  EXPECT_EQ(queued(), "");
  ::rmdir(path.c_str());

  // Auto-save runs first; its refusal stops the run, its consent lets it go.
  int saves = 0;
  doedit_autosave = true;
  // The comma expression counts the call and then gives the callback's answer, here a refusal. The
  // run stops with 1 and the queue stays empty.
  EXPECT_EQ(doe_run(buf, DOE_SINGLE, false, DOE_RUN_ALL, 0, [&] { return ++saves, false; }), 1);
  EXPECT_EQ(queued(), "");
  EXPECT_EQ(doe_run(buf, DOE_FRAMED, false, DOE_RUN_ALL, 0, [&] { return ++saves, true; }), 0);
  // Two calls so far, one refused and one granted, which shows that the callback is asked once per
  // run in both layers.
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(queued(), "do \"" + path + "\"\r");
  doedit_autosave = false;
  keyq_reset();
  // With auto-save off the callback is not consulted, so the count stays at 2 although the run
  // succeeds.
  EXPECT_EQ(doe_run(buf, DOE_FRAMED, false, DOE_RUN_ALL, 0, [&] { return ++saves, true; }), 0);
  EXPECT_EQ(saves, 2);
}

// The folder's name becomes part of a command line, so characters with a meaning there must be
// quoted or the run refused. The first half takes a name that can be quoted, the second two names
// that are turned down.
TEST_F(DoEdit, TemporaryFolderIsQuotedOrRefused) {
  // The folder is named q"a`b$c\d e: a double quote, a backquote, a dollar sign, a backslash and a
  // blank in one name.
  const std::string odd = dir + "/q\"a`b$c\\d e";
  use_tmp(odd);
  DoeString buf("display \"ran\"", 0, 0);
  ASSERT_EQ(doe_run(buf, DOE_FRAMED, false, DOE_RUN_ALL, 0, nullptr), 0);
  const std::string path = doe_session_dofile();
  // Builds the expected spelling: only the dollar sign and the backquote get a backslash in front,
  // while the name's own backslash and double quote stay single. The folder part becomes
  // q"a\`b\$c\d e.
  std::string esc;
  for (char c : path) {
    if (c == '$' || c == '`') esc += '\\';
    esc += c;
  }
  // The path holds a double quote, so simple quotes would end too early; the command uses the
  // compound pair, a backquote with a quote to open and a quote with an apostrophe to close.
  EXPECT_EQ(queued(), "do `\"" + esc + "\"'\r");
  // The escapes belong to the command only. The file itself lies under the unescaped path.
  EXPECT_EQ(test_read_file(path), "display \"ran\"\r\n");

  // The first name contains a quote followed by an apostrophe, the very pair that closes a
  // compound quote, so it would cut the path short. The second holds a control character; its
  // escape ends after 01 because x is not a hexadecimal digit.
  for (const char *bad : {"/r\"'s", "/ctl\x01x"}) {
    keyq_reset();
    ui_fake().boxes.clear();
    use_tmp(dir + bad);
    const std::string p = doe_session_dofile();
    EXPECT_EQ(doe_run(buf, DOE_FRAMED, false, DOE_RUN_ALL, 0, nullptr), 1) << bad;
    EXPECT_EQ(queued(), "") << bad;
    // The refusal comes without a do-file being left in the folder.
    EXPECT_NE(access(p.c_str(), F_OK), 0) << bad;
    // One box exactly, and it must name the folder, since the user can only cure this by choosing
    // another one.
    ASSERT_EQ(ui_fake().boxes.size(), 1u) << bad;
    EXPECT_NE(last_box().find(dir + bad), std::string::npos) << last_box();
  }
}

TEST_F(DoEdit, PreviewShowsTheSavedFile) {
  // Without a main window the Viewer's links go to the tap.
  ui_fake_install(false);
  // The tap is a plain function pointer and cannot capture, so the vector travels through its user
  // pointer and is cast back inside.
  std::vector<std::pair<std::string, int>> links;
  viewer_set_goto_tap([](void *u, const char *link, int kind) {
    static_cast<std::vector<std::pair<std::string, int>> *>(u)->push_back({link, kind});
  }, &links);
  doe_preview(true, "/x/a b.do");
  ASSERT_EQ(links.size(), 1u);
  // The path is quoted within the link because it contains a blank.
  EXPECT_EQ(links[0], std::make_pair(std::string("\"/x/a b.do\""), 19));
  doe_preview(false, "");
  // An unsaved document must produce the error box and no link, so the count stays at the one from
  // the first call.
  EXPECT_EQ(links.size(), 1u);
  ASSERT_FALSE(ui_fake().boxes.empty());
  EXPECT_EQ(ui_fake().boxes.back().caption, "Error");
  EXPECT_EQ(last_box(), "File must be saved before previewing!");
  // The tap has to go before the test returns: it holds a pointer to the local vector, which would
  // dangle for any later link.
  viewer_set_goto_tap(nullptr, nullptr);
}

// ---- editing commands ---------------------------------------------------------------

TEST_F(DoEdit, EditingCommands) {
  using Op = void (*)(DoeBuffer &);
  // Each row gives a text and selection, one command, and the text, selection and beeps it must
  // leave. Case changes go by majority: "Hello World" has eight lower and two upper letters and
  // becomes upper, while a tie such as "aB" becomes lower. With a bare caret the next character
  // changes and the caret steps past it, even over a line break.
  const struct {
    const char *what;
    // A function pointer rather than std::function: commands that take only the buffer are named
    // directly, the others are wrapped in lambdas without captures that supply the layer or
    // direction.
    Op op;
    // Bracket matching counts one kind only. In "f(a[1)]" the round bracket at 1 pairs with the
    // one at 5, the square one between them is ignored, and the caret lands behind it at 6. Going
    // back, the character before the caret decides. Balance selects the nearest enclosing pair,
    // and repeating it widens 3 to 6 into 0 to 9.
    std::string text;
    // Shifting works on whole lines whatever part is selected. Left shift takes one tab from each
    // line and leaves blanks alone, yet still selects the line. Where a selection spans several
    // lines, framed Select Line and Delete Line use its first line; the single window selects all
    // of them and refuses to delete them.
    int64_t s, e;
    // Enter with auto-indent copies leading blanks from one line only. For "x\n  \tab" with 0 to 6
    // selected, the framed layer takes them from the line where the selection ends, three
    // characters, so the caret is at 1 + 3 = 4. The single window looks at the line where it
    // starts, which has none, so the caret is at 1.
    std::string want;
    // Moved text stays under the caret or selection, so the command can be repeated. When the last
    // line trades places, the line break stays between the two lines: "a\nb" becomes "b\na", with
    // no break gained at the end, and the selection of the moved line is one shorter when it ends
    // up last.
    int64_t ws, we;
    int beeps;
  } cases[] = {
      {"case: more lower", [](DoeBuffer &b) { doe_change_case(b, DOE_FRAMED); }, "Hello World", 0, 11, "HELLO WORLD", 0, 11, 0},
      {"case: more upper", [](DoeBuffer &b) { doe_change_case(b, DOE_FRAMED); }, "ABc", 0, 3, "abc", 0, 3, 0},
      {"case: a tie", [](DoeBuffer &b) { doe_change_case(b, DOE_SINGLE); }, "aB", 0, 2, "ab", 0, 2, 0},
      {"case: next character", [](DoeBuffer &b) { doe_change_case(b, DOE_FRAMED); }, "abc", 1, 1, "aBc", 2, 2, 0},
      {"case: over a line break", [](DoeBuffer &b) { doe_change_case(b, DOE_FRAMED); }, "a\nb", 1, 1, "a\nb", 2, 2, 0},
      {"case: at the end", [](DoeBuffer &b) { doe_change_case(b, DOE_FRAMED); }, "ab", 2, 2, "ab", 2, 2, 1},
      {"match forward", doe_match, "f(a[1)]", 1, 1, "f(a[1)]", 6, 6, 0},
      {"match backward", doe_match, "f(a[1)]", 6, 6, "f(a[1)]", 1, 1, 0},
      {"match: no bracket", doe_match, "f(a)", 0, 0, "f(a)", 0, 0, 1},
      {"balance inner", doe_balance, "(x (a) y)", 4, 4, "(x (a) y)", 3, 6, 0},
      {"balance again", doe_balance, "(x (a) y)", 3, 6, "(x (a) y)", 0, 9, 0},
      {"balance: none", doe_balance, "x (a) y", 0, 1, "x (a) y", 0, 1, 1},
      {"shift right", [](DoeBuffer &b) { doe_shift_lines(b, DOE_FRAMED, true); }, "a\nb\nc", 0, 3, "\ta\n\tb\nc", 0, 5, 0},
      {"shift left of blanks", [](DoeBuffer &b) { doe_shift_lines(b, DOE_FRAMED, false); }, "    a", 2, 2, "    a", 0, 5, 0},
      {"shift left of tabs", [](DoeBuffer &b) { doe_shift_lines(b, DOE_SINGLE, false); }, "\ta\n\t\tb", 1, 5, "a\n\tb", 0, 4, 0},
      {"go to 9999 of 20", [](DoeBuffer &b) { doe_goto_line(b, 9999); }, std::string(19, '\n') + "last", 0, 0, std::string(19, '\n') + "last", 19, 19, 0},
      {"go to line 0", [](DoeBuffer &b) { doe_goto_line(b, 0); }, "a\nb", 1, 1, "a\nb", 1, 1, 0},
      {"find next wraps once", doe_find_selected, "ab x ab y ab", 10, 12, "ab x ab y ab", 0, 2, 0},
      {"find next forward", doe_find_selected, "ab x ab y ab", 0, 2, "ab x ab y ab", 5, 7, 0},
      {"find next of blanks", doe_find_selected, "a  b  c", 1, 3, "a  b  c", 1, 3, 0},
      {"select line, framed", [](DoeBuffer &b) { doe_select_line(b, DOE_FRAMED); }, "ab\ncd\nef", 4, 7, "ab\ncd\nef", 3, 5, 0},
      {"select line, single", [](DoeBuffer &b) { doe_select_line(b, DOE_SINGLE); }, "ab\ncd\nef", 4, 7, "ab\ncd\nef", 3, 8, 0},
      {"delete line, framed", [](DoeBuffer &b) { doe_delete_line(b, DOE_FRAMED); }, "ab\ncd\nef", 4, 7, "ab\nef", 3, 3, 0},
      {"delete line, single", [](DoeBuffer &b) { doe_delete_line(b, DOE_SINGLE); }, "ab\ncd\nef", 4, 5, "ab\nef", 3, 3, 0},
      {"delete line, single, two lines", [](DoeBuffer &b) { doe_delete_line(b, DOE_SINGLE); }, "ab\ncd\nef", 4, 7, "ab\ncd\nef", 4, 7, 1},
      {"enter, auto-indent of the end's line", [](DoeBuffer &b) { doe_enter(b, DOE_FRAMED, true); }, "x\n  \tab", 0, 6, "\n  \tb", 4, 4, 0},
      {"enter, auto-indent of the start's line", [](DoeBuffer &b) { doe_enter(b, DOE_SINGLE, true); }, "x\n  \tab", 0, 6, "\nb", 1, 1, 0},
      {"enter without auto-indent", [](DoeBuffer &b) { doe_enter(b, DOE_FRAMED, false); }, "  ab", 3, 3, "  a\nb", 4, 4, 0},
      {"move character left", [](DoeBuffer &b) { doe_move_char(b, true); }, "abc", 1, 1, "bac", 0, 0, 0},
      {"move character left at the start", [](DoeBuffer &b) { doe_move_char(b, true); }, "abc", 0, 0, "abc", 0, 0, 1},
      {"move character right", [](DoeBuffer &b) { doe_move_char(b, false); }, "abc", 0, 0, "bac", 1, 1, 0},
      {"move lines up", [](DoeBuffer &b) { doe_move_lines(b, true); }, "a\nb\nc", 2, 2, "b\na\nc", 0, 2, 0},
      {"move last line up", [](DoeBuffer &b) { doe_move_lines(b, true); }, "a\nb", 2, 2, "b\na", 0, 1, 0},
      {"move lines down", [](DoeBuffer &b) { doe_move_lines(b, false); }, "a\nb\nc", 0, 0, "b\na\nc", 2, 4, 0},
      {"move down into the last line", [](DoeBuffer &b) { doe_move_lines(b, false); }, "a\nb", 0, 0, "b\na", 2, 3, 0},
      {"move the last line down", [](DoeBuffer &b) { doe_move_lines(b, false); }, "a\nb", 2, 2, "a\nb", 2, 2, 1},
  };
  // A new buffer per row, so beeps and selection start from known values.
  for (const auto &c : cases) {
    DoeString b(c.text, c.s, c.e);
    c.op(b);
    EXPECT_EQ(b.s, c.want) << c.what;
    EXPECT_EQ(b.a, c.ws) << c.what;
    EXPECT_EQ(b.b, c.we) << c.what;
    EXPECT_EQ(b.beeps, c.beeps) << c.what;
  }
  // The single window's Delete Line cuts to the clipboard; the framed one
  // leaves it.
  ui_fake().clipboard = "kept";
  // The framed call comes first on purpose: the single window's cut overwrites the clipboard, and
  // "kept" could no longer be checked after it.
  DoeString framed("ab\ncd", 0, 0);
  doe_delete_line(framed, DOE_FRAMED);
  EXPECT_EQ(ui_fake().clipboard, "kept");
  DoeString single("ab\ncd", 0, 0);
  doe_delete_line(single, DOE_SINGLE);
  // The line break is cut together with the line.
  EXPECT_EQ(ui_fake().clipboard, "ab\n");
  // Shifting several lines in the single window empties its undo buffer.
  DoeString two("a\nb", 0, 3);
  doe_shift_lines(two, DOE_SINGLE, true);
  EXPECT_EQ(two.undo_clears, 1);
  DoeString two_framed("a\nb", 0, 3);
  doe_shift_lines(two_framed, DOE_FRAMED, true);
  EXPECT_EQ(two_framed.undo_clears, 0);
}

// Blanks around the number are accepted; a sign, a letter or an empty field is not. Zero parses
// although there is no such line, and doe_goto_line then leaves the caret where it is.
TEST_F(DoEdit, GoToLineField) {
  const struct {
    const char *field;
    bool ok;
    unsigned n;
  } cases[] = {{"12", true, 12}, {" 7 ", true, 7}, {"0", true, 0}, {"x", false, 0}, {"", false, 0}, {"-3", false, 0}, {"4a", false, 0}};
  for (const auto &c : cases) {
    // 99 is none of the expected numbers, so a parser that reports success without storing a
    // result is caught.
    unsigned n = 99;
    EXPECT_EQ(doe_goto_parse(c.field, &n), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(n, c.n) << c.field;
    }
  }
}

// ---- the limit --------------------------------------------------------------------------

TEST_F(DoEdit, TextLimit) {
  // DOE_LIMIT is the 131071 of the messages, so this text has 131065 characters, six short of it.
  const std::string near(DOE_LIMIT - 6, 'x');
  DoeString five_selected(near, 0, 5);
  EXPECT_TRUE(doe_paste_limited(five_selected, "0123456789"));
  // The selected text is given back before the limit is applied: 131065 - 5 + 10 = 131070, one
  // below it.
  EXPECT_EQ(five_selected.length(), DOE_LIMIT - 1);
  DoeString none_selected(near, 0, 0);
  // Without a selection the sum is 131075. The paste is refused as a whole and not cut to fit, so
  // the text must be unchanged.
  EXPECT_FALSE(doe_paste_limited(none_selected, "0123456789"));
  EXPECT_EQ(none_selected.s, near);

  // The two layers word the same refusal differently, so both texts are pinned.
  doe_refuse_paste(DOE_FRAMED, 0);
  EXPECT_EQ(last_box(), "Could not paste text\r\nbecause the Do-file Editor may only contain 131071 bytes");
  doe_refuse_paste(DOE_SINGLE, 0);
  EXPECT_EQ(last_box(), "You will exceed the maximum number of characters\r\n"
                        "that the Do-file Editor can hold (131071 bytes) if text is pasted.");
  doe_refuse_typing(0);
  EXPECT_EQ(last_box(), "You have reached the maximum number of characters\r\n"
                        "that the Do-file Editor can hold (131071 bytes).  No more\r\ntext may be inserted.");

  // Opening 131071 bytes passes, 131072 is refused; Insert File counts the
  // text that stays.
  const std::string ok = dir + "/ok.do", big = dir + "/big.do";
  test_write_file(ok, std::string(DOE_LIMIT, 'a'));
  test_write_file(big, std::string(DOE_LIMIT + 1, 'a'));
  RtfDoc doc;
  DoeReadRequest open;
  EXPECT_TRUE(doe_read_file(ok, open, &doc));
  // The file has no line breaks, so bytes and characters agree and the limit itself is seen to be
  // allowed.
  EXPECT_EQ((int64_t)doc.text.size(), DOE_LIMIT);
  EXPECT_FALSE(doe_read_file(big, open, &doc));
  EXPECT_EQ(last_box(), "Could not open file\r\n" + big + "\r\nbecause it is larger than 131071 bytes");
  DoeReadRequest insert;
  insert.insert = true;
  // One character stays in the document: 1 + 131071 is one too many, although the same file could
  // be opened on its own just above.
  insert.current = 1;
  EXPECT_FALSE(doe_read_file(ok, insert, &doc));
  EXPECT_EQ(last_box(), "Could not insert file\r\n" + ok + "\r\nbecause the Do-file Editor may only contain 131071 bytes");
  DoeReadRequest framed_open;
  // With limited off, the size is not checked and the file refused a moment ago is read.
  framed_open.limited = false;
  EXPECT_TRUE(doe_read_file(big, framed_open, &doc));
  // A missing file: the message, or nothing for the framed Insert File.
  ui_fake().boxes.clear();
  EXPECT_FALSE(doe_read_file(dir + "/none.do", open, &doc));
  EXPECT_EQ(last_box(), "Could not open\r\n" + dir + "/none.do\r\nfor reading.");
  ui_fake().boxes.clear();
  // quiet_open silences only the failure to open; the request is otherwise the insert from above.
  DoeReadRequest quiet = insert;
  quiet.quiet_open = true;
  EXPECT_FALSE(doe_read_file(dir + "/none.do", quiet, &doc));
  EXPECT_TRUE(ui_fake().boxes.empty());
}

// A file of 4 GB and more is measured in 64 bits, never wrapped to a small
// size: a sparse file stands for one.
TEST_F(DoEdit, HugeFileIsRefusedBySize) {
  const std::string huge = dir + "/huge.do";
  FILE *f = std::fopen(huge.c_str(), "wb");
  ASSERT_TRUE(f);
  // ftruncate extends the file without writing data. Its size is 2^32 + 10, which a 32-bit
  // variable would hold as 10 and let pass under the limit.
  const bool sized = ftruncate(fileno(f), (off_t)4294967296LL + 10) == 0;
  std::fclose(f);
  // The stream is closed before the skip, since GTEST_SKIP returns from the test at once.
  if (!sized) GTEST_SKIP() << "no sparse files here";
  RtfDoc doc;
  EXPECT_FALSE(doe_read_file(huge, DoeReadRequest{}, &doc));
  // The message must be the one about size: the refusal has to come from measuring the file,
  // before any attempt to load it.
  EXPECT_EQ(last_box(), "Could not open file\r\n" + huge + "\r\nbecause it is larger than 131071 bytes");
}

// ---- documents ---------------------------------------------------------------------------

TEST_F(DoEdit, DocumentNamesAndFormats) {
  // The filter supplies an extension only when the typed name has none: 0 gives .do, 1 .ado and 6
  // .rtf, while 7 adds nothing. A dot in a folder name, as in /d.v/x, does not count as an
  // extension. A name is Rich Text by a lower-case .rtf, with trailing blanks ignored, so
  // notes.RTF is plain.
  const struct {
    const char *typed;
    int filter;
    const char *name;
    bool rich;
  } cases[] = {
      {"/d/prog", 1, "/d/prog.ado", false},  {"/d/notes.RTF", 7, "/d/notes.RTF", false},
      {"/d/notes.rtf", 0, "/d/notes.rtf", true}, {"/d/a.txt", 0, "/d/a.txt", false},
      {"/d/x", 6, "/d/x.rtf", true},         {"/d.v/x", 7, "/d.v/x", false},
      {"/d.v/x", 0, "/d.v/x.do", false},     {"/d/t.rtf  ", 7, "/d/t.rtf  ", true},
  };
  for (const auto &c : cases) {
    const std::string n = doe_with_filter_ext(c.typed, c.filter);
    EXPECT_EQ(n, c.name) << c.typed;
    EXPECT_EQ(doe_is_rtf_name(n), c.rich) << c.typed;
  }
  EXPECT_EQ(doe_title_of("/a/b/f.do"), "f.do");
  EXPECT_EQ(doe_title_of("f.do"), "f.do");
  EXPECT_FALSE(doe_name_ok("/" + std::string(5000, 'n')));
  // Only the first 27 characters are compared, up to the carriage return after the heading; the
  // remainder of the message is left open.
  EXPECT_EQ(last_box().substr(0, 27), "The file name is too long:\r");

  // Plain text keeps CR LF lines; Rich Text keeps text, faces and bold.
  RtfDoc doc;
  doc.text = "one\ntwo";
  const std::string plain = dir + "/p.do";
  ASSERT_TRUE(doe_write_file(plain, doc, false));
  // No line break is added after the last line, unlike the do-file from doe_run, whose last line
  // always gets one.
  EXPECT_EQ(test_read_file(plain), "one\r\ntwo");
  RtfDoc back;
  ASSERT_TRUE(doe_read_file(plain, DoeReadRequest{}, &back));
  // Reading turns CR LF back into single line feeds, so the text survives the round trip.
  EXPECT_EQ(back.text, "one\ntwo");

  RtfDoc rich;
  RtfRun normal, bold;
  normal.face = "Liberation Mono", normal.points = 10;
  // Copied from normal, so the two runs differ in weight alone and the reader has to tell them
  // apart by it.
  bold = normal, bold.bold = true;
  RtfRun other = normal;
  other.face = "DejaVu Sans Mono", other.points = 12, other.italic = true;
  // Braces and the backslash are syntax in Rich Text, so this run comes back intact only if the
  // writer escapes them.
  rtf_append(rich, "plain {x} \\ ", normal);
  rtf_append(rich, "bold\n", bold);
  // A byte beyond ASCII and a tab, in a run that differs in face, size and slant.
  rtf_append(rich, "caf\xe9\tend", other);
  const std::string rtf = dir + "/r.rtf";
  ASSERT_TRUE(doe_write_file(rtf, rich, true));
  EXPECT_EQ(test_read_file(rtf).substr(0, 5), "{\\rtf");
  RtfDoc read;
  DoeReadRequest as_rich;
  as_rich.rich = true;
  ASSERT_TRUE(doe_read_file(rtf, as_rich, &read));
  EXPECT_EQ(read.text, rich.text);
  // An ASSERT because the loop below indexes three runs. The pieces are 12, 5 and 8 bytes long,
  // and neighbours with different formatting must not be merged.
  ASSERT_EQ(read.runs.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.runs[i].start, rich.runs[i].start);
    EXPECT_EQ(read.runs[i].length, rich.runs[i].length);
    EXPECT_EQ(read.runs[i].face, rich.runs[i].face);
    EXPECT_EQ(read.runs[i].points, rich.runs[i].points);
    EXPECT_EQ(read.runs[i].bold, rich.runs[i].bold);
    EXPECT_EQ(read.runs[i].italic, rich.runs[i].italic);
  }
}

TEST_F(DoEdit, RichTextReaderSkipsWhatItDoesNotKnow) {
  const std::string data =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Writer;}"
      "\\pard\\f1\\fs20 a\\b b\\b0\\line c\\u233?d\\'e9\\par}";
  RtfDoc doc;
  ASSERT_TRUE(rtf_read(data, &doc));
  // The literal is split because d is a hexadecimal digit and would otherwise be taken into the
  // \xe9 escape.
  EXPECT_EQ(doc.text, "ab\nc\xe9" "d\xe9\n");
  // At least two runs, as the second is read below; how the text after the bold letter is divided
  // is left open.
  ASSERT_GE(doc.runs.size(), 2u);
  EXPECT_EQ(doc.runs[0].face, "Courier New");
  EXPECT_EQ(doc.runs[0].points, 10);
  EXPECT_TRUE(doc.runs[1].bold);
  // Input without the Rich Text opening is refused rather than taken as plain text.
  EXPECT_FALSE(rtf_read("plain text", &doc));
}

// ---- preferences -----------------------------------------------------------------------------

TEST_F(DoEdit, PreferencesInTheStore) {
  // Preferences are cached, so without this reset values from an earlier test could be returned
  // instead of the defaults of an empty store.
  font_doedit_reset_flags();
  DoePrefs p = doe_prefs_get();
  EXPECT_EQ(p.face, "Liberation Mono");
  EXPECT_EQ(p.size, 10);
  EXPECT_EQ(p.ntabs, 6);
  // The width grows with the second argument: 48 at 96 becomes 48 * 120 / 96 = 60 at 120.
  EXPECT_EQ(doe_tab_pixels(p.ntabs, 96), 48);
  EXPECT_EQ(doe_tab_pixels(6, 120), 60);
  p.size = 14;
  p.autoindent = true;
  doe_prefs_set(p);
  char buf[64];
  // The empty default passed to each read would come back for a key that was not written, so a
  // missing entry shows up as a mismatch.
  EXPECT_STREQ(reg_read_setting("DoEdwind", "Exists", "", buf, sizeof buf), "Exists");
  EXPECT_STREQ(reg_read_setting("DoEdwind", "Size", "", buf, sizeof buf), "14");
  // The height is stored beside the size in twentieths of a point: 14 * 20 = 280.
  EXPECT_STREQ(reg_read_setting("DoEdwind", "yHeight", "", buf, sizeof buf), "280");
  EXPECT_STREQ(reg_read_setting("DoEdwind", "Ntabs", "", buf, sizeof buf), "6");
  EXPECT_STREQ(reg_read_setting("DoEdwind", "Facename", "", buf, sizeof buf), "Liberation Mono");
  EXPECT_STREQ(reg_read_setting("DoEditor", "Autoindent", "", buf, sizeof buf), "yes");
  EXPECT_STREQ(reg_read_setting("DoEditor", "Autosave", "", buf, sizeof buf), "no");
  // Read again from the store.
  font_doedit_reset_flags();
  EXPECT_EQ(doe_prefs_get().size, 14);
  // Cleared by hand, since TearDown resets doedit_autosave but not this flag.
  doedit_autoindent = false;

  const struct {
    const char *field;
    // A lenient field reads text that is no number as 0 and accepts a negative one; a strict field
    // rejects "x".
    bool lenient, ok;
    int value;
  } numbers[] = {{"12", false, true, 12}, {"x", false, false, 0}, {"x", true, true, 0}, {"-2", true, true, -2}};
  for (const auto &n : numbers) {
    int v = 99;
    EXPECT_EQ(doe_prefs_number(n.field, n.lenient, &v), n.ok) << n.field;
    if (n.ok) {
      EXPECT_EQ(v, n.value) << n.field;
    }
  }
}

// ---- find and replace ----------------------------------------------------------------------

TEST_F(DoEdit, SearchLoop) {
  // Stands in for the dialog: fills the shared find state as its fields would, then issues one
  // request. The state outlives each block, so doe_find_open must be called for every new buffer
  // before the first request.
  auto request = [](DoeBuffer &b, const char *find, const char *repl, int flags) {
    doe_find_state.find = find;
    doe_find_state.repl = repl;
    doe_find_state.flags = flags;
    doe_find_request(b, 0);
  };
  auto boxes = [] { return ui_fake().boxes.size(); };
  // Down, opened between two occurrences.
  {
    // The matches are at 2 and 7 and the caret between them at 5. The first request finds 7, the
    // second wraps to 2, and the third would pass the starting point, so it reports the end and
    // keeps the selection. The fourth begins a new pass from there and finds 7.
    DoeString b("x ab y ab z", 5, 5);
    doe_find_open(b);
    request(b, "ab", "", DOE_FIND_DOWN);
    EXPECT_EQ(b.a, 7);
    request(b, "ab", "", DOE_FIND_DOWN);
    EXPECT_EQ(b.a, 2);
    const size_t n = boxes();
    request(b, "ab", "", DOE_FIND_DOWN);
    EXPECT_EQ(boxes(), n + 1);
    EXPECT_EQ(last_box(), "Nuvra has finished searching the document");
    EXPECT_EQ(b.a, 2);
    request(b, "ab", "", DOE_FIND_DOWN);
    EXPECT_EQ(b.a, 7);
  }
  // Once, before the caret: wrap and select, then not found.
  {
    // The only match lies behind the caret and is reached by wrapping. The next request then says
    // "Text not found." and not that the search has finished.
    DoeString b("x ab y z", 7, 7);
    doe_find_open(b);
    request(b, "ab", "", DOE_FIND_DOWN);
    EXPECT_EQ(b.a, 2);
    EXPECT_EQ(b.b, 4);
    ui_fake().boxes.clear();
    request(b, "ab", "", DOE_FIND_DOWN);
    EXPECT_EQ(last_box(), "Text not found.");
  }
  // Nowhere.
  {
    DoeString b("x y z", 2, 2);
    doe_find_open(b);
    ui_fake().boxes.clear();
    request(b, "q", "", DOE_FIND_DOWN);
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(last_box(), "Text not found.");
  }
  // In one open dialog a new find text starts a new pass: after a find
  // that wrapped and a miss, a word in the text is found again; the same
  // text goes on with its pass.
  {
    // The caret is at the end of the text, 19, so the first request has to wrap to reach 8.
    DoeString b("hello x summarize y", 19, 19);
    doe_find_open(b);
    request(b, "summarize", "", DOE_FIND_DOWN);
    EXPECT_EQ(b.a, 8);
    ui_fake().boxes.clear();
    request(b, "zzz", "", DOE_FIND_DOWN);
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(last_box(), "Text not found.");
    // The word starts at 0, behind the current selection at 8, so this succeeds only if the new
    // text brings a fresh pass that may wrap again.
    request(b, "hello", "", DOE_FIND_DOWN);
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(b.a, 0);
    EXPECT_EQ(b.b, 5);
    // Another change of text and another pass: from the selection at 0 the word at 8 lies ahead,
    // and no box is added.
    request(b, "summarize", "", DOE_FIND_DOWN);
    EXPECT_EQ(boxes(), 1u);
    EXPECT_EQ(b.a, 8);
    request(b, "summarize", "", DOE_FIND_DOWN);
    EXPECT_EQ(boxes(), 2u);
    EXPECT_EQ(last_box(), "Nuvra has finished searching the document");
  }
  // Replace All of a by aa: one below the limit stops at the limit; a
  // short text counts and leaves the caret at the wrap mark.
  {
    // One character below the limit, with two matches that each add one. The first replacement
    // fills the text to the limit, so the second has no room.
    std::string big(DOE_LIMIT - 1, 'x');
    big[10] = 'a', big[20] = 'a';
    DoeString b(big, 0, 0);
    doe_find_open(b);
    ui_fake().boxes.clear();
    request(b, "a", "aa", DOE_FIND_DOWN | DOE_FIND_REPLACE_ALL);
    EXPECT_EQ(b.length(), DOE_LIMIT);
    EXPECT_EQ(b.s.substr(10, 3), "aax");
    // The message about the limit takes the place of the count of changes, not its company.
    ASSERT_EQ(boxes(), 1u);
    EXPECT_EQ(last_box().substr(0, 49), "You have reached the maximum number of characters");

    // The search starts at 4, replaces there, wraps and replaces at 0. Inserted text is not
    // searched again; with "a" inside "aa" the loop would otherwise not end. The replacement at 0
    // lies before the mark and pushes it from 4 to 5.
    DoeString s("a b a c", 4, 4);
    doe_find_open(s);
    ui_fake().boxes.clear();
    request(s, "a", "aa", DOE_FIND_DOWN | DOE_FIND_REPLACE_ALL);
    EXPECT_EQ(s.s, "aa b aa c");
    EXPECT_EQ(last_box(), "2 changes made.");
    EXPECT_EQ(s.a, 5);  // the mark after "aa b a" moved by one
    EXPECT_EQ(s.b, 5);
  }
  // Replace by case: ignored when match case is off, respected when on.
  {
    // The selection already covers "A", which equals the find text when case is ignored, so it is
    // replaced first and the search then moves on to 4.
    DoeString b("A x a", 0, 1);
    doe_find_open(b);
    request(b, "a", "z", DOE_FIND_DOWN | DOE_FIND_REPLACE);
    EXPECT_EQ(b.s, "z x a");
    EXPECT_EQ(b.a, 4);  // and the next one is selected
    DoeString c("A x a", 0, 1);
    doe_find_open(c);
    // With case respected the selected "A" is no match, so the request only moves on and the text
    // stays whole.
    request(c, "a", "z", DOE_FIND_DOWN | DOE_FIND_REPLACE | DOE_FIND_CASE);
    EXPECT_EQ(c.s, "A x a");
    EXPECT_EQ(c.a, 4);
  }
  // Upward: only before the selection, nearest first.
  {
    // Matches are at 0, 3, 6 and 11 with the selection at 9. Flags of 0 lack DOE_FIND_DOWN, which
    // makes the search go upward, so 11 is passed over.
    DoeString b("ab ab ab X ab", 9, 10);
    doe_find_open(b);
    request(b, "ab", "", 0);
    EXPECT_EQ(b.a, 6);
    request(b, "ab", "", 0);
    EXPECT_EQ(b.a, 3);
  }
  // Find Next repeats the last request; before any it beeps.
  doe_find_forget();
  DoeString b("ab ab", 0, 0);
  // The blocks above left a request behind; it had to be forgotten for this call to find nothing
  // to repeat.
  doe_find_again(b, 0);
  EXPECT_EQ(b.beeps, 1);
  doe_find_open(b);
  request(b, "ab", "", DOE_FIND_DOWN);
  // A match that begins right at a bare caret counts, so the first hit is 0 and Find Next goes on
  // to 3.
  EXPECT_EQ(b.a, 0);
  doe_find_again(b, 0);
  EXPECT_EQ(b.a, 3);
  // Whole words.
  DoeString w("abc ab", 0, 0);
  doe_find_open(w);
  // The "ab" at 0 is the beginning of "abc" and no whole word, which leaves the one at 4.
  request(w, "ab", "", DOE_FIND_DOWN | DOE_FIND_WHOLE);
  EXPECT_EQ(w.a, 4);
}

}  // namespace
