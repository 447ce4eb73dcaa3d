// The Viewer's window over its record: fixed positions of the toolbar band
// and the boxes, the pane below y 61 less the find bar when shown, painting
// of the laid-out lines, keys, the context menu and links followed by
// clicks.  What the commands do is the engine's (viewer/).
#include "frontend/viewer/viewerframe.h"
#include "frontend/viewer/viewerprint.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "editors/dataedit.h"
#include "engine/output/layout.h"
#include "engine/output/panecopy.h"
#include "engine/output/qstream.h"
#include "engine/session/settings.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/shell/themeicons.h"
#include "frontend/viewer/panemenu.h"
#include "frontend/viewer/panepaint.h"
#include "frontend/viewer/vdlgform.h"
#include "viewer/find.h"
#include "viewer/links.h"
#include "viewer/tabcopy.h"
#include "viewer/vboxes.h"
#include "w/bridge.h"
#include "w/winsvc.h"
#include "w/menudispatch.h"
#include "w/prefsdlg.h"

namespace {

// Shows each engine Viewer record in a Qt window and sends the user's input back to the engine.
// This map ties a record to its frame: the changed hook finds or makes the frame and calls sync,
// which copies the record's state into the widgets. Buttons, menus and most keys lead to
// ViewerFrame::command, which calls the engine. The pane paints straight from the record's lines
// and turns mouse positions into line and column for links and selections. The freed hook drops
// the frame, so widgets must not use the record after that.
QHash<const Viewer *, ViewerFrame *> frames;

constexpr int BAND_BOTTOM = 60;  // the toolbar band covers y 0 to 60
constexpr int FINDBAR_HEIGHT = 26;
constexpr int COMMAND_LEFT = 185, COMMAND_TOP = 5;

// The column is a position in the button row, multiplied by 35 pixels for pictures and by 73 for
// texts: News, in column 3, starts at x 219.
struct ImageButton {
  const char *label;
  int command, column;
  const char *picture;  // its name in the icon theme
};
constexpr ImageButton IMAGE_BUTTONS[] = {
    {"Back", VB_BACK, 0, "go-previous"}, {"Forward", VB_FORWARD, 1, "go-next"},
    {"Refresh", VB_REFRESH, 2, "view-refresh"}, {"Print", VB_PRINT, 3, "document-print"},
    {"Find", VB_FIND, 4, "edit-find"}};
constexpr ImageButton TEXT_BUTTONS[] = {
    {"Advice", VB_ADVICE, 0, nullptr}, {"Contents", VB_CONTENTS, 1, nullptr},
    {"What's New", VB_WHATSNEW, 2, nullptr}, {"News", VB_NEWS, 3, nullptr}};

void put_clipboard(OutputPane *pane, int kind) { pane_copy_to_clipboard(pane, kind); }

}  // namespace

// ---- pane -------------------------------------------------------------------

ViewerPane::ViewerPane(ViewerFrame *frame, Viewer *viewer)
    : QAbstractScrollArea(frame), frame_(frame), v_(viewer) {
  setObjectName("ViewerPane");
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt no longer clears the viewport before a paint, so paintEvent has to fill the whole damaged
  // rectangle itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // A record without a font face gets a fixed-pitch default; the style hint steers any substitute
  // to a typewriter face too.
  font_ = v_->pane.font.face[0] ? font_from_desc(v_->pane.font) : QFont("Liberation Mono", 10);
  font_.setStyleHint(QFont::TypeWriter);
  const QFontMetrics fm(font_);
  ascent_ = fm.ascent();
  // At least 1, because cell_at divides by it.
  char_w_ = std::max(fm.horizontalAdvance('M'), 1);
  // A row is the font's height plus the line gap, with a negative gap taken as 0.
  row_h_ = fm.height() + std::max(v_->pane.linegap, 0);
  v_->pane.cell_width = char_w_;
  v_->pane.cell_height = row_h_;
  v_->pane.font_height = fm.height();
}

