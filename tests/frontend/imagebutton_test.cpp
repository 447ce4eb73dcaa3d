// The image buttons in the classic look, checked on grabbed images: the
// focused and pressed frames, hover, double clicks, Tab order, a disabled
// toolbar image; and the mask and recolour routines.
#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "frontend/shell/imagebutton.h"
#include "w/theme.h"

// The button tests each build a fresh dialog, put one or two buttons in it and read the pixels of
// a grab or the state after events. Expected colours come from the button's own palette through
// face(), not from fixed values. The last test needs no window and works on a plain image.
class ImageButtonTest : public QObject {
  Q_OBJECT
  QRgb face(const QWidget &w) { return w.palette().button().color().rgb(); }

 private slots:
  // QtTest runs this once before the tests. The expected frames and colours hold for this look
  // alone, and the check that help.theme() is 0 confirms that the button took it.
  void initTestCase() { theme_set_app_properties(0); }  // the classic look

  void focusedHelpButtonHasABlackBorderAroundTheFace() {
    QDialog dlg;
    ThemedButton help(BTN_HELP, &dlg);
    help.setGeometry(0, 0, 24, 24);
    QCOMPARE(help.theme(), (uintptr_t)0);
    dlg.show();
    help.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // setFocus() takes effect only when the dialog becomes the active window, so the focus is
    // polled for and not read once.
    QTRY_VERIFY(help.hasFocus());
    const QImage img = help.grab().toImage();
    // One point on each side of the 24 x 24 button, whose last row and column are 23. The mask
    // drops the alpha byte, since opaque black is 0xFF000000 and not 0.
    for (QPoint at : {QPoint(0, 0), QPoint(23, 12), QPoint(12, 0), QPoint(12, 23)})
      QCOMPARE(img.pixel(at) & 0xFFFFFF, 0u);
    QCOMPARE(img.pixel(20, 12), face(help));  // the face inside
    // The image went on with AND: its black glyph is there, at (2, 2).
    bool glyph = false;
    // The scan stops at 17, well inside the border at 0 and 23, so the focus border's own black
    // cannot pass for the glyph.
    for (int y = 2; y < 18; ++y)
      for (int x = 2; x < 18; ++x) glyph |= (img.pixel(x, y) & 0xFFFFFF) == 0;
    QVERIFY(glyph);
  }

  void pressedButtonHasAShadowFrame() {
    QDialog dlg;
    ThemedButton reset(BTN_RESET, &dlg);
    reset.setGeometry(0, 0, 24, 24);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Without focus the black border of the test above stays out of the picture. setDown() then
    // gives the pressed look with no mouse event.
    reset.clearFocus();
    reset.setDown(true);
    const QImage img = reset.grab().toImage();
    const QRgb shadow = reset.palette().dark().color().rgb();
    for (QPoint at : {QPoint(0, 12), QPoint(23, 12), QPoint(12, 0), QPoint(12, 23)})
      QCOMPARE(img.pixel(at), shadow);
    QCOMPARE(img.pixel(1, 12), face(reset));  // one pixel only
  }

  void hoverDoubleClickAndTab() {
    QDialog dlg;
    ThemedButton a(BTN_HELP, &dlg), b(BTN_COPY, &dlg);
    a.setGeometry(0, 0, 24, 24);
    b.setGeometry(25, 0, 24, 24);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&a, &enter);
    QVERIFY(a.is_mouse_over());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&a, &leave);
    QVERIFY(!a.is_mouse_over());

    QSignalSpy presses(&a, &QAbstractButton::pressed);
    // The platform's order of a double click: press, release, double
    // click, release.
    QTest::mousePress(&a, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&a, Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand so that the button gets one double-click event and no extra press. The count
    // of 2 below is the first press plus this event; a button that ignored it would give 1.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), a.mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&a, &dbl);
    QTest::mouseRelease(&a, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(presses.count(), 2);

    a.setFocus();
    QTRY_VERIFY(a.hasFocus());
    QTest::keyClick(&a, Qt::Key_Tab);
    QTRY_VERIFY(b.hasFocus());
    QTest::keyClick(&b, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(a.hasFocus());
  }

  void disabledToolbarImageIsAShadowSilhouetteOnLight() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when the button takes it.
    QPainter(&image).fillRect(4, 4, 8, 8, qRgb(30, 160, 40));
    QDialog dlg;
    ToolbarButton button(image, &dlg);
    button.setGeometry(0, 0, 24, 24);
    button.setEnabled(false);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QImage img = button.grab().toImage();
    const QRgb shadow = button.palette().dark().color().rgb();
    const QRgb light = button.palette().light().color().rgb();
    int shadows = 0;
    // The 16 x 16 image is centred in the 24 x 24 button: (24 - 16) / 2 = 4, so it covers 4 to 19.
    for (int y = 4; y < 20; ++y)
      for (int x = 4; x < 20; ++x) {
        const QRgb px = img.pixel(x, y);
        QVERIFY2(px == shadow || px == light, qPrintable(QString::number(px, 16)));
        shadows += px == shadow;
      }
    QCOMPARE(shadows, 64);  // the 8 x 8 square, nothing of its colour
  }

  void maskAndRecolour() {
    QImage image(4, 1, QImage::Format_RGB32);
    // The last pixel is one step of red away from the key colour, which shows that the match is
    // exact.
    const QRgb row[4] = {qRgb(255, 0, 255), qRgb(1, 2, 3), qRgb(255, 0, 255), qRgb(254, 0, 255)};
    for (int x = 0; x < 4; ++x) image.setPixel(x, 0, row[x]);
    // Kept because bitmap_mask() changes the image it is given: pixels of the key colour turn
    // black there and white in the mask.
    const QImage original = image;
    const QImage mask = bitmap_mask(&image, qRgb(255, 0, 255));
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    const QRgb want_mask[4] = {white, black, white, black};
    const QRgb want_image[4] = {black, qRgb(1, 2, 3), black, qRgb(254, 0, 255)};
    for (int x = 0; x < 4; ++x) {
      QCOMPARE(mask.pixel(x, 0), want_mask[x]);
      QCOMPARE(image.pixel(x, 0), want_image[x]);
    }
    const QImage re = bitmap_recolor(original, qRgb(255, 0, 255), qRgb(9, 9, 9));
    const QRgb want_re[4] = {qRgb(9, 9, 9), qRgb(1, 2, 3), qRgb(9, 9, 9), qRgb(254, 0, 255)};
    for (int x = 0; x < 4; ++x) QCOMPARE(re.pixel(x, 0), want_re[x]);
  }
};

QTEST_MAIN(ImageButtonTest)
#include "imagebutton_test.moc"
