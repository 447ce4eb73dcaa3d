// The Results window's frames and its text area: the view with the rows of
// the Results pane and its status bar, the child frame of the main frame's
// workspace and the floating frame that holds it while the window floats.
#include "frontend/shell/childframe.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/output/layout.h"
#include "engine/output/pane.h"
#include "engine/output/panecopy.h"
#include "engine/session/settings.h"
#include "frontend/shell/appicons.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "frontend/viewer/panemenu.h"
#include "frontend/viewer/panepaint.h"
#include "viewer/links.h"
#include "viewer/tabcopy.h"
#include "viewer/viewer.h"
#include "w/menudispatch.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/prefsdlg.h"
#include "w/pump.h"
#include "w/winpos.h"
#include "w/winsvc.h"

namespace {
// The living text areas in order of creation, not owned: the constructor appends, the destructor
// erases. shown() searches from the back, so of two visible areas the newer one wins.
std::vector<ResultsText *> text_areas;

// Installed as the pane's change hook by the text areas. It syncs the one area that shown() picks;
// the others stay as they are until an event of their own refreshes them.
void results_changed() {
  if (ResultsText *t = ResultsText::shown()) t->sync();
}

// Class 0 serves as the background colour: it fills the view and the picture, and it colours the
// letters of selected cells.
QColor class_colour(int cls) { return pane_class_colour(&pane_results, cls); }
}  // namespace

// The text takes all spare height through its stretch of 1, and the focus proxy hands the view's
// focus on to it. The text must stay a direct child, since show_status() finds the status bar
// through its parent.
ResultsView::ResultsView(QWidget *parent) : QWidget(parent) {
  setObjectName("ResultsView");
  setFocusPolicy(Qt::StrongFocus);
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  text_ = new ResultsText(this);
  box->addWidget(text_, 1);
  status_ = new QStatusBar(this);
  status_->setObjectName("ResultsStatus");
  box->addWidget(status_);
  setFocusProxy(text_);
  handle_of(this);
}

ResultsText::ResultsText(QWidget *parent) : QAbstractScrollArea(parent) {
  setObjectName("ResultsText");
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt no longer clears the viewport before a paint, so paintEvent() has to fill the whole exposed
  // rectangle itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  text_areas.push_back(this);
  pane_results_changed = results_changed;
  refresh_font();
}

ResultsText::~ResultsText() {
  std::erase(text_areas, this);
  // The hook stays set while another text area lives, as when a child frame's view and a floating
  // one exist together.
  if (text_areas.empty()) pane_results_changed = nullptr;
}

// An area counts as shown when nothing between it and its window is hidden and the window itself
// is not hidden. With none shown the newest area is returned, so output written before the first
// show still reaches one; null means that there is no area at all.
ResultsText *ResultsText::shown() {
  for (auto it = text_areas.rbegin(); it != text_areas.rend(); ++it)
    if ((*it)->isVisibleTo((*it)->window()) && !(*it)->window()->isHidden()) return *it;
  return text_areas.empty() ? nullptr : text_areas.back();
}

// A negative line gap counts as zero, so a row is never lower than the font.
int ResultsText::row_height() const { return font_h_ + std::max(pane_results.linegap, 0); }

// Turns the pane's font and gap into a QFont and cell sizes, gives the sizes back to the pane,
// then has it recount for the viewport. Runs at construction, on a font change event, and from
// sync() when the pane's settings differ from the copies kept here.
void ResultsText::refresh_font() {
  // The copies are taken before anything else: sync(), called below, compares them with the pane
  // and would come straight back here if they still differed.
  std::memcpy(&laid_font_, &pane_results.font, sizeof laid_font_);
  laid_gap_ = pane_results.linegap;
  font_ = pane_results.font.face[0] ? font_from_desc(pane_results.font)
                                    : QFont("Liberation Mono", 10);
  font_.setStyleHint(QFont::TypeWriter);
  const QFontMetrics fm(font_);
  ascent_ = fm.ascent();
  font_h_ = fm.height();
  // At least 1, because x positions are divided by this width to find a column.
  char_w_ = std::max(fm.horizontalAdvance('M'), 1);
  // The cell sizes are stored before pane_on_size() is called, so that the pane does not work with
  // those of the former font.
  pane_results.cell_height = row_height();
  pane_results.cell_width = char_w_;
  pane_results.font_height = font_h_;
  if (!isVisible()) lay_out_hidden();
  pane_on_size(&pane_results, viewport()->height(), viewport()->width());
  sync();
}

