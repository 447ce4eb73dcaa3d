// The controls of the first set on real widgets, in the fixture dialog
// controls/ctl.dlg: typing into fields, the dialog's Enter, Shift+Enter and
// Escape from a field, the Tab walk, check box clicks, a drop-down list
// chosen by keyboard, a multiple selection, the browse control's two
// widgets in a grab and its file dialog answered by the test.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialog/controls/dlgctls.h"
#include "dialog/controls/expbuilder.h"
#include "dialog/dlgclass.h"
#include "dialog/dlgtable.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog/runtime/dlgopen.h"
#include "dialog/runtime/dlgsvc.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/session/settings.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/vardropqt.h"
#include "w/bridge.h"
#include "w/uibackend.h"
#include "w/uicontrols.h"
#include "w/varwin.h"
#include "frontend/shell/qtbackend.h"
#include "dialog_session.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"

namespace {

// Works the dialog controls through real mouse and key events and compares what the widget shows
// with the value stored in its object. The helpers go from a control name to its object under the
// dialog named in current, and from there through a stored handle to the Qt widget. A case starts
// with the first fixture open and an empty key queue, and may switch to the second. Windows that
// block their caller, such as the file dialog and the expression builder, are answered from a
// polling timer started before the click that opens them.
cls_key object(const std::string &name) {
  cls_key k = cls_find_key(name.c_str());
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

// The dialog the case works in.
std::string current = "ctl_dlg";

// Builds the full path from current, so ctl("e0") looks up "ctl_dlg.main.e0" at first and
// "ctl2_dlg.main.e0" once the second fixture is open.
cls_key ctl(const char *name) { return object(current + ".main." + name); }
template <class W = QWidget>
W *widget(const char *name, const char *member = "cwnd") {
  // The cast gives null for a widget of another class, so a null check also tests the type.
  // Controls made of two widgets keep the second handle in cwnd2: for br and x1 that is the field
  // and cwnd the button, while for s1 cwnd is the field and cwnd2 the arrows.
  return qobject_cast<W *>(handle_widget(dlg_get_id(ctl(name), member)));
}
// A control without a stored string reads as empty, so an empty result does not show that the
// member exists.
std::string value(const char *name) {
  const char *s = cls_member_string(ctl(name), "value");
  return s ? s : "";
}
// Null once the dialog's object is gone, which is how the cases tell that a key closed the dialog.
QWidget *dialog() {
  const cls_key k = object(current);
  return k ? handle_widget(dlg_get_id(k, "_dlg_hwnd")) : nullptr;
}

}  // namespace

class DialogControlsTest : public QObject {
  Q_OBJECT

  DialogSession session;

  // Sets current before anything is looked up, because dialog() and ctl() depend on it. The QtTest
  // checks return from this function only, so by themselves they do not end the case that called
  // it.
  void open(const char *name = "ctl") {
    current = std::string(name) + "_dlg";
    QCOMPARE(dlg_open(name, "", false, nullptr, 0, false), 0);
    QWidget *d = dialog();
    QVERIFY(d);
    d->activateWindow();
    QApplication::processEvents();
  }

  // The second fixture instead of the first.
  void second() {
    // Closed while current still names the first fixture; after open("ctl2") the helpers would no
    // longer find it.
    if (QWidget *d = dialog()) dlg_window_close(handle_of(d));
    QApplication::processEvents();
    open("ctl2");
  }

 private slots:
  void initTestCase() { session.begin("controls"); }
  void cleanupTestCase() { session.end(); }
  void init() {
    // Emptied before the dialog opens, so that queued() shows only what the present case
    // submitted.
    keyq_reset();
    open();
  }
  void cleanup() {
    // Does nothing when the case has already closed the dialog, as Enter and Escape do.
    if (QWidget *d = dialog()) dlg_window_close(handle_of(d));
    QApplication::processEvents();
  }

