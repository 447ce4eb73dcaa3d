// Viewer links, history, the Viewer set, command and dialog links, the page
// generator and the --more-- prompt, on the fake back end with help files
// on the ado path.
#include "viewer/links.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dialog/builtin/builtincmd.h"
#include "editors/dataedit.h"
#include "engine/core/memory.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "session/session_dir.h"
#include "support/command.h"
#include "support/recorder.h"
#include "support/scoped_env.h"
#include "viewer/store_files.h"
#include "viewer/trconvert.h"
#include "viewer/trsettings.h"
#include "engine/session/filelayer.h"
#include "support/loopback_server.h"
#include "net/netcmd.h"
#include "tovi/compiler/frontend/runner.h"
#include "viewer/hlstore.h"
#include "viewer/morekey.h"
#include "viewer/pagegen.h"
#include "viewer/viewerset.h"
#include "w/bridge.h"
#include "w/keyqueue.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menutable.h"
#include "w/uifake.h"

namespace {

// At file scope, because the tap is a lambda without captures and can reach only such variables.
std::vector<std::string> tapped;
int tapped_kind = 0;

class ViewerTest : public SessionDir {
 protected:
  std::vector<char> line;
  void SetUp() override {
    SessionDir::SetUp();
    ASSERT_EQ(mkdir("hf", 0755), 0);
    // Help topics are looked up on the ado path, so "regress" is found as hf/regress.nvhlp.
    ASSERT_EQ(macro_set("S_ADO", path("hf").c_str()), 0);
    ui_fake_install(true);
    // keyq_alloc() answers true on failure.
    ASSERT_FALSE(keyq_alloc(nullptr));
    keyq_reset();
    eng_batch_mode = 0;
    help_busy = false;
    // These flags decide whether a command link is queued, refused or given a prefix, so each test
    // starts idle and outside the tovi prompt.
    cmd_busy = 0;
    gui_editing_mode = 0;
    tovi_at_prompt = false;
    viewer_set_clear();
    // Tests that read net sites leave a current site behind, which would otherwise become the
    // start of the next test.
    net_location_clear();
    pane_template_init();
    // The marker stands below two plain lines, so a page opened at "syntax" has a top line other
    // than 0.
    write_file("hf/regress.nvhlp", "{qtag}\n{title:regress}\nline two\nline three\n{marker syntax}syntax line\nlast\n");
    write_file("hf/contents.nvhlp", "the contents\n");
    write_file("hf/search.nvhlp", "help for search\n");
    // More pages than the 20 entries of a history, so that a test can overflow it.
    for (int i = 1; i <= 22; ++i)
      write_file("hf/p" + std::to_string(i) + ".nvhlp", "page " + std::to_string(i) + "\n");
  }
  void TearDown() override {
    // The Viewers go while the fake back end is still there, since they hold its windows.
    viewer_set_clear();
    dispatch_hooks = MenuDispatchHooks();
    dlg_builtin_opener = nullptr;
    viewer_set_goto_tap(nullptr, nullptr);
    gui_editing_mode = 0;
    cmd_busy = 0;
    ui_fake_remove();
    SessionDir::TearDown();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
  // The help line stores whose files are left in the temporary folder.
  int store_files() const { return hlstore_files_in(dir); }
  // Store lines count from 1. A line that cannot be read or has no text still adds its line break,
  // so the text keeps the page's line structure.
  static std::string page_text(Viewer *v) {
    std::string all;
    for (int32_t i = 1; i <= hlstore_count(v->pane.help_store); ++i) {
      const unsigned char *l = hlstore_get_line(v->pane.help_store, i, nullptr);
      int len = 0;
      // The text comes with its length, which is used for the copy instead of relying on a closing
      // zero.
      const unsigned char *t = l ? qline_text(l, &len) : nullptr;
      if (t) all.append((const char *)t, (size_t)len);
      all += "\n";
    }
    return all;
  }
  // At least one box must have been shown: back() of an empty vector is undefined.
  static const FakeBox &last_box() { return ui_fake().boxes.back(); }
  // Looks at the waiting keys without taking them. The queue is a ring, so the index wraps at its
  // capacity: with room for 8, reading at 6 and writing at 1, it visits 6, 7 and 0.
  static std::string queued() {
    std::string s;
    for (uint32_t i = keyq.read_index; i != keyq.write_index; i = (i + 1) % keyq.capacity)
      s += (char)keyq.buffer[i];
    return s;
  }
};

TEST(ViewerParseLink, EveryWordGivesItsKind) {
  const struct {
    const char *word;
    int kind;
  } words[] = {
      {"adorm", 10},   {"back", 11},     {"clearmore", 8}, {"netfrom_d", 4}, {"nfdialog", 4},
      {"rnethelp", 18}, {"nuvra", 21},   {"tovicmd", 23},  {"file", 19},     {"view", 19},
      {"help", 12},    {"search", 14},   {"news", 20},     {"browse", 9},    {"browser", 9},
      {"web", 9},      {"net", 15},      {"ado", 16},      {"update", 17},   {"view_d", 7},
      {"vdialog", 7},  {"help_d", 2},    {"cdialog", 2},   {"search_d", 5},  {"sdialog", 5},
      {"net_d", 3},    {"nsdialog", 3},  {"ado_d", 1},     {"asdialog", 1},  {"update_d", 6},
      {"ufdialog", 6}, {"netpref_d", 26}, {"dialog", 25},
  };
  // A bare "search" is a help topic and becomes a link type only with something after it, so each
  // word gets an argument.
  for (const auto &w : words) {
    std::string t = std::string(w.word) + " arg";
    EXPECT_EQ(viewer_parse_link(&t, false), w.kind) << w.word;
  }
  // An unknown first word makes the whole text a topic, or a file when view_default is set. The
  // words are matched by case, so "Help regress" is a topic of that name. A recognised word is cut
  // off with the blanks around the rest, and "back" drops what follows it.
  const struct {
    std::string in;
    bool view_default;
    int kind;
    std::string text;
  } cases[] = {
      {"regress", false, 12, "regress"},
      {"regress", true, 19, "regress"},
      {"search", false, 12, "search"},
      {"search  regress  ", false, 14, "regress"},
      {"net", false, 15, ""},
      {"back now", false, 11, ""},
      {"Help regress", false, 12, "Help regress"},
      {"  nuvra display 1 ", false, 21, "display 1"},
  };
  for (const auto &c : cases) {
    std::string t = c.in;
    // The text is rewritten in place, so each case works on its own copy.
    EXPECT_EQ(viewer_parse_link(&t, c.view_default), c.kind) << c.in;
    EXPECT_EQ(t, c.text) << c.in;
  }
}

TEST(ViewerParseLink, MarkAndViewerNameFollowTheLastHashes) {
  // The cut is at the last "##": "a##b##c" gives the target "a##b" and the mark "c". A bar names a
  // Viewer only after such a cut, so "regress|ref" stays whole. A mark is cut to 32 characters,
  // here from 40.
  const struct {
    std::string in, target, mark, name;
  } cases[] = {
      {"help regress##syntax|ref", "help regress", "syntax", "ref"},
      {"regress|ref", "regress|ref", "", ""},
      {"regress##|ref", "regress", "", "ref"},
      {"a##b##c", "a##b", "c", ""},
      {"x##" + std::string(40, 'm'), "x", std::string(32, 'm'), ""},
  };
  for (const auto &c : cases) {
    ViewerLinkParts p;
    viewer_split_link(c.in, &p);
    EXPECT_EQ(p.target, c.target) << c.in;
    EXPECT_EQ(p.mark, c.mark) << c.in;
    EXPECT_EQ(p.name, c.name) << c.in;
  }
}

TEST_F(ViewerTest, BatchTerminalAndBusyAnswers) {
  eng_batch_mode = 1;
  OutputRecorder rec;
  EXPECT_EQ(run("view help"), 0);
  EXPECT_NE(rec.all().find("request ignored because of batch mode"), std::string::npos);
  eng_batch_mode = 0;
  help_busy = true;
  EXPECT_EQ(run("view x"), 0);
  EXPECT_NE(rec.all().find("help system busy -- cannot complete request"), std::string::npos);
  help_busy = false;
  // Neither refused request left a Viewer behind.
  EXPECT_EQ(viewer_count(), 0);
  // Without a main window the link reaches the tap only.
  ui_fake_install(false);
  viewer_set_goto_tap(
      [](void *, const char *link, int kind) {
        tapped.push_back(link);
        tapped_kind = kind;
      },
      nullptr);
  tapped.clear();
  EXPECT_EQ(run("view regress"), 0);
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0], "regress");
  // The view command passes its text on unparsed: -2 is not a link kind but says that a bare name
  // is a file.
  EXPECT_EQ(tapped_kind, -2);
  EXPECT_EQ(viewer_count(), 0);
}

