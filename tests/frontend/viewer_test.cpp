// The Viewer's window over a record loaded on the fake back end: toolbar and
// box positions, the find bar taking 26 pixels, keys, the context menu's
// states, the painted band and page, Copy Table and links opened in a new
// Viewer; the find bar's and the small forms' captions read whole.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QRadioButton>
#include <QDialog>
#include <QLabel>
#include <QPrinter>
#include <QPrintDialog>
#include <QLineEdit>
#include <QTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/tmpfiles.h"
#include "engine/interp/macros.h"
#include "engine/output/pane.h"
#include "engine/session/mainloop.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/viewer/printdlg.h"
#include "frontend/viewer/vdlgform.h"
#include "platform/settings_store.h"
#include "qt_turns.h"
#include "frontend/viewer/viewerframe.h"
#include "frontend/viewer/viewerprint.h"
#include "viewer/find.h"
#include "viewer/links.h"
#include "viewer/viewerset.h"
#include "w/menudispatch.h"
#include "w/msgbox.h"
#include "w/uifake.h"

namespace printrun {

// The print dialog answered into a PDF file, with "Selection" chosen
// when asked; what it offered is kept.
std::string print_file;
// offered goes out of the print dialog hook and choose_selection goes in. printHooks clears both,
// so a test has to set choose_selection after that call.
bool offered = false, choose_selection = false;
// pages_sent holds the number of the last page reported, not a sum. Pages count from 1, so
// cancel_at at 0 matches no page and the job runs to its end.
int pages_sent = 0, cancel_at = 0;
// Copied while the progress dialog is up, so the test can still compare them once the print has
// returned.
QString progress_caption, progress_text;

// Replaces three of the global print hooks and zeroes the values they share with the tests. The
// lambdas capture nothing and read print_file when the dialog is asked for, so a test may set it
// after this call but before the print. The replacements stay in force until a test assigns a
// fresh ViewerPrintHooks.
void printHooks() {
  pages_sent = 0, cancel_at = 0, offered = false, choose_selection = false;
  // The result true stands for an accepted dialog; false would end the print as PRINT_CANCELLED.
  // The selection is taken when it is both offered and wanted, so wanting one that was not offered
  // still prints the whole page.
  viewer_print_hooks.print_dialog = [](QPrinter *p, QWidget *, bool offer, bool *selection) {
    offered = offer;
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(QString::fromStdString(print_file));
    *selection = offer && choose_selection;
    return true;
  };
  // Accepts without touching the settings, so the print runs on those it was given.
  viewer_print_hooks.output_settings = [](QWidget *, PrintSettings *) { return true; };
  // Called during the job with its progress dialog. click() runs the button's handlers before it
  // returns, so the abort is already requested when this hook gives control back to the print.
  viewer_print_hooks.page_sent = [](QDialog *progress, int page) {
    pages_sent = page;
    progress_caption = progress->windowTitle();
    progress_text = progress->findChildren<QLabel *>().first()->text();
    if (page == cancel_at) progress->findChild<QPushButton *>("2")->click();
  };
}

// Has Ghostscript write the file's text to standard output. A program that does not start or does
// not end within the default wait gives an empty string, which makes a contains() check on it
// fail.
QString pdf_text(const std::string &file) {
  QProcess p;
  p.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-",
                 QString::fromStdString(file)});
  if (!p.waitForFinished()) return {};
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The left edge in points of what a PDF's first page draws (-1 for none).
int pdf_left(const std::string &file) {
  // The bbox device draws nothing and reports the extent of the ink on standard error, which is
  // why that stream is read here and not standard output.
  QProcess p;
  p.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dLastPage=1", "-sDEVICE=bbox",
                 QString::fromStdString(file)});
  if (!p.waitForFinished()) return -1;
  const QString out = QString::fromUtf8(p.readAllStandardError());
  // The searched text is 15 characters long with its blank, so for "%%BoundingBox: 72 80 540 700"
  // mid() starts at "72" and section() cuts at the next blank, giving 72. The
  // "%%HiResBoundingBox:" line does not match, as its letters after the percent signs differ.
  const qsizetype at = out.indexOf("%%BoundingBox: ");
  return at < 0 ? -1 : out.mid(at + 15).section(' ', 0, 0).toInt();
}

}  // namespace printrun
using namespace printrun;

