// The console layer's own windows on screen, for a bootstrap that handed
// over no framework windows: Review titled "Review" lists nothing the first
// time and the recent commands when made again, a click fills the Command
// window's line; Variables starts its labels 11 average character widths
// from the left edge when `vlblpos` is 8.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "dialog/builtin/notesdlg.h"
#include "engine/interp/frontend.h"
#include "engine/session/settings.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "w/bootstrap.h"
#include "w/consolewins.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/varwin.h"

namespace {

void row(int32_t v, VarRow *out) {
  out->name = v == 1 ? "x" : "y";
  out->label = "LLLL";
}
const VarSource SOURCE = {[] { return (int32_t)2; }, [] { return (int32_t)0; }, row};

// x, the estimation-sample marker, y: the marker is not listed.
void marked_row(int32_t v, VarRow *out) { out->name = v == 1 ? "x" : v == 2 ? "(e)" : "y"; }
const VarSource MARKED = {[] { return (int32_t)3; }, [] { return (int32_t)2; }, marked_row};
std::string clicked;
void record_click(const char *text, UiId) { clicked += text; }

}  // namespace

class ConsoleWinsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qt_backend_install();
    QVERIFY(!keyq_alloc(nullptr));
    uint32_t used = 0;
    QVERIFY(!review_init(&used));
  }

  void reviewWindowListsAndClicks() {
    console_windows = ConsoleWindows{};
    review_add("sysuse auto", 1);
    QVERIFY(review_create(true));
    QWidget *w = handle_widget(console_windows.review);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QString("Review"));
    QCOMPARE(w->findChild<QListWidget *>("list")->count(), 0);
    w->close();
    QTRY_COMPARE(console_windows.review, (UiId)0);
    QVERIFY(review_create(true));
    w = handle_widget(console_windows.review);
    auto *list = w->findChild<QListWidget *>("list");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QString("sysuse auto"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    keyq_reset();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(QString::fromStdString(queued()), QString("\x18sysuse auto"));
    w->close();
  }

  void variablesLabelsStartAtTheLabelColumn() {
    console_windows = ConsoleWindows{};
    varwin_set_source(&SOURCE);
    varlabelpos = 8;
    QVERIFY(varwin_create(true));
    QWidget *w = handle_widget(console_windows.variables);
    QCOMPARE(w->windowTitle(), QString("Variables"));
    w->resize(300, 100);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QWidget *client = w->findChild<QWidget *>("NvVarsCl");
    const QImage img = client->grab().toImage();
    const int avg = client->fontMetrics().averageCharWidth();
    const QRgb bg = img.pixel(img.width() / 2, img.height() - 2);
    // The first text pixel right of the name column.
    int first = -1;
    for (int x = 3 * avg; x < img.width() - 30 && first < 0; ++x)
      for (int y = 0; y < client->fontMetrics().height() + 2; ++y)
        if (img.pixel(x, y) != bg) {
          first = x;
          break;
        }
    QVERIFY(first >= 11 * avg);
    QVERIFY(first < 12 * avg);
    w->close();
    varwin_set_source(nullptr);
    varlabelpos = 32;
  }

  // "&Font..." of each window's menu opens the font dialog and the window
  // shows the font chosen; the Variables window's notes item runs the
  // editor owned by the list and then queues Enter.
  void fontAndNotesItemsOfTheMenus() {
    console_windows = ConsoleWindows{};
    varwin_set_source(&SOURCE);
    review_add("sysuse auto", 1);
    QVERIFY(review_create(true));
    QVERIFY(varwin_create(true));
    QWidget *review = handle_widget(console_windows.review);
    QWidget *vars = handle_widget(console_windows.variables);
    review->show();
    vars->resize(300, 100);
    vars->show();
    QVERIFY(QTest::qWaitForWindowExposed(review) && QTest::qWaitForWindowExposed(vars));
    auto *list = review->findChild<QListWidget *>("list");
    QWidget *client = vars->findChild<QWidget *>("NvVarsCl");
    // Chooses the menu item whose data is id from the popup, then answers
    // the font dialog with a 27-pixel font.
    auto choose = [](int id) {
      QTimer::singleShot(0, [id] {
        auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!m) return;
        for (QAction *a : m->actions())
          if (!a->isSeparator() && a->data().toInt() == id) m->setActiveAction(a);
        QTest::keyClick(m, Qt::Key_Return);
      });
      QTimer::singleShot(100, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
          if (auto *d = qobject_cast<QFontDialog *>(w); d && d->isVisible()) {
            QFont f("Liberation Mono");
            f.setPixelSize(27);
            d->setCurrentFont(f);
            d->accept();
          }
      });
    };
    auto right_click = [](QWidget *w, QPoint at) {
      QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
      QApplication::sendEvent(w, &e);
      QTest::qWait(50);
    };
    for (QWidget *w : {(QWidget *)list, client}) {
      choose(0xF200);
      // The list takes its mouse events on its viewport.
      right_click(w == list ? list->viewport() : w, QPoint(5, 5));
      QTRY_COMPARE(QFontInfo(w->font()).pixelSize(), 27);
    }
    static UiId owner = 0;
    static std::string title;
    static const NotesDlgView seen = {
        .create = [](UiId o, const char *t) {
          owner = o;
          title = t;
          return false;
        },
        .refresh = nullptr,
        .destroy = nullptr,
    };
    const NotesDlgView *const view = notes_dlg_view;
    notes_dlg_view = &seen;
    keyq_reset();
    choose(0xF600);
    right_click(client, QPoint(5, client->height() - 3));
    QTRY_COMPARE(QString::fromStdString(queued()), QString("\r"));
    QCOMPARE(owner, handle_of(client));
    QCOMPARE(QString::fromStdString(title), QString("Define Notes for Data"));
    keyq_reset();
    notes_dlg_view = view;
    review->close();
    vars->close();
    varwin_set_source(nullptr);
  }

  // A click on the row below x names y, the variable drawn there; below
  // the last row nothing is sent.
  void variablesClickSkipsTheMarker() {
    console_windows = ConsoleWindows{};
    varwin_set_source(&MARKED);
    VarClickTarget target{};
    target.insert = record_click;
    varwin_set_click_target(&target);
    QVERIFY(varwin_create(true));
    QWidget *w = handle_widget(console_windows.variables);
    w->resize(300, 200);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QWidget *client = w->findChild<QWidget *>("NvVarsCl");
    const int h = client->fontMetrics().height() + 2;
    clicked.clear();
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(5, h / 2));
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(5, h + h / 2));
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(5, 2 * h + h / 2));
    QCOMPARE(QString::fromStdString(clicked), QString(" x y"));
    varwin_default_click_target();
    w->close();
    varwin_set_source(nullptr);
  }
};

QTEST_MAIN(ConsoleWinsTest)
#include "consolewins_test.moc"