  void typingSetsValueAndNumbersOnlyRefusesLetters() {
    auto *e0 = widget<QLineEdit>("e0");
    QVERIFY(e0);
    e0->setFocus();
    QTest::keyClicks(e0, "price");
    QCOMPARE(value("e0"), std::string("price"));
    QCOMPARE(e0->maxLength(), 512);
    auto *num = widget<QLineEdit>("num");
    num->setFocus();
    QTest::keyClicks(num, "1a2");
    QCOMPARE(num->text(), QString("12"));
    QCOMPARE(value("num"), std::string("12"));
    // The max(5) field takes five characters.
    auto *e5 = widget<QLineEdit>("e5");
    QCOMPARE(e5->text(), QString("abcde"));
    e5->setFocus();
    // Puts the cursor at the end with nothing selected; typing over a selection would replace text
    // and the length limit would not be met.
    e5->end(false);
    QTest::keyClicks(e5, "xyz");
    QCOMPARE(value("e5"), std::string("abcde"));
    QCOMPARE(widget<QLineEdit>("pw")->echoMode(), QLineEdit::Password);
  }

  void enterShiftEnterAndEscapeInAField() {
    auto *e0 = widget<QLineEdit>("e0");
    e0->setFocus();
    // Shift+Enter submits the command and keeps the dialog open, whereas plain Enter below submits
    // and closes.
    QTest::keyClick(e0, Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(dialog());
    QVERIFY(DialogSession::queued().find("display 1") != std::string::npos);
    // Without this the command from Shift+Enter would still be queued, and the check that Escape
    // submits nothing would fail.
    keyq_reset();
    QTest::keyClick(widget<QLineEdit>("e0"), Qt::Key_Escape);
    QVERIFY(!dialog());
    QCOMPARE(DialogSession::queued(), std::string());
    open();
    // Looked up again because the reopened dialog has new widgets; a pointer kept from before
    // Escape would be stale.
    QTest::keyClick(widget<QLineEdit>("e0"), Qt::Key_Return);
    QVERIFY(!dialog());
    QVERIFY(DialogSession::queued().find("display 1") != std::string::npos);
  }

  void tabSkipsHiddenAndDisabledControls() {
    QCOMPARE(dlg_run_method("hide", ctl("e0")), 0);
    QCOMPARE(dlg_run_method("disable", ctl("num")), 0);
    auto *e5 = widget<QLineEdit>("e5");
    e5->setFocus();
    // Lets the focus change be delivered before Tab is pressed.
    QApplication::processEvents();
    QTest::keyClick(e5, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), widget("pw"));
    QTest::keyClick(widget("pw"), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e5));
  }

  void checkBoxClicksAlternate() {
    auto *c1 = widget<QCheckBox>("c1");
    QVERIFY(c1);
    QCOMPARE(c1->checkState(), Qt::Unchecked);
    QCOMPARE(dlg_get_num(ctl("c1"), "value"), 0.0);
    // Odd clicks check and even clicks clear: 1 gives 1.0, 2 gives 0.0 and 3 gives 1.0, with
    // widget and stored value compared after each.
    for (int i = 1; i <= 3; ++i) {
      QTest::mouseClick(c1, Qt::LeftButton);
      QCOMPARE(c1->checkState(), i % 2 ? Qt::Checked : Qt::Unchecked);
      QCOMPARE(dlg_get_num(ctl("c1"), "value"), i % 2 ? 1.0 : 0.0);
    }
  }

  void aDropDownListByKeyboardAndAMultipleSelection() {
    auto *cdl = widget<QComboBox>("cdl");
    QVERIFY(cdl);
    QCOMPARE(value("cdl"), std::string("v1"));
    cdl->setFocus();
    QTest::keyClick(cdl, Qt::Key_Down);
    QCOMPARE(cdl->currentIndex(), 1);
    QCOMPARE(value("cdl"), std::string("v2"));
    auto *lm = widget<QListWidget>("lm");
    QVERIFY(lm);
    // Rows count from 0, so 1 and 3 are v2 and v4. The clicks carry no modifier, which means a
    // plain click must add to the selection instead of replacing it.
    for (int row : {1, 3}) {
      const QRect r = lm->visualItemRect(lm->item(row));
      QTest::mouseClick(lm->viewport(), Qt::LeftButton, {}, r.center());
    }
    QCOMPARE(value("lm"), std::string("v2 v4"));
  }

