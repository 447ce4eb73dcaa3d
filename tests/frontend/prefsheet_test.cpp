// General Preferences on screen: the caption, the pages and the page asked,
// one sheet at a time, the scheme list enabling the colour controls and a
// swatch's colour on its grabbed image, the update interval and proxy host
// on OK, Cancel putting the Windowing boxes back; and the choice dialog and
// Translate form over the engine's wait.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>

#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "frontend/shell/prefsheet.h"
#include "frontend/shell/qtbackend.h"
#include "net/netprefs.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/logdlg.h"
#include "w/prefsdlg.h"

namespace {

// Runs act on the sheet once it is open, then presses the button.
void on_sheet(std::function<void(QDialog *)> act, QDialogButtonBox::StandardButton button) {
  // The zero timer is queued before the caller opens the sheet and fires in the event loop that
  // runs while the sheet is up. The tests' lambdas may capture locals by reference because the
  // button is pressed before the opening call returns.
  QTimer::singleShot(0, [act, button] {
    QDialog *d = prefsheet_current();
    QVERIFY(d);
    act(d);
    d->findChild<QDialogButtonBox *>()->button(button)->click();
  });
}

QDialog *top_dialog(const char *name) {
  // Hidden top-level widgets are listed too, so the visibility test skips a dialog that has closed
  // but still exists.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return qobject_cast<QDialog *>(w);
  return nullptr;
}

}  // namespace

