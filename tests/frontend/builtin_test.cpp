// The built-in dialogs on real widgets: the programmable dialog box's keys
// (Tab in the focus order, Enter, Esc and F1 pressing their buttons), typed
// text reaching its macro, the box's wait making no turn without an event,
// the value-label editor's right-aligned value column in a grab, and the
// notes editor's two panels 146 pixels apart, and a drop-down combo box
// with a closed field of one line; the value-label editor's captions at one
// height and its small dialogs' focus in their first edit.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

#include "dialog/builtin/labeldlg.h"
#include "dialog/builtin/notesdlg.h"
#include "dialog/builtin/wdlg.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/session/mainloop.h"
#include "frontend/dialog/builtinqt.h"
#include "frontend/dialog/dlgctlwidgets.h"
#include "frontend/shell/qtbackend.h"
#include "support/command.h"
#include "w/keyqueue.h"

namespace {

std::vector<char> line;

int run(const std::string &cmd) { return run_command_line(line, cmd); }

std::string g(const char *name) {
  const char *v = macro_find(name);
  return v ? v : "<none>";
}

// Runs act once the engine waits in the dialog's loop.
void soon(std::function<void()> act) { QTimer::singleShot(0, act); }

// The columns holding dark pixels in the rows of image between y0 and y1.
std::pair<int, int> ink_columns(const QImage &img, int x0, int x1, int y0, int y1) {
  int first = -1, last = -1;
  for (int x = x0; x < x1 && x < img.width(); ++x)
    for (int y = y0; y < y1 && y < img.height(); ++y)
      if (qGray(img.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

class BuiltinDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qt_backend_install();
    QVERIFY(!achar_init(nullptr));
    QVERIFY(!review_init(nullptr));
    mem_defaults();
    QVERIFY(!mem_alloc_tables());
    QVERIFY(!keyq_alloc(nullptr));
    eng_batch_mode = 0;
  }
  void cleanupTestCase() {
    keyq_free();
    obj_delete_all();
    mem_free_tables();
    review_free();
    achar_free();
    qt_backend_remove();
  }

  void boxKeysFollowTheFocusOrderAndPressTheirButtons() {
    QCOMPARE(macro_set("okc", "global pressed ok"), 0);
    QCOMPARE(macro_set("esc", "global pressed esc"), 0);
    QCOMPARE(macro_set("hlp", "global pressed help"), 0);
    QCOMPARE(macro_set("lst", "a b c"), 0);
    QCOMPARE(run("wdctl check \"Box\" 5 5 60 10 chk"), 0);            // 0
    QCOMPARE(run("wdctl edit 5 20 80 12 ed"), 0);                     // 1
    QCOMPARE(run("wdctl scombo lst 5 36 80 12 cb"), 0);              // 2
    QCOMPARE(run("wdctl radbegin \"r1\" 5 52 40 10 r1"), 0);         // 3
    QCOMPARE(run("wdctl radend \"r2\" 50 52 40 10 r2"), 0);          // 4
    QCOMPARE(run("wdctl button \"OK\" 5 70 40 14 okc default"), 0);  // 5
    QCOMPARE(run("wdctl button \"Esc\" 50 70 40 14 esc escape"), 0); // 6
    QCOMPARE(run("wdctl button \"Help\" 95 70 40 14 hlp help"), 0);  // 7
    QString caption;
    QWidget *focus_after_tab = nullptr, *edit = nullptr;
    int idle_turns = -1;
    soon([&] {
      QWidget *box = builtin_dialog_window("wdlg");
      QVERIFY(box && box->isVisible());
      caption = box->windowTitle();
      QApplication::setActiveWindow(box);
      auto *check = box->findChild<QCheckBox *>();
      edit = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
      QVERIFY(check && edit);
      check->setFocus();
      QTest::keyClick(check, Qt::Key_Tab);
      focus_after_tab = QApplication::focusWidget();
      QTest::keyClicks(edit, "typed");
      QCOMPARE(g("ed"), std::string("typed"));
      QTest::keyClick(edit, Qt::Key_Return);
      QCOMPARE(g("pressed"), std::string("ok"));
      QTest::keyClick(edit, Qt::Key_Escape);
      QCOMPARE(g("pressed"), std::string("esc"));
      QTest::keyClick(edit, Qt::Key_F1);
      QCOMPARE(g("pressed"), std::string("help"));
      QTest::mouseClick(check, Qt::LeftButton);
      QCOMPARE(g("chk"), std::string("1"));
      // The box is idle now: the wait turns only for the one timer below.
      QCoreApplication::sendPostedEvents();
      const int before = qt_wait_turns();
      QTimer::singleShot(100, [&, before, box] {
        idle_turns = qt_wait_turns() - before;
        box->close();
      });
    });
    QCOMPARE(run("wdlg \"Keys\" . . 160 100"), 0);
    QCOMPARE(caption, QString("Keys"));
    QCOMPARE(focus_after_tab, edit);
    QVERIFY2(idle_turns >= 0 && idle_turns <= 20, QByteArray::number(idle_turns));
    QVERIFY(!wdlg_shown());
  }

  // A drop-down combo box's given height holds its dropped-down list: the
  // closed field is one line high, its list shows what the rest holds, and
  // the simple form keeps its whole height.
  void dropDownComboHasAFieldOfOneLine() {
    QCOMPARE(macro_set("lst", "a b c d e f g h i j k l"), 0);
    QCOMPARE(run("wdctl scombo lst 5 5 80 80 cb"), 0);
    QCOMPARE(run("wdctl mcombo lst 90 5 80 80 mc"), 0);
    QCOMPARE(run("wdctl edit 5 90 80 12 ed"), 0);
    std::vector<int> heights, visible;
    int edit_height = 0, picked_rows = 0;
    soon([&] {
      QWidget *box = builtin_dialog_window("wdlg");
      QVERIFY(box);
      for (QComboBox *cb : box->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly)) {
        heights.push_back(cb->height());
        visible.push_back(cb->maxVisibleItems());
      }
      auto *edit = box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
      QVERIFY(edit);
      edit_height = edit->sizeHint().height();
      // The list drops down below the field and offers the items.
      auto *cb = box->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly).value(0);
      QVERIFY(cb);
      cb->showPopup();
      picked_rows = cb->view() ? cb->view()->model()->rowCount() : 0;
      cb->hidePopup();
      box->close();
    });
    QCOMPARE(run("wdlg \"Combos\" . . 200 120"), 0);
    QCOMPARE(heights.size(), 2u);
    // 80 units are 80 x 8 / 8 pixels and more; the field is far lower.
    for (int h : heights) {
      QVERIFY2(h < 40, QByteArray::number(h));
      QVERIFY2(h <= edit_height + 8, QByteArray::number(h));
    }
    for (int n : visible) QVERIFY2(n > 1, QByteArray::number(n));
    QCOMPARE(picked_rows, 12);
  }