  void theBrowseButtonStandsOnePixelRightOfTheField() {
    QWidget *field = widget("br", "cwnd2"), *button = widget("br");
    QVERIFY(field && button);
    // QRect::right() is left + width - 1, so right() + 1 would touch the field and + 2 leaves one
    // pixel free. A field at 10 with width 100 has right() 109, and the button starts at 111 with
    // pixel 110 between them.
    QCOMPARE(button->geometry().left(), field->geometry().right() + 2);
    QCOMPARE(field->height(), button->height());
    QCOMPARE(button->width(), 40);
    // In a grab of the page both are painted at their places.
    const QImage page = field->parentWidget()->grab().toImage();
    QVERIFY(page.rect().contains(button->geometry()));
    QVERIFY(page.rect().contains(field->geometry()));
  }

  void theFileDialogFillsTheField() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/chosen.do";
    std::ofstream(path.toStdString()) << "*\n";
    // Answered at every turn until it goes: the dialog may still be
    // reading its first folder when first seen.
    bool answered = false;
    // Has to be running before the click on the button, because that click returns only after the
    // file dialog has closed.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *d = qobject_cast<QFileDialog *>(w);
        if (!d || !d->isVisible()) continue;
        answered = true;
        // The name is typed into Qt's own file name field when the dialog has one; otherwise the
        // file is selected through the dialog's interface.
        if (auto *name = d->findChild<QLineEdit *>("fileNameEdit")) name->setText(path);
        else d->selectFile(path);
        // Queued, so the dialog is accepted after this timer callback has returned and not from
        // inside it.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
      }
    });
    poll.start(20);
    QTest::mouseClick(widget("br"), Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(widget<QLineEdit>("br", "cwnd2")->text(), path);
    QCOMPARE(value("br"), path.toStdString());
    // Only the folder is remembered, without the file name chosen.do.
    QCOMPARE(browse_remembered_path(), dir.path().toStdString());
  }

  // Clicking r2 has to clear r1 both on screen and in the stored values. The arrow key is a
  // separate matter: the choice stays on r2 while r3 has the focus, until Space checks r3.
  void radioClicksAndArrowKeys() {
    second();
    auto *r1 = widget<QRadioButton>("r1"), *r2 = widget<QRadioButton>("r2"),
         *r3 = widget<QRadioButton>("r3");
    QVERIFY(r1 && r2 && r3);
    QVERIFY(r1->isChecked());
    QTest::mouseClick(r2, Qt::LeftButton);
    QVERIFY(r2->isChecked());
    QVERIFY(!r1->isChecked());
    QCOMPARE(dlg_get_num(ctl("r2"), "value"), 1.0);
    QCOMPARE(dlg_get_num(ctl("r1"), "value"), 0.0);
    // Down moves the focus, checking nothing.
    r2->setFocus();
    QApplication::processEvents();
    QTest::keyClick(r2, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(r3));
    QVERIFY(r2->isChecked());
    QVERIFY(!r3->isChecked());
    QTest::keyClick(r3, Qt::Key_Space);
    QVERIFY(r3->isChecked());
    QVERIFY(!r2->isChecked());
  }

  void theSpinnersUpArrowStopsAtMax() {
    second();
    // Starts one step below the limit, so the first click reaches 100 and the second must leave
    // both the text and the stored value there.
    QCOMPARE(dlg_run_method("setvalue 99", ctl("s1")), 0);
    auto *field = widget<QLineEdit>("s1");
    QWidget *arrows = widget("s1", "cwnd2");
    QVERIFY(field && arrows);
    // Here the two widgets touch: right() + 1 is the first pixel after the field, unlike the gap
    // in the browse control.
    QCOMPARE(arrows->geometry().left(), field->geometry().right() + 1);
    // The first tool button among the children is taken as the up arrow; value(0) gives null
    // instead of failing when there is none.
    auto *up = arrows->findChildren<QToolButton *>().value(0);
    QVERIFY(up);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(field->text(), QString("100"));
    QCOMPARE(dlg_get_num(ctl("s1"), "value"), 100.0);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(field->text(), QString("100"));
    QCOMPARE(dlg_get_num(ctl("s1"), "value"), 100.0);
  }

  void theColourSwatchInItsBevel() {
    second();
    QWidget *sw = widget("col");
    QVERIFY(sw);
    QCOMPARE(value("col"), std::string("255 0 0"));
    const QImage up = sw->grab().toImage();
    // The last row and column are h - 1 and w - 1. The colour runs from pixel 2 to w - 3, so a
    // swatch 40 wide has colour in columns 2 to 37 and two columns of bevel at either side.
    const int w = up.width(), h = up.height();
    const QColor shadow = sw->palette().color(QPalette::Shadow);
    QCOMPARE(up.pixel(w / 2, h - 1), shadow.rgb());
    QCOMPARE(up.pixel(w - 1, h / 2), shadow.rgb());
    QCOMPARE(up.pixel(2, 2), QColor(255, 0, 0).rgb());
    QCOMPARE(up.pixel(w - 3, h - 3), QColor(255, 0, 0).rgb());
    QVERIFY(up.pixel(1, 1) != QColor(255, 0, 0).rgb());
    // Pressed, the colour moves one pixel right and down.
    auto *b = qobject_cast<QAbstractButton *>(sw);
    // setDown changes only the drawn state and emits no clicked signal, so nothing that a click
    // would start gets run.
    b->setDown(true);
    const QImage down = sw->grab().toImage();
    // Raised again before the checks, since a failing check returns at once and would leave the
    // button drawn as pressed.
    b->setDown(false);
    QVERIFY(down.pixel(2, 2) != QColor(255, 0, 0).rgb());
    QCOMPARE(down.pixel(3, 3), QColor(255, 0, 0).rgb());
    QCOMPARE(down.pixel(w / 2, h - 1), sw->palette().color(QPalette::Light).rgb());
  }
  void theExpressionBuilderFillsTheField() {
    QPushButton *button = widget<QPushButton>("x1");
    QVERIFY(button);
    // What the user does in the builder, once it is up; the click on the
    // control's button returns when the builder has gone.
    bool seen = false;
    QWidget *builder = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        // The seen flag limits the work to one window and one timer tick, so later ticks do not
        // repeat the steps on the builder.
        if (seen || !w->isVisible() || w->windowTitle() != "Expression builder") continue;
        seen = true;
        builder = w;
        // Whatever fails below, the builder goes, so the click returns.
        struct Closer {
          QWidget *w;
          ~Closer() {
            // Runs at whatever point the callback is left, including a failed check. After the
            // click on OK no builder is open, so nothing is closed a second time.
            if (expdlg_open_builder()) dlg_window_close_box(handle_of(w));
          }
        } closer{w};
        // Expected positions are base units times the screen scale, cut to whole pixels. At a
        // scale of 1.25 a left edge of 306 gives 382.5 and so 382; rounding to nearest would give
        // other numbers.
        const double kx = dlg_dpi_scale_x(), ky = dlg_dpi_scale_y();
        auto at = [&](int x, int y, int cx, int cy) {
          return QRect((int)(x * kx), (int)(y * ky), (int)(cx * kx), (int)(cy * ky));
        };
        QPushButton *zero = nullptr, *ok = nullptr, *paren = nullptr;
        for (QPushButton *b : w->findChildren<QPushButton *>()) {
          // The buttons are found by their captions, so a changed caption leaves its pointer null
          // and the check below fails.
          if (b->text() == "0") zero = b;
          if (b->text() == "OK") ok = b;
          if (b->text() == "( )") paren = b;
        }
        QVERIFY(zero && ok && paren);
        QCOMPARE(zero->geometry(), at(268, 177, 45, 24));
        QCOMPARE(paren->geometry(), at(342, 206, 21, 22));
        QCOMPARE(ok->geometry(), at(306, 14, 80, 20));
        QCOMPARE(w->size(), QSize((int)(400 * kx), (int)(312 * ky)));
        if (MainFrame *m = MainFrame::instance()) {
          QVERIFY(!m->frame_enabled());  // the main window waits
        }
        // Only the main window is held back; the dialog that owns the control stays enabled while
        // the builder is open.
        QVERIFY(dialog()->isEnabled());
        QListWidget *items = nullptr;
        for (QListWidget *l : w->findChildren<QListWidget *>())
          if (l->count() == 35) items = l;
        // The list is recognised by its 35 entries alone, so adding or removing a function in it
        // makes this check fail.
        QVERIFY(items);
        QListWidgetItem *abs = items->item(0);
        QCOMPARE(abs->text(), QString("abs()"));
        auto *field = w->findChild<QPlainTextEdit *>();
        QVERIFY(field);
        // Cleared so that the comparisons below see only what the double-click inserts.
        field->clear();
        QApplication::processEvents();
        QVERIFY(items->visualItemRect(abs).isValid());
        // A double-click: the press and release of the first click, then
        // the second press.
        const QPoint on = items->visualItemRect(abs).center();
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, on);
        QTest::mouseDClick(items->viewport(), Qt::LeftButton, {}, on);
        QCOMPARE(field->toPlainText(), QString(" abs(x) "));
        // The placeholder is left selected, so typing replaces it: " abs(x) " becomes " abs(price)
        // " with the spaces at both ends kept.
        QCOMPARE(field->textCursor().selectedText(), QString("x"));
        QTest::keyClicks(field, "price");
        QCOMPARE(field->toPlainText(), QString(" abs(price) "));
        // Closing the builder this way lets the blocked click on the control's button return.
        QTest::mouseClick(ok, Qt::LeftButton);
      }
    });
    poll.start(20);
    QTest::mouseClick(button, Qt::LeftButton);
    poll.stop();
    QVERIFY(seen);
    QCOMPARE(expdlg_open_builder(), nullptr);
    QCOMPARE(widget<QLineEdit>("x1", "cwnd2")->text(), QString(" abs(price) "));
    QCOMPARE(value("x1"), std::string(" abs(price) "));
    if (MainFrame *m = MainFrame::instance()) {
      QVERIFY(m->frame_enabled());
    }
    QApplication::processEvents();
    (void)builder;
  }
  void downInAVariableFieldOpensTheListOfNames() {
    second();
    // Static, so that the lambdas can read it without a capture. The source reports three rows,
    // named v1 to v3.
    static int32_t count = 3;
    static const VarSource source = {[] { return count; }, [] { return 0; },
                                     [](int32_t v, VarRow *out) { out->name = "v" + std::to_string(v); }};
    varwin_set_source(&source);
    // The queue and the variable source are shared with the other cases, so both are set back at
    // the end.
    keyq.waiting = true;
    auto *field = widget<QLineEdit>("vl");
    QVERIFY(field);
    QCOMPARE(dlg_run_method("setvalue \"a\"", ctl("vl")), 0);
    field->setFocus();
    // The cursor goes after the existing "a" before the list is opened.
    field->end(false);
    QApplication::processEvents();
    QTest::keyClick(field, Qt::Key_Down);
    VarDropList *list = vardrop_list();
    QVERIFY(list->isVisible());
    QCOMPARE(list->state().selected, int64_t(1));
    // The selection starts at 1, so one Down moves it to 2 and Return adds v2 after the text,
    // separated by a space.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(field->text(), QString("a v2"));
    QCOMPARE(value("vl"), std::string("a v2"));
    // Closed here so that the visibility check after F4 shows that F4 opened the list.
    list->close_list();
    // A name field takes the name alone and the list closes.
    auto *name = widget<QLineEdit>("vn");
    name->setFocus();
    QApplication::processEvents();
    QTest::keyClick(name, Qt::Key_F4);
    QVERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(value("vn"), std::string("v1"));
    QVERIFY(!list->isVisible());
    keyq.waiting = false;
    varwin_set_source(nullptr);
  }
  void aNameClickedInTheVariablesWindowReachesTheFocusedField() {
    // The windowed program's main frame, with its Variables window, over
    // settings of its own.
    QTemporaryDir prefs;
    QVERIFY(prefs.isValid());
    // Set before the main frame is built, and unset at the end so that the variable does not go on
    // naming a temporary folder.
    qputenv("NUVRA_PREFS_DIR", (prefs.path() + "/prefs").toLocal8Bit());
    static int32_t count = 3;
    static const VarSource source = {[] { return count; }, [] { return 0; },
                                     [](int32_t v, VarRow *out) { out->name = "v" + std::to_string(v); }};
    varwin_set_source(&source);
    // The dialog from init was opened without a main frame; it is closed here, and the second
    // fixture is opened once the frame is showing.
    if (QWidget *d = dialog()) dlg_window_close(handle_of(d));
    QApplication::processEvents();
    auto frame = std::make_unique<MainFrame>();
    frame->resize(900, 650);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    VariableView *vars = VariableView::instance();
    QVERIFY(vars);
    varwin_refresh();
    QTreeView *names = vars->list();
    QCOMPARE(names->model()->rowCount(), 3);
    // Rows count from 0, so click_row(1) clicks v2. The old selection is cleared first, so a click
    // does not depend on the row chosen before.
    auto click_row = [&](int row) {
      names->clearSelection();
      QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                        names->visualRect(names->model()->index(row, 0)).center());
      QApplication::processEvents();
    };
    open("ctl2");
    auto *field = widget<QLineEdit>("vl");
    QVERIFY(field);
    QCOMPARE(dlg_run_method("setvalue \"price\"", ctl("vl")), 0);
    // Taking the focus is what makes the field the target for clicked names, as the comparison of
    // handles below confirms.
    field->setFocus();
    QApplication::processEvents();
    VarClickTarget t{};
    gui_get_varclick_target(&t);
    QCOMPARE(t.window, handle_of(field));
    QCOMPARE(std::string(t.title), std::string("Vars"));
    click_row(1);
    QCOMPARE(field->text(), QString("price v2"));
    QCOMPARE(value("vl"), std::string("price v2"));
    // The field keeps the target while the Variables window has the focus.
    click_row(2);
    QCOMPARE(field->text(), QString("price v2 v3"));
    QCOMPARE(value("vl"), std::string("price v2 v3"));
    // A name the field cannot hold whole is refused, the text kept.
    const std::string full(510, 'a');
    // Writes through the control interface instead of the setvalue method. The stored value has to
    // follow this route too, as the check after the refused click shows.
    auto fill = [&](const std::string &t) { ui().controls->set_text(handle_of(field), t.c_str()); };
    fill(full);
    click_row(0);
    QCOMPARE(field->text().toStdString(), full);
    QCOMPARE(value("vl"), full);
    fill(full.substr(2));
    click_row(0);
    QCOMPARE(value("vl"), full.substr(2) + " v1");
    // Closed, the dialog gives the target back: clicks no longer reach it.
    dlg_window_close(handle_of(dialog()));
    QApplication::processEvents();
    gui_get_varclick_target(&t);
    QVERIFY(t.window != handle_of(field));
    // The frame and its Variables window go before the source of their rows is withdrawn.
    frame.reset();
    QApplication::processEvents();
    varwin_set_source(nullptr);
    qunsetenv("NUVRA_PREFS_DIR");
  }
};

// QTEST_MAIN supplies the main function and the QApplication that the widgets need. The moc output
// is included here because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(DialogControlsTest)
#include "dlgctl_test.moc"
