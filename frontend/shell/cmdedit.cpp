// The Command window's control: keys go to the console layer's Command
// window operations; the text is kept within the control's limit.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "frontend/shell/childframe.h"
#include "frontend/shell/consolewindows.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/textcodec.h"
#include "frontend/viewer/panemenu.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/varwin.h"
#include "w/winsvc.h"

namespace {

// The X keysym of the Break key (Ctrl+Pause).
constexpr quint32 XK_BREAK = 0xff6b;

// The single edit that the callbacks below work on. The constructor sets it and the destructor
// clears it.
CmdEdit *the_edit = nullptr;

// The callbacks capture nothing and reach the control through the_edit without testing it for
// null, so this table may be registered only while an edit exists.
const CmdWinOps edit_ops = {
    .text = [] { return text_from_qstring(the_edit->toPlainText()); },
    .replace_all =
        [](const char *t) {
          // Inserting over a full selection keeps the replacement in the undo history and leaves
          // the caret after the new text; setPlainText would reset that history.
          the_edit->selectAll();
          the_edit->insertPlainText(text_to_qstring(t));
        },
    .insert = [](const char *t) { the_edit->insertPlainText(text_to_qstring(t)); },
    .clear = [] { the_edit->setPlainText(""); },
    .caret = [] { return the_edit->textCursor().position(); },
    .selection_empty = [] { return !the_edit->textCursor().hasSelection(); },
    .activate =
        [] {
          gui_activate_command();
          the_edit->setFocus();
        },
    .scroll_results = [](int request) { results_scroll(request); },
};
}  // namespace

CmdEdit::CmdEdit(QWidget *parent) : QPlainTextEdit(parent) {
  setObjectName("NvCommand");
  setFocusPolicy(Qt::StrongFocus);
  // Tab has to arrive in keyPressEvent, which turns it into CMDKEY_TAB, instead of moving the
  // focus on.
  setTabChangesFocus(false);
  // Set before the registration, so that a callback finds the control from the moment the table is
  // known.
  the_edit = this;
  cmdwin_register(&edit_ops);
  handle_of(this);
}

CmdEdit::~CmdEdit() {
  // When a newer edit has taken over the_edit, the older one going away must not unregister the
  // newer one's operations.
  if (the_edit == this) {
    the_edit = nullptr;
    cmdwin_register(nullptr);
  }
}

CmdEdit *CmdEdit::instance() { return the_edit; }

// The paste is all or nothing: a text that does not fit is refused whole, never cut. False means
// that the clipboard had no text or that the text did not fit.
bool CmdEdit::paste_limited() {
  const QString clip = QGuiApplication::clipboard()->text();
  if (clip.isEmpty()) return false;
  const QTextCursor c = textCursor();
  // The selection counts separately because the paste replaces it. End minus start is not negative
  // whichever way the user selected, so the cast cannot wrap.
  const size_t selected = (size_t)(c.selectionEnd() - c.selectionStart());
  if (!cmdwin_paste_fits((size_t)toPlainText().size(), selected, (size_t)clip.size())) return false;
  insertPlainText(clip);
  return true;
}

// The base class brings its own pastes and drops through here, so they meet the same limit as
// paste_limited. The text comes from source, which for a drop is not the clipboard.
void CmdEdit::insertFromMimeData(const QMimeData *source) {
  if (!source || !source->hasText()) return;
  const QTextCursor c = textCursor();
  const size_t selected = (size_t)(c.selectionEnd() - c.selectionStart());
  const QString t = source->text();
  if (cmdwin_paste_fits((size_t)toPlainText().size(), selected, (size_t)t.size()))
    insertPlainText(t);
}

// Clicked variable names come here while the Command window has the focus.
void CmdEdit::focusInEvent(QFocusEvent *e) {
  varwin_default_click_target();
  QPlainTextEdit::focusInEvent(e);
}

