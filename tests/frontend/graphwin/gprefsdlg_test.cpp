// The graph preferences sheets on screen with the engine in-process:
// without a graph window no Apply button; a second request while open does
// nothing; magnifications and resolutions keep out-of-range text; WMF
// clears copy-as-EMF without making Apply available; OK writes the four
// set_w values and redraws the graph without raising it; Cancel after Apply
// restores; the General page lists the scheme labels; the old sheet's four
// pages, its Schemes page and its size fields.
#include <QAbstractButton>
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
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/interp/frontend.h"
#include "engine/session/settings.h"
#include "frontend/graphwin/gprefsdlg.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/graphwin/graph_frames.h"
#include "frontend/session_driver.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "graphwin/gprefsdlg.h"
#include "platform/settings_store.h"
#include "w/keyqueue.h"

namespace {

// Runs act on the sheet once it is open, then presses the button (none:
// act closes the sheet itself).
void on_sheet(std::function<void(QDialog *)> act,
              QDialogButtonBox::StandardButton button = QDialogButtonBox::NoButton) {
  // The sheet opens once the frame's windows are disabled around it.
  auto *poll = new QTimer;
  // The slot takes act and button by value because on_sheet returns at once, before any sheet is
  // open. What act itself captures by reference stays valid as long as the caller then opens the
  // sheet and waits for it to close.
  QObject::connect(poll, &QTimer::timeout, [poll, act, button] {
    QDialog *d = gprefsheet_current();
    if (!d || !d->isVisible()) return;
    // Polling ends before act runs, since act may pump events and a timer still running would
    // enter it a second time. The timer is deleted later because its own signal is being delivered
    // here.
    poll->stop();
    poll->deleteLater();
    act(d);
    if (button != QDialogButtonBox::NoButton) d->findChild<QDialogButtonBox *>()->button(button)->click();
  });
  poll->start(10);
}

QWidget *page(QDialog *d, int i) { return d->findChild<QTabWidget *>("tabs")->widget(i); }
template <class W>
W *control(QDialog *d, int pg, int id) {
  // The control's number is its object name. Numbers repeat between pages, as 1040 does on pages 0
  // and 3 of the old sheet, so the search starts at the page and not at the dialog. A missing
  // control gives null, which most callers dereference at once.
  return page(d, pg)->findChild<W *>(QString::number(id));
}
// Null when the sheet has no Apply button, which is how the run without a graph window tells.
QPushButton *apply_of(QDialog *d) {
  return d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply);
}
// The field's whole text replaced at once, as a paste does.
void type_into(QLineEdit *e, const char *text) { e->setText(text); }

std::string stored(const char *name) {
  char buf[100];
  const char *r = reg_read_setting("set_w", name, nullptr, buf, sizeof buf);
  return r ? r : "<none>";
}

}  // namespace

