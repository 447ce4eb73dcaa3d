// The image-button painters, the buttons' event handling and the mask and
// recolour routines.  Images are drawn with an AND of their pixels onto the
// button (white leaves the face, black marks it).
#include "frontend/shell/imagebutton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

#include "w/theme.h"

namespace {

// The glyph of each image, drawn black on white.
const char *glyph_of(int bmpid) {
  // Each glyph has two numbers, one for the themed look and one for the classic look, so 115 and
  // 109 both give "R". Any other number gives nullptr, which button_image turns into a null image.
  switch (bmpid) {
    case 114: case 160: return "?";
    case 115: case 109: return "R";
    case 116: case 159: return "C";
    default: return nullptr;
  }
}

// The dialog buttons' images with and without styles.
int bitmap_of(int btnid, bool themed) {
  // The 0 for an unknown kind is what makes themed_button_draw return before it paints anything.
  switch (btnid) {
    case BTN_RESET: return themed ? 115 : 109;
    case BTN_HELP: return themed ? 114 : 160;
    case BTN_COPY: return themed ? 116 : 159;
    default: return 0;
  }
}

constexpr QRgb MAGENTA = qRgb(255, 0, 255);

// The classic frame: a black frame first when focused; the face; a shadow
// frame when pressed, else the raised push-button frame.
QRect classic_frame(QPainter *p, const QWidget *b, const ImageButtonState &s) {
  // The returned rectangle is the area inside the focus frame, so that callers can place things
  // relative to the face. A focused 24 x 24 button gives (1, 1) with size 22 x 22; an unfocused
  // one gives its full rectangle.
  QRect r = b->rect();
  const QPalette &pal = b->palette();
  if (s.focused) {
    p->setPen(Qt::black);
    // A one-pixel pen outlines one pixel beyond the rectangle's width and height, so both are
    // reduced by 1 to keep the right and bottom edges inside the button.
    p->drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  p->fillRect(r, pal.button());
  if (s.pressed) {
    p->setPen(pal.dark().color());
    p->drawRect(r.adjusted(0, 0, -1, -1));
  } else {
    qDrawWinButton(p, r, pal, false, nullptr);
  }
  return r;
}

void styled_bevel(QPainter *p, const QWidget *b, const ImageButtonState &s) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  // The flags of s are laid over those initFrom reads from the widget. A pressed button carries
  // both Raised and Sunken.
  opt.state |= QStyle::State_Raised;
  if (s.pressed) opt.state |= QStyle::State_Sunken;
  if (s.hover) opt.state |= QStyle::State_MouseOver;
  if (s.focused) opt.state |= QStyle::State_HasFocus;
  if (s.disabled) opt.state &= ~QStyle::State_Enabled;
  b->style()->drawControl(QStyle::CE_PushButtonBevel, &opt, p, b);
}

void draw_and(QPainter *p, QPoint at, const QImage &image) {
  // The saved state keeps the AND mode from leaking into whatever the caller draws next.
  p->save();
  p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p->drawImage(at, image);
  p->restore();
}

}  // namespace

QImage button_image(int bmpid) {
  const char *g = glyph_of(bmpid);
  if (!g) return QImage();
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  QFont f("Liberation Sans");
  f.setPixelSize(13);
  f.setBold(true);
  // Without smoothing the glyph stays pure black on white; grey edge pixels would mix bitwise with
  // the face when draw_and applies the image.
  f.setStyleStrategy(QFont::NoAntialias);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(img.rect(), Qt::AlignCenter, g);
  return img;
}

QImage bitmap_mask(QImage *image, QRgb transparent) {
  // The work is done on an RGB32 copy that finally replaces *image, so the caller's image may
  // change format as well as pixels.
  QImage src = image->convertToFormat(QImage::Format_RGB32);
  QImage mask(src.size(), QImage::Format_Mono);
  mask.setColor(0, qRgb(0, 0, 0));
  mask.setColor(1, qRgb(255, 255, 255));
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      // Only the 24 colour bits are compared, so alpha never decides a match.
      const bool clear = (src.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF);
      mask.setPixel(x, y, clear ? 1 : 0);
      // Black adds nothing under the later OR in toolbar_button_draw, so the face shows through
      // here.
      if (clear) src.setPixel(x, y, qRgb(0, 0, 0));
    }
  *image = src;
  return mask;
}

QImage bitmap_recolor(const QImage &image, QRgb from, QRgb to) {
  QImage out = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x)
      if ((out.pixel(x, y) & 0xFFFFFF) == (from & 0xFFFFFF)) out.setPixel(x, y, to);
  return out;
}