// The Viewer's window translators read the page shown in the first Viewer;
// with none open there is no window to read ("Viewer not open").
TEST_F(ViewerTest, ViewerTranslatorsReadTheShownPage) {
  EXPECT_EQ(tr_window_pane(11, ""), nullptr);
  EXPECT_EQ(run("view help regress"), 0);
  ASSERT_EQ(viewer_count(), 1);
  const OutputPane *pane = tr_window_pane(11, "");
  // The very pane of the Viewer, not a copy, so a translator sees what is shown at that moment.
  ASSERT_EQ(pane, &viewer_first()->pane);
  // A copy, so that whatever the writer changes stays out of the shared settings.
  TextTrSettings text = *tr_text_settings(11);
  std::string name = path("v.txt");
  const int fd = file_open(name.data(), FO_WRITE);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(tr_window_to_text(pane, fd, &text, name.c_str()), 0);
  const std::string out = read_file("v.txt");
  EXPECT_NE(out.find("line two"), std::string::npos) << out;
  EXPECT_NE(out.find("syntax line"), std::string::npos) << out;
  // The page's order is kept in the file, not only its words.
  EXPECT_LT(out.find("line two"), out.find("syntax line"));
}

// Every Viewer translator reaches its converter, given a file or @Viewer:
// into a file it writes the page of the Viewer that name() names (else the
// first; Viewer2prn always the first), never the file; to the printer the
// text and PostScript writers fail on the empty name as the file layer
// does, and the printed page goes nowhere without a printer queue.
TEST_F(ViewerTest, ViewerTranslatorsFromAFileOrTheWindowToAFileOrThePrinter) {
  ScopedEnv no_queue("PRINTER", "");
  ASSERT_FALSE(achar_init(nullptr));
  trsettings_defaults();
  // This text is in neither Viewer, so finding it in an output would show that the file was
  // translated and not the window.
  write_file("q.qtag", "{txt}the input file\n");
  EXPECT_EQ(run("view help regress"), 0);
  // The mark between "##" and the bar is empty; only the Viewer's name is given, and a new name
  // opens a second Viewer.
  EXPECT_EQ(run("view help contents##|second"), 0);
  ASSERT_EQ(viewer_count(), 2);
  ASSERT_STREQ(viewer_find("second")->name, "second");
  // The text shown tells which Viewer was read: "syntax line" is on the first one's page and "the
  // contents" on the second's. PostScript wraps each text as "(...) show", and of a printed page
  // only the PDF header is looked for.
  const struct {
    const char *command;
    int rc;
    const char *file;  // written, holding the text shown
    const char *shown;
  } cases[] = {
      {"translate q.qtag a.txt, translator(Viewer2txt)", 0, "a.txt", "syntax line"},
      {"translate @Viewer b.txt", 0, "b.txt", "syntax line"},
      {"translate q.qtag c.txt, translator(Viewer2txt) name(second)", 0, "c.txt", "the contents"},
      {"translate @Viewer d.ps, name(second)", 0, "d.ps", "(the contents) show"},
      {"translate q.qtag e.ps, translator(Viewer2ps) name(nosuch)", 0, "e.ps", "(syntax line) show"},
      {"translate q.qtag f.prn, translator(Viewer2prn) name(second)", 0, "f.prn", "%PDF-"},
      {"translate @Viewer g.prn, translator(Viewer2prn)", 0, "g.prn", "%PDF-"},
      {"translate @Viewer __PRINT, translator(Viewer2txt)", 603, nullptr, nullptr},
      {"translate q.qtag __PRINT, translator(Viewer2txt)", 603, nullptr, nullptr},
      {"translate @Viewer __PRINT, translator(Viewer2ps)", 603, nullptr, nullptr},
      {"translate q.qtag __PRINT, translator(Viewer2ps)", 603, nullptr, nullptr},
      {"translate @Viewer __PRINT, translator(Viewer2prn)", 0, nullptr, nullptr},
      {"translate q.qtag __PRINT, translator(Viewer2prn)", 0, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    LineBuffer mark;  // what the command takes of the arena, given back as the command loop does
    OutputRecorder rec;
    EXPECT_EQ(run(c.command), c.rc) << c.command << "\n" << rec.all();
    // The code alone does not say why a command failed, so the message is checked too.
    if (c.rc == 603) {
      EXPECT_NE(rec.all().find("could not be opened"), std::string::npos) << c.command;
    }
    if (!c.file) continue;
    const std::string out = read_file(c.file);
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.command << "\n" << out;
    EXPECT_EQ(out.find("the input file"), std::string::npos) << c.command;
  }
  // The Results window without its lines is no window either.
  LineRing *ring = pane_results.ring;
  // The pane is shared by the whole program, so its ring is saved and put back after the loop. The
  // loop uses EXPECT and not ASSERT, which would leave the test with the ring still null.
  pane_results.ring = nullptr;
  for (const char *command : {"translate q.qtag r.txt, translator(Results2txt)", "translate @Results r.ps"}) {
    LineBuffer mark;
    OutputRecorder rec;
    EXPECT_EQ(run(command), 601) << command;
    EXPECT_NE(rec.all().find("Viewer not open"), std::string::npos) << command;
  }
  pane_results.ring = ring;
  // The refused commands must not leave an empty output file either.
  EXPECT_NE(access("r.txt", F_OK), 0);
  EXPECT_NE(access("r.ps", F_OK), 0);
}

TEST_F(ViewerTest, HelpPageOpensAViewerWithTitleAndMark) {
  EXPECT_EQ(run("view help regress##syntax"), 0);
  ASSERT_EQ(viewer_count(), 1);
  Viewer *v = viewer_first();
  EXPECT_NE(page_text(v).find("syntax line"), std::string::npos);
  // A missing mark gives a negative number, which must not be compared with the top line.
  const int32_t at = viewer_find_mark(v, "syntax");
  ASSERT_GE(at, 0) << page_text(v);
  EXPECT_EQ(v->pane.top, at);
  EXPECT_EQ(v->title, "Viewer (#1) [help regress]");
  EXPECT_EQ(ui_fake().count("viewer_pane_create"), 1);
  EXPECT_EQ(ui_fake().count("set_docked_viewer_title"), 1);
  // An unknown mark opens the page at its top.
  EXPECT_TRUE(viewer_goto(v, "help regress##nosuch", -1));
  // The page was scrolled to "syntax" before, so top 0 shows that the jump was undone and not
  // merely left out.
  EXPECT_EQ(v->pane.top, 0);
}

TEST_F(ViewerTest, TwentyPagesKeepTheFirstAndDropTheSecond) {
  Viewer *v = viewer_new();
  // Kind 12 takes the text as a help topic without parsing it. After the first page the Viewer is
  // looked up in the set again.
  for (int i = 1; i <= 21; ++i) ASSERT_TRUE(viewer_goto(i == 1 ? v : viewer_first(), ("p" + std::to_string(i)).c_str(), 12));
  v = viewer_first();
  viewer_history *h = v->history;
  EXPECT_EQ(h->cur, 19);
  EXPECT_EQ(h->last, 19);
  EXPECT_STREQ(h->entries[0].text, "p1");
  // The 21st page finds the history full. Entry 0 stays as the way back to the start, entry 1 with
  // p2 is dropped and the others move down, so p3 is at 1 and p21 at 19.
  EXPECT_STREQ(h->entries[1].text, "p3");
  EXPECT_STREQ(h->entries[19].text, "p21");
  // The dropped page takes its store file with it: 21 were made and 20 are left.
  EXPECT_EQ(store_files(), 20);
  for (int i = 0; i < 19; ++i) viewer_back(v);
  EXPECT_EQ(h->cur, 0);
  EXPECT_NE(page_text(v).find("page 1"), std::string::npos);
  EXPECT_FALSE(v->button_on[VB_BACK]);
  EXPECT_TRUE(v->button_on[VB_FORWARD]);
}

TEST_F(ViewerTest, BackTwiceThenALinkDeletesTheForwardPages) {
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "p1", 12));
  ASSERT_TRUE(viewer_goto(v, "p2", 12));
  ASSERT_TRUE(viewer_goto(v, "p3", 12));
  EXPECT_EQ(store_files(), 3);
  viewer_back(v);
  viewer_back(v);
  EXPECT_NE(page_text(v).find("page 1"), std::string::npos);
  viewer_forward(v);
  EXPECT_NE(page_text(v).find("page 2"), std::string::npos);
  viewer_back(v);
  // The Viewer is at p1 with p2 and p3 ahead. The new link deletes both and becomes entry 1, so of
  // three store files one stays and one is added.
  ASSERT_TRUE(viewer_goto(v, "p4", 12));
  EXPECT_EQ(v->history->cur, 1);
  EXPECT_EQ(v->history->last, 1);
  EXPECT_STREQ(v->history->entries[1].text, "p4");
  EXPECT_EQ(store_files(), 2);
  EXPECT_FALSE(v->button_on[VB_FORWARD]);
}