// A hidden window is laid out only when it is shown, but the engine writes
// its first lines (the banner) before the main window shows: each widget
// from the top-level window down to this one takes its current size again,
// so that every layout sets its children's geometry and the viewport has
// the size it will show with.
void ResultsText::lay_out_hidden() {
  std::vector<QWidget *> chain;
  // The walk goes up from this widget and ends with its window; the loop below runs backwards,
  // because a parent's layout must have set a child's size before the child lays out its own
  // children.
  for (QWidget *w = this; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.push_back(w);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    QWidget *w = *it;
    w->ensurePolished();
    if (QLayout *l = w->layout()) l->activate();
    // Old and new size are equal: the event is there to make the resize handlers run. For this
    // widget that is resizeEvent(), which passes the viewport's size to the pane.
    QResizeEvent e(w->size(), w->size());
    QCoreApplication::sendEvent(w, &e);
  }
}

void ResultsText::changeEvent(QEvent *e) {
  QAbstractScrollArea::changeEvent(e);
  // refresh_font() changes the member font_ and not the widget's own font, so it does not raise
  // this event again.
  if (e->type() == QEvent::FontChange) refresh_font();
}

// Carries the pane's state to the scroll bar and repaints; scrollContentsBy() is the way back.
void ResultsText::sync() {
  if (syncing_) return;
  // The pane's font or line gap changed under the rows.
  if (laid_gap_ != pane_results.linegap ||
      std::memcmp(&laid_font_, &pane_results.font, sizeof laid_font_) != 0)
    return refresh_font();
  // Setting the range or the value can call scrollContentsBy(). The flag keeps that call from
  // writing a half-updated position into the pane's top and follow_end.
  syncing_ = true;
  QScrollBar *sb = verticalScrollBar();
  const int32_t lowest = pane_lowest_top(&pane_results);
  // The top row at which the newest line is the last one visible. With newest 100, 30 rows and a
  // lowest top of 0 the range is 0 to 70; with newest 10 it is 0 to 0 and nothing scrolls.
  const int32_t highest = std::max(pane_results.newest - pane_results.rows, lowest);
  sb->setRange(lowest, highest);
  sb->setPageStep(std::max(pane_results.rows, 1));
  sb->setValue(pane_results.top);
  syncing_ = false;
  viewport()->update();
}

// The user moved the bar: its value becomes the pane's top row. Reaching the maximum turns
// following of new output on, and leaving it turns following off. The distances are not used, as
// the whole viewport is repainted.
void ResultsText::scrollContentsBy(int, int) {
  if (syncing_) return;
  pane_results.top = verticalScrollBar()->value();
  pane_results.follow_end = pane_results.top >= verticalScrollBar()->maximum() ? 1 : 0;
  viewport()->update();
}

void ResultsText::resizeEvent(QResizeEvent *e) {
  QAbstractScrollArea::resizeEvent(e);
  // The pane learns its new size first, since the top row below is worked out from its row count.
  pane_on_size(&pane_results, viewport()->height(), viewport()->width());
  // A view that was following the output keeps the newest line at its bottom; otherwise the top
  // row stays where it was.
  if (pane_results.follow_end)
    pane_results.top = std::max(pane_results.newest - pane_results.rows,
                                pane_lowest_top(&pane_results));
  back_ = QPixmap();
  sync();
}

void ResultsText::paintEvent(QPaintEvent *e) {
  const QRect r = e->rect();
  PanePainter painter(viewport(), &back_, r);
  QPainter *p = painter.painter();
  p->fillRect(r.adjusted(-1, -1, 1, 1), class_colour(0));
  const int h = row_height();
  // Rows are counted in 64 bits so that adding to the top row cannot overflow. With rows 15 high
  // and top 100, an exposed strip from y 45 to 89 gives rows 103 to 105.
  const int64_t first = std::max<int64_t>(r.top() / h, 0) + pane_results.top;
  const int64_t last = r.bottom() / h + (int64_t)pane_results.top;
  paint_rows(p, first, last, pane_results.top, true);
}

