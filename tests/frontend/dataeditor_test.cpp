// The Data Editor's windows with the engine in-process: edit and browse
// refuse bad words without a window, edit opens the frame and returns 0
// once it is closed; the grid's picture shows the header band and the
// row-number column in the button face, the current cell in the highlight
// colour and a string in its colour preference; arrow keys move the
// highlight; the back buffer gives the same picture.
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "editors/dedit.h"
#include "engine/core/cells.h"
#include "engine/interp/pipeline.h"
#include "engine/session/settings.h"
#include "frontend/editors/deditframe.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/nuvraapp.h"
#include "session_driver.h"
#include "w/bootstrap.h"
#include "w/keyqueue.h"
#include "w/prefsdlg.h"
#include "w/winpos.h"
#include "w/winprefs.h"

namespace {

bool near(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) < 8 && std::abs(qGreen(a) - b.green()) < 8 &&
         std::abs(qBlue(a) - b.blue()) < 8;
}

// Whether some pixel of the rectangle is mostly the colour.
bool has_colour(const QImage &img, QRect r, QColor c) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - c.red()) < 60 && std::abs(qGreen(p) - c.green()) < 60 &&
          std::abs(qBlue(p) - c.blue()) < 60 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)))
        return true;
    }
  return false;
}

QImage grid_picture(DeditFrame *f) {
  QApplication::processEvents();
  return f->grid()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class DataEditorTest : public QObject {
  Q_OBJECT
 public:
  NuvraApp *app = nullptr;

 private slots:
  void editorOpensPaintsAndCloses() {
    QVERIFY(app->InitInstance());
    MainFrame::instance()->show();
    dataedit_preserve = false;
    QStringList failures;
    auto check = [&](bool ok, const QString &what) {
      if (!ok) failures << what;
    };
    int rc_nosuch = -1, rc_bogus = -1, rc_edit = -1;
    bool opened = false;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] {
      keyq_push_string("set obs 5\rgenerate x = _n\rgenerate str5 s = \"abc\"\redit nosuch\r");
    });
    steps.push_back([&] {
      rc_nosuch = cmd_last_rc;
      check(dedit_qt_frame() == nullptr, "no window for a bad name");
      keyq_push_string("edit, bogus\r");
    });
    steps.push_back([&] {
      rc_bogus = cmd_last_rc;
      // Once the frame shows, look at it and close it; the command then returns.
      auto *poll = new QTimer(app);
      QObject::connect(poll, &QTimer::timeout, [&, poll] {
        DeditFrame *f = dedit_qt_frame();
        if (!f || !f->isVisible() || !dedit_state()) return;
        poll->stop();
        poll->deleteLater();
        opened = true;
        // The placement's corner is the frame's, title bar included: the
        // whole frame opens on the screen, and the record keeps its outer
        // rectangle.
        const QRect outer = f->frameGeometry();
        check(outer.topLeft() == QPoint(0, 0), "the frame's corner at the placement's (0, 0)");
        check(f->geometry().top() > outer.top(), "the client below the frame's top border");
        check(QGuiApplication::primaryScreen()->availableGeometry().contains(outer),
              "the whole frame inside the screen");
        int16_t shown, px, py, pcx, pcy;
        winpos_get(WIN_EDT, &shown, &px, &py, &pcx, &pcy);
        check(QRect(px, py, pcx, pcy) == outer, "the placement holds the outer rectangle");
        check(f->windowIcon().cacheKey() == app_icon(ICON_DATA_EDITOR).cacheKey(), "the Data Editor's icon");
        f->resize(700, 400);
        QTest::qWait(100);
        const EditorState &s = *dedit_state();
        const QPalette pal = QApplication::palette();
        const QImage img = grid_picture(f);
        const int pitch = s.row_pitch, e0 = s.column_edge[0], e1 = s.column_edge[1], e2 = s.column_edge[2];
        check(near(img.pixel(e0 / 2, 3), pal.color(QPalette::Button)), "header band in the button face");
        check(near(img.pixel(3, s.data_top + 2 * pitch + pitch / 2), pal.color(QPalette::Button)),
              "row-number column in the button face");
        check(near(img.pixel(e0 + 3, pitch + 2), pal.color(QPalette::Highlight)), "current cell highlighted");
        check(!near(img.pixel(e1 + 3, pitch + 2), pal.color(QPalette::Highlight)), "next cell not highlighted");
        const QColor string_colour(QRgb(bgr_to_rgb(dataedit_string_color)));
        check(has_colour(img, QRect(e1 + 1, 2 * pitch, e2 - e1 - 1, pitch - 1), string_colour),
              "a string in its colour (second row)");
        // An arrow key moves the highlight one cell right.
        QTest::keyClick(f->grid(), Qt::Key_Right);
        const QImage moved = grid_picture(f);
        check(dedit_state()->current_column == 2, "current column 2");
        check(near(moved.pixel(e1 + 3, pitch + 2), pal.color(QPalette::Highlight)), "highlight moved right");
        check(!near(moved.pixel(e0 + 3, pitch + 2), pal.color(QPalette::Highlight)), "old cell normal again");
        QTest::keyClick(f->grid(), Qt::Key_Down);
        check(dedit_state()->current_row == 2, "current row 2");
        // The back buffer draws the same picture.
        doublebuffer = 0;
        dedit_invalidate();
        const QImage direct = grid_picture(f);
        doublebuffer = 1;
        dedit_invalidate();
        const QImage buffered = grid_picture(f);
        check(direct == buffered, "same picture with doublebuffer on");
        // "7" typed over the first cell and Tab: the data, the echo, the picture.
        QTest::keyClick(f->grid(), Qt::Key_Left);
        QTest::keyClick(f->grid(), Qt::Key_Up);
        const QRect cell(e0 + 1, pitch, e1 - e0 - 1, pitch - 1);
        const QImage before = grid_picture(f).copy(cell);
        QTest::keyClicks(f->grid(), "7");
        check(f->editBox()->text() == "7", "the key went into the cell box");
        QTest::keyClick(f->editBox(), Qt::Key_Tab);
        check(data_getnum(1, 1) == 7, "x[1] is 7");
        check(dedit_state()->current_column == 2, "Tab moved to the next column");
        // Keys that neither the grid nor the cell box takes, on either of
        // them, are dropped: the editor stays open, its cell unchanged.
        for (QWidget *target : {(QWidget *)f->grid(), (QWidget *)f->editBox()})
          for (const auto &[key, mods] : {std::pair{Qt::Key_F5, Qt::KeyboardModifiers()},
                                          std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
            const QString text = f->editBox()->text();
            QTest::keyClick(target, key, mods);
            check(dedit_state() && dedit_qt_frame() == f && f->isVisible() && f->editBox()->text() == text &&
                      dedit_state()->current_column == 2,
                  QString("key %1 on the %2 dropped").arg(key).arg(target->objectName()));
          }
        dedit_invalidate();
        check(grid_picture(f).copy(cell) != before, "the cell shows the new value");
        // Ctrl+C of a block puts tab-separated text on the clipboard.
        dataedit_copy_names = false;
        EditorSelection &sel = dedit_selection();
        sel.state = 1;
        sel.first_column = 1, sel.last_column = 2, sel.first_row = 1, sel.last_row = 2;
        QTest::keyClick(f->grid(), Qt::Key_C, Qt::ControlModifier);
        check(QGuiApplication::clipboard()->mimeData()->hasFormat("text/plain"), "text/plain on the clipboard");
        check(QGuiApplication::clipboard()->text() == "7\tabc\r\n2\tabc\r\n", "the block's text copied");
        dedit_clear_selection();
        // Ctrl+V of a block pastes it at the current cell.
        QGuiApplication::clipboard()->setText("40\r\n50\r\n");
        QTest::keyClick(f->grid(), Qt::Key_Left);
        QTest::keyClick(f->grid(), Qt::Key_V, Qt::ControlModifier);
        check(data_getnum(1, 1) == 40 && data_getnum(1, 2) == 50, "the block pasted");
        // A right click opens the grid's menu with its states.
        bool menu_seen = false, copy_on = false, paste_on = false, font_on = false;
        QTimer::singleShot(50, [&] {
          auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
          if (!m) return;
          menu_seen = true;
          for (QAction *a : m->actions()) {
            if (a->text() == "&Copy") copy_on = a->isEnabled();
            if (a->text() == "&Paste") paste_on = a->isEnabled();
            if (a->text() == "&Font...") font_on = a->isEnabled();
          }
          m->close();
        });
        QTest::mouseClick(f->grid()->viewport(), Qt::RightButton, {}, QPoint(e0 + 3, s.data_top + 3));
        check(menu_seen, "the grid menu opened");
        check(copy_on && paste_on && font_on, "Copy, Paste and Font enabled");
        // The font dialog offers fixed-pitch faces; its OK lays the grid out again.
        bool mono = false, dialog_seen = false;
        QTimer::singleShot(50, [&] {
          for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFontDialog *>(w); d && d->isVisible()) {
              dialog_seen = true;
              mono = d->testOption(QFontDialog::MonospacedFonts);
              QFont big("Liberation Mono");
              big.setPointSize(24);
              d->setCurrentFont(big);
              d->accept();
            }
        });
        const int height_before = dedit_state()->text_height;
        dedit_frame_command(DCMD_FONT);
        check(dialog_seen && mono, "a fixed-pitch font dialog");
        check(dedit_state()->text_height > height_before, "the grid laid out in the new font");
        // The delete options show their caption whole, however short the
        // options are.
        DeditDeleteChoice choice;
        choice.labels[0] = "Delete variable yy";
        choice.labels[1] = "Delete observation 1";
        choice.labels[2] = "Delete obs where yy == 1";
        int width = -1, room = 0;
        QTimer::singleShot(50, [&] {
          for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "NVDELETE" && w->isVisible()) {
              width = w->width();
              room = caption_room(w);
              qobject_cast<QDialog *>(w)->reject();
            }
        });
        check(dedit_qt_host()->delete_dialog(handle_of(f), choice) == -1, "the delete options cancelled");
        check(room > 0 && width >= room, QString("the delete options %1 wide for a caption of %2").arg(width).arg(room));
        f->close();
      });
      poll->start(20);
      keyq_push_string("edit\r");
    });
    steps.push_back([&] {
      rc_edit = cmd_last_rc;
      check(dedit_state() == nullptr, "session over");
      keyq_push_string("exit, clear\r");
    });
    int rc = -1;
    const size_t next = session_run_steps(app, steps, &rc);
    QCOMPARE(rc, 0);
    QCOMPARE(next, steps.size());
    QCOMPARE(rc_nosuch, 111);
    QCOMPARE(rc_bogus, 198);
    QVERIFY(opened);
    QCOMPARE(rc_edit, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    app->ExitInstance();
  }
};

int main(int, char **) { return session_qtest_main<DataEditorTest>("qtest_dataeditor"); }

#include "dataeditor_test.moc"