TEST_F(ViewerTest, AnAdoPageIsMadeAgainOnBack) {
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "ado", -1));
  const std::string made = page_text(v);
  // A line the generator never writes: gone once the page is made again.
  ASSERT_GT(hlstore_append(v->pane.help_store, "\0\0\0\0", 4), 0);
  ASSERT_TRUE(viewer_goto(v, "p1", 12));
  // Going back to an ado page runs its command again, which is impossible while another command
  // runs, so Back is refused and the position stays at 1.
  cmd_busy = 1;
  viewer_back(v);
  EXPECT_EQ(v->history->cur, 1);
  // The first 44 characters are the opening clause; the rest of the message is checked in the test
  // of command links.
  EXPECT_EQ(last_box().text.substr(0, 44), "Nuvra is busy and cannot accept your request");
  cmd_busy = 0;
  viewer_back(v);
  EXPECT_EQ(v->history->cur, 0);
  EXPECT_EQ(page_text(v), made);
  // The pane's newest line and the count kept in the history both have to follow the remade page,
  // or scrolling and a later Back would disagree about its length.
  EXPECT_EQ(v->pane.newest, v->history->entries[0].count);
}

TEST_F(ViewerTest, MissingTopicAsksForASearch) {
  // A new Viewer whose first page fails is not kept, nor its store.
  EXPECT_FALSE(viewer_goto(viewer_new(), "nosuch", 12));
  EXPECT_EQ(viewer_count(), 0);
  EXPECT_EQ(store_files(), 0);
  // No answer was queued for the question, and the fake back end then answers No.
  ASSERT_FALSE(ui_fake().boxes.empty());
  EXPECT_EQ(ui_fake().boxes[0].caption, "Search?");
  EXPECT_EQ(ui_fake().boxes[0].kind, 5);
  EXPECT_EQ(ui_fake().boxes[0].text,
            "A help file for \"nosuch\" was not found.\nDo you wish to do a keyword search on "
            "\"nosuch\"?");
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "p1", 12));
  ASSERT_TRUE(viewer_goto(v, "p2", 12));
  // Back leaves p2 ahead, so a failed link that had already deleted the forward pages would show
  // in the checks below.
  viewer_back(v);
  // No: the page shown stays, Back and Forward as they were.  The question
  // comes up over the Viewer's frame.
  EXPECT_FALSE(viewer_goto(v, "x", 12));
  EXPECT_EQ(last_box().caption, "Search?");
  EXPECT_NE(v->frame, 0u);
  EXPECT_EQ(last_box().owner, v->frame);
  EXPECT_EQ(v->history->cur, 0);
  EXPECT_EQ(v->history->last, 1);
  EXPECT_TRUE(v->button_on[VB_FORWARD]);
  EXPECT_NE(page_text(v).find("page 1"), std::string::npos);
  // Yes: the search finds nothing.
  ui_fake().box_answers = {0};
  // Answer 0 is the first button, Yes. A search without results is no page, so the link still
  // fails.
  EXPECT_FALSE(viewer_goto(v, "x", 12));
  EXPECT_EQ(last_box().text, "No entries found for search on \"x\".");
  EXPECT_EQ(last_box().owner, v->frame);
  // Neither the failed topic nor the failed search added a history entry or left a store file.
  EXPECT_EQ(v->history->last, 1);
  EXPECT_EQ(store_files(), 2);
}