void themed_button_draw(QPainter *p, const QWidget *b, int btnid, uintptr_t theme,
                        const ImageButtonState &s) {
  const int bmpid = bitmap_of(btnid, theme != 0);
  if (!bmpid) return;
  // The theme call gets no painter; a result of 0 only selects styled_bevel, and anything else
  // falls back to the classic frame. Pressed wins over hover and hover over focus, so a pressed
  // button under the mouse asks for state 3.
  if (theme && theme_draw_background(theme, 1, s.pressed ? 3 : s.hover ? 2 : s.focused ? 5 : 1) == 0) {
    styled_bevel(p, b, s);
  } else {
    QRect r = classic_frame(p, b, s);
    if (s.focused && s.focus_rect_shown) {
      QStyleOptionFocusRect fr;
      fr.initFrom(b);
      // Measured from the face, not the button: on a focused 24 x 24 button this is (4, 4) with
      // size 16 x 16.
      fr.rect = r.adjusted(3, 3, -3, -3);
      b->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, p, b);
    }
  }
  draw_and(p, QPoint(2, 2), button_image(bmpid));
}

void toolbar_button_draw(QPainter *p, const QWidget *b, const QImage &image, uintptr_t theme,
                         const ImageButtonState &s) {
  const QPalette &pal = b->palette();
  // bitmap_mask rewrites its argument, so it gets a copy and the button's stored image keeps its
  // magenta for the next paint.
  QImage picture = image;
  const QImage mask = bitmap_mask(&picture, MAGENTA);
  p->fillRect(b->rect(), pal.light());
  // Unlike the dialog buttons, disabled comes first and focus has no state of its own: disabled
  // under the mouse gives 4, not 2.
  const int part_state = s.disabled ? 4 : s.pressed ? 3 : s.hover ? 2 : 1;
  if (theme && theme_draw_background(theme, 1, part_state) == 0) styled_bevel(p, b, s);
  else classic_frame(p, b, s);
  const QImage mask32 = mask.convertToFormat(QImage::Format_RGB32);
  // First half of a two-step transparent draw: the mask's black clears the picture's shape to 0
  // and its white keeps the face.
  draw_and(p, QPoint(4, 4), mask32);
  p->save();
  if (s.disabled) {
    // A flat silhouette: the image's shape in the shadow colour on light.
    QImage flat = bitmap_recolor(mask32, qRgb(0, 0, 0), pal.dark().color().rgb());
    flat = bitmap_recolor(flat, qRgb(255, 255, 255), pal.light().color().rgb());
    // Drawn in the normal mode and opaque, this covers the whole image area, including the shape
    // just cleared by the mask.
    p->drawImage(QPoint(4, 4), flat);
  } else {
    // Second half: over the cleared shape 0 OR colour gives the colour, and elsewhere face OR
    // black leaves the face. Without the AND before it, the picture's bits would mix with the
    // face.
    p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p->drawImage(QPoint(4, 4), picture);
  }
  p->restore();
}

// ---- the buttons ------------------------------------------------------------------

HoverButton::HoverButton(const char *theme_class, QWidget *parent) : QPushButton(parent) {
  setAttribute(Qt::WA_Hover);
  theme_ = theme_open(theme_class);
}

void HoverButton::enterEvent(QEnterEvent *event) {
  mouse_over_ = true;
  update();
  QPushButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent *event) {
  mouse_over_ = false;
  update();
  QPushButton::leaveEvent(event);
}

static ImageButtonState state_of(const HoverButton *b) {
  // The values fill ImageButtonState by position and all are bools, so reordering its fields would
  // swap states without a compile error. The last one always allows the focus rectangle.
  return {b->isDown(), b->hasFocus(), b->is_mouse_over(), !b->isEnabled(), true};
}

ThemedButton::ThemedButton(int btnid, QWidget *parent)
    : HoverButton("Button", parent), btnid_(btnid) {
  setFocusPolicy(Qt::StrongFocus);
}

void ThemedButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  themed_button_draw(&p, this, btnid_, theme_, state_of(this));
}

// A double click is a second press.
void ThemedButton::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

void ThemedButton::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    // Shift+Tab may arrive as Backtab or as Tab with Shift held; both give false and move the
    // focus back, while plain Tab moves it forward.
    focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  QPushButton::keyPressEvent(event);
}

// A change of the platform's style opens the theme again.
bool ThemedButton::event(QEvent *event) {
  if (event->type() == QEvent::StyleChange) {
    // The handle is replaced before the repaint is requested, so the next paintEvent picks its
    // look from the new one; the event still goes on to the base class.
    theme_ = theme_open("Button");
    update();
  }
  return QPushButton::event(event);
}

ToolbarButton::ToolbarButton(const QImage &image, QWidget *parent)
    : HoverButton("TOOLBAR", parent), image_(image) {}

void ToolbarButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  toolbar_button_draw(&p, this, image_, theme_, state_of(this));
}
