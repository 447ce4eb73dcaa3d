// The Qt back end without the engine running: the code page at the widget
// boundary, boxes answered through the engine's wait, the wait that turns
// only for events, Break from a signal, deferred deletes, and the layout's
// measurements.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "engine/output/pane.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/console.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/pump.h"
#include "w/fontprefs.h"
#include "w/uibackend.h"
#include "w/winpos.h"

// Runs the Qt back end's waits, boxes, controls and measurements against real Qt objects. A
// blocking call such as keyq_get_key or stopbox_show would hold the test for good, so each test
// first arranges what will end it: a single-shot timer or a second thread. qt_wait_turns is read
// before and after to tell how the wait was woken. QtTest calls init before each test slot, which
// resets the shared key queue and Break flags, so the slots do not depend on one another's
// leftovers.
class ShellTest : public QObject {
  Q_OBJECT

  // Handles what is pending now, so that a wait starts with nothing to do.
  static void settle() {
    // Handling one event can post another, so several passes are made.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents may leave deferred deletes queued, so they are sent by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void initTestCase() {
    qt_backend_install();
    // Zero from keyq_alloc is success.
    QVERIFY(!keyq_alloc(nullptr));
  }
  void cleanupTestCase() { qt_backend_remove(); }
  void init() {
    keyq_reset();
    break_pending = 0;
    break_allowed = 1;
    settle();
  }

  void codePageRoundTripsEveryByte() {
    std::string all;
    // The string includes byte 0, so the conversion has to go by length and not stop at a NUL.
    for (int b = 0; b < 256; ++b) all += (char)b;
    const QString q = text_to_qstring(all);
    QCOMPARE(q.size(), 256);
    // 0x80 tells this code page from Latin-1, where it would be U+0080; 0xE9 is the same in both.
    QCOMPARE(q.at(0x80), QChar(0x20AC));
    QCOMPARE(q.at(0xE9), QChar(0x00E9));
    QCOMPARE(q.mid(0x80, 1), QString::fromUtf8("\u20AC"));
    QCOMPARE(q.mid(0xE9, 1), QString::fromUtf8("\u00E9"));
    QVERIFY(text_from_qstring(q) == all);
    // The second character is a surrogate pair, two units in the QString, yet must give one
    // question mark.
    QCOMPARE(QString::fromStdString(text_from_qstring(QString::fromUtf8("a\u4E2Db\U0001F600c"))),
             QString("a?b?c"));
  }