// Copies the record's scroll state into the scroll bar. Setting the range can clamp the bar's old
// value and call scrollContentsBy, which would overwrite the record's top before setValue has used
// it; syncing_ shuts that path.
void ViewerPane::sync() {
  if (syncing_) return;
  syncing_ = true;
  QScrollBar *sb = verticalScrollBar();
  // The largest value is the top line that still fills the pane: 100 lines in 30 rows give a range
  // of 0 to 70.
  sb->setRange(0, std::max(v_->pane.newest - v_->pane.rows, 0));
  sb->setPageStep(std::max(v_->pane.rows, 1));
  sb->setValue(v_->pane.top);
  syncing_ = false;
  viewport()->update();
}

// The pixel offsets are ignored: the bar counts lines, so its value becomes the new top line and
// the whole viewport is repainted.
void ViewerPane::scrollContentsBy(int, int) {
  if (syncing_) return;
  v_->pane.top = verticalScrollBar()->value();
  viewport()->update();
}

void ViewerPane::resizeEvent(QResizeEvent *e) {
  QAbstractScrollArea::resizeEvent(e);
  // The engine is given the size first, since sync builds the scroll range from the record's row
  // count.
  pane_on_size(&v_->pane, viewport()->height() - v_->pane.top_margin,
               viewport()->width() - v_->pane.left_margin);
  // The old buffer is dropped; the next paint makes one at the new size if double buffering is on.
  back_ = QPixmap();
  sync();
}

// Draws row by row and cell by cell, each character at its own grid position, so that columns line
// up whatever the font's advances are. Within a cell the order is highlight, then pen, then line
// piece or character.
void ViewerPane::paintEvent(QPaintEvent *e) {
  const QRect r = e->rect();
  PanePainter painter(viewport(), &back_, r);
  QPainter *p = painter.painter();
  const OutputPane &pane = v_->pane;
  p->fillRect(r.adjusted(-1, -1, 1, 1), pane_class_colour(&pane, 0));
  p->setFont(font_);
  const int left = pane.left_margin, top = pane.top_margin;
  const PaneCell box_cell{char_w_, row_h_, pane.font_height};
  // Counts down from rows, not rows - 1, so that a line cut off at the bottom edge is drawn as
  // well: with 30 rows it tries 31 lines. Indexes without a line are skipped.
  for (int row = std::max(pane.rows, 1); row >= 0; --row) {
    const int32_t index = pane.top + row;
    const unsigned char *line = pane_line(&pane, index);
    if (!line) continue;
    int len = 0;
    const unsigned char *text = qline_text(line, &len);
    const unsigned char *runs = qline_runs(line);
    const std::string shown((const char *)text, (size_t)std::max(len, 0));
    // Worked out once per line; the result may be shorter than the text, so the column is checked
    // against its size below.
    const std::vector<bool> marks = viewer_find_marks(v_, line);
    const int y = top + row * row_h_;
    for (int col = 0; col < len; ++col) {
      unsigned char attr = 0;
      (void)attrrun_at(runs, col, &attr);
      // Class 0 is the background colour, in which text would vanish, so such characters are drawn
      // as class 3.
      int cls = attr & QS_CLASS;
      if (cls == 0) cls = 3;
      const bool sel = pane_cell_selected(&pane, col, index);
      const QRect cell(left + col * char_w_, y, char_w_, row_h_);
      // The selection wins over a find mark in the same cell.
      if (sel) p->fillRect(cell, palette().color(QPalette::Highlight));
      else if ((size_t)col < marks.size() && marks[(size_t)col]) p->fillRect(cell, occurrence_colour());
      p->setPen(pane_pen(sel ? palette().color(QPalette::HighlightedText) : pane_class_colour(&pane, cls)));
      // A character of a line-drawing run is drawn as lines when it has a box piece; otherwise it
      // falls through to the text.
      if ((attr & QS_LINES) && pane_draw_box_char(p, box_cell, cell.left(), y, text[col])) continue;
      p->drawText(cell.left(), y + ascent_, text_to_qstring(shown.substr((size_t)col, 1)));
    }
  }
}

