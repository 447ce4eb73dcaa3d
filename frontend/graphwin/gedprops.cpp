// The Object properties toolbar's widgets: a caption and a non-editable
// list, a caption and a field, caption-only buttons, the Show grid check,
// the grid editor's menus and the default button of a declined id, each
// made from its control record and handing the user's acts to the toolbar
// logic.
#include "frontend/graphwin/gedprops.h"

#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVariant>
#include <QWidgetAction>

#include <memory>

#include "dialog/runtime/dlgsvc.h"
#include "frontend/graphwin/graphframe.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/textcodec.h"
#include "frontend/shell/toolbar.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedhooks.h"

namespace {

std::string to_text(const QString &s) { return text_from_qstring(s); }

// Measuring callback handed to gedprops_build through GedMeasure; data must be the owner widget,
// whose font decides the width in pixels.
int32_t caption_extent(const char *text, void *data) {
  const auto *owner = static_cast<const QWidget *>(data);
  return QFontMetrics(owner->font()).horizontalAdvance(text_to_qstring(text));
}

QToolButton *text_button(const std::string &caption, QWidget *parent) {
  auto *b = new QToolButton(parent);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setText(text_to_qstring(caption));
  b->setAutoRaise(true);
  return b;
}

// A caption and its control side by side in one toolbar item.
QWidget *captioned(const GedControl &c, QWidget *control) {
  auto *box = new QWidget;
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new QLabel(text_to_qstring(c.caption), box));
  // The box takes over the control, so deleting the box deletes both; the stretch of 1 below gives
  // the control the width that the caption leaves.
  control->setParent(box);
  row->addWidget(control, 1);
  if (c.width > 0) box->setMinimumWidth(c.width);
  return box;
}

}  // namespace

// As a child of the bar this object is destroyed with it, which matters because the build hook
// keeps its address. The hook has to be in place before the first Load, as that is how the bar
// gets its controls.
GedPropsBar::GedPropsBar(CCSToolBar *bar, QWidget *owner,
                         std::function<const GedSelection *()> selection)
    : QObject(bar), bar_(bar), owner_(owner), selection_(std::move(selection)) {
  gedprops_register_resources();
  bar_->build_control = [this](int id) { return Build(id); };
}

// Build can only mark a control as hidden, because its toolbar action does not exist until the bar
// has placed the widget. This pass comes after loading and hides the action, since a toolbar shows
// and hides its widgets through their actions.
bool GedPropsBar::Load(int kind) {
  if (!bar_->LoadObjectToolBar(kind, false)) return false;
  // The hidden controls: their items are hidden on the bar.
  for (QAction *a : bar_->actions()) {
    auto *wa = qobject_cast<QWidgetAction *>(a);
    if (wa && wa->defaultWidget() && wa->defaultWidget()->property("ged_hidden").toBool())
      a->setVisible(false);
  }
  return true;
}

// Matches the number in the action's data. Separators carry no data and read as 0, but they are
// not widget actions, so they are passed over.
QWidget *GedPropsBar::Control(int id) const {
  for (QAction *a : bar_->actions())
    if (a->data().toInt() == id)
      if (auto *wa = qobject_cast<QWidgetAction *>(a)) return wa->defaultWidget();
  return nullptr;
}