TEST_F(ViewerTest, RefreshKeepsTheTopLineAndReportsFailure) {
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "regress", 12));
  v->pane.top = 2;
  viewer_refresh(v);
  EXPECT_EQ(v->pane.top, 2);
  EXPECT_EQ(v->history->cur, 0);
  // The refreshed page replaces the store of the old one instead of adding a second.
  EXPECT_EQ(store_files(), 1);
  // Refresh reads the help file again, so deleting it makes the reload fail while the Viewer
  // itself stays open.
  std::remove(path("hf/regress.nvhlp").c_str());
  viewer_refresh(v);
  EXPECT_EQ(last_box().text, "Could not refresh");
  EXPECT_EQ(viewer_count(), 1);
}

TEST_F(ViewerTest, ASecondLinkWhileOneLoadsDoesNothing) {
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "p1", 12));
  // Set by hand in place of a page that is still loading.
  help_busy = true;
  EXPECT_FALSE(viewer_goto(v, "p2", 12));
  help_busy = false;
  EXPECT_EQ(v->history->last, 0);
}

TEST_F(ViewerTest, NamedAndNewViewersNumbersAndTitles) {
  // The name after the bar decides which Viewer shows the page, whichever one viewer_get() gives;
  // "ref" does not exist yet and is made.
  ASSERT_TRUE(viewer_goto(viewer_get(), "contents##|ref", 12));
  ASSERT_EQ(viewer_count(), 1);
  Viewer *ref = viewer_find("ref");
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->title, "Viewer (ref) [Help Contents]");
  // The same name again reuses that Viewer, so the count stays at 1.
  ASSERT_TRUE(viewer_goto(viewer_get(), "p1##|ref", 12));
  EXPECT_EQ(viewer_count(), 1);
  // The name "_new" asks for another Viewer each time, so these two calls bring the count from 1
  // to 3.
  ASSERT_TRUE(viewer_goto(viewer_get(), "regress##|_new", 12));
  ASSERT_TRUE(viewer_goto(viewer_get(), "regress##|_new", 12));
  EXPECT_EQ(viewer_count(), 3);
  // The named Viewer took number 1 although its title does not show it, so the first new one is
  // #2.
  Viewer *two = viewer_find("#2");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->title, "Viewer (#2) [help regress]");
  Viewer *three = viewer_find("#3");
  ASSERT_NE(three, nullptr);
  viewer_close("#3");
  EXPECT_EQ(viewer_count(), 2);
  // Closing #3 set its number free, and the next new Viewer gets it again.
  ASSERT_TRUE(viewer_goto(viewer_get(), "p2##|_new", 12));
  EXPECT_NE(viewer_find("#3"), nullptr);
}