// Draws rows first to last, both included, with row top at y 0. Without marks the selection is
// left out, as the picture for the clipboard needs. The caller has already filled the background.
void ResultsText::paint_rows(QPainter *p, int64_t first, int64_t last, int64_t top,
                             bool marks) const {
  p->setFont(font_);
  const int h = row_height();
  const PaneCell cell{char_w_, h, font_h_};
  // From the bottom up: the upper of two neighbours is drawn later, so strokes that hang below its
  // cell are not covered by the selection fill of the row beneath.
  for (int64_t row = last; row >= first; --row) {
    // Keeps the cast to 32 bits below in range; numbers without a line are skipped too.
    if (row < 0 || row > INT32_MAX - 1) continue;
    const int32_t index = (int32_t)row;
    const unsigned char *line = pane_line(&pane_results, index);
    if (!line) continue;
    int len = 0;
    const unsigned char *text = qline_text(line, &len);
    const unsigned char *runs = qline_runs(line);
    // The baseline, not the row's upper edge: row 103 with top 100, height 15 and ascent 11 gives
    // 3 * 15 + 11 = 56.
    const int y = (int)(row - top) * h + ascent_;
    const bool line_sel = marks && pane_line_selected(&pane_results, index);
    auto selected = [&](int c) { return pane_cell_selected(&pane_results, c, index); };
    int col = 0;
    while (col < len) {
      unsigned char attr = 0;
      int end = attrrun_at(runs, col, &attr);
      // A run that does not advance or goes past the text is taken to reach the line's end, so the
      // loop always moves on and stays inside the text.
      if (end <= col || end > len) end = len;
      int cls = attr & QS_CLASS;
      // Class 0 is the background colour and would make the text invisible, so such cells are
      // drawn in class 3.
      if (cls == 0) cls = 3;
      // Within a run of one style, pieces of one selection state.
      while (col < end) {
        // A row outside the selection is drawn a whole run at a time.
        const bool sel = line_sel && selected(col);
        int stop = end;
        if (line_sel) {
          // Extends the piece while the selection state stays the same. A run over columns 0 to 9
          // with 4 to 6 selected is drawn as 0 to 3, 4 to 6 and 7 to 9.
          stop = col + 1;
          while (stop < end && selected(stop) == sel) ++stop;
        }
        // A selected cell is drawn inverted: the text's colour behind it,
        // the background's in front.
        if (sel)
          p->fillRect(QRect(col * char_w_, y - ascent_, (stop - col) * char_w_, h),
                      class_colour(cls));
        p->setPen(class_colour(sel ? 0 : cls));
        if (attr & QS_LINES) {
          // Box pieces and lines cell by cell, so that each meets its
          // neighbours.
          for (int c = col; c < stop; ++c)
            if (!pane_draw_box_char(p, cell, c * char_w_, y - ascent_, text[c]))
              p->drawText(c * char_w_, y, text_to_qstring(std::string(1, (char)text[c])));
        } else {
          std::string piece((const char *)text + col, (size_t)(stop - col));
          p->drawText(col * char_w_, y, text_to_qstring(piece));
        }
        col = stop;
      }
    }
  }
}

// Pictures the selected lines as whole rows at the viewport's width, even where the selection
// starts or ends inside a line. A null image means that nothing is selected or that no line is
// left after clamping.
QImage ResultsText::selection_picture() const {
  const PaneSelection &s = pane_results.sel;
  if (!s.active) return QImage();
  // A drag upwards leaves the anchor below the end, so the two are put in order here.
  const int64_t first = std::max<int64_t>(std::min(s.anchor_line, s.end_line), 0);
  // Select All ends at the newest line's number, one past its index.
  const int64_t last =
      std::min<int64_t>(std::max(s.anchor_line, s.end_line), (int64_t)pane_results.newest - 1);
  if (last < first) return QImage();
  const int h = row_height();
  // A picture taller than an image may be keeps the first rows.
  const int rows_kept = (int)std::min<int64_t>(last - first + 1, std::max(32000 / h, 1));
  // With rows 15 high, 32000 / 15 keeps at most 2133 rows, a picture 31995 pixels high. The lower
  // bounds of 1 keep the image from being empty.
  QImage img(std::max(viewport()->width(), 1), rows_kept * h, QImage::Format_RGB32);
  img.fill(class_colour(0));
  QPainter p(&img);
  paint_rows(&p, first, first + rows_kept - 1, first, false);
  return img;
}