// The order of the tests matters: Ctrl+V and Enter are taken before the single-key wait, then the
// wait, then the console keys, and last the typed text.
void CmdEdit::keyPressEvent(QKeyEvent *e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const int k = e->key();
  // The key is used up even when the paste is refused; passed on, it would start the base class's
  // own paste.
  if (ctrl && k == Qt::Key_V) {
    (void)paste_limited();
    return;
  }
  // Both the main and the keypad Enter submit. Returning here keeps a line break out of the text.
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    (void)cmdwin_enter();
    return;
  }
  // Keys without text, such as the arrows and function keys, fall through to the mapping below
  // even during the wait.
  if (keyq.raw_wait && !e->text().isEmpty()) {
    // A single-key wait takes the key itself; nothing goes into the text.
    const std::string bytes = text_from_qstring(e->text());
    // One character may encode to several bytes, which are queued in order. The unsigned type
    // keeps bytes above 127 from turning negative.
    for (unsigned char b : bytes) keyq_push_key(b);
    return;
  }
  // Zero stands for no console key, and such a key goes on to the typing check.
  int key = 0;
  switch (k) {
    case Qt::Key_PageUp: key = CMDKEY_PAGE_UP; break;
    case Qt::Key_PageDown: key = CMDKEY_PAGE_DOWN; break;
    case Qt::Key_Escape: key = CMDKEY_ESCAPE; break;
    case Qt::Key_Up: key = CMDKEY_UP; break;
    case Qt::Key_Down: key = CMDKEY_DOWN; break;
    case Qt::Key_Tab: key = CMDKEY_TAB; break;
    case Qt::Key_R: key = ctrl ? CMDKEY_CTRL_R : 0; break;
    // Ctrl+Pause gives the Break key; the toolkit knows it as Pause, or not at all.
    case Qt::Key_Pause:
    case Qt::Key_Cancel: key = ctrl ? CMDKEY_BREAK : 0; break;
    default:
      // The CMDKEY function key codes must be consecutive: F3 gives CMDKEY_F1 + 2. F10 and above
      // stay 0.
      if (k >= Qt::Key_F1 && k <= Qt::Key_F9) key = CMDKEY_F1 + (k - Qt::Key_F1);
      else if (ctrl && e->nativeVirtualKey() == XK_BREAK) key = CMDKEY_BREAK;
  }
  // A key the console layer declines goes on to the control.
  if (key && cmdwin_keydown(key, shift)) return;
  // Typed text stays within the control's limit.
  if (!ctrl && !e->text().isEmpty() && e->text().at(0).isPrint()) {
    // Backspace and other control characters are not printable and skip this check, so text can
    // still be deleted at the limit.
    const QTextCursor c = textCursor();
    const size_t selected = (size_t)(c.selectionEnd() - c.selectionStart());
    if (!edit_paste_fits((size_t)toPlainText().size(), selected, (size_t)e->text().size(),
                         CMDWIN_TEXT_LIMIT)) {
      QApplication::beep();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

// The enabled states are taken once, as the menu is built, so a menu has to be built anew for each
// showing.
QMenu *CmdEdit::build_context_menu() {
  auto *m = new QMenu(this);
  const bool ro = isReadOnly();
  const bool sel = textCursor().hasSelection();
  const bool clip = !QGuiApplication::clipboard()->text().isEmpty();
  const QString all = toPlainText();
  // The font dialog waits in the engine's wait: each item runs after the
  // click.
  auto add = [this, m](const char *text, bool on, const std::function<void()> &fn) {
    menu_item_after_click(m, text, this, fn)->setEnabled(on);
  };
  add("&Undo", document()->isUndoAvailable() && !ro, [this] { undo(); });
  m->addSeparator();
  add("Cu&t", !ro && sel, [this] { cut(); });
  add("&Copy", !ro && sel, [this] { copy(); });
  add("&Paste", clip && !ro, [this] { (void)paste_limited(); });
  // textCursor() returns a copy, but removing text through it still edits the document.
  add("&Delete", !ro && sel, [this] { textCursor().removeSelectedText(); });
  m->addSeparator();
  const QTextCursor c = textCursor();
  // Grayed when there is no text or all of it is selected already: with 5 characters, a selection
  // from 0 to 5.
  add("Select &All", !all.isEmpty() && !(c.selectionStart() == 0 && c.selectionEnd() == all.size()),
      [this] { selectAll(); });
  m->addSeparator();
  add("&Font...", true, [] { cmdwin_choose_font(); });
  return m;
}

void CmdEdit::contextMenuEvent(QContextMenuEvent *e) {
  setFocus();
  QMenu *m = build_context_menu();
  // popup returns at once, so the menu must outlive this call and delete itself when it closes.
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->popup(e->globalPos());
}
