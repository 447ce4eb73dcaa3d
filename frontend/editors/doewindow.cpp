// The single-document Do-file Editor window: its menus, toolbar and keys,
// opening several files at once, saving in the last format, running text,
// its own find and replace, and the placement it keeps in "DoeWin".
#include "frontend/editors/doewindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

#include "editors/doefile.h"
#include "editors/doefind.h"
#include "editors/doerun.h"
#include "engine/session/filelayer.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/bridge.h"
#include "w/msgbox.h"
#include "w/pump.h"
#include "w/recent.h"
#include "w/winpos.h"
#include "w/winprefs.h"

int DoeWindow::counter = 0;
int DoeWindow::format = 1;

namespace {

const DoeMenu MENUS[] = {
    {"&File", {{167, "&New\tCtrl+N"}, {160, "&Open...\tCtrl+O"}, {-1, "Open Recent"}, {141, "&Close\tAlt+F4"},
               {0, ""}, {46, "&Save\tCtrl+S"}, {161, "Save &As...\tShift+Ctrl+S"}, {0, ""},
               {162, "&Insert File..."}, {0, ""}, {150, "&Print...\tCtrl+P"}}},
    {"&Edit", {{165, "&Undo\tCtrl+Z"}, {0, ""}, {166, "Cu&t\tCtrl+X"}, {146, "&Copy\tCtrl+C"},
               {147, "&Paste\tCtrl+V"}, {103, "Cle&ar\tDel"}, {0, ""}, {102, "Select A&ll\tCtrl+A"},
               {96, "Select Line\tCtrl+Shift+Y"}, {95, "Delete Line\tCtrl+Y"}, {97, "Change Case\tCtrl+U"},
               {0, ""}, {94, "Shift Left\tCtrl+Shift+I"}, {93, "Shift Right\tCtrl+I"}, {0, ""},
               {106, "Pre&ferences..."}}},
    {"&Search", {{168, "&Find...\tCtrl+F"}, {90, "Find &Next\tF3"}, {92, "Replace...\tCtrl+H"}, {0, ""},
                 {105, "Go to Line...\tCtrl+L"}, {104, "Balance\tCtrl+B"}, {107, "Match\tCtrl+5"}}},
    {"&Tools", {{142, "&Do\tCtrl+D"}, {169, "&Run\tCtrl+R"}, {0, ""}, {108, "Do &Selection"},
                {109, "Do to &Bottom\tCtrl+Shift+D"}, {0, ""}, {174, "&Preview file in Viewer"}}},
};

const DoeItem TOOLBAR[] = {{167, "New"}, {160, "Open"}, {46, "Save"}, {0, ""}, {150, "Print"}, {0, ""},
                        {168, "Find"}, {0, ""}, {166, "Cut"}, {146, "Copy"}, {147, "Paste"},
                        {165, "Undo"}, {0, ""}, {142, "Do current file"}, {0, ""},
                        {169, "Run current file"}, {0, ""}, {174, "Preview file in Viewer"}};

const DoeAccel ACCELS[] = {
    {Qt::CTRL | Qt::Key_B, 104}, {Qt::CTRL | Qt::Key_Y, 95}, {Qt::CTRL | Qt::Key_D, 142},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_D, 109}, {Qt::CTRL | Qt::Key_F, 168}, {Qt::CTRL | Qt::Key_G, 90},
    {QKeyCombination(Qt::Key_F3), 90}, {Qt::CTRL | Qt::Key_L, 105}, {Qt::CTRL | Qt::SHIFT | Qt::Key_Y, 96},
    {Qt::ALT | Qt::Key_Down, 101}, {Qt::ALT | Qt::Key_Up, 100}, {Qt::CTRL | Qt::Key_5, 107},
    {Qt::ALT | Qt::Key_Left, 99}, {Qt::ALT | Qt::Key_Right, 98}, {Qt::CTRL | Qt::Key_N, 167},
    {Qt::CTRL | Qt::Key_V, 147}, {Qt::CTRL | Qt::Key_P, 150}, {Qt::CTRL | Qt::Key_H, 92},
    {Qt::CTRL | Qt::Key_R, 169}, {Qt::CTRL | Qt::Key_S, 46}, {Qt::CTRL | Qt::SHIFT | Qt::Key_S, 161},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_I, 94}, {Qt::CTRL | Qt::Key_I, 93}, {Qt::CTRL | Qt::Key_U, 97},
    {Qt::CTRL | Qt::Key_O, 160}, {Qt::CTRL | Qt::Key_Tab, 175}, {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 176},
};