// The slots run in the order declared and share the program's global settings, so each test first
// sets the globals its result depends on.
class PrefSheetTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() {
    qputenv("NUVRA_PREFS_DIR", (dir.path() + "/prefs").toLocal8Bit());
    qt_backend_install();
    pane_template_init();
    // The schemes come from the template that pane_template_init has just prepared, so this copy
    // must follow it.
    std::memcpy(pane_results.schemes, pane_template_results.schemes, sizeof pane_results.schemes);
    // Starting on scheme 1 means the 4 expected after OK can only come from the sheet.
    pane_results.scheme = 1;
    QVERIFY(!keyq_alloc(nullptr));
  }

  void captionPagesAndOneSheetAtATime() {
    QString caption;
    QStringList tabs;
    // -1 and false are values the checks below reject, so a lambda that never ran cannot pass for
    // a good sheet.
    int index = -1;
    bool whole = false;
    QDialog *second = nullptr;
    on_sheet(
        [&](QDialog *d) {
          caption = d->windowTitle();
          auto *t = d->findChild<QTabWidget *>("tabs");
          for (int i = 0; i < t->count(); ++i) tabs << t->tabText(i);
          index = t->currentIndex();
          // The row of tabs fits: every tab whole inside the bar, no arrows.
          QTabBar *bar = t->tabBar();
          // right() is the last pixel inside the tab: a tab at x 300 and 100 wide gives 399, which
          // still fits a bar 400 wide.
          whole = bar->tabRect(t->count() - 1).right() < bar->width() && bar->width() <= t->width();
          // The bar keeps its scroll buttons as children even when unused, so what counts is
          // whether they are visible, not whether they exist.
          for (QToolButton *arrow : bar->findChildren<QToolButton *>()) whole = whole && !arrow->isVisible();
          prefs_dialog_open(0);  // ignored while open: no second sheet
          second = prefsheet_current() == d ? nullptr : prefsheet_current();
        },
        QDialogButtonBox::Cancel);
    prefs_dialog_open(PREFS_WINDOWING);
    QCOMPARE(caption, QString("General Preferences"));
    QCOMPARE(tabs, (QStringList{"Result Colors", "Viewer Colors", "Data Editor", "Windowing",
                                "Internet"}));
    // The page constants double as tab indexes; the other tests pass them to widget() to fetch a
    // page.
    QCOMPARE(index, PREFS_WINDOWING);
    QVERIFY(whole);
    QVERIFY(!second);
    QVERIFY(!prefs_is_open());
  }

  void schemeListEnablesTheColourControls() {
    bool black_enabled = true, custom_enabled = false;
    QRgb swatch = 0;
    on_sheet(
        [&](QDialog *d) {
          // Controls are looked up within their page because object names repeat between pages:
          // "1001" is a swatch here and a line edit on the Internet page.
          QWidget *page = d->findChild<QTabWidget *>("tabs")->widget(PREFS_RESULTS);
          auto *list = page->findChild<QComboBox *>("1040");
          // The list's change signal is delivered during this call, so the enabled states can be
          // read straight after it.
          list->setCurrentIndex(list->findText("Black background"));
          black_enabled = false;
          for (const char *id : {"1021", "1022", "1028", "1101", "1116"})
            black_enabled = black_enabled || page->findChild<QWidget *>(id)->isEnabled();
          list->setCurrentIndex(list->findText("Custom 2"));
          custom_enabled = true;
          for (const char *id : {"1021", "1022", "1028", "1101", "1116"})
            custom_enabled = custom_enabled && page->findChild<QWidget *>(id)->isEnabled();
          QWidget *sw = page->findChild<QWidget *>("1001");
          // A known size keeps pixel (5, 5) inside the swatch; grab() paints the widget into an
          // image without reading the screen.
          sw->resize(40, 16);
          swatch = sw->grab().toImage().pixel(5, 5);
        },
        QDialogButtonBox::Ok);
    prefs_dialog_open(PREFS_RESULTS);
    QVERIFY(!black_enabled);
    QVERIFY(custom_enabled);
    QCOMPARE(pane_results.scheme, 4);
    const SchemeEntry &bg = pane_results.schemes[4][0];
    // The mask drops the alpha byte of the grabbed pixel; red 255, green 128, blue 0 would compare
    // as 0xFF8000.
    QCOMPARE(swatch & 0xFFFFFF, (QRgb)((bg.red << 16) | (bg.green << 8) | bg.blue));
  }

  void intervalAndProxyHostOnOk() {
    std::strcpy(net_proxy.host, "proxy.example");
    // 14 differs both from the 200 typed and from the 7 expected, so neither an untouched setting
    // nor the raw entry can pass.
    update_interval = 14;
    on_sheet(
        [](QDialog *d) {
          QWidget *page = d->findChild<QTabWidget *>("tabs")->widget(PREFS_INTERNET);
          page->findChild<QLineEdit *>("1005")->setText("200");
          page->findChild<QLineEdit *>("1001")->clear();
          // A failure here leaves only this lambda; on_sheet still presses OK, so the sheet closes
          // and the test does not hang.
          QCOMPARE(page->findChild<QLineEdit *>("1004")->echoMode(), QLineEdit::Password);
        },
        QDialogButtonBox::Ok);
    prefs_dialog_open(PREFS_INTERNET);
    QCOMPARE(update_interval, 7);
    QCOMPARE(QString(net_proxy.host), QString("proxy.example"));
  }

  void cancelPutsTheWindowingBoxesBack() {
    pinnable = persistvtopic = locksplitters = 0;
    unsigned char during = 0;
    on_sheet(
        [&](QDialog *d) {
          QWidget *page = d->findChild<QTabWidget *>("tabs")->widget(PREFS_WINDOWING);
          page->findChild<QCheckBox *>("1016")->click();
          page->findChild<QCheckBox *>("1012")->click();
          page->findChild<QCheckBox *>("1006")->click();
          // Read while the sheet is still open: 1 shows that the click takes effect at once, which
          // gives Cancel something to undo.
          during = pinnable;
          QVERIFY(page->findChild<QCheckBox *>("1016")->toolTip().startsWith("Whether panes"));
        },
        QDialogButtonBox::Cancel);
    prefs_dialog_open(PREFS_WINDOWING);
    QCOMPARE((int)during, 1);
    QCOMPARE((int)pinnable, 0);
    QCOMPARE((int)persistvtopic, 0);
    QCOMPARE((int)locksplitters, 0);
  }

  void choiceDialogAnswersTheCheckedButton() {
    UiChoiceDialog req;
    req.caption = "Check for Updates";
    req.text = "text";
    req.radios = {{1103, "&Check for updates now"}, {1105, "C&heck in 7 days"}};
    // The preset is the other button, so the answer 1105 has to come from the click.
    req.preset = 1103;
    req.check_text = "Always prompt before checking for updates";
    req.check = true;
    QTimer::singleShot(0, [] {
      QDialog *d = top_dialog("ChoiceDialog");
      QVERIFY(d);
      QCOMPARE(d->windowTitle(), QString("Check for Updates"));
      d->findChild<QRadioButton *>("1105")->click();
      d->findChild<QCheckBox *>("1107")->click();
      d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // Starts true, so the false checked below must have been written back through the pointer.
    bool check = true;
    QCOMPARE(qchoice_dialog(req, &check), 1105);
    QVERIFY(!check);
  }

  void translateFormQueuesTheCommand() {
    // Empties the queue so that the comparison at the end sees this form's command alone.
    keyq_reset();
    // 79 must appear in the form's field, and the 80 typed there must reach both the command and
    // this global.
    linesize = 79;
    QTimer::singleShot(0, [] {
      QDialog *d = top_dialog("Translate");
      QVERIFY(d);
      QCOMPARE(d->findChild<QLineEdit *>("1003")->text(), QString("79"));
      d->findChild<QLineEdit *>("1001")->setText("in.qtag");
      d->findChild<QLineEdit *>("1002")->setText("out.log");
      d->findChild<QLineEdit *>("1003")->setText("80");
      d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    translate_dialog();
    // The command is only queued, never run here, so the files named need not exist; the closing
    // \r stands for Enter.
    QCOMPARE(QString::fromStdString(queued()),
             QString("translate \"in.qtag\" \"out.log\", replace linesize(80) translator(qtag2log)\r"));
    QCOMPARE(linesize, 80);
  }
};

// Supplies a main that creates the application object before the slots run, which widgets require.
QTEST_MAIN(PrefSheetTest)
#include "prefsheet_test.moc"