bool ViewerPane::cell_at(const QPoint &pos, int32_t *line, int32_t *col) const {
  const int y = pos.y() - v_->pane.top_margin, x = pos.x() - v_->pane.left_margin;
  // Tested before dividing, as integer division rounds towards zero and would put a point just
  // inside the margin in row 0.
  if (y < 0 || x < 0) return false;
  *line = v_->pane.top + y / row_h_;
  *col = x / char_w_;
  return *line < v_->pane.newest;
}

void ViewerPane::keyPressEvent(QKeyEvent *e) {
  if (!frame_->handle_key(e)) QAbstractScrollArea::keyPressEvent(e);
}

// A press on a cell drops the old selection and sets the anchor; the release decides whether it
// was a click or a drag. A press outside the text leaves the selection as it is.
void ViewerPane::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) {
    int32_t line, col;
    if (cell_at(e->position().toPoint(), &line, &col)) {
      v_->pane.sel.anchor_line = v_->pane.sel.end_line = line;
      v_->pane.sel.anchor_col = v_->pane.sel.end_col = col;
      v_->pane.sel.active = 0;
    }
  }
  QAbstractScrollArea::mousePressEvent(e);
}

// The middle button opens the link under it in a new Viewer. A left release on the anchor cell
// counts as a click and follows the link, with Shift in a new Viewer; on another cell it completes
// the selection.
void ViewerPane::mouseReleaseEvent(QMouseEvent *e) {
  int32_t line, col;
  if (!cell_at(e->position().toPoint(), &line, &col)) return;
  if (e->button() == Qt::MiddleButton) return frame_->follow_link(line, col, true);
  if (e->button() != Qt::LeftButton) return;
  const PaneSelection &s = v_->pane.sel;
  if (s.anchor_line == line && s.anchor_col == col)
    return frame_->follow_link(line, col, (e->modifiers() & Qt::ShiftModifier) != 0);
  v_->pane.sel.end_line = line;
  v_->pane.sel.end_col = col;
  v_->pane.sel.active = 1;
  viewport()->update();
}

void ViewerPane::contextMenuEvent(QContextMenuEvent *e) {
  int32_t line = -1, col = -1;
  // Both go to -1 together, which build_context_menu takes as no cell, since cell_at may have
  // filled them before failing.
  if (!cell_at(e->pos(), &line, &col)) line = col = -1;
  QMenu *menu = frame_->build_context_menu(line, col);
  menu->exec(e->globalPos());
  delete menu;
}

// ---- find bar ------------------------------------------------------------------

FindBar::FindBar(ViewerFrame *frame, Viewer *viewer) : QWidget(frame), v_(viewer), frame_(frame) {
  setObjectName("FindBar");
  close_ = new QToolButton(this);
  close_->setGeometry(3, 7, 13, 13);
  close_->setText("x");
  auto *label = new QLabel("Find:", this);
  label->setGeometry(21, 7, 24, 20);
  phrase_ = new QLineEdit(this);
  phrase_->setGeometry(48, 3, 140, 21);
  phrase_->setMaxLength(255);
  // The filter sees the keys before the edit box does, so Enter, F3, Ctrl+G, Ctrl+F and Escape can
  // drive the bar.
  phrase_->installEventFilter(this);
  next_ = new QPushButton("Find Next", this);
  next_->setGeometry(193, 3, 90, 21);
  previous_ = new QPushButton("Find Previous", this);
  previous_->setGeometry(288, 3, 90, 21);
  highlight_ = new QCheckBox("Highlight", this);
  highlight_->setGeometry(383, 3, 60, 21);
  match_case_ = new QCheckBox("Match Case", this);
  match_case_->setGeometry(448, 3, 75, 21);
  fit_row_to_captions({label, phrase_, next_, previous_, highlight_, match_case_});
  connect(close_, &QToolButton::clicked, this, [this] { findbar_show(v_, false); });
  connect(next_, &QPushButton::clicked, this, [this] { findbar_find(v_, false, false); });
  connect(previous_, &QPushButton::clicked, this, [this] { findbar_find(v_, true, false); });
  connect(highlight_, &QCheckBox::toggled, this, [this](bool on) { findbar_set_highlight(v_, on); });
  connect(match_case_, &QCheckBox::toggled, this, [this](bool on) { findbar_set_match_case(v_, on); });
  // textEdited comes from the user's typing only, not from text set by the program.
  connect(phrase_, &QLineEdit::textEdited, this, [this](const QString &t) {
    findbar_phrase_typed(v_, text_from_qstring(t).c_str());
  });
  sync();
}