// Qt Test runs the private slots in the order they are declared, with init before and cleanup
// after each test. A test therefore starts on its own Viewer and window, while the stored
// settings, the print hooks, the clipboard and the fake back end outlive it; a test that changes
// the print margins or hooks puts them back at its end.
class ViewerWindowTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Made by init. Nothing here deletes it directly; viewer_set_clear in cleanup is called after
  // the frame built on it is gone.
  Viewer *v_ = nullptr;
  // Null once a test has closed the window itself, so that cleanup does not delete it a second
  // time.
  ViewerFrame *frame_ = nullptr;

  // Binary mode keeps the bytes as given, which the test of bytes above 0x7F relies on. The text
  // may hold no zero byte, since fputs stops there. A failed open marks the test failed but
  // returns from this helper, not from its caller.
  static void write(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "wb");
    QVERIFY(f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }

 private slots:
  // Both environment variables are set before the first call into the program, so whatever reads
  // them sees the temporary folder and not the user's own files and settings. The pages have to
  // exist before init opens them.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    const std::string d = dir_.path().toStdString();
    setenv("NUVRATMP", d.c_str(), 1);
    setenv("NUVRA_PREFS_DIR", (d + "/prefs").c_str(), 1);
    QVERIFY(tmp_init_dir());
    ui_fake_install(true);
    eng_batch_mode = 0;
    pane_template_init();
    viewerframe_install();
    write(d + "/page.qtag",
          "{qtag}\n{c |} a {c |} b {c |}\n{hline 9}\nsee {help regress:the link} here\n"
          "line 4\nline 5\nline 6\n");
    // Its use is to give the history a second entry, so that Forward has somewhere to go.
    write(d + "/next.qtag", "{qtag}\nsecond page\n");
    // The target of the link in page.qtag and of the "regress" requests; the folder is put into
    // S_ADO below.
    write(d + "/regress.nvhlp", "{qtag}\nregress help\n");
    QCOMPARE(macro_set("S_ADO", d.c_str()), 0);
  }

  // Opens two pages and steps back, so a test begins on page.qtag with history entry 0 current and
  // entry 1 ahead of it: Back is disabled and Forward enabled. The paths are quoted within the
  // request.
  void init() {
    const std::string d = dir_.path().toStdString();
    Viewer *v = viewer_new();
    QVERIFY(viewer_goto(v, ("\"" + d + "/page.qtag\"").c_str(), -2));
    QVERIFY(viewer_goto(v, ("\"" + d + "/next.qtag\"").c_str(), -2));
    viewer_back(v);
    v_ = v;
    frame_ = new ViewerFrame(v_);
    frame_->resize(600, 400);
    frame_->show();
    // Sizes, positions and grabbed pixels are read in the tests, so the window has to be shown and
    // laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(frame_));
  }

  // Runs after a failed test too. The frame goes first because it was built on the Viewer that
  // viewer_set_clear then drops; deleting a null frame_ does nothing.
  void cleanup() {
    delete frame_;
    frame_ = nullptr;
    viewer_set_clear();
  }

  // The pictures stand 35 pixels apart, 32 wide with a gap of 3; the text buttons 73 apart, 70
  // wide with the same gap, in a second row that starts at 35. The second half checks both sides
  // of the width at which the boxes change their layout.
  void toolbarAndBoxPositions() {
    const int columns[] = {0, 1, 2, 3, 4};
    const int image[] = {VB_BACK, VB_FORWARD, VB_REFRESH, VB_PRINT, VB_FIND};
    for (int i = 0; i < 5; ++i)
      QCOMPARE(frame_->button(image[i])->geometry(), QRect(35 * columns[i], 0, 32, 32));
    const int text[] = {VB_ADVICE, VB_CONTENTS, VB_WHATSNEW, VB_NEWS};
    for (int i = 0; i < 4; ++i)
      QCOMPARE(frame_->button(text[i])->geometry(), QRect(73 * i, 35, 70, 22));
    // At 460 the command box has a width of 110 and the other two follow its left edge: the mode
    // button at 110 + 5 = 115 from it, the search box at 142.
    frame_->resize(460, 300);
    const int left = frame_->command_box()->x();
    QCOMPARE(frame_->command_box()->width(), 110);
    QCOMPARE(frame_->search_mode()->x(), left + 115);
    QCOMPARE(frame_->search_box()->x(), left + 142);
    // One pixel wider and the mode button and search box hang on the right edge, at 461 - 190 =
    // 271 and 461 - 170 = 291. The command box takes what is left and ends 5 pixels before the
    // mode button, as 195 - 190 = 5.
    frame_->resize(461, 300);
    QCOMPARE(frame_->command_box()->width(), 461 - left - 195);
    QCOMPARE(frame_->search_mode()->x(), 461 - 190);
    QCOMPARE(frame_->search_box()->x(), 461 - 170);
    QCOMPARE(frame_->command_box()->maxLength(), 255);
    QCOMPARE(frame_->find_bar()->phrase()->maxLength(), 255);
  }

  // The picture buttons draw a picture and no text, their labels as tips;
  // each text button draws its whole label inside its contents: the ink of
  // a clipped label reaches the edges of the contents rectangle.
  void toolbarPicturesAndWholeLabels() {
    const std::pair<int, const char *> pictures[] = {
        {VB_BACK, "Back"}, {VB_FORWARD, "Forward"}, {VB_REFRESH, "Refresh"},
        {VB_PRINT, "Print"}, {VB_FIND, "Find"}};
    for (auto [id, label] : pictures) {
      // The cast gives null for a button of another class, and the check on b comes first so that
      // a null is not followed.
      auto *b = qobject_cast<QToolButton *>(frame_->button(id));
      QVERIFY2(b && !b->icon().isNull(), label);
      QVERIFY(b->text().isEmpty());
      QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
      QCOMPARE(b->toolTip(), QString(label));
      QCOMPARE(b->size(), QSize(32, 32));
      // The picture covers a good part of the button's middle.
      const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The corner pixel serves as the background colour. The loop covers the middle 24 by 24 =
      // 576 pixels, of which more than 60, about a tenth, have to differ from it.
      const QRgb bg = img.pixel(1, 1);
      int ink = 0;
      for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x) ink += img.pixel(x, y) != bg;
      QVERIFY2(ink > 60, label);
    }
    const std::pair<int, const char *> texts[] = {
        {VB_ADVICE, "Advice"}, {VB_CONTENTS, "Contents"}, {VB_WHATSNEW, "What's New"},
        {VB_NEWS, "News"}};
    for (auto [id, label] : texts) {
      auto *b = qobject_cast<QPushButton *>(frame_->button(id));
      QVERIFY2(b, label);
      QCOMPARE(b->text(), QString(label));
      QCOMPARE(b->size(), QSize(70, 22));
      QCOMPARE(b->font().family(), QString("Liberation Sans"));
      // A long label may be drawn in a smaller font to fit, so 11 is an upper limit here; the last
      // check of this test holds a short one to exactly 11.
      QVERIFY(b->font().pixelSize() <= 11);
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      // The style tells how much room the label has inside the button's frame; the width of the
      // text is measured against it in the button's own font.
      const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
      const int wide = QFontMetrics(b->font()).horizontalAdvance(label);
      QVERIFY2(wide <= room.width(), label);
      // The label's ink, dark on the button face, found inside the contents.
      const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The bounds start crossed over, so a button without dark pixels fails: with contents from 0
      // to 59 they stay 59 and 0, an extent of -58. Pale pixels at the rim of a smoothed glyph
      // miss the limit of 110, hence the 3 pixels of slack below.
      int left = room.right(), right = room.left();
      for (int y = room.top() + 1; y < room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x)
          if (qGray(img.pixel(x, y)) < 110) left = std::min(left, x), right = std::max(right, x);
      QVERIFY2(right - left + 1 >= wide - 3, label);
      // Ink in the outermost column means a cut label, unless the label is exactly as wide as the
      // contents and has to reach both edges.
      QVERIFY2(left > room.left() || wide == room.width(), label);
      QVERIFY2(right < room.right() || wide == room.width(), label);
    }
    // A short label keeps the full size.
    QCOMPARE(frame_->button(VB_ADVICE)->font().pixelSize(), 11);
  }

  void findBarTakesTwentySixPixels() {
    // Taken before the bar opens, as the pane's height is what gives way to it: the pane loses 26
    // pixels and gets them back when the same key closes the bar.
    const int h = frame_->pane()->height();
    QCOMPARE(frame_->pane()->y(), 61);
    QTest::keyClick(frame_->pane(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(v_->findbar_shown);
    QVERIFY(frame_->find_bar()->isVisible());
    QCOMPARE(frame_->pane()->height(), h - 26);
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below;
    // the bar ends exactly where the status bar begins.
    QCOMPARE(frame_->find_bar()->geometry().bottom() + 1, frame_->status_bar()->y());
    QTest::keyClick(frame_->pane(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!frame_->find_bar()->isVisible());
    QCOMPARE(frame_->pane()->height(), h);
  }

  void keysGoBackSelectRefreshAndClose() {
    QCOMPARE(v_->history->cur, 0);
    viewer_forward(v_);
    QCOMPARE(v_->history->cur, 1);
    QTest::keyClick(frame_->pane(), Qt::Key_Backspace);
    QCOMPARE(v_->history->cur, 0);
    QTest::keyClick(frame_->pane(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(v_->pane.sel.active, (unsigned char)1);
    // Scrolled by hand first, to show that a refresh keeps the place. The history's last index
    // stays 1, so F5 reloads the entry and adds none.
    v_->pane.top = 2;
    QTest::keyClick(frame_->pane(), Qt::Key_F5);
    QCOMPARE(v_->pane.top, 2);
    QCOMPARE(v_->history->last, 1);
    // Closes the Viewer as a user would, which is why this test has to settle frame_ itself.
    QTest::keyClick(frame_->pane(), Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(viewer_count(), 0);
    QTest::qWait(0);
    // A deferred delete is not sure to run while no event loop of the right level is active, so it
    // is sent by hand. After it the frame is gone, and the pointer has to be cleared before
    // cleanup would delete it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame_ = nullptr;
  }

  void contextMenuStates() {
    // Cell -1, -1 lies on no link, nothing is selected and the history is at its first entry,
    // which together give the disabled items below. They are compared in the order of the menu.
    QMenu *menu = frame_->build_context_menu(-1, -1);
    QStringList enabled, disabled;
    for (QAction *a : menu->actions()) {
      if (a->isSeparator()) continue;
      (a->isEnabled() ? enabled : disabled) << a->text();
    }
    // The caller owns the menu. Its texts were copied out before, since the actions go with it.
    delete menu;
    QCOMPARE(disabled, (QStringList{"&Back", "&Open Link in New Viewer", "&Copy\tCtrl+C",
                                    "Copy &Table", "Copy Table as &HTML", "Copy as Picture"}));
    QVERIFY(enabled.contains("Forward"));
    pane_select_all(&v_->pane);
    // Row 2, column 5 is inside "the link", and everything is selected, so the link and table
    // items come on and the copy item reads "Copy Text" instead of "Copy". The menu is built anew
    // because the states are set while it is built.
    menu = frame_->build_context_menu(2, 5);
    QStringList texts;
    for (QAction *a : menu->actions())
      if (!a->isSeparator() && a->isEnabled()) texts << a->text();
    delete menu;
    QVERIFY(texts.contains("&Copy Text\tCtrl+C"));
    QVERIFY(texts.contains("Copy &Table"));
    QVERIFY(texts.contains("&Open Link in New Viewer"));
  }

  // Samples single pixels of the grabbed window. Column 300 lies right of both button rows, which
  // end at 4 * 35 + 32 = 172 and 3 * 73 + 70 = 289, so the colours read are those of the band and
  // its lines.
  void grabShowsTheBandThePageAndTheSelection() {
    const QImage img = frame_->grab().toImage();
    const QPalette pal = frame_->palette();
    QCOMPARE(img.pixel(300, 2), pal.color(QPalette::Light).rgb());  // above the command box
    QCOMPARE(img.pixel(300, 32), pal.color(QPalette::Mid).rgb());
    QCOMPARE(img.pixel(300, 33), QColor(Qt::white).rgb());
    QCOMPARE(img.pixel(300, 60), pal.color(QPalette::Dark).rgb());
    ViewerPane *pane = frame_->pane();
    const QImage page = pane->viewport()->grab().toImage();
    const QColor bg(v_->pane.styles[0].red, v_->pane.styles[0].green, v_->pane.styles[0].blue);
    // Two pixels in from the lower right corner, where the page has no text, so the plain
    // background is read.
    QCOMPARE(page.pixel(page.width() - 2, page.height() - 2), bg.rgb());
    // Line 4 of the page ("line 4") selected: its cells are highlighted.
    v_->pane.sel = PaneSelection{1, 3, 0, 3, 5, -1, -1, -1, -1};
    pane->viewport()->repaint();
    const QImage sel = pane->viewport()->grab().toImage();
    // One pixel inside the upper left corner of row 3's first cell, a place the letter leaves
    // free, so the ground of the cell is read and not its glyph. One row height less gives row 2,
    // which has to stay unselected.
    const int y = v_->pane.top_margin + 3 * pane->row_height() + 1;
    QCOMPARE(sel.pixel(v_->pane.left_margin + 1, y), pane->palette().color(QPalette::Highlight).rgb());
    QCOMPARE(sel.pixel(v_->pane.left_margin + 1, y - pane->row_height()), bg.rgb());
  }

  // With Highlight on, the pane paints every occurrence of the phrase (here
  // typed as "LINE" into the find bar, Match Case off), not only the current
  // match, which stays the selection; turned off, only the match is painted.
  void highlightPaintsEveryOccurrence() {
    findbar_show(v_, true);
    FindBar *bar = frame_->find_bar();
    QCheckBox *highlight = nullptr;
    // The box is found by its caption, so a renamed caption fails in the check below and not on a
    // null pointer later.
    for (QCheckBox *c : bar->findChildren<QCheckBox *>())
      if (c->text() == "Highlight") highlight = c;
    QVERIFY(highlight && highlight->isChecked());
    bar->phrase()->setFocus();
    // No Enter or button follows: the typing alone has to run the search and set the match.
    QTest::keyClicks(bar->phrase(), "LINE");
    QVERIFY(v_->find.match);
    QCOMPARE(v_->find.line, 3);  // "line 4", the first of three
    ViewerPane *pane = frame_->pane();
    const QColor bg(v_->pane.styles[0].red, v_->pane.styles[0].green, v_->pane.styles[0].blue);
    // Gives the ground colour of a cell by page row and column. Taking off the pane's top row
    // keeps it right when the search has scrolled the page.
    const auto cell = [&](const QImage &img, int line, int col) {
      return img.pixel(v_->pane.left_margin + col * pane->char_width() + 1,
                       v_->pane.top_margin + (line - v_->pane.top) * pane->row_height() + 1);
    };
    pane->viewport()->repaint();
    QImage img = pane->viewport()->grab().toImage();
    QCOMPARE(cell(img, 3, 1), pane->palette().color(QPalette::Highlight).rgb());
    for (int line : {4, 5}) {
      // Columns 0 to 3 hold "line"; column 4 has to be plain again, which shows that the paint
      // ends with the phrase.
      for (int col = 0; col < 4; ++col) QCOMPARE(cell(img, line, col), ViewerPane::occurrence_colour().rgb());
      QCOMPARE(cell(img, line, 4), bg.rgb());  // the blank after "line"
    }
    QCOMPARE(cell(img, 2, 0), bg.rgb());  // "see ...": no occurrence
    highlight->click();
    QVERIFY(!v_->find.highlight);
    pane->viewport()->repaint();
    img = pane->viewport()->grab().toImage();
    QCOMPARE(cell(img, 3, 1), pane->palette().color(QPalette::Highlight).rgb());
    QCOMPARE(cell(img, 4, 1), bg.rgb());
    QCOMPARE(cell(img, 5, 1), bg.rgb());
    // Switched on again and emptied, so the box, the phrase and the bar end as they were when the
    // test began.
    highlight->click();
    QVERIFY(v_->find.highlight);
    findbar_phrase_typed(v_, "");
    findbar_show(v_, false);
  }

  void copyTableGivesTabSeparatedCells() {
    // Row 0 is nine columns wide, 0 to 8, so the table's one text row is covered whole, its bars
    // included.
    v_->pane.sel = PaneSelection{1, 0, 0, 0, 8, -1, -1, -1, -1};
    frame_->command(131);
    // Three characters are enough to show that the bars and blanks became one tab between the
    // cells; what follows them, such as a line end, is left open.
    QCOMPARE(QGuiApplication::clipboard()->text().left(3), QString("a\tb"));
  }

  void shiftAndMiddleClicksOpenANewViewer() {
    ViewerPane *pane = frame_->pane();
    // A point in row 2, column 6, the same cell that follow_link is given below, so the direct
    // call and the two clicks aim at one link. The sum takes the page to be unscrolled.
    const QPoint at(v_->pane.left_margin + 6 * pane->char_width() + 1,
                    v_->pane.top_margin + 2 * pane->row_height() + 2);
    // The new Viewers stay open through the test, so the count grows by one with each way of
    // opening; cleanup clears them.
    const int before = viewer_count();
    frame_->follow_link(2, 6, true);
    QCOMPARE(viewer_count(), before + 1);
    QTest::mouseClick(pane->viewport(), Qt::MiddleButton, Qt::NoModifier, at);
    QCOMPARE(viewer_count(), before + 2);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
    QCOMPARE(viewer_count(), before + 3);
  }

  void commandBoxShowsThePageAndEnterRerunsIt() {
    // The kind is kept apart from the text: the history stores "regress" with 12, while the box
    // shows the pair as "help regress".
    QVERIFY(viewer_goto(v_, "regress", 12));
    QCOMPARE(frame_->command_box()->text(), QString("help regress"));
    QCOMPARE(frame_->command_box()->selectedText(), QString("help regress"));
    const int cur = v_->history->cur;
    // Enter has to take "help regress" apart again into the same text and kind, and it adds a
    // history entry although the page is the same.
    QTest::keyClick(frame_->command_box(), Qt::Key_Return);
    QCOMPARE(v_->history->cur, cur + 1);
    QCOMPARE(std::string(v_->history->entries[cur + 1].text), std::string("regress"));
    QCOMPARE((int)v_->history->entries[cur + 1].kind, 12);
    // With kind -1 the request is shown as typed, its "##syntax" part included.
    QVERIFY(viewer_goto(v_, "help regress##syntax", -1));
    QCOMPARE(frame_->command_box()->text(), QString("help regress##syntax"));
  }

  void searchModeMenuChecksTheCurrentMode() {
    // The mode is the index of the checked item: 2 checks the third, and triggering the second
    // sets the mode to 1.
    v_->search_mode = 2;
    QMenu *menu = frame_->build_search_menu();
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QString("Search documentation and FAQs"));
    QVERIFY(!items[0]->isChecked() && !items[1]->isChecked() && items[2]->isChecked());
    items[1]->trigger();
    QCOMPARE(v_->search_mode, 1);
    delete menu;
    v_->search_mode = 0;
  }

  void boxesToggleTheFindBarAndRefuseLongPastes() {
    for (QLineEdit *box : {frame_->command_box(), frame_->search_box()}) {
      QVERIFY(!v_->findbar_shown);
      QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier);
      QVERIFY(v_->findbar_shown);
      // Closed again, as the next box of the loop starts by checking that the bar is hidden.
      findbar_show(v_, false);
      box->setText("abc");
      // A selection would be replaced by the paste and change the sums below; without one the
      // pasted text is added to the three letters.
      box->deselect();
      // 3 + 253 = 256 is one over the limit of 255, and the paste is refused whole, not cut to
      // fit. The 252 characters after it make exactly 255 and go in.
      QGuiApplication::clipboard()->setText(QString(253, 'p'));
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(box->text(), QString("abc"));
      QGuiApplication::clipboard()->setText(QString(252, 'p'));
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(box->text().size(), 255);
    }
  }

  // The find bar's captions are read whole in the platform's font ("Find:",
  // "Highlight", "Match Case"): a control too narrow for its caption at the
  // bar's fixed rectangle is widened, and the controls after it move right,
  // none over another; the close button and the label keep their corners.
  void findBarCaptionsAreWhole() {
    findbar_show(v_, true);
    FindBar *bar = frame_->find_bar();
    QVERIFY(bar->isVisible());
    QList<QWidget *> row;
    // Direct children only, since the parts inside a compound control would otherwise count as
    // neighbours overlapping it.
    for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) row << w;
    // findChildren does not go by position, so the controls are sorted from left to right; the
    // overlap check and the order of the captions both depend on it.
    std::sort(row.begin(), row.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QStringList captions;
    for (int k = 0; k < row.size(); ++k) {
      QWidget *w = row[k];
      QString text;
      if (auto *l = qobject_cast<QLabel *>(w)) text = l->text();
      if (auto *b = qobject_cast<QAbstractButton *>(w)) text = b->text();
      // Tool buttons are left out of the caption check, but they stay in the row and so in the
      // overlap check.
      if (!qobject_cast<QToolButton *>(w) && !text.isEmpty()) {
        captions << text;
        QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(text));
        QVERIFY2(QFontMetrics(w->font()).horizontalAdvance(text) <= w->width(), qPrintable(text));
      }
      // QRect::right() is the last column inside, so neighbours may touch but not overlap: a
      // control at 21 that is 29 wide ends at 49, and the next may start at 50.
      if (k > 0) QVERIFY2(row[k - 1]->geometry().right() < w->x(), qPrintable(text));
    }
    QCOMPARE(captions, (QStringList{"Find:", "Find Next", "Find Previous", "Highlight", "Match Case"}));
    // The first two in the row are the close button and the "Find:" label, whose places are fixed.
    QCOMPARE(row[0]->pos(), QPoint(3, 7));
    QCOMPARE(row[1]->pos(), QPoint(21, 7));
    findbar_show(v_, false);
  }

  // The small forms open wide enough for their captions beside the title
  // bar's icon and buttons ("Choose File to View" whole).
  void smallDialogFormsShowTheirWholeCaption() {
    vdlgform_install();
    // If the form is not seen these stay as they are, and -1 >= 0 fails the check at the end.
    int width = -1, room = 0;
    // Queued first, because viewer_dialog_view does not return until its form is answered. The
    // turn measures the visible form and rejects it, which makes the call return false.
    ui_fake().turns.push_back([&] {
      for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == "VIEW" && t->isVisible()) {
          width = t->width();
          room = caption_room(t);
          qobject_cast<QDialog *>(t)->reject();
        }
    });
    std::string text;
    QVERIFY(!viewer_dialog_view(&text));
    QVERIFY2(width >= room && room > 0, qPrintable(QString("%1 %2").arg(width).arg(room)));
  }

  void smallDialogFormsShowAndAnswer() {
    // The 0 before the flag leaves out the extra button and the flag brings the choice buttons;
    // the second form below has 86 and false, and so the button "86" but no choices. The preset
    // VDLG_NET shows as "1104" checked.
    ViewerDialogForm f{"LOOKSRCH", "Keyword Search", "Keywords:", 0, true, "kept", VDLG_NET};
    QDialog *d = vdlg_build(&f, frame_);
    QCOMPARE(d->windowTitle(), QString("Keyword Search"));
    auto *edit = d->findChild<QLineEdit *>("1001");
    QVERIFY(edit);
    QCOMPARE(edit->text(), QString("kept"));
    QCOMPARE(edit->maxLength(), 255);
    QVERIFY(d->findChild<QRadioButton *>("1104")->isChecked());
    QVERIFY(!d->findChild<QPushButton *>("86"));
    edit->setText("words");
    d->findChild<QRadioButton *>("1106")->setChecked(true);
    // accept() sets the dialog's result without running it. vdlg_finish then copies the text and
    // the choice into the form; after a reject it returns false.
    d->accept();
    QVERIFY(vdlg_finish(d, &f));
    QCOMPARE(f.text, std::string("words"));
    QCOMPARE(f.choice, VDLG_ALL);
    delete d;
    ViewerDialogForm v{"VIEW", "Choose File to View", "File or URL:", 86, false, "", 0};
    d = vdlg_build(&v, frame_);
    QVERIFY(d->findChild<QPushButton *>("86"));
    QVERIFY(!d->findChild<QRadioButton *>("1103"));
    d->reject();
    QVERIFY(!vdlg_finish(d, &v));
    delete d;
  }

  // Output Settings of a print opens Printer Preferences on the print's
  // settings with Prefs...; OK there keeps the scheme chosen, saved with
  // the margins in the print's section.
  void outputSettingsPrefsOpensPrinterPreferences() {
    PrintSettings s;
    print_menu_settings(&s);
    QCOMPARE(std::string(s.section), std::string("qtagprn"));
    // Without settings to work on, the dialog has no Prefs button; handing in &s below brings it.
    QDialog *plain = output_settings_build("qtagprn", frame_);
    QVERIFY(!plain->findChild<QPushButton *>("1103"));
    delete plain;
    QDialog *d = output_settings_build(s.section, frame_, &s);
    auto *prefs = d->findChild<QPushButton *>("1103");
    QVERIFY(prefs);
    // click() does not return while the preferences are open, so the answer is queued beforehand
    // and runs inside their event loop. A QVERIFY that fails in here leaves the lambda, not the
    // test.
    QTimer::singleShot(0, [] {
      auto *p = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      QVERIFY(p && p->objectName() == "Prprefs");
      p->findChild<QComboBox *>("1040")->setCurrentIndex(1);
      p->findChild<QLineEdit *>("1030")->setText("2.5");
      p->accept();
    });
    qt_turns_until([] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget()->objectName() != "Prprefs"; });
    prefs->click();
    // The outer dialog is deleted without being accepted, so the scheme and the margin found below
    // come from the OK of the inner one alone.
    delete d;
    QCOMPARE(s.colours.scheme, 1);
    QCOMPARE(s.margin_left, 2.5);
    // Read back from the store into a fresh struct, to show that the values were saved and not
    // merely kept in s.
    PrintSettings again;
    print_menu_settings(&again);
    QCOMPARE(again.colours.scheme, 1);
    QCOMPARE(again.margin_left, 2.5);
    // The print tests below work on the same section, so the margins and the scheme are put back.
    // The write returns zero for success.
    const double usual[4] = {1, 1, 1, 1};
    QVERIFY(!print_margins_write("qtagprn", usual));
    again.colours.scheme = 0;
    print_write_prefs(&again.colours);
  }

  void outputSettingsEnablesAndWritesOnlyOnOk() {
    // A section apart from "qtagprn", so what is stored here does not reach the prints. Two values
    // are stored; the others show what an absent setting gives, and the check boxes for the logo
    // and the lines come up checked.
    QVERIFY(!reg_write_setting("qtagprn_t", "header", "old head"));
    QVERIFY(!reg_write_setting("qtagprn_t", "doheader", "0"));
    QDialog *d = output_settings_build("qtagprn_t", frame_);
    auto *header = d->findChild<QCheckBox *>("1105");
    auto *logo = d->findChild<QCheckBox *>("1106");
    auto *htext = d->findChild<QLineEdit *>("1001");
    QVERIFY(!header->isChecked() && logo->isChecked() && d->findChild<QCheckBox *>("1104")->isChecked());
    QCOMPARE(htext->text(), QString("old head"));
    QVERIFY(!htext->isEnabled());
    QVERIFY(d->findChild<QLineEdit *>("1002")->isEnabled());
    // Each text field follows a check box at once, before any OK: the header text comes on, and
    // the two fields of the logo block go off.
    header->setChecked(true);
    logo->setChecked(false);
    QVERIFY(htext->isEnabled());
    QVERIFY(!d->findChild<QLineEdit *>("1002")->isEnabled() && !d->findChild<QLineEdit *>("1003")->isEnabled());
    htext->setText("new head");
    // Everything changed above is dropped. The store still has "old head", and a dialog built from
    // it starts from the stored values, which is why dologo is true at the end although the logo
    // was unchecked here.
    d->reject();
    QVERIFY(!output_settings_finish(d, "qtagprn_t"));
    delete d;
    OutputSettingsForm f;
    print_output_settings_read("qtagprn_t", &f);
    QCOMPARE(f.header, std::string("old head"));
    QVERIFY(!f.doheader);
    d = output_settings_build("qtagprn_t", frame_);
    d->findChild<QLineEdit *>("1001")->setText("new head");
    d->findChild<QLineEdit *>("1002")->setText("me");
    d->findChild<QCheckBox *>("1105")->setChecked(true);
    d->findChild<QCheckBox *>("1104")->setChecked(false);
    d->accept();
    QVERIFY(output_settings_finish(d, "qtagprn_t"));
    delete d;
    print_output_settings_read("qtagprn_t", &f);
    QCOMPARE(f.header, std::string("new head"));
    QCOMPARE(f.name, std::string("me"));
    QVERIFY(f.doheader && !f.dolines && f.dologo);
  }

  void printerPreferencesMarginsAndCustomSchemes() {
    PrintSettings s{};
    s.margin_left = 1, s.margin_right = 0.5, s.margin_top = 2, s.margin_bottom = 1.25;
    s.colours.scheme = 0;
    QDialog *d = printer_prefs_build(&s, frame_);
    // Margins are shown with three decimals, so 0.5 reads "0.500".
    QCOMPARE(d->findChild<QLineEdit *>("1031")->text(), QString("0.500"));
    QCOMPARE(d->findChild<QLineEdit *>("1033")->text(), QString("1.250"));
    auto *bold = d->findChild<QCheckBox *>("1102");
    auto *ul = d->findChild<QCheckBox *>("1117");
    // Schemes 0 and 1 are fixed and their style boxes disabled; 2 and 3 are the custom ones that
    // can be edited.
    QVERIFY(!bold->isEnabled() && !ul->isEnabled());
    auto *list = d->findChild<QComboBox *>("1040");
    QCOMPARE(list->count(), 4);
    list->setCurrentIndex(2);
    QVERIFY(bold->isEnabled() && ul->isEnabled());
    // Flips the bold of the custom scheme just chosen. The edit goes into s while the dialog is
    // open, not first on OK.
    bold->setChecked(!bold->isChecked());
    list->setCurrentIndex(3);
    QVERIFY(bold->isEnabled());
    list->setCurrentIndex(1);
    QVERIFY(!bold->isEnabled());
    // Taken with the bold already flipped. After the Cancel the entry has to differ from this
    // copy, which shows that the old value was put back.
    const SchemeEntry changed = s.colours.schemes[2][1];
    d->findChild<QLineEdit *>("1030")->setText("abc");
    d->findChild<QLineEdit *>("1031")->setText("");
    d->findChild<QLineEdit *>("1032")->setText("0.75");
    d->reject();
    QVERIFY(!printer_prefs_finish(d, &s, "qtagprn_t"));
    delete d;
    QCOMPARE(s.colours.scheme, 0);
    QVERIFY(s.colours.schemes[2][1].bold != changed.bold);
    QCOMPARE(s.margin_left, 1.0);
    // The same three entries again, now with OK. "abc" and the empty text are no numbers and leave
    // 1 and 0.5 as they were, while "0.75" replaces 2.
    d = printer_prefs_build(&s, frame_);
    d->findChild<QLineEdit *>("1030")->setText("abc");
    d->findChild<QLineEdit *>("1031")->setText("");
    d->findChild<QLineEdit *>("1032")->setText("0.75");
    d->accept();
    QVERIFY(printer_prefs_finish(d, &s, "qtagprn_t"));
    delete d;
    QCOMPARE(s.margin_left, 1.0);
    QCOMPARE(s.margin_right, 0.5);
    QCOMPARE(s.margin_top, 0.75);
    // The order is left, right, top, bottom, so m[0] is the left margin and m[2] the top one.
    double m[4];
    print_margins_read("qtagprn_t", m);
    QCOMPARE(m[0], 1.0);
    QCOMPARE(m[2], 0.75);
    char buf[32];
    QCOMPARE(std::string(reg_read_setting("qtagprn_t", "dleft", "", buf, sizeof buf)), std::string("1.000"));
  }

  // "Font..." chooses among fixed-pitch faces from the section's printer
  // font (the default one first); OK stores the choice, Cancel of the
  // dialog or of the chooser leaves the stored font as it was.
  void printerPreferencesFontIsChosenAndStoredOnOk() {
    PrintSettings s{};
    s.margin_left = s.margin_right = s.margin_top = s.margin_bottom = 1;
    std::snprintf(s.section, sizeof s.section, "%s", "qtagprn_f");
    FontDesc chosen{};
    std::snprintf(chosen.face, sizeof chosen.face, "%s", "DejaVu Sans Mono");
    chosen.height = -14;
    chosen.weight = 400;
    // The order matters, as a step starts from what the one before it stored. Cancelling the
    // dialog stores nothing, so the second step still asks with the default font; its OK stores
    // the new one, with which the third asks. There the chooser is cancelled and OK keeps the
    // font.
    const struct {
      FontDesc answer;  // an empty face: the chooser cancelled
      bool ok;
      const char *asked;
      const char *stored;  // null: still none
    } steps[] = {
        {chosen, false, "font_dialog(Liberation Mono,-11,true)", nullptr},
        {chosen, true, "font_dialog(Liberation Mono,-11,true)", "DejaVu Sans Mono"},
        {FontDesc{}, true, "font_dialog(DejaVu Sans Mono,-14,true)", "DejaVu Sans Mono"},
    };
    for (const auto &step : steps) {
      // Cleared for each step, so the count of one and the text found below belong to this click.
      ui_fake().calls.clear();
      ui_fake().font_answers = {step.answer};
      QDialog *d = printer_prefs_build(&s, frame_);
      auto *button = d->findChild<QPushButton *>("1101");
      QVERIFY(button);
      QCOMPARE(button->text(), QString("Font..."));
      button->click();
      QCOMPARE(ui_fake().count("font_dialog"), 1);
      std::string asked;
      for (const std::string &c : ui_fake().calls)
        if (c.rfind("font_dialog(", 0) == 0) asked = c;
      QCOMPARE(QString::fromStdString(asked), QString(step.asked));
      if (step.ok) d->accept();
      else d->reject();
      QCOMPARE(printer_prefs_finish(d, &s, s.section), step.ok);
      delete d;
      FontDesc f;
      // The result tells whether the section has a font stored at all, which is still not so after
      // the first step.
      QCOMPARE(print_font_read(s.section, &f), step.stored != nullptr);
      if (step.stored) {
        QCOMPARE(QString(f.face), QString(step.stored));
        QCOMPARE(f.height, -14);
      }
    }
  }

  void printingASelectionPrintsOnlyItsLines() {
    if (QStandardPaths::findExecutable("gs").isEmpty()) QSKIP("no Ghostscript");
    printHooks();
    print_file = dir_.path().toStdString() + "/sel.pdf";
    // No selection: "Selection" is not offered and the whole page prints.
    pane_clear_selection(&v_->pane);
    // Wanted although it will not be offered; the dialog hook then answers false, and the page has
    // to come out whole.
    choose_selection = true;
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_DONE);
    QVERIFY(!offered);
    QString text = pdf_text(print_file);
    QVERIFY2(text.contains("line 4") && text.contains("line 6"), qPrintable(text));
    // Rows 3 and 4 selected ("line 4" and "line 5"), the later one first.
    v_->pane.sel.active = 1;
    // Anchor below end, as after dragging upwards: the print has to put the two in order itself.
    v_->pane.sel.anchor_line = 4, v_->pane.sel.end_line = 3;
    v_->pane.sel.anchor_col = 0, v_->pane.sel.end_col = 3;
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_DONE);
    QVERIFY(offered);
    text = pdf_text(print_file);
    QVERIFY2(text.contains("line 4") && text.contains("line 5") && !text.contains("line 6") &&
                 !text.contains("the link"),
             qPrintable(text));
    // Offered but not chosen: every line.
    choose_selection = false;
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_DONE);
    QVERIFY(pdf_text(print_file).contains("line 6"));
    pane_clear_selection(&v_->pane);
    viewer_print_hooks = ViewerPrintHooks();
  }

  void thePrintTakesTheStoredMargins() {
    if (QStandardPaths::findExecutable("gs").isEmpty()) QSKIP("no Ghostscript");
    printHooks();
    print_file = dir_.path().toStdString() + "/margins.pdf";
    // The left margin comes first, in inches. The right, top and bottom ones stay at 1, so the
    // left edge of the ink is what moves.
    const double wide[4] = {3, 1, 1, 1}, usual[4] = {1, 1, 1, 1};
    QVERIFY(!print_margins_write("qtagprn", wide));
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_DONE);
    // Points are 72 to the inch, so 3 inches are 216 and an edge from 207 to 235 is taken; for the
    // usual margin of 72 the range is 63 to 91.
    const int left = pdf_left(print_file);
    // Truncated to whole characters of the printer font.
    QVERIFY2(left > 3 * 72 - 10 && left < 3 * 72 + 20, qPrintable(QString::number(left)));
    QVERIFY(!print_margins_write("qtagprn", usual));
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_DONE);
    const int usual_left = pdf_left(print_file);
    QVERIFY2(usual_left > 72 - 10 && usual_left < 72 + 20, qPrintable(QString::number(usual_left)));
    // The Print button and the menus' Print of the focused Viewer print its
    // page too.
    for (int how = 0; how < 2; ++how) {
      // The file of the previous print would satisfy the check below, so it is removed and the
      // text has to come from this one.
      QFile::remove(QString::fromStdString(print_file));
      if (how == 0) {
        frame_->command(VB_PRINT);
      } else {
        // The hook is given no window, so the focus is what leads it to this Viewer.
        frame_->pane()->setFocus();
        QVERIFY(dispatch_hooks.print_text);
        dispatch_hooks.print_text(2);
      }
      QVERIFY2(pdf_text(print_file).contains("line 6"), qPrintable(QString::number(how)));
    }
    viewer_print_hooks = ViewerPrintHooks();
  }

  void cancelInTheProgressDialogAbortsTheJob() {
    printHooks();
    const std::string d = dir_.path().toStdString();
    std::string long_page = "{qtag}\n";
    // 400 rows fill at least three pages, which leaves pages to be held back when the job is
    // cancelled at the first.
    for (int i = 1; i <= 400; ++i) long_page += "row " + std::to_string(i) + "\n";
    write(d + "/long.qtag", long_page);
    QVERIFY(viewer_goto(v_, ("\"" + d + "/long.qtag\"").c_str(), -2));
    print_file = d + "/long.pdf";
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_DONE);
    const int all = pages_sent;
    QVERIFY(all >= 3);
    QVERIFY(QFile::exists(QString::fromStdString(print_file)));
    QCOMPARE(progress_caption, QString("Printing"));
    QCOMPARE(progress_text, QString("Press Cancel to Abort"));
    // Cancel after the first page: no page after it, and no file.
    QFile::remove(QString::fromStdString(print_file));
    // The page hook presses Cancel as page 1 is reported. If the job went on, a later report would
    // raise pages_sent above 1.
    cancel_at = 1;
    pages_sent = 0;
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_ABORTED);
    QCOMPARE(pages_sent, 1);
    QVERIFY(!QFile::exists(QString::fromStdString(print_file)));
    QVERIFY(!viewer_print_running());
    // Cancel in the print dialog or Output Settings prints nothing.
    cancel_at = 0;
    // Now the settings dialog is the one that refuses. pages_sent still has the 1 of the aborted
    // job, so finding it unchanged shows that no page was sent.
    viewer_print_hooks.output_settings = [](QWidget *, PrintSettings *) { return false; };
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_CANCELLED);
    QCOMPARE(pages_sent, 1);
    viewer_print_hooks.print_dialog = [](QPrinter *, QWidget *, bool, bool *) { return false; };
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_CANCELLED);
    viewer_print_hooks = ViewerPrintHooks();
  }

  // The real print dialog answered with "Print to File (PDF)" and a name
  // without a folder: the page goes to that name in the working folder.
  void aRelativePrintFileGoesToTheWorkingFolder() {
    if (QStandardPaths::findExecutable("gs").isEmpty()) QSKIP("no Ghostscript");
    viewer_print_hooks = ViewerPrintHooks();
    // The print dialog hook is left at its default, so the real dialog opens; Output Settings
    // alone is answered here.
    viewer_print_hooks.output_settings = [](QWidget *, PrintSettings *) { return true; };
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    const QString file = dir_.path() + "/relative.pdf";
    QFile::remove(file);
    bool answered = false;
    // The dialog opens inside viewer_print_pane, which does not return before it is answered, so a
    // timer looks for it from within its event loop.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
      // Skips the ticks before the dialog is up and those after it was answered; the cast gives
      // null for any other modal window.
      if (!d || answered) return;
      answered = true;
      auto *printers = d->findChild<QComboBox *>("printers");
      auto *name = d->findChild<QLineEdit *>("filename");
      // findText gives -1 if there is no such entry. The dialog is then rejected, so the test
      // fails on the print's result and does not wait for ever.
      const int pdf = printers ? printers->findText("Print to File (PDF)") : -1;
      if (pdf < 0 || !name) return d->reject();
      printers->setCurrentIndex(pdf);
      name->setText("relative.pdf");
      d->accept();
    });
    poll.start(20);
    qt_turns_until([&answered] { return answered; });
    const PrintPaneResult r = viewer_print_pane(&v_->pane, frame_, false);
    poll.stop();
    // The working folder belongs to the whole process. It is put back before the checks below,
    // since a failing one returns from the test at once.
    QVERIFY(QDir::setCurrent(before));
    viewer_print_hooks = ViewerPrintHooks();
    QVERIFY(answered);
    QCOMPARE(r, PRINT_DONE);
    QVERIFY2(pdf_text(file.toStdString()).contains("line 6"), qPrintable(file));
  }

  // A print that makes nothing says why in a stop box and leaves no file: a
  // print file that cannot be opened, margins that leave no room.
  void aFailedPrintSaysWhy() {
    printHooks();
    const std::string d = dir_.path().toStdString();
    // Margins of 4.5 + 4.5 = 9 inches are wider than Letter paper (8.5) or A4 (about 8.27), so no
    // column is left for text.
    const double usual[4] = {1, 1, 1, 1}, wide[4] = {4.5, 4.5, 1, 1};
    const struct {
      std::string file;
      const double *margins;
      std::string said;
    } cases[] = {
        {d + "/no such folder/x.pdf", usual, "file " + d + "/no such folder/x.pdf could not be opened"},
        {d + "/wide.pdf", wide, "the margins leave no room on the page"},
    };
    for (const auto &c : cases) {
      print_file = c.file;
      // The print takes its margins from the store, so they have to be written before it starts.
      QVERIFY(!print_margins_write("qtagprn", c.margins));
      // Emptied for each case, so the one box counted below is this print's.
      ui_fake().boxes.clear();
      QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_FAILED);
      QCOMPARE(ui_fake().boxes.size(), (size_t)1);
      QCOMPARE(ui_fake().boxes[0].kind, (int)BOX_STOP);
      QCOMPARE(QString::fromStdString(ui_fake().boxes[0].text), QString::fromStdString(c.said));
      QVERIFY(!QFile::exists(QString::fromStdString(c.file)));
      QVERIFY(!viewer_print_running());
    }
    // The next test prints with the stored margins, so the wide ones may not stay.
    QVERIFY(!print_margins_write("qtagprn", usual));
    viewer_print_hooks = ViewerPrintHooks();
  }

  // The page's bytes are drawn as the Windows-1252 characters they stand
  // for (the euro sign and the dash of 0x80-0x9F too); a byte the code page
  // leaves undefined is drawn as "?".
  void printedTextKeepsItsCharacters() {
    static const struct {
      unsigned char byte;
      const char16_t *shown;
    } cases[] = {{0xE9, u"\u00E9"}, {0xEF, u"\u00EF"}, {0xA3, u"\u00A3"}, {0x80, u"\u20AC"},
                 {0xFF, u"\u00FF"}, {0x96, u"\u2013"}, {0x81, u"?"}};
    printHooks();
    const std::string d = dir_.path().toStdString();
    std::string page = "{qtag}\n";
    // Each byte goes into the page raw, as a single char and not as UTF-8, next to its decimal
    // number: 0xE9 gives "byte 233: [" with that byte and "]".
    for (const auto &c : cases)
      page += "byte " + std::to_string(c.byte) + ": [" + std::string(1, (char)c.byte) + "]\n";
    write(d + "/bytes.qtag", page);
    QVERIFY(viewer_goto(v_, ("\"" + d + "/bytes.qtag\"").c_str(), -2));
    print_file = d + "/bytes.pdf";
    // Static, so that the captureless lambda can reach it; it would keep its text from one run to
    // the next and is therefore cleared.
    static QString drawn;
    drawn.clear();
    // Collects the strings as they are drawn, so the check needs no Ghostscript. They are joined
    // without a separator, and a row drawn in several pieces is still found whole.
    viewer_print_hooks.text_drawn = [](const QString &text) { drawn += text; };
    QCOMPARE(viewer_print_pane(&v_->pane, frame_, false), PRINT_DONE);
    for (const auto &c : cases) {
      const QString line = "byte " + QString::number(c.byte) + ": [" + QString::fromUtf16(c.shown) + "]";
      QVERIFY2(drawn.contains(line), qPrintable(line + " not in " + drawn));
    }
    viewer_print_hooks = ViewerPrintHooks();
  }

  void boxMenuItemsAndStates() {
    QLineEdit *box = frame_->command_box();
    box->setText("text");
    // Without a selection Cut, Copy and Clear are disabled; Paste is enabled because the clipboard
    // has just been given text.
    box->deselect();
    QGuiApplication::clipboard()->setText("clip");
    QMenu *menu = frame_->build_box_menu(box);
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.size(), 6);
    // Entry 4 stands for the separator. Its text and its enabled value are place holders, as the
    // loop goes on before comparing them.
    const char *texts[] = {"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "Cle&ar\tDel", "", "Select A&ll\tCtrl+A"};
    const bool enabled[] = {false, false, true, false, true, true};
    for (int i = 0; i < 6; ++i) {
      if (i == 4) {
        QVERIFY(items[i]->isSeparator());
        continue;
      }
      QCOMPARE(items[i]->text(), QString(texts[i]));
      QCOMPARE(items[i]->isEnabled(), enabled[i]);
    }
    items[5]->trigger();
    QCOMPARE(box->selectedText(), QString("text"));
    delete menu;
    // Built again after Select All, because the first menu has the states of the moment it was
    // built; with a selection Cut and Clear are enabled.
    menu = frame_->build_box_menu(box);
    QVERIFY(menu->actions()[0]->isEnabled() && menu->actions()[3]->isEnabled());
    delete menu;
  }
};

// Supplies main with a QApplication and runs the slots. The .moc file has to be included after the
// class, as Q_OBJECT is used in a .cpp file.
QTEST_MAIN(ViewerWindowTest)
#include "viewer_test.moc"
