// The automation server's show modes on the real main window: hidden stays
// hidden, minimised is the window state, and any other mode brings the
// window back visible and normal.
#include <QApplication>
#include <QtTest>
#include <memory>

#include "editors/oleapp.h"
#include "frame_test_main.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/qtbackend.h"
#include "w/bootstrap.h"
#include "w/bridge.h"

class OleShowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<MainFrame> frame;

 public:
  void set_prefs(const QString &) {}

 private slots:
  void showModesOnTheMainWindow() {
    qt_backend_install();
    frame = std::make_unique<MainFrame>();
    console_windows.main = handle_of(frame.get());
    // Hidden before it was ever shown: it stays hidden.
    ole_show(1);
    QCoreApplication::processEvents();
    QVERIFY(!frame->isVisible());
    QCOMPARE(gui_initial_show, (int)GUI_HIDDEN);
    ole_show(2);
    QCoreApplication::processEvents();
    QVERIFY(frame->windowState() & Qt::WindowMinimized);
    ole_show(0);
    QCoreApplication::processEvents();
    QVERIFY(frame->isVisible());
    QVERIFY(!(frame->windowState() & Qt::WindowMinimized));
    QCOMPARE(gui_initial_show, (int)GUI_SHOWN);
    console_windows.main = 0;
    frame.reset();
    qt_backend_remove();
  }
};

int main(int argc, char **argv) { return run_with_scratch_prefs<OleShowTest>(argc, argv); }
#include "oleshow_test.moc"