// Sets the buttons and boxes from the record. The phrase box is not rewritten, so typing is not
// disturbed.
void FindBar::sync() {
  const bool any = v_->find.phrase[0] != 0;
  next_->setEnabled(any);
  previous_->setEnabled(any);
  // Without the blockers setChecked would call the engine's setters from inside an update.
  const QSignalBlocker b1(highlight_), b2(match_case_);
  highlight_->setChecked(v_->find.highlight);
  match_case_->setChecked(v_->find.match_case);
}

void FindBar::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  const int right = e->rect().right();
  p.fillRect(QRect(0, 0, right + 1, FINDBAR_HEIGHT), palette().color(QPalette::Button));
  p.setPen(pane_pen(palette().color(QPalette::Dark)));
  p.drawLine(0, 0, right, 0);
}

// Shift searches backwards. Returning true keeps a handled key from the edit box; the rest go on
// to it.
bool FindBar::eventFilter(QObject *watched, QEvent *event) {
  if (watched == phrase_ && event->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(event);
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_F3) {
      // Ctrl is passed on as the last argument for Enter and F3, while Ctrl+G passes false, since
      // there Ctrl is part of the shortcut itself.
      findbar_find(v_, shift, ctrl);
      return true;
    }
    if (ctrl && k->key() == Qt::Key_G) {
      findbar_find(v_, shift, false);
      return true;
    }
    if (k->key() == Qt::Key_Escape || (ctrl && k->key() == Qt::Key_F)) {
      findbar_show(v_, false);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- frame ---------------------------------------------------------------------

ViewerFrame::ViewerFrame(Viewer *viewer, QWidget *parent) : QWidget(parent), v_(viewer) {
  setObjectName("ViewerFrame");
  setFocusPolicy(Qt::StrongFocus);
  frames.insert(v_, this);
  // The picture buttons show their pictures alone, the labels as tips; the
  // text buttons their whole labels in the toolbar's small font.
  for (const ImageButton &b : IMAGE_BUTTONS) {
    auto *t = new QToolButton(this);
    t->setToolButtonStyle(Qt::ToolButtonIconOnly);
    t->setIcon(theme_icon(b.picture));
    t->setIconSize(QSize(24, 24));
    t->setToolTip(b.label);
    t->setAccessibleName(b.label);
    t->setAutoRaise(true);
    t->setGeometry(35 * b.column, 0, 32, 32);
    connect(t, &QToolButton::clicked, this, [this, id = b.command] { command(id); });
    // Indexed by command id, so that sync and button() can find a button by its VB_ number.
    buttons_[b.command] = t;
  }
  for (const ImageButton &b : TEXT_BUTTONS) {
    auto *t = new QPushButton(b.label, this);
    t->setGeometry(73 * b.column, 35, 70, 22);
    fit_button_text(t);
    connect(t, &QPushButton::clicked, this, [this, id = b.command] { command(id); });
    buttons_[b.command] = t;
  }
  command_ = new QLineEdit(this);
  command_->setObjectName("ViewerCommand");
  command_->setMaxLength(255);
  mode_ = new QToolButton(this);
  mode_->setText("v");
  buttons_[VB_SEARCH_MODE] = mode_;
  search_ = new QLineEdit(this);
  search_->setObjectName("ViewerSearch");
  search_->setMaxLength(255);
  for (QLineEdit *box : {command_, search_}) {
    // The boxes show the Viewer's own edit menu in place of Qt's, and the filter below routes
    // their Paste key through the same command as the menu.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    box->installEventFilter(this);
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
      QMenu *menu = build_box_menu(box);
      menu->exec(box->mapToGlobal(at));
      menu->deleteLater();
    });
  }
  connect(command_, &QLineEdit::returnPressed, this,
          [this] { viewer_command_enter(v_, text_from_qstring(command_->text())); });
  connect(search_, &QLineEdit::returnPressed, this,
          [this] { viewer_search_enter(v_, text_from_qstring(search_->text())); });
  connect(mode_, &QToolButton::clicked, this, [this] {
    QMenu *menu = build_search_menu();
    menu->exec(mode_->mapToGlobal(QPoint(0, mode_->height())));
    menu->deleteLater();
  });
  pane_ = new ViewerPane(this, v_);
  find_ = new FindBar(this, v_);
  find_->hide();
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(false);
  resize(600, 400);
  // Comes last, as sync uses the boxes, pane, find bar and status bar made above.
  sync();
}