bool ResultsText::cell_at(const QPoint &pos, int32_t *line, int32_t *col) const {
  if (pos.y() < 0 || pos.x() < 0) return false;
  const int64_t l = (int64_t)pane_results.top + pos.y() / row_height();
  // newest is one past the last line's index, so the empty space below the output has no cell.
  if (l >= pane_results.newest || l > INT32_MAX) return false;
  *line = (int32_t)l;
  *col = pos.x() / std::max(char_w_, 1);
  return true;
}

void ResultsText::show_status(const QString &text) {
  if (auto *v = qobject_cast<ResultsView *>(parentWidget())) {
    if (text.isEmpty())
      v->status_bar()->clearMessage();
    else
      v->status_bar()->showMessage(text);
  }
}

// A press starts a selection at its cell; a drag extends it; a click that
// did not move follows the link under it in the first Viewer.
void ResultsText::mousePressEvent(QMouseEvent *e) {
  setFocus();
  int32_t line, col;
  if (e->button() == Qt::LeftButton && cell_at(e->position().toPoint(), &line, &col)) {
    PaneSelection &s = pane_results.sel;
    s.anchor_line = s.end_line = line;
    s.anchor_col = s.end_col = col;
    // The selection is only prepared: it becomes active once a drag reaches another cell. Until
    // then the press has removed the earlier selection from view.
    s.active = 0;
    dragging_ = true;
    viewport()->update();
  }
  QAbstractScrollArea::mousePressEvent(e);
}

void ResultsText::mouseMoveEvent(QMouseEvent *e) {
  int32_t line, col;
  const bool on = cell_at(e->position().toPoint(), &line, &col);
  if (dragging_ && (e->buttons() & Qt::LeftButton)) {
    // Outside the cells the selection keeps the last end it had, and during a drag the status bar
    // is left alone.
    if (on) {
      PaneSelection &s = pane_results.sel;
      s.end_line = line;
      s.end_col = col;
      // Coming back to the anchor cell makes the selection inactive again, which agrees with the
      // release there being treated as a click.
      s.active = s.end_line != s.anchor_line || s.end_col != s.anchor_col;
      viewport()->update();
    }
    return;
  }
  std::string text;
  int kind = 0;
  if (on && viewer_link_at(&pane_results, line, col, &text, &kind))
    show_status(text_to_qstring(viewer_link_status(kind, text.c_str())));
  else
    show_status(QString());
}