TEST_F(ViewerTest, WindowMenuItemsAndCloseAllViewers) {
  menu_table_clear();
  menubar_build();
  const UiId menu = menubar_submenu(MENU_SUB_VIEWER);
  ASSERT_EQ(menu_item_count(menu), 3);
  ASSERT_TRUE(viewer_goto(viewer_new(), "p1", 12));
  // The first Viewer adds two items to the three fixed ones, and closing all Viewers takes both
  // away again.
  EXPECT_EQ(menu_item_count(menu), 5);
  Viewer *v = viewer_first();
  // Viewer items are numbered from 4000 up, and the dispatcher finds the Viewer by that id.
  EXPECT_EQ(v->menu_id, 4000);
  EXPECT_EQ(viewer_from_menu_id(4000), v);
  ASSERT_NE(menu_find_id(menu, 4000), nullptr);
  EXPECT_EQ(menu_find_id(menu, 4000)->text, "Viewer (#1) [help p1]");
  // Item 187 closes all Viewers, so it is enabled only while one is open.
  EXPECT_TRUE(menu_find_id(menu, 187)->enabled);
  // The dispatcher's Viewer commands: a new Viewer on the topic "viewer",
  // then Close All Viewers.
  write_file("hf/viewer.nvhlp", "the Viewer\n");
  viewer_hooks_install();
  // This needs the page hf/viewer.nvhlp: with its topic not found, the new Viewer would be dropped
  // after the search question.
  dispatch_menu_command(0, CMD_NEW_VIEWER, 0);
  EXPECT_EQ(viewer_count(), 2);
  // The new page went to a Viewer of its own and did not replace what the first one shows.
  EXPECT_EQ(viewer_first()->history->entries[0].text, std::string("p1"));
  ASSERT_NE(viewer_find("#2"), nullptr);
  EXPECT_EQ(viewer_find("#2")->title, "Viewer (#2) [help viewer]");
  dispatch_menu_command(0, 187, 0);
  EXPECT_EQ(viewer_count(), 0);
  EXPECT_EQ(menu_item_count(menu), 3);
  EXPECT_FALSE(menu_find_id(menu, 187)->enabled);
  menu_model_clear();
}