// The record may be gone by now, so v_ serves only as the map's key and is not followed.
ViewerFrame::~ViewerFrame() { frames.remove(v_); }

ViewerFrame *ViewerFrame::of(const Viewer *viewer) { return frames.value(viewer, nullptr); }

// Null for a number outside the button range, so callers must check.
QAbstractButton *ViewerFrame::button(int command) const {
  return command >= 0 && command < VB_COUNT ? buttons_[command] : nullptr;
}

// Places the children by hand. At width 600 the command box is 220 wide, the mode button starts at
// x 410 and the search box at 430. At 460 or less, all three keep fixed positions and the command
// box is 110 wide.
void ViewerFrame::layout_children() {
  const int w = width(), h = height();
  const int status_h = status_->sizeHint().height();
  status_->setGeometry(0, h - status_h, w, status_h);
  const bool narrow = w <= 460;
  command_->setGeometry(COMMAND_LEFT, COMMAND_TOP, narrow ? 110 : w - COMMAND_LEFT - 195, 22);
  mode_->setGeometry(narrow ? COMMAND_LEFT + 115 : w - 190, COMMAND_TOP, 22, 22);
  search_->setGeometry(narrow ? COMMAND_LEFT + 142 : w - 170, COMMAND_TOP, 160, 22);
  const int area_top = BAND_BOTTOM + 1, area_bottom = h - status_h;
  const bool bar = v_->findbar_shown;
  // The pane gives up the find bar's height only while the bar is shown, and never gets a negative
  // height in a tiny window.
  pane_->setGeometry(0, area_top, w, std::max(area_bottom - area_top - (bar ? FINDBAR_HEIGHT : 0), 0));
  find_->setGeometry(0, area_bottom - FINDBAR_HEIGHT, w, FINDBAR_HEIGHT);
  find_->setVisible(bar);
}

// Brings the widgets in line with the record; the changed hook calls it on each change, so it must
// leave typing and focus alone unless something really changed.
void ViewerFrame::sync() {
  for (int i = 0; i < VB_COUNT; ++i)
    if (buttons_[i] && (i == VB_BACK || i == VB_FORWARD || i == VB_REFRESH))
      buttons_[i]->setEnabled(v_->button_on[i]);
  // Read before layout_children, which shows or hides the bar. Focus moves only when that state
  // flips: to the phrase box on opening, to the command box on closing.
  const bool was_shown = find_->isVisible();
  layout_children();
  if (v_->findbar_shown && !was_shown) find_->phrase()->setFocus();
  if (!v_->findbar_shown && was_shown) command_->setFocus();
  find_->sync();
  // The command box follows the page on screen.
  if (const std::string shown = viewer_command_text(v_); shown != shown_command_) {
    shown_command_ = shown;
    command_->setText(text_to_qstring(shown));
    command_->selectAll();
  }
  status_->showMessage(text_to_qstring(v_->status));
  setWindowTitle(text_to_qstring(v_->title));
  pane_->sync();
}