  // The simple forms show their list at all times under the field, over an
  // empty frame of the same rectangle; a pick from the m-form's list is
  // appended to its text, one from the s-form's replaces it.
  void simpleCombosKeepTheirListOpen() {
    QCOMPARE(macro_set("lst", "a b c"), 0);
    QCOMPARE(macro_set("sv", ""), 0);
    QCOMPARE(macro_set("mv", ""), 0);
    QCOMPARE(run("wdctl ssimple lst 5 5 80 60 sv"), 0);
    QCOMPARE(run("wdctl msimple lst 90 5 80 60 mv"), 0);
    QCOMPARE(run("wdctl scombo lst 5 70 80 40 dv"), 0);
    int combos = 0, opens = 0;
    QStringList failures;
    auto check = [&](bool ok, const char *what) {
      if (!ok) failures << what;
    };
    soon([&] {
      QTimer::singleShot(0, [] {
        if (QWidget *b = builtin_dialog_window("wdlg")) b->close();
      });
      QWidget *box = builtin_dialog_window("wdlg");
      QVERIFY(box);
      combos = (int)box->findChildren<QComboBox *>(QString(), Qt::FindDirectChildrenOnly).size();
      const QObjectList kids = box->children();
      for (qsizetype k = 0; k < kids.size(); ++k) {
        auto *o = dynamic_cast<OpenCombo *>(kids[k]);
        if (!o) continue;
        ++opens;
        check(o->list->isVisible(), "the list is shown with the dialog");
        check(o->list->geometry().top() == o->edit->geometry().bottom() + 1, "the list right under the field");
        check(o->list->geometry().bottom() == o->height() - 1, "the list fills the rest of the rectangle");
        check(o->list->count() == 3 && o->list->item(2)->text() == "c", "the list holds the items");
        // The frame was made just before the combo box, at its rectangle.
        auto *frame = k > 0 ? qobject_cast<QLabel *>(kids[k - 1]) : nullptr;
        check(frame && frame->geometry() == o->geometry() && frame->text().isEmpty(),
              "an empty frame of the same rectangle behind the list");
        QTest::mouseClick(o->list->viewport(), Qt::LeftButton, {},
                          o->list->visualItemRect(o->list->item(0)).center());
        QTest::mouseClick(o->list->viewport(), Qt::LeftButton, {},
                          o->list->visualItemRect(o->list->item(1)).center());
      }
      check(g("sv") == "b", "the s-form takes the pick");
      check(g("mv") == " a b", "the m-form appends each pick");
    });
    QCOMPARE(run("wdlg \"Simple\" . . 200 140"), 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
    QCOMPARE(opens, 2);
    QCOMPARE(combos, 1);
  }

  void labelEditorRightAlignsItsValues() {
    QCOMPARE(run("label define yn 0 \"No\" 1000 \"Thousand\""), 0);
    std::pair<int, int> short_ink{-1, -1}, long_ink{-1, -1};
    soon([&] {
      QTimer::singleShot(0, labeldlg_close);  // closes even when a check below fails
      labeldlg_click_name(0);
      QWidget *w = builtin_dialog_window("labeldlg");
      QVERIFY(w);
      auto *tree = w->findChild<QTreeWidget *>("values");
      QVERIFY(tree && tree->topLevelItemCount() == 2);
      QCOMPARE(tree->columnWidth(0), 0);
      const QImage img = tree->viewport()->grab().toImage();
      const int x0 = tree->columnViewportPosition(1), x1 = x0 + tree->columnWidth(1);
      const QRect r0 = tree->visualItemRect(tree->topLevelItem(0));
      const QRect r1 = tree->visualItemRect(tree->topLevelItem(1));
      const qreal dpr = img.devicePixelRatio();
      short_ink = ink_columns(img, int(x0 * dpr), int(x1 * dpr), int(r0.top() * dpr),
                              int(r0.bottom() * dpr));
      long_ink = ink_columns(img, int(x0 * dpr), int(x1 * dpr), int(r1.top() * dpr),
                             int(r1.bottom() * dpr));
    });
    QCOMPARE(labeldlg_open(0), 0);
    QVERIFY(short_ink.first >= 0 && long_ink.first >= 0);
    // "0" ends where "1000" ends, and starts well to its right.
    QVERIFY2(std::abs(short_ink.second - long_ink.second) <= 2,
             QByteArray::number(short_ink.second) + " " + QByteArray::number(long_ink.second));
    QVERIFY(short_ink.first > long_ink.first + 5);
  }

  // The editor's two captions stand at one height; its Define and Add
  // dialogs start with the focus in their first edit, so that typing goes
  // there and Enter is OK's, and each is wide enough for its caption.
  void labelEditorCaptionsAndFirstFocus() {
    QCOMPARE(run("label define ab 1 \"one\""), 0);
    std::vector<int> caption_y;
    std::vector<QString> focused, whole;
    const auto answer = [&](const char *name) {
      soon([&, name] {
        QDialog *d = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
          if (t->objectName() == name && t->isVisible()) d = qobject_cast<QDialog *>(t);
        if (!d) return;
        const QList<QLineEdit *> edits = d->findChildren<QLineEdit *>();
        if (!edits.isEmpty() && d->focusWidget() == edits.first()) focused.push_back(name);
        if (d->width() >= caption_room(d)) whole.push_back(name);
        d->reject();
      });
    };
    soon([&] {
      struct Closer {
        ~Closer() { QTimer::singleShot(0, labeldlg_close); }
      } closer;
      QWidget *w = builtin_dialog_window("labeldlg");
      QVERIFY(w);
      for (const char *text : {"Define label names", "Value labels"})
        for (QLabel *l : w->findChildren<QLabel *>())
          if (l->text() == text) caption_y.push_back(l->y());
      answer("DefineNewLab");
      labeldlg_define();
      labeldlg_click_name(0);
      answer("AddValue");
      labeldlg_add_modify(false);
    });
    QCOMPARE(labeldlg_open(0), 0);
    QCOMPARE(caption_y, (std::vector<int>{10, 10}));
    QCOMPARE(focused, (std::vector<QString>{"DefineNewLab", "AddValue"}));
    QCOMPARE(whole, (std::vector<QString>{"DefineNewLab", "AddValue"}));
  }

  void notesPanelsStand146Apart() {
    QCOMPARE(char_set("_dta", "note1", "first"), 0);
    QCOMPARE(char_set("_dta", "note2", "second"), 0);
    QCOMPARE(char_set("_dta", "note0", "2"), 0);
    int top = -1, bottom = -1;
    QSize size;
    QString top_title;
    soon([&] {
      QTimer::singleShot(0, notes_close);
      QWidget *w = builtin_dialog_window("notes");
      QVERIFY(w);
      auto *t = w->findChild<QGroupBox *>("top");
      auto *b = w->findChild<QGroupBox *>("bottom");
      QVERIFY(t && b);
      top = t->geometry().top();
      bottom = b->geometry().top();
      top_title = t->title();
      size = w->grab().size() / w->devicePixelRatioF();
    });
    QCOMPARE(notes_dlg_run(0, 0), 0);
    QCOMPARE(bottom - top, 146);
    QCOMPARE(top, 10);
    QCOMPARE(top_title, QString("note1"));
    QCOMPARE(size, QSize(440, 362));
  }
};

QTEST_MAIN(BuiltinDialogTest)
#include "builtin_test.moc"
