// Dialog windows on real widgets: the tab bar of a two-page dialog, the
// places and tooltips of the buttons, tab clicks, typing and OK delivering
// the command with Enter into the key queue, Escape as Cancel, the
// button row below the tab frame in a grab of the window, the chosen page
// covering the others, and the Copy button's picture.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/dlgclass.h"
#include "dialog/dlgtable.h"
#include "dialog/objects/dlgctx.h"
#include "dialog/program/dlgprog.h"
#include "dialog/objects/dlgmember.h"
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
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "dialog_session.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"

namespace {

// Opens dialogs in one shared engine session, drives them with simulated mouse and key events, and
// checks the widgets, the stored class values and the key queue. The helpers lead from a dialog's
// name to its class object, then through the handle stored there to the widget; buttons are found
// by caption. The second argument of dlg_open names the dialog, whose object is then found under
// that name with "_dlg" added; when it is empty, the first argument gives the name. Tests that
// open the same dialog thus keep their objects apart.
cls_key object(const char *name) {
  cls_key k = cls_find_key(name);
  if (k) (void)cls_deref(&k, nullptr, nullptr, nullptr);
  return k;
}

// Gives null for an unknown name, so callers check the result before using it.
QWidget *dialog_widget(const char *name) {
  const cls_key k = object(name);
  return k ? handle_widget(dlg_get_id(k, "_dlg_hwnd")) : nullptr;
}

QPushButton *button(QWidget *d, const QString &text) {
  for (QPushButton *b : d->findChildren<QPushButton *>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

class DialogWindowTest : public QObject {
  Q_OBJECT

  DialogSession session;

 private slots:
  void initTestCase() { session.begin("files"); }
  void cleanupTestCase() { session.end(); }
  // Empties the queue so that queued() shows only what the running test sent.
  void init() { keyq_reset(); }

  void twoPagesShowATabBarAndTheFirstPage() {
    QCOMPARE(dlg_open("twopage", "", false, nullptr, 0, false), 0);
    QWidget *d = dialog_widget("twopage_dlg");
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->windowTitle(), QString("Two pages"));
    auto *bar = d->findChild<QTabBar *>();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->count(), 2);
    QCOMPARE(bar->tabText(0), QString("First"));
    QCOMPARE(bar->tabText(1), QString("Second"));
    const cls_key dk = object("twopage_dlg");
    // Pages are objects of their own below the dialog and keep their window handle in _dlg_dwnd,
    // while the dialog's is in _dlg_hwnd.
    QWidget *first = handle_widget(dlg_get_id(object("twopage_dlg.main"), "_dlg_dwnd"));
    QWidget *second = handle_widget(dlg_get_id(object("twopage_dlg.opts"), "_dlg_dwnd"));
    QVERIFY(first && second);
    QVERIFY(first->isVisible());
    QVERIFY(!second->isVisible());
    // OK, Cancel, Submit at the right, W = 80 at 96 dots per inch.
    const int W = (int)std::trunc(80 * dlg_dpi_scale_x());
    const int right = d->width();
    // Each button takes W + 5: with W = 80 the left edges lie 254, 169 and 84 pixels in from the
    // right edge.
    QCOMPARE(button(d, "OK")->x(), right - 3 * (W + 5) + 1);
    QCOMPARE(button(d, "Cancel")->x(), right - 2 * (W + 5) + 1);
    QCOMPARE(button(d, "Submit")->x(), right - W - 4);
    QVERIFY(button(d, "OK")->isDefault());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QVERIFY(second->isVisible());
    QCOMPARE(bar->currentIndex(), 1);
    // The button row lies below the tab frame, also in the window's picture.
    QWidget *tabs = d->findChild<QWidget *>("DialogTabs");
    QVERIFY(tabs);
    // QRect's bottom() is the last row inside the rectangle, so the strict comparison means that
    // the two share no row.
    QVERIFY(button(d, "OK")->geometry().top() > tabs->geometry().bottom());
    const QImage shot = d->grab().toImage();
    QCOMPARE(shot.size(), d->size() * shot.devicePixelRatio());
    const QRect okr = button(d, "OK")->geometry();
    // Compares the button's area with one of equal size lying its height and 2 pixels higher;
    // different pixels show that the row was painted and not just given a place.
    QVERIFY(shot.copy(okr) != shot.copy(okr.translated(0, -okr.height() - 2)));
    (void)dk;
  }

  void pictureButtonsAtTheLeftWithTheirTooltips() {
    QCOMPARE(dlg_open("onepage", "", false, nullptr, 0, false), 0);
    QWidget *d = dialog_widget("onepage_dlg");
    QVERIFY(d);
    QVERIFY(!d->findChild<QTabBar *>()->isVisible());
    std::vector<QPushButton *> pictures;
    for (QPushButton *b : d->findChildren<QPushButton *>())
      if (b->property("btnid").isValid()) pictures.push_back(b);
    QCOMPARE(pictures.size(), size_t(3));
    // findChildren() follows the object tree, not the screen, so the buttons are put in order from
    // left to right before their places are compared.
    std::sort(pictures.begin(), pictures.end(),
              [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    const char *tips[] = {"Help", "Reset", "Copy Command to Clipboard"};
    for (int i = 0; i < 3; ++i) {
      // Buttons 20 wide with gaps of 5: x is 5, 30 and 55.
      QCOMPARE(pictures[(size_t)i]->x(), 5 + 25 * i);
      QCOMPARE(pictures[(size_t)i]->width(), 20);
      QCOMPARE(pictures[(size_t)i]->toolTip(), QString(tips[i]));
    }
    QTest::mouseClick(button(d, "Cancel"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
  }

  // The chosen page covers the pages chosen before it: back on the first
  // tab the window looks as it did before the second was chosen.
  void theChosenPageCoversTheOthers() {
    QCOMPARE(dlg_open("twopage", "covered", false, nullptr, 0, false), 0);
    QWidget *d = dialog_widget("covered_dlg");
    QVERIFY(d);
    auto *bar = d->findChild<QTabBar *>();
    QVERIFY(bar);
    auto shot = [d] {
      // A blinking caret or a focus mark could make two grabs differ by itself, so the focus is
      // dropped and pending events run first.
      if (QWidget *f = QApplication::focusWidget()) f->clearFocus();
      QCoreApplication::processEvents();
      return d->grab().toImage();
    };
    const QImage before = shot();
    bar->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QImage second = shot();
    // Without a visible change here the last comparison would pass even if no page had been
    // switched.
    QVERIFY(second != before);
    bar->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QCOMPARE(shot(), before);
    QTest::mouseClick(button(d, "Cancel"), Qt::LeftButton);
  }

  // The Copy button shows its picture: its face differs from the same
  // button without one, and the picture has more than one colour.
  void copyButtonShowsAPicture() {
    QCOMPARE(dlg_open("onepage", "copied", false, nullptr, 0, false), 0);
    QWidget *d = dialog_widget("copied_dlg");
    QVERIFY(d);
    QPushButton *copy = nullptr;
    for (QPushButton *b : d->findChildren<QPushButton *>())
      if (b->property("btnid").toInt() == 6) copy = b;
    QVERIFY(copy);
    QVERIFY(!copy->icon().isNull());
    const QImage pic = copy->icon().pixmap(copy->iconSize()).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < pic.height(); ++y)
      for (int x = 0; x < pic.width(); ++x)
        if (qAlpha(pic.pixel(x, y)) >= 128) colours.insert(pic.pixel(x, y) & 0xffffff);
    QVERIFY(colours.size() >= 2);
    const QImage face = copy->grab().toImage();
    const QIcon icon = copy->icon();
    copy->setIcon(QIcon());
    const QImage blank = copy->grab().toImage();
    copy->setIcon(icon);
    QVERIFY(face != blank);
    QTest::mouseClick(button(d, "Cancel"), Qt::LeftButton);
  }

  void typingAndOkQueueTheCommand() {
    QCOMPARE(dlg_open("onepage", "typed", false, nullptr, 0, false), 0);
    QWidget *d = dialog_widget("typed_dlg");
    QVERIFY(d);
    auto *edit = d->findChild<QLineEdit *>();
    QVERIFY(edit);
    QTest::keyClicks(edit, "y x");
    QCOMPARE(edit->text(), QString("y x"));
    QTest::mouseClick(button(d, "OK"), Qt::LeftButton);
    // The final \r is the Enter; the text typed in the field, blank included, reaches the command
    // unchanged.
    QCOMPARE(DialogSession::queued(), std::string("regress y x\r"));
    QVERIFY(!d->isVisible());
    QVERIFY(!dlg_get_id(object("typed_dlg"), "_dlg_hwnd"));
  }

  void okWithAnEmptyRequiredFieldShowsTheBoxAndStaysOpen() {
    QCOMPARE(dlg_open("prog", "", false, nullptr, 0, false), 0);
    QWidget *d = dialog_widget("prog_dlg");
    QVERIFY(d);
    // The stop box waits for its OK; a timer reads and answers it.
    QString seen;
    // The click on OK below does not return while the box is up, so the answer has to come from
    // within the box's event loop: the timer is started first and looks every 20 ms. If no box
    // came, seen would stay empty and the comparison would fail.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&seen] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->objectName() == "StopBox" && box->isVisible()) {
          seen = box->text();
          box->button(QMessageBox::Ok)->click();
        }
      }
    });
    answer.start(20);
    QTest::mouseClick(button(d, "OK"), Qt::LeftButton);
    answer.stop();
    QCOMPARE(seen, QString("On the \"Main\" tab,\n\"Variable\" must be filled in."));
    QVERIFY(d->isVisible());
    QCOMPARE(DialogSession::queued(), std::string());
    // Filled in, OK queues the command and closes the window.
    QCOMPARE(dlg_set_str(object("prog_dlg.main.ed"), "value", "mpg"), 0);
    QTest::mouseClick(button(d, "OK"), Qt::LeftButton);
    QCOMPARE(DialogSession::queued(), std::string("summarize mpg\r"));
    QVERIFY(!d->isVisible());
  }

  void escapeInAControlIsCancel() {
    QCOMPARE(dlg_open("onepage", "esc", false, nullptr, 0, false), 0);
    QWidget *d = dialog_widget("esc_dlg");
    QVERIFY(d);
    auto *edit = d->findChild<QLineEdit *>();
    // The key goes to the edit, not the dialog, so Escape has to work while a control receives the
    // typing.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(DialogSession::queued(), std::string());
    // Closing also clears the stored handle, so a later lookup by name does not lead to the closed
    // window.
    QVERIFY(!dlg_get_id(object("esc_dlg"), "_dlg_hwnd"));
  }
};

QTEST_MAIN(DialogWindowTest)
#include "dlgwindow_test.moc"