void ViewerFrame::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  layout_children();
}

void ViewerFrame::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int w = width();
  p.fillRect(QRect(0, 0, w, BAND_BOTTOM + 1), palette().color(QPalette::Light));
  p.setPen(pane_pen(palette().color(QPalette::Mid)));
  p.drawLine(0, 32, w, 32);
  p.setPen(pane_pen(Qt::white));
  p.drawLine(0, 33, w, 33);
  p.setPen(pane_pen(palette().color(QPalette::Dark)));
  p.drawLine(0, BAND_BOTTOM, w, BAND_BOTTOM);
}

// Does nothing where there is no link, so a click on plain text has no effect.
void ViewerFrame::follow_link(int32_t line, int32_t col, bool new_viewer) {
  std::string text;
  int kind = 0;
  if (!viewer_link_at(&v_->pane, line, col, &text, &kind)) return;
  // The new-viewer suffix belongs after "##", which is added only when missing: "regress" becomes
  // "regress##|_new", and "regress##syntax" becomes "regress##syntax|_new".
  if (new_viewer) text += text.find("##") == std::string::npos ? "##|_new" : "|_new";
  (void)viewer_goto(v_, text.c_str(), kind);
}

// The single entry for toolbar buttons, menu items and several keys. Some actions have two
// numbers, a VB_ id from the toolbar and a menu id: Back is VB_BACK or 177. While help_busy is set
// every command is dropped.
void ViewerFrame::command(int id) {
  if (help_busy) return;
  Viewer *v = v_;
  switch (id) {
    case VB_BACK: case 177: viewer_back(v); break;
    case VB_FORWARD: case 178: viewer_forward(v); break;
    case VB_REFRESH: viewer_refresh(v); break;
    case VB_ADVICE: (void)viewer_goto(v, "advice", 12); break;
    case VB_CONTENTS: (void)viewer_goto(v, "contents", 12); break;
    case VB_WHATSNEW: (void)viewer_goto(v, "whatsnew", 12); break;
    case VB_NEWS: (void)viewer_goto(v, "news", 20); break;
    case VB_FIND: case 0xF400: findbar_show(v, !v->findbar_shown); break;
    case VB_PRINT: case 150: (void)viewer_print_pane(&v->pane, this, false); break;
    case 146:
      // Without a selection in the pane, Copy applies to what is selected in the command box.
      if (v->pane.sel.active) put_clipboard(&v->pane, COPY_TEXT);
      else command_->copy();
      break;
    case 131: put_clipboard(&v->pane, COPY_TABLE); break;
    case 171: put_clipboard(&v->pane, COPY_HTML); break;
    case 163:
      if (v->pane.sel.active) pane_picture_to_clipboard(pane_->viewport()->grab().toImage());
      break;
    case 185: (void)viewer_goto(viewer_new(), "contents##|_new", 12); break;
    // Uses the cell stored when the context menu was built, as the mouse has moved on to the item
    // by now.
    case 186: follow_link(click_line_, click_col_, true); break;
    case 191: viewer_close_others(v); break;
    case 32881:
      pane_select_all(&v->pane);
      // Selecting all changes only the record, so the repaint is asked for here.
      pane_->viewport()->update();
      break;
    case 0xF800: prefs_dialog_open(1); break;
    default: break;
  }
}

