// The small square image buttons of dialog windows (Reset, Help, Copy) and
// the image buttons of the Viewer's toolbar, painted with the platform's
// style while styles are in effect and in the classic look otherwise, and
// the two bitmap routines their images go through.
#pragma once
#include <QImage>
#include <QPushButton>

// Kinds of dialog image button ("btnid").
enum : int { BTN_RESET = 4, BTN_HELP = 5, BTN_COPY = 6 };

// The image of a bitmap resource number (16 x 16; black glyph on white for
// the dialog buttons); a null image for an unknown number.
QImage button_image(int bmpid);

// A monochrome mask of image: transparent pixels white, the rest black; the
// image's own transparent pixels become black.
QImage bitmap_mask(QImage *image, QRgb transparent);
// A 32-bit copy of image with every pixel of colour from made colour to.
QImage bitmap_recolor(const QImage &image, QRgb from, QRgb to);

// An image button with a hover flag set while the mouse is over it (the
// painters draw it hot) and the theme handle its creator opened.
class HoverButton : public QPushButton {
  Q_OBJECT
 public:
  HoverButton(const char *theme_class, QWidget *parent);
  bool is_mouse_over() const { return mouse_over_; }
  // The style's theme handle of the button, 0 in the classic look.
  uintptr_t theme() const { return theme_; }

 protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  uintptr_t theme_ = 0;

 private:
  bool mouse_over_ = false;
};

// A dialog image button: kind 4, 5 or 6, a double click counted as a
// second press, Tab and Shift+Tab moving the focus on.
class ThemedButton : public HoverButton {
  Q_OBJECT
 public:
  ThemedButton(int btnid, QWidget *parent);
  int btnid() const { return btnid_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool event(QEvent *event) override;

 private:
  int btnid_;
};

// A toolbar image button of the Viewer: its image's magenta is transparent.
class ToolbarButton : public HoverButton {
  Q_OBJECT
 public:
  ToolbarButton(const QImage &image, QWidget *parent);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QImage image_;
};

// The painters, for a button's rectangle and state.
struct ImageButtonState {
  bool pressed, focused, hover, disabled, focus_rect_shown;
};
void themed_button_draw(QPainter *p, const QWidget *button, int btnid, uintptr_t theme,
                        const ImageButtonState &s);
void toolbar_button_draw(QPainter *p, const QWidget *button, const QImage &image,
                         uintptr_t theme, const ImageButtonState &s);