// Qt Test runs sheets alone; the checks below it are plain methods called as steps of one engine
// session. They share the settings and graph globals, and a failed QVERIFY leaves just the method
// or lambda it stands in.
class GprefsDlgTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void sheets() {
    QVERIFY(app->InitInstance());
    MainFrame::instance()->show();
    QApplication::processEvents();
    // The order matters: the first check needs a session in which no graph has been drawn, and the
    // second closes its graphs before the old sheet is opened.
    std::vector<std::function<void()>> steps = {
        [&] { withoutAGraphWindow(); },
        [&] { withAGraphWindow(); },
        [&] { oldSheet(); },
        [&] {
          close_all();
          keyq_push_string("exit, clear\r");
        },
    };
    int rc = 0;
    // The result must equal the number of steps, 4 here, so a session that stops early fails.
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(next, steps.size());
  }

 private:
  void withoutAGraphWindow() {
    // has_apply and whole start at their failing values, so a sheet that never opened can't pass.
    bool has_apply = true, second = false, whole = false;
    QStringList tabs, schemes;
    QString chosen;
    on_sheet(
        [&](QDialog *d) {
          has_apply = apply_of(d) != nullptr;
          auto *t = d->findChild<QTabWidget *>("tabs");
          for (int i = 0; i < t->count(); ++i) tabs << t->tabText(i);
          // The schemes the system ships, the current one selected; the
          // row of tabs whole.
          auto *list = control<QComboBox>(d, 0, 1040);
          for (int i = 0; i < list->count(); ++i) schemes << list->itemText(i);
          chosen = list->currentText();
          // QRect::right() is the last pixel inside the tab, hence the strict comparison: a tab 60
          // wide at x 140 has right() 199 and still fits a bar 200 wide.
          whole = t->tabBar()->tabRect(t->count() - 1).right() < t->tabBar()->width();
          gph_prefs_dialog(0);  // ignored while open
          second = gprefsheet_current() != d;
        },
        QDialogButtonBox::Cancel);
    // Returns once the sheet is closed, so the values act collected can be checked straight after
    // it.
    gph_prefs_dialog(0);
    QVERIFY(!has_apply);
    QVERIFY(!second);
    QCOMPARE(tabs, (QStringList{"General", "Printer", "Clipboard"}));
    QVERIFY2(schemes.contains("s2color"), qPrintable(schemes.join('|')));
    QCOMPARE(chosen, QString("s2color"));
    QVERIFY(whole);
    QVERIFY(!gprefs_sheet_is_open());
  }

  void withAGraphWindow() {
    QCOMPARE(draw_graph(), 0);
    QVERIFY(!frames().isEmpty());
    GraphContext *ctx = gph_current();
    QVERIFY(ctx);
    // The scheme list of the General page.
    cls_key t = 0;
    QCOMPARE(cls_new_classtype(&t, "tstylelist"), 0);
    // Two parallel arrays: __STYLES holds the scheme names and __STYLES_LABEL, at the same index,
    // the text shown. Entry 0 is listed as "s2 color" but stored as "s2color".
    for (const char *top : {"__STYLES", "__STYLES_LABEL"}) {
      cls_key k = cls_find_key(top);
      // An object or array that already exists is reused; one is created just when the lookup
      // gives 0.
      if (!k) QCOMPARE(cls_new_named(&k, top, "tstylelist", true), 0);
      (void)cls_deref(&k, nullptr, nullptr, nullptr);
      if (!cls_member_key(k, "scheme")) QCOMPARE(cls_setmember_array(k, "scheme"), 0);
      cls_key a = cls_member_key(k, "scheme");
      (void)cls_deref(&a, nullptr, nullptr, nullptr);
      const bool names = std::strcmp(top, "__STYLES") == 0;
      QCOMPARE(cls_array_set_string(a, 0, names ? "s2color" : "s2 color"), 0);
      QCOMPARE(cls_array_set_string(a, 1, names ? "s1mono" : "s1 monochrome"), 0);
    }
    // With s1mono current the list must open at index 1, and choosing index 0 later is a real
    // change for OK to write.
    std::snprintf(scheme, sizeof scheme, "%s", "s1mono");
    const int32_t mag = gexp_printer.mag;
    bool apply_first = true, apply_after_wmf = true, apply_after_edit = false;
    QString res_text;
    int32_t mag_501 = 0, mag_500 = 0, res_9999 = 0, res_10000 = 0;
    QStringList labels;
    int selected = -1;
    on_sheet(
        [&](QDialog *d) {
          QPushButton *apply = apply_of(d);
          // A failure here returns from the lambda only; on_sheet still presses OK, so the sheet
          // closes.
          QVERIFY(apply);
          apply_first = apply->isEnabled();
          auto *list = control<QComboBox>(d, 0, 1040);
          for (int i = 0; i < list->count(); ++i) labels << list->itemText(i);
          selected = list->currentIndex();
          control<QRadioButton>(d, 2, 1102)->click();
          apply_after_wmf = apply->isEnabled();
          // 501 is one above the highest magnification taken: the setting keeps its old value, yet
          // the edit alone makes Apply available. 500 is then accepted at once, without Apply.
          type_into(control<QLineEdit>(d, 1, 1003), "501");
          mag_501 = gexp_printer.mag;
          apply_after_edit = apply->isEnabled();
          type_into(control<QLineEdit>(d, 1, 1003), "500");
          mag_500 = gexp_printer.mag;
          type_into(control<QLineEdit>(d, 2, 1006), "9999");
          res_9999 = gexp_wmf.resx;
          // Four characters at most: 10000 cannot reach the rule at all.
          type_into(control<QLineEdit>(d, 2, 1007), "10000");
          res_10000 = gexp_wmf.resy;
          res_text = control<QLineEdit>(d, 2, 1007)->text();
          // Index 3 is what printcolor must hold in the store after OK.
          control<QComboBox>(d, 1, 1041)->setCurrentIndex(3);
          control<QComboBox>(d, 0, 1040)->setCurrentIndex(0);
        },
        QDialogButtonBox::Ok);
    ctx->no_activate = 0;
    gph_prefs_dialog(0);
    QVERIFY(!apply_first);
    QVERIFY(!apply_after_wmf);
    QCOMPARE(gexp_wmf.copyasemf, (uint8_t)0);
    QVERIFY(apply_after_edit);
    QCOMPARE(mag_501, mag);
    QCOMPARE(mag_500, 500);
    QCOMPARE(res_9999, 9999);
    QCOMPARE(res_text, QString("1000"));
    QCOMPARE(res_10000, 1000);
    QCOMPARE(labels, (QStringList{"s2 color", "s1 monochrome"}));
    QCOMPARE(selected, 1);
    QCOMPARE(stored("scheme"), std::string("s2color"));
    QCOMPARE(stored("printcolor"), std::string("3"));
    // act leaves copycolor and autotabgraphs alone, so they are compared with the live variables:
    // OK writes all four settings, changed or not.
    QCOMPARE(stored("copycolor"), std::to_string(copycolor));
    QCOMPARE(stored("autotabgraphs"), std::to_string(autotabgraphs));

    // Cancel after Apply: every value as it was before the sheet.
    const GphExportSettings printer = gexp_printer;
    const unsigned char pc = printcolor;
    // No button is passed because act presses Cancel itself, after Apply.
    on_sheet([&](QDialog *d) {
      control<QComboBox>(d, 1, 1041)->setCurrentIndex(1);
      type_into(control<QLineEdit>(d, 1, 1004), "250");
      apply_of(d)->click();
      QVERIFY(!apply_of(d)->isEnabled());
      // The value is live after Apply, so the checks after Cancel prove a real undo and not just a
      // dropped edit.
      QCOMPARE(gexp_printer.xmag, 250);
      d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    gph_prefs_dialog(0);
    QCOMPARE(gexp_printer.xmag, printer.xmag);
    QCOMPARE(printcolor, pc);
    // The 3 written by the earlier OK, not the index 1 chosen in this sheet.
    QCOMPARE(stored("printcolor"), std::string("3"));
    close_all();
  }

  void oldSheet() {
    QStringList tabs;
    bool black = true, custom = false, sizes_off = true, sizes_on = false;
    QColor swatch;
    on_sheet(
        [&](QDialog *d) {
          auto *t = d->findChild<QTabWidget *>("tabs");
          for (int i = 0; i < t->count(); ++i) tabs << t->tabText(i);
          auto *list = control<QComboBox>(d, 3, 1049);
          list->setCurrentIndex(list->findText("Black background"));
          // Joined with "or", so a single enabled control fails the check for the built-in scheme;
          // the custom scheme below uses "and", since there each one must be enabled.
          black = control<QWidget>(d, 3, 1021)->isEnabled() || control<QWidget>(d, 3, 1040)->isEnabled() ||
                  control<QWidget>(d, 3, 1050)->isEnabled();
          list->setCurrentIndex(list->findText("Custom 1"));
          custom = control<QWidget>(d, 3, 1021)->isEnabled() && control<QWidget>(d, 3, 1048)->isEnabled() &&
                   control<QWidget>(d, 3, 1057)->isEnabled();
          // The list counts from 0 and the record from 1: index 4 is expected as 5 in pens[2][3].
          control<QComboBox>(d, 3, 1041)->setCurrentIndex(4);
          // A colour chosen for pen 2 shows in its swatch; a chooser closed
          // without OK changes nothing.
          static uint32_t answer;
          // answer and ok are static so that the lambda, which captures nothing, can read them.
          static bool ok;
          const UiBackend *qt = &ui();
          static UiBackend scripted;
          // Copying the backend in use keeps its other services working while the colour chooser
          // alone is replaced.
          scripted = *qt;
          scripted.color_dialog = [](uint32_t, uint32_t *, uint32_t *out) {
            *out = answer;
            return ok;
          };
          ui_set_backend(&scripted);
          // Only the middle byte is set, so the record must read 0, 0xC0, 0. The second answer,
          // 0xFF00FF, comes with ok false and would show in all three bytes if it were taken.
          answer = 0x00C000, ok = true;
          control<QPushButton>(d, 3, 1023)->click();
          answer = 0xFF00FF, ok = false;
          control<QPushButton>(d, 3, 1023)->click();
          // The real backend goes back before act ends, so the rest of the session doesn't get
          // scripted colours.
          ui_set_backend(qt);
          QWidget *sw = control<QWidget>(d, 3, 1003);
          // A fixed size of 40 by 16 puts the sampled pixel (20, 8) at the middle, away from any
          // border.
          sw->resize(40, 16);
          swatch = sw->grab().toImage().pixelColor(20, 8);
          auto *use = control<QCheckBox>(d, 0, 1101);
          // The box is first brought to checked, whatever its state, so the next click surely
          // clears it. Checked disables the size fields; cleared enables them.
          if (!use->isChecked()) use->click();
          sizes_off = control<QLineEdit>(d, 0, 1001)->isEnabled();
          use->click();
          sizes_on = control<QLineEdit>(d, 0, 1001)->isEnabled() &&
                     control<QLineEdit>(d, 0, 1002)->isEnabled();
        },
        QDialogButtonBox::Ok);
    (void)reg_write_setting("set_w", "scheme", "kept");
    // This sheet is opened by a command, which returns after the sheet has closed; -999 would mean
    // the engine refused to run it.
    QCOMPARE(run("oldgprefs"), 0);
    QCOMPARE(tabs, (QStringList{"Graph Window", "Printer", "Clipboard", "Schemes"}));
    QVERIFY(!black);
    QVERIFY(custom);
    QVERIFY(!sizes_off);
    QVERIFY(sizes_on);
    QCOMPARE(gph_schemes[3].pens[2][3], 5);
    QCOMPARE(swatch, QColor(0, 0xC0, 0));
    QCOMPARE(gph_schemes[3].pens[2][0], 0);
    QCOMPARE(gph_schemes[3].pens[2][1], 0xC0);
    QCOMPARE(gph_schemes[3].pens[2][2], 0);
    QCOMPARE(stored("scheme"), std::string("kept"));  // nothing written

    // Cancel puts the records back.
    const GphScheme kept = gph_schemes[3];
    // A copy by value, as is the scheme record's, because the sheet may change the originals while
    // it is open.
    const GphScreenSettings screen = gexp_screen;
    on_sheet(
        [&](QDialog *d) {
          control<QComboBox>(d, 3, 1042)->setCurrentIndex(8);
          type_into(control<QLineEdit>(d, 3, 1050), "333");
          control<QComboBox>(d, 0, 1040)->setCurrentIndex(5);
        },
        QDialogButtonBox::Cancel);
    QCOMPARE(run("oldgprefs"), 0);
    // The whole record is compared, so a change left in any pen or colour is caught, not just in
    // the two fields edited.
    QVERIFY(std::memcmp(&kept, &gph_schemes[3], sizeof kept) == 0);
    QCOMPARE(gexp_screen.scheme, screen.scheme);
  }
};

int main(int, char **) { return session_qtest_main<GprefsDlgTest>("qtest_gprefsdlg"); }

#include "gprefsdlg_test.moc"