  void boxesOfEachKind() {
    struct Case {
      int kind;
      QMessageBox::Icon icon;
      QMessageBox::StandardButton click;
      int answer;
    } cases[] = {
        {0, QMessageBox::Critical, QMessageBox::Ok, 1},
        {4, QMessageBox::Critical, QMessageBox::Ok, 1},
        {1, QMessageBox::Information, QMessageBox::Ok, 0},
        {2, QMessageBox::Information, QMessageBox::Ok, 0},
        {3, QMessageBox::Question, QMessageBox::Yes, 0},
        {3, QMessageBox::Question, QMessageBox::No, 1},
    };
    for (const Case &c : cases) {
      bool seen = false;
      // Set before stopbox_show, which returns only once the box is answered; the click therefore
      // has to come from inside its wait.
      QTimer::singleShot(20, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
          auto *box = qobject_cast<QMessageBox *>(w);
          if (!box || !box->isVisible()) continue;
          seen = true;
          QCOMPARE(box->windowTitle(), QString("Nuvra"));
          QCOMPARE(box->icon(), c.icon);
          QCOMPARE(box->text(), QString("first line\nsecond line"));
          const bool question = c.kind == 3;
          QCOMPARE(box->standardButtons(), question ? QMessageBox::Yes | QMessageBox::No
                                                    : QMessageBox::StandardButtons(QMessageBox::Ok));
          QTest::mouseClick(box->button(c.click), Qt::LeftButton);
        }
      });
      const int turns = qt_wait_turns();
      // The CR LF pair sent here reaches the box as a single newline.
      QCOMPARE(stopbox_show(c.kind, "first line\r\nsecond line"), c.answer);
      QVERIFY(seen);
      QVERIFY(qt_wait_turns() > turns);  // answered through the wait
    }
  }

  void waitWithoutEventsMakesNoTurns() {
    const int turns = qt_wait_turns();
    // Cannot equal a turn count, so a timer that never ran fails the comparison.
    int seen = -1;
    QTimer::singleShot(300, [&] {
      // Read before the key is pushed: 300 ms of idle waiting must have added nothing, which a
      // polling loop would fail.
      seen = qt_wait_turns();
      keyq_push_string("x");
    });
    QCOMPARE(keyq_get_key(), (uint16_t)'x');
    QCOMPARE(seen, turns);
  }

  void signalEndsTheWaitWithBreak() {
    const int turns = qt_wait_turns();
    // The signal is aimed at this thread, the one that waits; one sent to the process could be
    // delivered to the sender thread instead.
    const pthread_t main_thread = pthread_self();
    std::thread sender([main_thread] {
      // Gives the main thread time to enter the wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      pthread_kill(main_thread, SIGINT);
    });
    const uint16_t k = keyq_get_key();
    // Joined before the comparisons, since a failing QCOMPARE returns at once and destroying a
    // joinable thread ends the program.
    sender.join();
    QCOMPARE(k, KEYQ_BREAK);
    QCOMPARE(qt_wait_turns(), turns + 1);
    QCOMPARE((int)break_pending, 1);
    break_pending = 0;
  }

  void deferredDeleteGoneAtTheNextTopLevelWait() {
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    bool alive_at_key = true;
    QTimer::singleShot(50, [&] {
      // Looked at while the key wait is still running, so the delete must have happened inside it
      // and not after it returned.
      alive_at_key = !doomed.isNull();
      keyq_push_string("y");
    });
    QCOMPARE(keyq_get_key(), (uint16_t)'y');
    QVERIFY(!alive_at_key);
    QVERIFY(doomed.isNull());
  }

  void timersControlsClipboardAndFonts() {
    int fired = 0;
    // A lambda without captures converts to a plain function pointer; the counter travels as the
    // void pointer.
    UiId timer = ui().timer_start(10, [](void *n) { ++*static_cast<int *>(n); }, &fired);
    QVERIFY(timer != 0);
    QTRY_VERIFY(fired >= 2);
    ui().timer_stop(timer);
    const int after = fired;
    // Five periods of the 10 ms timer, enough for one still running to show.
    QTest::qWait(50);
    QCOMPARE(fired, after);

    QWidget parent;
    const UiId pid = handle_of(&parent);
    const UiId box = ui().control_create(pid, UI_CHECKBOX, UiRect{3, 4, 80, 20}, "caf\xe9");
    auto *check = qobject_cast<QCheckBox *>(handle_widget(box));
    QVERIFY(check);
    QCOMPARE(check->text(), QString::fromUtf8("caf\u00e9"));
    QCOMPARE(check->geometry(), QRect(3, 4, 80, 20));
    ui().control_set_value(box, 1);
    ui().control_set_enabled(box, false);
    // The space ends the hex escape; without it the 5 would be taken as part of it.
    ui().control_set_text(box, "\x80 5");
    QVERIFY(check->isChecked());
    QVERIFY(!check->isEnabled());
    QCOMPARE(check->text(), QString::fromUtf8("\u20ac 5"));
    FontDesc f{};
    // A negative height is a pixel size: -16 gives 16 pixels.
    f.height = -16;
    f.weight = 700;
    std::snprintf(f.face, sizeof f.face, "Liberation Mono");
    ui().window_set_font(box, &f);
    QCOMPARE(check->font().pixelSize(), 16);
    QCOMPARE(check->font().family(), QString("Liberation Mono"));
    QVERIFY(check->font().bold());
    ui().control_destroy(box);
    QTRY_VERIFY(!handle_widget(box));

    QVERIFY(ui().clipboard_set_text("na\xefve"));
    std::string back;
    QVERIFY(ui().clipboard_get_text(&back));
    // Compared through a word so that a failure prints the text that came back.
    QCOMPARE(QString::fromStdString(back == "na\xefve" ? "same" : back), QString("same"));
  }

  void measuringFollowsTheFontMetrics() {
    int32_t w80, h30, vw80, sh;
    // Fixed here because the gap is added to every row: with a font 15 high, 30 rows take (15 + 2)
    // * 30 = 510 pixels.
    pane_results.linegap = 2;
    winpos_measure(&w80, &h30, &vw80, &sh);
    const QFontMetrics fm(results_font());
    QStyle *st = QApplication::style();
    const int border = 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int caption = st->pixelMetric(QStyle::PM_TitleBarHeight);
    const int scroll = st->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int status = QStatusBar().sizeHint().height();
    QCOMPARE(sh, status);
    // With an average width of 8, a scroll bar of 16 and a border of 2, this is 640 + 16 + 2 =
    // 658, and vw80 is 668.
    QCOMPARE(w80, fm.averageCharWidth() * 80 + scroll + border);
    QCOMPARE(h30, (fm.height() + 2) * 30 + caption + border + status);
    QCOMPARE(vw80, fm.averageCharWidth() * 80 + scroll + border + 10);
    QCOMPARE(winpos.frame_border, border);
  }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