// Items are enabled once, from the selection and clipboard at the time of building, so a fresh
// menu is made for each click. An entry without text is a separator. The caller deletes the menu.
QMenu *ViewerFrame::build_box_menu(QLineEdit *box) {
  auto *menu = new QMenu(this);
  const bool sel = box->hasSelectedText();
  const bool can_paste = !QGuiApplication::clipboard()->text().isEmpty();
  for (const ViewerMenuItem &item : viewer_edit_menu_items) {
    if (!item.text) {
      menu->addSeparator();
      continue;
    }
    QAction *a = menu->addAction(QString::fromLatin1(item.text));
    a->setData(item.command);
    a->setEnabled(viewer_edit_item_enabled(item.command, sel, can_paste));
    connect(a, &QAction::triggered, this, [this, box, id = item.command] { box_command(box, id); });
  }
  return menu;
}

QMenu *ViewerFrame::build_search_menu() {
  auto *menu = new QMenu(this);
  for (const ViewerMenuItem &item : viewer_search_menu_items) {
    QAction *a = menu->addAction(QString::fromLatin1(item.text));
    a->setData(item.command);
    a->setCheckable(true);
    a->setChecked(viewer_search_mode_of(item.command) == v_->search_mode);
    // Picking an item only records the mode; it does not start a search.
    connect(a, &QAction::triggered, this, [this, id = item.command] { v_->search_mode = viewer_search_mode_of(id); });
  }
  return menu;
}

void ViewerFrame::box_command(QLineEdit *box, int id) {
  switch (id) {
    case 102: box->selectAll(); break;
    case 103: box->del(); break;
    case 146: box->copy(); break;
    case 166: box->cut(); break;
    case 147: {
      const QString clip = QGuiApplication::clipboard()->text();
      // A QLineEdit would cut a long clip at its maximum length. The check is given the
      // selection's size as well, because a paste replaces the selected text.
      if (edit_paste_fits((size_t)box->text().size(), (size_t)box->selectedText().size(), (size_t)clip.size(),
                          (size_t)box->maxLength()))
        box->paste();
      break;
    }
    default: break;
  }
}