// Asks gedprops_build for a record of the control, then makes the widget of that shape and
// connects it. A declined id returns early with a plain text button that has no handler, tooltip
// or hidden mark.
QWidget *GedPropsBar::Build(int id) {
  const GedSelection *sel = selection_ ? selection_() : nullptr;
  GedMeasure m{caption_extent, owner_, dlg_dpi_scale_x()};
  GedControl c;
  QWidget *w = nullptr;
  if (!gedprops_build(id, sel, &combo_shown_index, m, &c)) {
    // The default control: the id's caption from the string table.
    std::string caption = gedprops_id_text(id);
    // Keeps the part before the first line break: "A\nB" gives "A", and a text without a break
    // stays whole.
    caption = caption.substr(0, caption.find('\n'));
    w = text_button(caption, nullptr);
    w->setObjectName(QString("ged_default_%1").arg(id));
    return w;
  }
  // The handlers ask for the selection again when the user acts, because the one read during the
  // build may have changed by then.
  auto current = [this] { return selection_ ? selection_() : nullptr; };
  // Each shape has to set w, since the common steps after the switch use it without a null test.
  switch (c.shape) {
    case GED_LIST: {
      auto *combo = new QComboBox;
      combo->setEditable(false);
      for (const std::string &e : c.entries) combo->addItem(text_to_qstring(e));
      combo->setCurrentIndex(c.selected);
      // The qualifier travels on the widget as a property, because the record c is gone when the
      // user makes a choice.
      combo->setProperty("qualifier", text_to_qstring(c.qualifier));
      // Only the user's choice acts; the fill's own selection does not.
      connect(combo, &QComboBox::activated, this, [this, id, combo, current](int index) {
        (void)gedprops_list_chosen(id, index, to_text(combo->property("qualifier").toString()),
                                   current(), &combo_shown_index);
      });
      w = captioned(c, combo);
      break;
    }
    case GED_FIELD: {
      auto *edit = new QLineEdit;
      edit->setText(text_to_qstring(c.text));
      connect(edit, &QLineEdit::returnPressed, this, [this, id, edit, current] {
        std::string restore;
        (void)gedprops_field_confirmed(id, to_text(edit->text()), current(), handle_of(owner_), &restore);
        // A non-empty restore replaces what was typed; an empty one leaves the field as the user
        // wrote it.
        if (!restore.empty()) edit->setText(text_to_qstring(restore));
      });
      w = captioned(c, edit);
      if (c.stretched) w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      break;
    }
    case GED_BUTTON: {
      auto *b = text_button(c.caption, nullptr);
      // A plain button has no state or qualifier, so it passes false and an empty text where the
      // check passes its own.
      connect(b, &QToolButton::clicked, this,
              [id, current] { (void)gedprops_button(id, false, "", current()); });
      w = b;
      break;
    }
    case GED_CHECK: {
      auto *b = text_button(c.caption, nullptr);
      b->setCheckable(true);
      b->setChecked(c.checked);
      b->setProperty("qualifier", text_to_qstring(c.qualifier));
      // The click has flipped the check; the line says its new state.
      connect(b, &QToolButton::clicked, this, [id, b, current](bool checked) {
        (void)gedprops_button(id, checked, to_text(b->property("qualifier").toString()),
                              current());
      });
      w = b;
      break;
    }
    case GED_LABEL:
      w = new QLabel(text_to_qstring(c.caption));
      break;
    case GED_MENU: {
      auto *b = text_button(c.caption, nullptr);
      auto *menu = new QMenu(b);
      for (const auto &[item, text] : c.items) {
        QAction *a = menu->addAction(text_to_qstring(text));
        a->setData(item);
        connect(a, &QAction::triggered, this, [item, current] {
          // The debug level is read at the moment of the choice and falls back to 0 without a
          // selection.
          const GedSelection *s = current();
          (void)gedprops_grid_item(item, s ? s->debug_level : 0);
        });
      }
      b->setMenu(menu);
      // The button has no click action of its own, so a press opens the menu at once.
      b->setPopupMode(QToolButton::InstantPopup);
      w = b;
      break;
    }
  }
  if (!c.tooltip.empty()) w->setToolTip(text_to_qstring(c.tooltip));
  if (c.disabled) w->setEnabled(false);
  // Load reads this mark once the bar has placed the widget.
  if (c.hidden) w->setProperty("ged_hidden", true);
  w->setObjectName(QString("ged_%1").arg(id));
  // A control that starts a group has a separator before it.
  if (c.group) bar_->addSeparator();
  // The bar can place the widget only after this return, which is why a separator added just
  // before it lands in front of the control.
  return w;
}

// Pointer drops the view's own cursor so that it inherits its parent's again, while the other
// tools set one. repaint draws before returning, whereas update leaves the drawing to the event
// loop.
bool gedprops_press_tool(GraphView *view, int id) {
  GedToolPress p;
  if (!view || !gedprops_tool_press(view->GetGraphContext(), id, &p)) return false;
  if (p.tool != GED_TOOL_POINTER) {
    view->setCursor(p.cursor == GED_CURSOR_IBEAM   ? Qt::IBeamCursor
                    : p.cursor == GED_CURSOR_CROSS ? Qt::CrossCursor
                                                   : Qt::ArrowCursor);
  } else {
    view->unsetCursor();
  }
  if (p.repaint) view->repaint();
  if (p.invalidate) view->update();
  return true;
}

// ---- the frame's toolbar -----------------------------------------------------------------

namespace {

// `_gedi toolbar`: the toolbar of the frame that holds the graph's view.
void show_for_kind(GraphContext *ctx, int kind) {
  // Goes from graph to window to frame to toolbar and gives up quietly at the first link that is
  // missing.
  const UiId v = graphwin_view_of(ctx);
  if (!v) return;
  auto *view = qobject_cast<GraphView *>(handle_widget(v));
  GraphFrame *frame = view ? view->GetGraphFrame() : nullptr;
  GedPropsBar *props = frame ? gedprops_of(frame) : nullptr;
  if (!props) return;
  props->bar()->show();
  (void)props->Load(kind);
}

const GedToolbarOps TOOLBAR_OPS{.show_for_kind = show_for_kind};

}  // namespace

GedPropsBar *gedprops_attach(GraphFrame *frame) {
  auto *ccs = new CCSToolBar(frame);
  frame->addToolBar(ccs);
  ccs->hide();
  // One buffer per frame, refilled by each call of the function below. The pointer it returns
  // stays valid while the function lives, but its contents change with the next call, so callers
  // should use it at once.
  auto current = std::make_shared<GedSelection>();
  auto *props = new GedPropsBar(ccs, frame, [frame, current]() -> const GedSelection * {
    GraphView *v = frame->ActiveView();
    return v && gedprops_selection(v->GetGraphContext(), current.get()) ? current.get() : nullptr;
  });
  // At first the one label " Nothing selected ".
  (void)props->Load(0);
  // The table has static storage, so registering its address again for each new frame does no
  // harm.
  gedi_set_toolbar_ops(&TOOLBAR_OPS);
  return props;
}

// The search goes through all descendants, because the props object is a child of the toolbar and
// not of the frame itself.
GedPropsBar *gedprops_of(const GraphFrame *frame) {
  return frame ? frame->findChild<GedPropsBar *>() : nullptr;
}