TEST_F(ViewerTest, TheThousandAndFirstViewerHasNoMenuItemAndWorks) {
  // One more than the menu has ids for.
  for (int i = 0; i < 1001; ++i) ASSERT_TRUE(viewer_goto(viewer_get(), "p1##|_new", 12)) << i;
  EXPECT_EQ(viewer_count(), 1001);
  Viewer *last = viewer_find("#1001");
  ASSERT_NE(last, nullptr);
  // Zero means no menu item. The thousand ids from 4000 are in use, but the Viewer still loads
  // pages and gets its title.
  EXPECT_EQ(last->menu_id, 0);
  EXPECT_TRUE(viewer_goto(last, "p2", 12));
  EXPECT_EQ(last->title, "Viewer (#1001) [help p2]");
}

TEST_F(ViewerTest, CommandLinksQueueWholeCommandsOrAsk) {
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "p1", 12));
  // viewer_goto() answers whether a page was shown, so it is false here although the command was
  // queued.
  EXPECT_FALSE(viewer_goto(v, "display 1", 21));
  // The closing carriage return is the Enter that makes the queued text run.
  EXPECT_EQ(queued(), "display 1\r");
  keyq_reset();
  cmd_busy = 1;
  EXPECT_FALSE(viewer_goto(v, "display 1", 21));
  EXPECT_EQ(queued(), "");
  EXPECT_EQ(last_box().text,
            "Nuvra is busy and cannot accept your request\r\nor there is a --more-- in the Results "
            "window.\r\nPlease try again later.");
  // At the tovi prompt a command can be taken although cmd_busy is still 1. It gets "tovi nuvra"
  // in front, because the prompt reads tovi code and not commands.
  tovi_at_prompt = true;
  EXPECT_FALSE(viewer_goto(v, "display 1", 21));
  EXPECT_EQ(queued(), "tovi nuvra display 1\r");
  keyq_reset();
  tovi_at_prompt = false;
  cmd_busy = 0;
  // Kind 23 is tovi code, so outside the prompt it is "tovi" that goes in front.
  EXPECT_FALSE(viewer_goto(v, "x = 1", 23));
  EXPECT_EQ(queued(), "tovi x = 1\r");
  keyq_reset();
  // Kinds 22 and 24 ask first: No queues nothing, Yes the command.
  EXPECT_FALSE(viewer_goto(v, "display 2", 22));
  EXPECT_EQ(last_box().text,
            "About to execute the following command:\r\ndisplay 2\r\nOK to continue, Cancel to abort");
  EXPECT_EQ(queued(), "");
  // Answer 0 is the first button, OK. Without a queued answer, as above, the question counts as
  // refused.
  ui_fake().box_answers = {0};
  EXPECT_FALSE(viewer_goto(v, "display 2", 24));
  EXPECT_EQ(queued(), "tovi display 2\r");
  keyq_reset();
  // A command without room for its Enter is refused whole.
  const std::string fill(keyq_room() - 5, 'a');
  // Five places stay free, while "display 1" and its Enter need ten. Queueing the part that fits
  // would leave half a command waiting, so nothing is added.
  keyq_push_string(fill.c_str());
  EXPECT_FALSE(viewer_goto(v, "display 1", 21));
  EXPECT_EQ(queued(), fill);
  keyq_reset();
  // None of the commands became a history entry, whether it was queued or refused.
  EXPECT_EQ(v->history->last, 0);
  EXPECT_EQ(viewer_count(), 1);
}

TEST_F(ViewerTest, EditingAGraphRefusesCommandsAndPages) {
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "p1", 12));
  gui_editing_mode = 3;
  // These kinds run a command, read a file or open a dialog. Kind 12 is not among them, which is
  // why the help page at the end still opens.
  for (int kind : {10, 15, 16, 19, 21, 25}) {
    // Cleared for each kind, so that the single box counted belongs to this link.
    ui_fake().boxes.clear();
    EXPECT_FALSE(viewer_goto(v, "x", kind)) << kind;
    ASSERT_EQ(ui_fake().boxes.size(), 1u) << kind;
    EXPECT_EQ(last_box().text, "This task cannot be performed while editing a Nuvra graph.");
  }
  EXPECT_EQ(queued(), "");
  EXPECT_TRUE(viewer_goto(v, "p2", 12));
}

// One opened dialog, copied into strings because the hook gets pointers that may not last beyond
// the call.
struct DlgCall {
  std::string dlg, name, message;
};
std::vector<DlgCall> dlg_calls;
std::vector<std::string> builtin_calls;