int accel_of(int key, Qt::KeyboardModifiers mods) { return doe_accel_find(ACCELS, key, mods); }

std::string qs(const QString &s) { return text_from_qstring(s); }

WindowPlacement placement{};
RecentMenu recent_dofiles;
bool recent_loaded = false;
DoeFindDialog *find_dialog = nullptr;
DoeWindow *find_owner = nullptr;
DoePrefsDialog *prefs_dialog = nullptr;

}  // namespace

// ---- the control -------------------------------------------------------------------------------

DoeSingleEdit::DoeSingleEdit(DoeWindow *w) : QPlainTextEdit(w), win_(w) {
  setObjectName("edit202");
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

bool DoeSingleEdit::event(QEvent *e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (accel_of(k->key(), k->modifiers())) {
      e->accept();
      return true;
    }
  }
  return QPlainTextEdit::event(e);
}

void DoeSingleEdit::keyPressEvent(QKeyEvent *e) {
  if (win_->TranslateAccel(e->key(), e->modifiers())) return;
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  const bool typed = enter || (!e->text().isEmpty() && e->text()[0].isPrint()) || e->key() == Qt::Key_Tab;
  if (typed && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QtDoeBuffer buf(this);
    int64_t s, en;
    buf.selection(&s, &en);
    if (!doe_fits(buf.length(), en - s, 1)) {
      doe_refuse_typing(handle_of(window()));
      return;
    }
    if (enter && doedit_autoindent) {
      doe_enter(buf, DOE_SINGLE, true);
      ensureCursorVisible();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

void DoeSingleEdit::insertFromMimeData(const QMimeData *source) {
  if (doe_mime_allowed(this, source, DOE_SINGLE, handle_of(window()))) QPlainTextEdit::insertFromMimeData(source);
}

// ---- the window --------------------------------------------------------------------------------

DoeWindow::DoeWindow() : QMainWindow(nullptr) {
  setObjectName("NvDoedit");
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("doedit", 1);
  setProperty("instance", (qulonglong)handle_of(qApp->activeWindow()));
  if (!recent_loaded) {
    recent_fillmenu(recent_dofiles, "Recent_DoFiles");
    recent_loaded = true;
  }
  doe_build_menus(
      this, MENUS, actions_, [this](int id) { OnCommand(id); }, [this] { UpdateCommands(); },
      [this](QMenu *recent) {
        recent->setObjectName("OpenRecent");
        recent->clear();
        for (size_t i = 0; i < recent_dofiles.items.size() && i < RECENT_MAX; ++i) {
          const int id = 2000 + (int)i;
          connect(recent->addAction(text_to_qstring(recent_dofiles.items[i])), &QAction::triggered, this,
                  [this, id] { OnCommand(id); });
        }
      });
  (void)doe_build_toolbar(this, "toolbar12346", TOOLBAR, [this](int id) { OnCommand(id); });
  status_ = new QLabel("Line number: 1");
  status_->setObjectName("status3");
  statusBar()->addWidget(status_, 1);
  edit_ = new DoeSingleEdit(this);
  setCentralWidget(edit_);
  doe_apply_format(edit_);
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    QtDoeBuffer buf(edit_);
    status_->setText(QString("Line number: %1").arg(doe_caret_line(buf)));
    UpdateCommands();
  });
  connect(edit_, &QPlainTextEdit::selectionChanged, this, &DoeWindow::UpdateCommands);
  setWindowTitle(QString("Untitled%1.do").arg(++counter));
  UpdateCommands();
}

DoeWindow::~DoeWindow() {
  if (find_owner == this) {
    delete find_dialog;
    find_owner = nullptr;
  }
  doe_find_forget();
  placement.show = 0;
  winpos_set(WIN_DOE, 0, placement.x, placement.y, placement.cx, placement.cy);
  (void)file_unlink(doe_session_dofile().c_str());
  QMetaObject::invokeMethod(qApp, [] { gui_refresh_window_list(); }, Qt::QueuedConnection);
}

QAction *DoeWindow::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void DoeWindow::StorePlacement() {
  if (isMinimized()) return;
  const QRect r = isMaximized() ? frameGeometry() : outer_normal_rect(this);
  placement.x = (int16_t)r.x(), placement.y = (int16_t)r.y();
  placement.cx = (int16_t)r.width(), placement.cy = (int16_t)r.height();
  winpos_set(WIN_DOE, placement.show, placement.x, placement.y, placement.cx, placement.cy);
}

void DoeWindow::moveEvent(QMoveEvent *e) {
  QMainWindow::moveEvent(e);
  StorePlacement();
}

void DoeWindow::resizeEvent(QResizeEvent *e) {
  QMainWindow::resizeEvent(e);
  StorePlacement();
}

void DoeWindow::SetPath(const QString &path) {
  path_ = path;
  recent_add(recent_dofiles, qs(path).c_str(), -1);
  recent_save(recent_dofiles, "Recent_DoFiles");
  setWindowTitle(text_to_qstring(doe_title_of(qs(path))));
  gui_refresh_window_list();
}

bool DoeWindow::ReadFile(const QString &path, bool rich, bool insert) {
  QtDoeBuffer buf(edit_);
  int64_t s, e;
  buf.selection(&s, &e);
  DoeReadRequest req;
  req.insert = insert;
  req.rich = rich;
  req.current = insert ? buf.length() - (e - s) : 0;
  req.owner = handle_of(this);
  RtfDoc doc;
  if (!doe_read_file(qs(path), req, &doc)) return false;
  doe_load_document(edit_, doc, !insert);
  if (!insert && doc.runs.empty()) doe_apply_format(edit_);
  return true;
}

void DoeWindow::OpenDialog(bool insert) {
  if (!insert && edit_->document()->isModified() &&
      stopbox_caption(BOX_QUESTION_NO, handle_of(this), "Open new file",
                      "You have not saved changes you have made.\nAre you sure you want to open a new file?") != 0)
    return;
  UiFileDialogRequest req = doe_file_request(UI_FILE_OPEN, insert ? "Insert do-file" : "Open do-file", "do");
  req.multiple = req.must_exist = true;
  UiFileDialogResult r;
  if (!ui().file_dialog || !ui().file_dialog(req, &r)) return;
  const bool rich = r.filter == DOE_FILTER_RTF;
  DoeWindow *into = this;
  for (size_t i = 0; i < r.paths.size(); ++i) {
    if (!doe_name_ok(r.paths[i])) continue;
    const QString path = text_to_qstring(r.paths[i]);
    const bool first = i == 0;
    if (!first && !(into = doewindow_open(true, nullptr))) return;
    if (!into->ReadFile(path, rich, insert && first)) continue;
    if (insert && first) continue;
    into->SetPath(path);
    format = rich ? 2 : 1;
    into->edit_->document()->setModified(false);
  }
}

int DoeWindow::Save() {
  if (!path_.isEmpty() && !doe_title_of(qs(path_)).empty() && (format == 1 || format == 2)) {
    const bool rich = format == 2;
    RtfDoc doc = rich ? doe_document_of(edit_) : RtfDoc{};
    if (!rich) doc.text = qs(doe_plain_text(edit_));
    if (!doe_write_file(qs(path_), doc, rich)) return 1;
    edit_->document()->setModified(false);
    return 0;
  }
  return SaveAs();
}

int DoeWindow::SaveAs() {
  UiFileDialogRequest req = doe_file_request(UI_FILE_SAVE, "Save do-file", "do");
  req.initial_name = path_.isEmpty() ? qs(windowTitle()) : doe_title_of(qs(path_));
  req.overwrite_prompt = true;
  UiFileDialogResult r;
  if (!ui().file_dialog || !ui().file_dialog(req, &r) || r.paths.empty()) return 1;
  const std::string name = doe_with_filter_ext(r.paths[0], 0);
  if (!doe_name_ok(name)) return 1;
  const bool rich = r.filter == DOE_FILTER_RTF;
  RtfDoc doc = rich ? doe_document_of(edit_) : RtfDoc{};
  if (!rich) doc.text = qs(doe_plain_text(edit_));
  if (!doe_write_file(name, doc, rich)) return 1;
  SetPath(text_to_qstring(name));
  format = rich ? 2 : 1;
  edit_->document()->setModified(false);
  return 0;
}

void DoeWindow::Run(bool run, int mode) {
  QtDoeBuffer buf(edit_);
  (void)doe_run(buf, DOE_SINGLE, run, mode, handle_of(this), [this] { return Save() == 0; });
}

void DoeWindow::Preview() {
  (void)Save();
  doe_preview(!path_.isEmpty(), qs(path_));
}

void DoeWindow::Preferences() {
  if (prefs_dialog) {
    prefs_dialog->raise();
    return;
  }
  DoePrefsDialog d(this, false);
  prefs_dialog = &d;
  doe_wait(d);
  prefs_dialog = nullptr;
  doe_apply_format(edit_);
  edit_->setFocus();
}

void DoeWindow::FindDialog(bool replace) {
  if (find_dialog) {
    find_dialog->raise();
    find_dialog->activateWindow();
    return;
  }
  QtDoeBuffer buf(edit_);
  doe_find_open(buf);
  find_dialog = new DoeFindDialog(this, replace);
  find_owner = this;
  find_dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(find_dialog, &QObject::destroyed, [] { find_dialog = nullptr, find_owner = nullptr; });
  find_dialog->request = [this](int) {
    QtDoeBuffer b(edit_);
    doe_find_request(b, handle_of(this));
  };
  find_dialog->show();
}

void DoeWindow::OnCommand(int id) {
  QtDoeBuffer buf(edit_);
  const bool idle = modal_loop_level == 0;
  switch (id) {
    case 167: (void)doewindow_open(true, nullptr); break;
    case 160: OpenDialog(false); break;
    case 162: OpenDialog(true); break;
    case 141: close(); break;
    case 46: (void)Save(); break;
    case 161: (void)SaveAs(); break;
    case 150: {
      QPrinter printer;
      printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
      printer.setDocName(path_.isEmpty() ? "(untitled.do)" : text_to_qstring(doe_title_of(qs(path_))));
      QPrintDialog d(&printer, this);
      doe_wait(d);
      if (d.result() == QDialog::Accepted) edit_->print(&printer);
      break;
    }
    case 165: edit_->undo(); break;
    case 166: edit_->cut(); break;
    case 146: edit_->copy(); break;
    case 147: edit_->paste(); break;
    case 103: edit_->textCursor().removeSelectedText(); break;
    case 102: edit_->selectAll(); break;
    case 96: doe_select_line(buf, DOE_SINGLE); break;
    case 95: doe_delete_line(buf, DOE_SINGLE); break;
    case 97: doe_change_case(buf, DOE_SINGLE); break;
    case 94: doe_shift_lines(buf, DOE_SINGLE, false); break;
    case 93: doe_shift_lines(buf, DOE_SINGLE, true); break;
    case 100: doe_move_lines(buf, true); break;
    case 101: doe_move_lines(buf, false); break;
    case 99: doe_move_char(buf, true); break;
    case 98: doe_move_char(buf, false); break;
    case 168: FindDialog(false); break;
    case 92: FindDialog(true); break;
    case 90: doe_find_again(buf, handle_of(this)); break;
    case 105: doe_goto_line_dialog(edit_); break;
    case 104: doe_balance(buf); break;
    case 107: doe_match(buf); break;
    case 106: Preferences(); break;
    case 142: if (idle) Run(false, DOE_RUN_ALL); break;
    case 169: if (idle) Run(true, DOE_RUN_ALL); break;
    case 108: if (idle) Run(false, DOE_RUN_SELECTION); break;
    case 109: if (idle) Run(false, DOE_RUN_TO_BOTTOM); break;
    case 174: if (idle) Preview(); break;
    case 175:
    case 176:
      if (const UiFrameOps *f = ui_frame(); f && f->command) f->command(id);
      break;
    default:
      if (id >= 2000 && id < 2000 + RECENT_MAX && (size_t)(id - 2000) < recent_dofiles.items.size())
        (void)doewindow_open(true, recent_dofiles.items[(size_t)(id - 2000)].c_str());
      break;
  }
}

bool DoeWindow::TranslateAccel(int key, Qt::KeyboardModifiers mods) {
  const int id = accel_of(key, mods);
  if (!id) return false;
  OnCommand(id);
  return true;
}

void DoeWindow::keyPressEvent(QKeyEvent *e) {
  if (TranslateAccel(e->key(), e->modifiers())) return;
  QMainWindow::keyPressEvent(e);
}

void DoeWindow::UpdateCommands() {
  const bool sel = edit_->textCursor().hasSelection();
  const bool idle = modal_loop_level == 0;
  auto set = [this](int id, bool on) {
    if (QAction *a = action(id)) a->setEnabled(on);
  };
  set(165, edit_->document()->isUndoAvailable());
  set(166, sel);
  set(146, sel);
  set(147, edit_->canPaste());
  for (int id : {142, 169, 109, 174}) set(id, idle);
  set(108, idle && sel);
}

void DoeWindow::closeEvent(QCloseEvent *e) {
  if (edit_->document()->isModified()) {
    const int a = ui().exit_save_dialog
                      ? ui().exit_save_dialog("Save changes to Do-file Editor before exiting?", "Save changes")
                      : 2;
    if (a == 2 || (a == 6 && SaveAs() != 0)) {
      e->ignore();
      return;
    }
  }
  e->accept();
}

DoeWindow *doewindow_open(bool front, const char *path) {
  int16_t show, x, y, cx, cy;
  winpos_get(WIN_DOE, &show, &x, &y, &cx, &cy);
  placement = {show, x, y, cx, cy};
  if (show == 0 && !front) return nullptr;
  int windows = 0;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->property("doedit").toInt() == 1 && w->isVisible()) ++windows;
  if (windows > 0) {
    placement.x = (int16_t)(placement.x + 20);
    placement.y = (int16_t)(placement.y + (winpos.caption_height > 0 ? winpos.caption_height : 20));
  }
  auto *w = new DoeWindow;
  // The frame's corner, title bar included, at the placement.
  if (placement.cx > 0 && placement.cy > 0) place_outer(w, QRect(placement.x, placement.y, placement.cx, placement.cy));
  w->show();
  gui_refresh_window_list();
  if (front) {
    w->raise();
    w->activateWindow();
  }
  if (path && *path) {
    const QString p = text_to_qstring(path);
    if (w->ReadFile(p, false, false)) {
      w->SetPath(p);
      DoeWindow::format = 1;
      w->edit()->document()->setModified(false);
    }
  }
  return w;
}