void ResultsText::mouseReleaseEvent(QMouseEvent *e) {
  // Without a press that began on a cell there is no drag to end and no click to follow.
  if (e->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  int32_t line, col;
  PaneSelection &s = pane_results.sel;
  // Released on another cell or off the text: this was a drag, and its selection stays for
  // copying.
  if (!cell_at(e->position().toPoint(), &line, &col) || line != s.anchor_line ||
      col != s.anchor_col)
    return;
  pane_clear_selection(&pane_results);
  viewport()->update();
  std::string text;
  int kind = 0;
  // The link is looked up again at the release, and is not followed while help_busy is set.
  if (viewer_link_at(&pane_results, line, col, &text, &kind) && !help_busy)
    (void)viewer_goto(viewer_get(), text.c_str(), kind);
}

void ResultsText::leaveEvent(QEvent *e) {
  show_status(QString());
  QAbstractScrollArea::leaveEvent(e);
}

// Works through the scroll bar's own actions, so scrollContentsBy() updates the top row and the
// following of output. It moves the area that shown() picks, which need not be the one that got
// the key or the wheel. Other requests do nothing.
void results_scroll(int request) {
  ResultsText *t = ResultsText::shown();
  if (!t) return;
  QScrollBar *sb = t->verticalScrollBar();
  switch (request) {
    case CMDWIN_PAGE_UP: sb->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case CMDWIN_PAGE_DOWN: sb->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case CMDWIN_LINE_UP: sb->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case CMDWIN_LINE_DOWN: sb->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
  }
}

// Runs a command by its number, for the keys and the context menu alike; unknown numbers are
// ignored.
void ResultsText::command(int id) {
  // Copies and Select All act only while the Results window has the focus
  // among the panes.
  if (id == 146 || id == 131 || id == 171 || id == 163 || id == 32881) {
    QWidget *focused = handle_widget(gui_focused_pane_window());
    // With no focused pane the command goes ahead. Otherwise that pane must contain this area.
    // Print, Font and Preferences are not in the list above and act wherever the focus is.
    if (focused && !focused->isAncestorOf(this)) return;
  }
  switch (id) {
    case 146: pane_copy_to_clipboard(&pane_results, COPY_TEXT); break;
    case 131: pane_copy_to_clipboard(&pane_results, COPY_TABLE); break;
    case 171: pane_copy_to_clipboard(&pane_results, COPY_HTML); break;
    case 163:
      // Without a selection the clipboard keeps what it holds.
      if (pane_results.sel.active) pane_picture_to_clipboard(selection_picture());
      break;
    case 32881:
      pane_select_all(&pane_results);
      viewport()->update();
      break;
    case 150: gui_print_window(true); break;
    case 0xF200: results_choose_font(); break;
    case 0xF800: prefs_dialog_open(0); break;
    default: break;
  }
}

void ResultsText::keyPressEvent(QKeyEvent *e) {
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const int k = e->key();
  QScrollBar *sb = verticalScrollBar();
  if (ctrl && k == Qt::Key_C) return command(146);
  if (ctrl && k == Qt::Key_A) return command(32881);
  // The output takes no text, so pasting goes to the Command window.
  if (ctrl && k == Qt::Key_V) {
    cmdwin_activate();
    if (CmdEdit *c = CmdEdit::instance()) (void)c->paste_limited();
    return;
  }
  switch (k) {
    case Qt::Key_PageUp: return results_scroll(CMDWIN_PAGE_UP);
    case Qt::Key_PageDown: return results_scroll(CMDWIN_PAGE_DOWN);
    case Qt::Key_Up: return results_scroll(CMDWIN_LINE_UP);
    case Qt::Key_Down: return results_scroll(CMDWIN_LINE_DOWN);
    case Qt::Key_Home: sb->setValue(sb->minimum()); return;
    case Qt::Key_End: sb->setValue(sb->maximum()); return;
    default: break;
  }
  // Typing goes to the Command window, which takes the focus, unless a
  // modal loop of the front end runs.
  const bool fkey = k >= Qt::Key_F1 && k <= Qt::Key_F9;
  // A key qualifies when Ctrl is up and it is F1 to F9 or yields text. A bare Shift yields none
  // and falls through to the base class.
  if (!ctrl && (fkey || !e->text().isEmpty()) && modal_loop_level == 0) {
    if (CmdEdit *c = CmdEdit::instance()) {
      cmdwin_activate();
      c->setFocus();
      // The Command window gets an event of its own with the same key, modifiers and text, so the
      // first character typed over the output is not lost.
      QKeyEvent copy(e->type(), k, e->modifiers(), e->text());
      QCoreApplication::sendEvent(c, &copy);
    }
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

QMenu *ResultsText::build_context_menu() {
  auto *m = new QMenu(this);
  // An item runs once the menu is done with its click: the menu deletes
  // itself on closing, and the Preferences sheet and the Font and Print
  // dialogs wait in the engine's wait, where the toolkit may delete it.
  const auto run = [this](int id) {
    // The call is queued with this area as its context, so Qt drops it if the area is destroyed
    // before it runs.
    QMetaObject::invokeMethod(this, [this, id] { command(id); }, Qt::QueuedConnection);
  };
  pane_menu_copy_items(m, pane_results.sel.active != 0, run);
  m->addSeparator();
  pane_menu_item(m, "Select &All\tCtrl+A", 32881, true, run);
  m->addSeparator();
  pane_menu_tail_items(m, run);
  return m;
}

// popup() returns at once, so the menu cannot be deleted here and is told to delete itself on
// closing. build_context_menu() leaves that to its caller.
void ResultsText::contextMenuEvent(QContextMenuEvent *e) {
  QMenu *m = build_context_menu();
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->popup(e->globalPos());
}

ChildFrame::ChildFrame(QWidget *parent) : QMdiSubWindow(parent) {
  setObjectName("ResultsChild");
  setWidget(new ResultsView);
  setWindowTitle("Results");
  // The main icon in its caption, never the toolkit's picture.
  setWindowIcon(app_icon(ICON_MAIN));
  // The system menu: no Close (nor the separator before it), then the
  // preferences and the font.
  if (QMenu *m = systemMenu()) {
    // A copy of the list: removing actions from the menu does not shift the indexes of the loop.
    const auto acts = m->actions();
    for (int i = 0; i < acts.size(); ++i)
      if (acts[i]->shortcut() == QKeySequence(QKeySequence::Close) ||
          acts[i]->text().contains("Close")) {
        if (i > 0 && acts[i - 1]->isSeparator()) m->removeAction(acts[i - 1]);
        m->removeAction(acts[i]);
      }
    m->addSeparator();
    m->addAction("P&references...", [] { prefs_dialog_open(0); });
    m->addAction("&Font...", [] { results_choose_font(); });
  }
}

// A close request is refused unless close_allowed was set beforehand; this also covers closing
// from code.
void ChildFrame::closeEvent(QCloseEvent *e) {
  if (close_allowed)
    QMdiSubWindow::closeEvent(e);
  else
    e->ignore();
}

void FloatingFrame::closeEvent(QCloseEvent *e) {
  if (close_allowed)
    QWidget::closeEvent(e);
  else
    e->ignore();
}

// Positive counts scroll up and negative ones down, so at most one of the loops runs. Accepting
// the event keeps it from going on to a parent.
void FloatingFrame::wheelEvent(QWheelEvent *e) {
  const int lines = wheel_to_vscroll(e->angleDelta().y());
  for (int i = 0; i < lines; ++i) results_scroll(CMDWIN_LINE_UP);
  for (int i = 0; i > lines; --i) results_scroll(CMDWIN_LINE_DOWN);
  e->accept();
}

// Places the child from the stored record or from the position kept in memory. On the initial call
// the frame is shown at its normal size and maximize_pending stays set for
// childframe_maximize_if_pending(); later calls switch the state at once and clear the flag.
void childframe_place(ChildFrame *frame, bool read_record, bool initial) {
  if (!frame) return;
  WinMetrics m{};
  ui().metrics(&m);
  const bool large = screen_is_large(nullptr, nullptr);
  // Maximized flag, x, y, width, height. These defaults are in place before the record is read.
  int16_t v[5] = {0, 1, 1, (int16_t)(large ? m.w80 : 495), (int16_t)(large ? m.h30 : 299)};
  if (read_record) {
    (void)winrec_read(v, 5, "TextWin");
    winpos_set(WIN_TEXT, v[0], v[1], v[2], v[3], v[4]);
  } else {
    winpos_get(WIN_TEXT, &v[0], &v[1], &v[2], &v[3], &v[4]);
  }
  frame->maximize_pending = v[0] == 1;
  const QRect r(v[1], v[2], v[3], v[4]);
  if (initial) {
    frame->showNormal();
    frame->setGeometry(r);
    return;
  }
  // A frame already in the wanted state is left alone, its geometry included.
  if (frame->isMaximized() && !frame->maximize_pending) {
    frame->showNormal();
    frame->setGeometry(r);
  } else if (!frame->isMaximized() && frame->maximize_pending) {
    // The normal rectangle is set before maximizing, so that a later restore has it to return to.
    frame->setGeometry(r);
    frame->showMaximized();
  }
  frame->maximize_pending = false;
}

void childframe_save_placement(ChildFrame *frame) {
  if (!frame) return;
  int16_t v[5];
  // Starts from the values in memory, so that those not replaced below are written back unchanged.
  winpos_get(WIN_TEXT, &v[0], &v[1], &v[2], &v[3], &v[4]);
  // A maximized child keeps the normal rectangle it last had.
  if (!frame->isMaximized()) {
    const QRect g = frame->geometry();
    v[1] = (int16_t)g.x();
    v[2] = (int16_t)g.y();
    v[3] = (int16_t)g.width();
    v[4] = (int16_t)g.height();
  }
  v[0] = frame->isMaximized() ? 1 : 0;
  winpos_set(WIN_TEXT, v[0], v[1], v[2], v[3], v[4]);
  winrec_write(v, 5, "TextWin");
}

// Unlike the child's, this rectangle comes from normalGeometry() when the window is maximized. The
// first value is passed through as it was read.
void floatframe_save_placement(FloatingFrame *frame) {
  if (!frame) return;
  int16_t v[5];
  winpos_get(WIN_TEXTF, &v[0], &v[1], &v[2], &v[3], &v[4]);
  const QRect g = frame->isMaximized() ? frame->normalGeometry() : frame->geometry();
  v[1] = (int16_t)g.x();
  v[2] = (int16_t)g.y();
  v[3] = (int16_t)g.width();
  v[4] = (int16_t)g.height();
  winpos_set(WIN_TEXTF, v[0], v[1], v[2], v[3], v[4]);
  winrec_write(v, 5, "TextWinF");
}

// A top-level window that its owner still deletes. Its view brings a text area of its own, which
// shown() then finds as the newest when the window is visible.
FloatingFrame::FloatingFrame(QWidget *owner, const QRect &rect) : QWidget(owner, Qt::Window) {
  setObjectName("FloatingResults");
  setWindowTitle("Results");
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  view_ = new ResultsView(this);
  box->addWidget(view_);
  setGeometry(rect);
  system_menu_ = new QMenu(this);
  system_menu_->setObjectName("FloatingSystemMenu");
  QAction *close = system_menu_->addAction("&Close\tAlt+F4");
  // Shown but disabled, in step with closeEvent(), which refuses to close the window unless
  // allowed.
  close->setEnabled(false);
  system_menu_->addSeparator();
  system_menu_->addAction("P&references...", [] { prefs_dialog_open(0); });
  system_menu_->addAction("&Font...", [] { results_choose_font(); });
  auto *open = new QAction(this);
  open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
  open->setShortcutContext(Qt::WindowShortcut);
  connect(open, &QAction::triggered, this,
          [this] { system_menu_->popup(mapToGlobal(QPoint(0, 0))); });
  // The shortcut works only once the action belongs to a widget; it then opens the menu from
  // anywhere in this window.
  addAction(open);
}

// The second half of an initial childframe_place(). The flag is cleared first, so a repeated call
// does nothing.
void childframe_maximize_if_pending(ChildFrame *frame) {
  if (!frame || !frame->maximize_pending) return;
  frame->maximize_pending = false;
  frame->showMaximized();
}

// Shrinks and shifts the frame to lie inside the workspace. It starts from the placed rectangle
// and not from the current one, so a frame squeezed by a small workspace regains its size when
// there is room again.
void childframe_fit_workspace(ChildFrame *frame, QMdiArea *workspace, const QRect &placed) {
  if (!frame || !workspace || frame->isMaximized() || frame->isMinimized() || frame->maximize_pending) return;
  const QSize room = workspace->maximumViewportSize();
  if (room.isEmpty() || !placed.isValid()) return;
  const int cx = std::min(placed.width(), room.width()), cy = std::min(placed.height(), room.height());
  // The size is cut first, so the upper bounds cannot be negative. In a room of 800 by 600, a
  // frame 400 by 300 placed at (700, 50) moves to (400, 50).
  const QRect fitted(std::clamp(placed.x(), 0, room.width() - cx), std::clamp(placed.y(), 0, room.height() - cy), cx, cy);
  if (frame->geometry() != fitted) frame->setGeometry(fitted);
}

// Sets no rectangle: a maximized or minimized frame goes back to its normal state, and a normal
// one is not touched.
void childframe_restore_and_place(ChildFrame *frame) {
  if (frame && (frame->isMaximized() || frame->isMinimized())) frame->showNormal();
}
