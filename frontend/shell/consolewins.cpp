// The console layer's own Review and Variables windows on screen, made only
// for a bootstrap that handed over no framework windows: a list of past
// commands, and a list of names with their labels at the label column.
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/session/settings.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/mainframe.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/consolewins.h"
#include "w/fontprefs.h"
#include "w/review.h"
#include "w/varwin.h"

namespace {

// A captioned child of the main window that tells the console layer when
// it goes.
class ConsoleChild : public QWidget {
 public:
  ConsoleChild(const char *cls, const char *title, void (*gone)())
      : QWidget(MainFrame::instance(), Qt::Tool), gone_(gone) {
    setObjectName(cls);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
  }
  ~ConsoleChild() override { gone_(); }

 private:
  void (*gone_)();
};

// The font dialog of a console window (its system menu's "&Font...",
// 0xF200), starting from the font the window shows; on OK the window shows
// the chosen one.
void choose_font(QWidget *shown) {
  FontDesc f{};
  font_desc_from_qfont(shown->font(), &f);
  if (!font_choose(&f, false)) return;
  shown->setFont(font_from_desc(f));
  shown->update();
}

constexpr int CMD_FONT = 0xF200, CMD_NOTES = 0xF600;

class ReviewList : public QListWidget {
 public:
  explicit ReviewList(QWidget *parent) : QListWidget(parent) {}

 protected:
  void mousePressEvent(QMouseEvent *e) override {
    // The empty area only activates the window.
    if (!itemAt(e->position().toPoint())) {
      window()->activateWindow();
      return;
    }
    QListWidget::mousePressEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent *e) override {
    QMenu m(this);
    const bool lines = count() > 0;
    m.addAction("&Save Review Contents...", [] { (void)review_save_contents(); })->setEnabled(lines);
    m.addAction("&Copy Review Contents to Clipboard", [] { (void)review_copy_contents(); })
        ->setEnabled(lines);
    m.addSeparator();
    m.addAction("&Font...")->setData(CMD_FONT);
    QAction *chosen = m.exec(e->globalPos());
    if (chosen && chosen->data().toInt() == CMD_FONT) choose_font(this);
  }
};

UiId make_review(UiRect r, const std::vector<std::string> &lines) {
  auto *w = new ConsoleChild("NvReview", "Review", review_console_destroyed);
  auto *list = new ReviewList(w);
  list->setObjectName("list");
  auto *v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(list);
  for (const std::string &l : lines) list->addItem(text_to_qstring(l));
  list->scrollToBottom();
  QObject::connect(list, &QListWidget::itemClicked, w, [](QListWidgetItem *it) {
    review_console_click(text_from_qstring(it->text()), false);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, w, [](QListWidgetItem *it) {
    review_console_click(text_from_qstring(it->text()), true);
  });
  if (r.cx > 0 && r.cy > 0) w->setGeometry(r.x, r.y, r.cx, r.cy);
  w->show();
  return handle_of(w);
}

// The names painted by hand, labels from the label column on.
class VarsClient : public QWidget {
 public:
  explicit VarsClient(QWidget *parent) : QWidget(parent) {
    setObjectName("NvVarsCl");
    bar_ = new QScrollBar(Qt::Vertical, this);
    connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
      first_ = v;
      update();
    });
  }
  int first_ = 0;
  QScrollBar *bar_;

 protected:
  int row_height() const { return fontMetrics().height() + 2; }
  int count() const { return varwin_console_shown(); }
  void resizeEvent(QResizeEvent *) override {
    const int w = bar_->sizeHint().width();
    bar_->setGeometry(width() - w, 0, w, height());
    const int rows = std::max(1, height() / row_height());
    bar_->setRange(0, std::max(0, count() - rows));
    bar_->setPageStep(rows);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    const int avg = fontMetrics().averageCharWidth();
    const int n = count();
    for (int i = first_, y = 0; i < n && y < height(); ++i, y += row_height()) {
      VarRow row;
      varwin_source().row(varwin_console_row_variable(i), &row);
      p.drawText(QRect(0, y, width(), row_height()), Qt::AlignLeft | Qt::AlignVCenter,
                 text_to_qstring(varwin_console_name(row.name)));
      p.drawText(QRect(varwin_console_label_column() * avg, y, width(), row_height()),
                 Qt::AlignLeft | Qt::AlignVCenter, text_to_qstring(row.label));
    }
  }
  // The variable under a point of the list, 0 below the last row.
  int32_t variable_at(int y) const { return varwin_console_row_variable(first_ + y / row_height()); }
  void mousePressEvent(QMouseEvent *e) override {
    const int32_t v = variable_at((int)e->position().y());
    if (v < 1) return;
    VarRow row;
    varwin_source().row(v, &row);
    varwin_console_click(row.name);
  }
  void contextMenuEvent(QContextMenuEvent *e) override {
    // The menu's variable: the row under the mouse, -1 past the rows (the
    // dataset's notes).
    const int r = variable_at(e->pos().y()) - 1;
    bool enabled = false;
    QMenu m(this);
    QAction *notes = m.addAction(text_to_qstring(varwin_console_menu_text(r, &enabled)));
    notes->setData(CMD_NOTES);
    notes->setEnabled(enabled);
    m.addSeparator();
    m.addAction("&Font...")->setData(CMD_FONT);
    command(r, m.exec(e->globalPos()));
  }

 public:
  // A menu command for the menu's variable; notes run once the menu is
  // gone, as the editor waits in the engine's own wait.
  void command(int variable, QAction *chosen) {
    const int id = chosen ? chosen->data().toInt() : 0;
    if (id == CMD_FONT) {
      choose_font(this);
      resizeEvent(nullptr);
    } else if (id == CMD_NOTES) {
      const UiId owner = handle_of(this);
      QTimer::singleShot(0, [variable, owner] { (void)varwin_console_notes(variable, owner); });
    }
  }
};

UiId make_vars(UiRect r) {
  auto *w = new ConsoleChild("NvVars", "Variables", varwin_console_destroyed);
  auto *v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(new VarsClient(w));
  if (r.cx > 0 && r.cy > 0) w->setGeometry(r.x, r.y, r.cx, r.cy);
  w->show();
  return handle_of(w);
}

}  // namespace

void consolewins_install() {
  console_review_make = make_review;
  console_vars_make = make_vars;
}
