// `exit, clear NUVRA` in the do-file the windowed program starts with ends
// the program at once: after the exit routine no update question, no
// window and no check follow, whether the update query is on (a fresh
// settings folder) or was set off first.  NUVRA_TEST_UPDATE_QUERY=off runs
// the second case.  On the fake back end, which records every call.
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>

#include "engine/session/exit.h"
#include "engine/session/mainloop.h"
#include "net/update.h"
#include "w/procsetup.h"
#include "w/uifake.h"
#include "w/updprompt.h"

namespace {
// The fake's calls made before the exit routine ran (-1: it did not run).
long calls_at_exit = -1;
void (*saved_prefs_save)() = nullptr;
void prefs_save_noted() {
  calls_at_exit = (long)ui_fake().calls.size();
  saved_prefs_save();
}
}  // namespace

class ExitAtOnceTest : public QObject {
  Q_OBJECT
 private slots:
  void noQuestionFollowsTheExit() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    const bool query_off = qgetenv("NUVRA_TEST_UPDATE_QUERY") == "off";
    FILE *f = std::fopen("ex2.do", "w");
    QVERIFY(f);
    std::fputs(query_off ? "set update_query off\nset more off\nexit, clear NUVRA\n"
                         : "set more off\nexit, clear NUVRA\n",
               f);
    std::fclose(f);
    process_setup();
    ui_fake_install(true);
    update_prompt_install();
    // Should the question come, it is answered without a check of the
    // network.
    ui_fake().choice_answers.push_back(UPDATE_NEXT_TIME);
    saved_prefs_save = eng_exit_ops.prefs_save;
    eng_exit_ops.prefs_save = prefs_save_noted;
    static char placeholder[] = "", word[] = "do", file[] = "ex2.do";
    char *argv[] = {placeholder, word, file, nullptr};
    QCOMPARE(eng_main(3, argv), 0);
    eng_exit_ops.prefs_save = saved_prefs_save;
    QVERIFY(calls_at_exit >= 0);
    const auto &calls = ui_fake().calls;
    const auto later = std::find_if(calls.begin() + calls_at_exit, calls.end(),
                                    [](const std::string &c) { return c.rfind("choice_dialog", 0) == 0; });
    QVERIFY2(later == calls.end(), later == calls.end() ? "" : later->c_str());
    QCOMPARE(ui_fake().choices.size(), size_t(0));
    ui_fake_remove();
  }
};

QTEST_MAIN(ExitAtOnceTest)
#include "exit_at_once_test.moc"
