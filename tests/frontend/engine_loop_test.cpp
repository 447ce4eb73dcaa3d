// The engine owns the loop: its main routine runs on the GUI thread, takes
// keys that timers push, and services the toolkit's timers from its poll
// during a long loop, but not while a modal loop of its own runs.
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "engine/session/mainloop.h"
#include "frontend/shell/qtbackend.h"
#include "w/keyqueue.h"
#include "w/procsetup.h"
#include "w/pump.h"

namespace {
// Steps run through the engine's idle work, each at the first wait after
// the previous one has pushed all its keys.
std::vector<std::function<void()>> steps;
size_t next_step = 0;
bool step_done = true;
int run_step(int count) {
  if (count == 0 && step_done && next_step < steps.size()) {
    step_done = false;
    steps[next_step++]();
  }
  return 0;
}
}  // namespace

class EngineLoopTest : public QObject {
  Q_OBJECT
 private slots:
  void keysTimersAndTheModalLevel() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    process_setup();
    qt_backend_install();

    int busy_fire = -1, modal_fire_busy = -1;
    bool forvalues_fired = false, modal_fired = false, doomed_gone = false;
    QPointer<QObject> doomed;
    steps = {
        [] {
          QTimer::singleShot(10, [] { keyq_push_string("display 6*7"); });
          QTimer::singleShot(20, [] {
            keyq_push_key(13);
            step_done = true;
          });
        },
        [&] {
          QTimer::singleShot(20, [&] {
            forvalues_fired = true;
            busy_fire = eng_toplevel_running;
          });
          doomed = new QObject;
          doomed->deleteLater();
          keyq_push_string("forvalues i = 1/3000000 {\r}\r");
          step_done = true;
        },
        [&] {
          // Keys from a timer, so that the engine waits for them first.
          QTimer::singleShot(10, [&] {
            doomed_gone = doomed.isNull();
            modal_loop_level = 1;
            QTimer::singleShot(20, [&] {
              modal_fired = true;
              modal_fire_busy = eng_toplevel_running;
            });
            keyq_push_string("forvalues i = 1/3000000 {\r}\r");
            step_done = true;
          });
        },
        [] {
          modal_loop_level = 0;
          QTimer::singleShot(10, [] { keyq_push_string("exit, clear"); });
          QTimer::singleShot(20, [] {
            keyq_push_key(13);
            step_done = true;
          });
        },
    };
    idle_callback = run_step;
    static char placeholder[] = "";
    char *argv[] = {placeholder, nullptr};
    QCOMPARE(eng_main(1, argv), 0);
    QCOMPARE(next_step, steps.size());
    QVERIFY(doomed_gone);  // deleted at the top-level wait after deleteLater
    QVERIFY(forvalues_fired);
    QCOMPARE(busy_fire, 1);  // it fired inside the loop, from the poll
    QVERIFY(modal_fired);
    QCOMPARE(modal_fire_busy, 0);  // only once the loop had ended
    qt_backend_remove();
  }
};

QTEST_MAIN(EngineLoopTest)
#include "engine_loop_test.moc"