TEST_F(ViewerTest, DialogLinksAndUnknownKinds) {
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "p1", 12));
  dlg_calls.clear();
  builtin_calls.clear();
  dispatch_hooks.dlg_open = [](const char *d, const char *n, const char *m) {
    dlg_calls.push_back({d, n, m});
    return 0;
  };
  dlg_builtin_opener = [](const char *n) { builtin_calls.push_back(n); };
  // The options after the comma are taken apart before the hook is called and may come in either
  // order.
  EXPECT_FALSE(viewer_goto(v, "mydlg, message(hi) name(n1)", 25));
  ASSERT_EQ(dlg_calls.size(), 1u);
  EXPECT_EQ(dlg_calls[0].dlg, "mydlg");
  EXPECT_EQ(dlg_calls[0].name, "n1");
  EXPECT_EQ(dlg_calls[0].message, "hi");
  // Without parentheses the option is a syntax error, so the hook is not called and the count
  // stays at 1.
  EXPECT_FALSE(viewer_goto(v, "mydlg, message hi", 25));
  EXPECT_EQ(dlg_calls.size(), 1u);
  // Kind -1 has the word "dialog" parsed off. A built-in name then goes to dlg_builtin_opener and
  // not to the hook for dialog files.
  EXPECT_FALSE(viewer_goto(v, "dialog notes_dlg", -1));
  EXPECT_EQ(builtin_calls, std::vector<std::string>{"notes_dlg"});
  EXPECT_EQ(dlg_calls.size(), 1u);
  // Kind 13 belongs to no link word. It is refused with a message, and the Viewer can still load a
  // page.
  EXPECT_FALSE(viewer_goto(v, "whatever", 13));
  EXPECT_EQ(last_box().text, "Unknown link type: 13");
  EXPECT_TRUE(viewer_goto(v, "p2", 12));
}

TEST_F(ViewerTest, FilePagesLiteralOrLaidOut) {
  // Without a {qtag} line at its start a file is shown as it stands, braces included; the qtag
  // option lays it out all the same.
  write_file("f.log", "{bf:x} here\n");
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, "f.log", -2));
  EXPECT_NE(page_text(v).find("{bf:x} here"), std::string::npos);
  ASSERT_TRUE(viewer_goto(v, "f.log, qtag", -2));
  EXPECT_EQ(page_text(v).find("{bf:x}"), std::string::npos);
  EXPECT_NE(page_text(v).find("x here"), std::string::npos);
  // A bad option gives a page that repeats the request, so the link succeeds and enters the
  // history.
  ASSERT_TRUE(viewer_goto(v, "f.log, bogus", -2));
  EXPECT_NE(page_text(v).find("request was:"), std::string::npos);
  EXPECT_NE(page_text(v).find("view f.log, bogus"), std::string::npos);
  // A file that is not found is also reported on a page, unlike a missing help topic, which asks
  // about a search.
  ASSERT_TRUE(viewer_goto(v, "nosuchfile.txt", -2));
  EXPECT_NE(page_text(v).find("not found"), std::string::npos);
  write_file("hf/onpath.txt", "found on the path\n");
  // The file lies in hf and not in the current folder, so only the adopath option makes it
  // visible.
  ASSERT_TRUE(viewer_goto(v, "onpath.txt, adopath", -2));
  EXPECT_NE(page_text(v).find("found on the path"), std::string::npos);
  // A target that does not fit is refused, never cut into another name.
  const std::string long_name = std::string(260, 'a') + ".log";
  EXPECT_FALSE(viewer_goto(v, long_name.c_str(), -2));
  EXPECT_EQ(last_box().text.substr(0, 13), "name too long");
  // The refused name left the history where it was.
  EXPECT_EQ(v->history->entries[v->history->cur].text, std::string("onpath.txt, adopath"));
}

TEST_F(ViewerTest, UpdateAndAdoErrorsShowTheirCodes) {
  Viewer *v = viewer_new();
  // A failing command still gives a page, with its message and return code, so the call succeeds
  // and Back works from there.
  ASSERT_TRUE(viewer_goto(v, "update bogus", -1));
  EXPECT_NE(page_text(v).find("r(198);"), std::string::npos);
  ASSERT_TRUE(viewer_goto(v, "ado bogus", -1));
  EXPECT_NE(page_text(v).find("r(198);"), std::string::npos);
  EXPECT_NE(page_text(v).find("click here to return to the previous screen"), std::string::npos) << page_text(v);
}

// The kinds of the command links laid into the page shown.
std::vector<int> page_link_kinds(Viewer *v) {
  // In page order: line by line, and within a line in the order in which the links were laid.
  std::vector<int> kinds;
  for (int32_t i = 1; i <= hlstore_count(v->pane.help_store); ++i) {
    const unsigned char *l = hlstore_get_line(v->pane.help_store, i, nullptr);
    // A line without links may give null, which the loop condition below checks before counting.
    const unsigned char *links = l ? qline_links(l) : nullptr;
    for (int k = 0; links && k < outrun_count(links); ++k) {
      int kind = 0;
      (void)outrun_data(outrun_get(links, k), &kind);
      kinds.push_back(kind);
    }
  }
  return kinds;
}