// Handles keys of the command and search boxes only; for another watched object the cast or the
// comparison fails and the event goes to the base class.
bool ViewerFrame::eventFilter(QObject *watched, QEvent *event) {
  auto *box = qobject_cast<QLineEdit *>(watched);
  if ((box != command_ && box != search_) || event->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  auto *e = static_cast<QKeyEvent *>(event);
  if (e->matches(QKeySequence::Paste)) {
    // Paste by key takes the same route as the menu item, so the length check applies to both.
    box_command(box, 147);
    return true;
  }
  if (e->key() == Qt::Key_F && (e->modifiers() & Qt::ControlModifier)) {
    // The key is consumed even while help_busy is set; only the toggle is left out.
    if (!help_busy) findbar_show(v_, !v_->findbar_shown);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Line and column are the clicked cell, or -1 for a click outside the text. They are kept for Open
// Link in New Viewer, which runs after the menu has closed. The caller deletes the menu.
QMenu *ViewerFrame::build_context_menu(int32_t line, int32_t col) {
  click_line_ = line;
  click_col_ = col;
  auto *menu = new QMenu(this);
  const bool sel = v_->pane.sel.active != 0;
  // The history may be null, in which case Back and Forward are both gray.
  const viewer_history *h = v_->history;
  bool on_link = false;
  if (line >= 0) {
    const unsigned char *l = pane_line(&v_->pane, line);
    int index = -1;
    // A line may be missing or have no links, so both are tested before the column is looked up.
    on_link = l && qline_links(l) && outrun_find(qline_links(l), col, &index);
  }
  const auto run = [this](int id) { command(id); };
  pane_menu_item(menu, "&Back", 177, h && h->cur > 0, run);
  pane_menu_item(menu, "Forward", 178, h && h->cur < h->last, run);
  menu->addSeparator();
  pane_menu_item(menu, "&Open New Viewer", 185, true, run);
  pane_menu_item(menu, "&Open Link in New Viewer", 186, on_link, run);
  pane_menu_item(menu, "Close All Viewers But This One", 191, true, run);
  menu->addSeparator();
  pane_menu_copy_items(menu, sel, run);
  menu->addSeparator();
  pane_menu_item(menu, "Select &All\tCtrl+A", 32881, true, run);
  menu->addSeparator();
  pane_menu_item(menu, "&Find in Viewer...\tCtrl+F", 0xF400, true, run);
  menu->addSeparator();
  pane_menu_tail_items(menu, run);
  return menu;
}

// Returns true when the key is used up; on false the caller passes it to its base class. The pane
// and the frame both call it, so keys work the same with the focus in either. While help_busy is
// set all keys are swallowed.
bool ViewerFrame::handle_key(QKeyEvent *e) {
  if (help_busy) return true;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  QScrollBar *sb = pane_->verticalScrollBar();
  switch (e->key()) {
    case Qt::Key_Backspace:
      // The key counts as handled even when there is no page to go back to.
      if (v_->button_on[VB_BACK]) command(VB_BACK);
      return true;
    case Qt::Key_F5:
      if (v_->button_on[VB_REFRESH]) command(VB_REFRESH);
      return true;
    case Qt::Key_F4: {
      if (!ctrl) return false;
      // The record goes with the Viewer; the window follows it.
      viewer_close_one(v_);
      return true;
    }
    case Qt::Key_A:
      if (!ctrl) return false;
      command(32881);
      return true;
    case Qt::Key_C:
      // The letter alone copies as Ctrl+C does.
      if (e->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) return false;
      command(146);
      return true;
    case Qt::Key_Escape:
      // Back to typing commands, unless an editor holds the session.
      if (gui_editing_mode == 0) gui_focus_command();
      return true;
    case Qt::Key_F:
      if (!ctrl) return false;
      command(0xF400);
      return true;
    case Qt::Key_G:
      if (!ctrl) return false;
      findbar_find(v_, shift, false);
      return true;
    case Qt::Key_F3:
      // With the bar hidden, F3 only opens it; the next press searches.
      if (!v_->findbar_shown) findbar_show(v_, true);
      else findbar_find(v_, shift, ctrl);
      return true;
    case Qt::Key_Space:
    // Scrolling keys act on the scroll bar, which keeps the range and reports back through
    // scrollContentsBy, where the record's top is updated.
    case Qt::Key_PageDown: sb->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_PageUp: sb->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_Home: sb->setValue(0); return true;
    case Qt::Key_End: sb->setValue(sb->maximum()); return true;
    case Qt::Key_Up: sb->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: sb->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    default: return false;
  }
}

void ViewerFrame::keyPressEvent(QKeyEvent *e) {
  if (!handle_key(e)) QWidget::keyPressEvent(e);
}

// A click on the frame outside the pane has no cell, so the link item is gray.
void ViewerFrame::contextMenuEvent(QContextMenuEvent *e) {
  QMenu *menu = build_context_menu(-1, -1);
  menu->exec(e->globalPos());
  delete menu;
}

// Sets the hooks through which the engine reaches the desktop: the dialogs, printing, and the
// window's changes and end. A change reported before this has run does not reach these windows.
void viewerframe_install() {
  vdlgform_install();
  viewerprint_install();
  viewer_window_changed = [](Viewer *v) {
    ViewerFrame *f = ViewerFrame::of(v);
    if (!f) {
      // The first change after the main frame made the pane: the Viewer's
      // window goes into the pane's frame window.
      QWidget *host = handle_widget(v->frame);
      // Without a host widget or its layout no frame is made; the next change tries again.
      if (!host || !host->layout()) return;
      f = new ViewerFrame(v, host);
      host->layout()->addWidget(f);
    }
    // Runs for new and existing frames alike, so a fresh one shows the record's state at once.
    f->sync();
  };
  viewer_record_freed = [](Viewer *v) {
    if (ViewerFrame *f = ViewerFrame::of(v)) {
      // Taken out of the map at once, so no later lookup finds a frame whose record is gone.
      frames.remove(v);
      f->hide();
      // The deletion waits for the event loop, because the record can be freed from inside one of
      // the frame's own handlers, as with Ctrl+F4.
      f->deleteLater();
    }
  };
}