TEST_F(ViewerTest, RemoteHelpFollowsOneRedirectAndConfirmsItsCommands) {
  // The first page's ".h other" line points to other.hlp in the same folder, and what follows that
  // line is not shown.
  LoopbackServer server(std::map<std::string, std::string>{{"/pkg/first.hlp", ".h other\nnot shown\n"},
                         {"/pkg/other.hlp", "{qtag}\nsee {nuvra describe:run it} and {tovicmd m:go}\n"}});
  Viewer *v = viewer_new();
  const std::string first = server.url("/pkg/first.hlp");
  ASSERT_TRUE(viewer_goto(v, ("rnethelp " + first).c_str(), -1));
  const std::string text = page_text(v);
  // The first address on the page is the start of the redirect notice, so nothing with an address
  // stands before it.
  EXPECT_EQ(text.find(first + " redirects to "), text.find("http")) << text;
  EXPECT_NE(text.find("/pkg/other.hlp:"), std::string::npos) << text;
  EXPECT_EQ(text.find("not shown"), std::string::npos);
  EXPECT_NE(text.find("see run it and go"), std::string::npos) << text;
  EXPECT_NE(text.find("(remote file ends)"), std::string::npos);
  // One request for each page: the first file is not fetched again after the redirect.
  EXPECT_EQ(server.requests().size(), 2u);
  // The markup is the same as in the local file below, but from a remote page it gives 22 and 24,
  // which ask before running. The local page gives 21 and 23, which do not.
  EXPECT_EQ(page_link_kinds(v), (std::vector<int>{22, 24}));
  write_file("local.qtag", "{qtag}\n{nuvra describe:run it} and {tovicmd m:go}\n");
  ASSERT_TRUE(viewer_goto(v, "local.qtag", -2));
  EXPECT_EQ(page_link_kinds(v), (std::vector<int>{21, 23}));
}

TEST_F(ViewerTest, NetPagesComeBackWithTheirOwnSite) {
  for (const char *d : {"siteA", "siteB"}) {
    ASSERT_EQ(mkdir(d, 0755), 0);
    // A folder holding a nuvra.toc works as a net site, so the test needs no server.
    write_file(std::string(d) + "/nuvra.toc", std::string("d site ") + d + "\n");
  }
  Viewer *v = viewer_new();
  ASSERT_TRUE(viewer_goto(v, ("net from " + path("siteA")).c_str(), -1));
  // Copied into a string, because the current site changes with the next link.
  const std::string site_a = net_site();
  ASSERT_TRUE(viewer_goto(v, ("net from " + path("siteB")).c_str(), -1));
  const std::string site_b = net_site();
  EXPECT_NE(site_a, site_b);
  EXPECT_NE(page_text(v).find("site siteB"), std::string::npos);
  viewer_back(v);
  EXPECT_EQ(net_site(), site_a);
  // Back restores the name of the page's site but does not read it. It is marked as not loaded, so
  // that the next net request fetches it again.
  EXPECT_FALSE(net_site_loaded());
  viewer_forward(v);
  EXPECT_EQ(net_site(), site_b);
  // A net request after Back reads the older site again.
  viewer_back(v);
  // A bare "net" names no site and so uses the current one. Had Back left siteB in place, its text
  // would come up here.
  ASSERT_TRUE(viewer_goto(v, "net", -1));
  EXPECT_NE(page_text(v).find("site siteA"), std::string::npos) << page_text(v);
}

// --more-- answers a blank at once whenever nobody is to be asked.
TEST_F(ViewerTest, MorePromptWaitsOnlyWhenSomeoneCanAnswer) {
  const int32_t old_more = more;
  // Zero turns paging on: the "paging off" row below sets 1.
  more = 0;
  // Each case sets one condition and takes it back, so every row shows that its condition alone is
  // enough to skip the wait. The lambdas capture nothing and fit plain function pointers.
  struct Case {
    const char *what;
    void (*set)();
    void (*unset)();
  } cases[] = {
      {"keys waiting", [] { keyq_push_string("x"); }, [] { keyq_reset(); }},
      {"paging off", [] { more = 1; }, [] { more = 0; }},
      {"batch", [] { eng_batch_mode = 1; }, [] { eng_batch_mode = 0; }},
      {"minimised", [] { gui_main_state = GUI_MINIMISED; }, [] { gui_main_state = GUI_SHOWN; }},
      {"data editor", [] { gui_editing_mode = 1; }, [] { gui_editing_mode = 0; }},
      {"raw wait", [] { keyq.raw_wait = true; }, [] { keyq.raw_wait = false; }},
  };
  for (const Case &c : cases) {
    ui_fake().calls.clear();
    c.set();
    EXPECT_EQ(results_more_prompt(), ' ') << c.what;
    c.unset();
    // The toolbar is not touched at all when nobody is asked.
    EXPECT_EQ(ui_fake().count("set_bar_state"), 0) << c.what;
  }
  // Otherwise: the toolbar shows the state around one raw key.
  ui_fake().calls.clear();
  // The fake's typing arrives as a string, which ends a raw wait.
  ui_fake().input = {"q"};
  // The returned code says that a string ended the wait, not which key it was.
  EXPECT_EQ(results_more_prompt(), KEYQ_STRING);
  std::vector<std::string> bar;
  for (const std::string &call : ui_fake().calls)
    if (call.rfind("set_bar_state", 0) == 0) bar.push_back(call);
  // On before the wait and off after it; a missing second call would leave the toolbar showing a
  // prompt that has gone.
  EXPECT_EQ(bar, (std::vector<std::string>{"set_bar_state(9,true)", "set_bar_state(9,false)"}));
  // The typed "q" may still be in the queue, where it would count as a waiting key for whatever
  // runs next.
  keyq_reset();
  more = old_more;
}

}  // namespace
