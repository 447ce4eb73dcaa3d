// The framed Do-file Editor: its menus, toolbar and key table, the tabbed
// documents with their files, running text and the editing commands over
// the active view, preferences and closing with the placement kept.
#include "frontend/editors/doeframe.h"

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <climits>
#include <functional>

#include "editors/doefile.h"
#include "editors/doefind.h"
#include "editors/doerun.h"
#include "frontend/editors/doewindow.h"
#include "frontend/shell/handles.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "platform/settings_store.h"
#include "engine/session/paths.h"
#include "w/bridge.h"
#include "w/mainclose.h"
#include "w/menubar.h"
#include "w/msgbox.h"
#include "w/recent.h"
#include "w/winpos.h"
#include "w/winprefs.h"

namespace {

// The frame's commands.
enum : int {
  // These numbers tie menu items, toolbar buttons and keys to OnCommand. The recent files take
  // four numbers in a row from ID_RECENT, 57616 to 57619, so no other command may use 57617 to
  // 57619.
  ID_NEW = 57600, ID_OPEN = 57601, ID_CLOSE = 57602, ID_SAVE = 57603, ID_SAVE_AS = 57604,
  ID_INSERT = 33150, ID_PRINT = 57607, ID_PREVIEW_PRINT = 57609, ID_PRINT_SETUP = 57606,
  ID_EXIT = 32872, ID_UNDO = 57643, ID_REDO = 57644, ID_CUT = 57635, ID_COPY = 57634,
  ID_PASTE = 57637, ID_CLEAR = 57632, ID_SELECT_ALL = 57642, ID_SELECT_LINE = 32833,
  ID_DELETE_LINE = 32834, ID_CASE = 32836, ID_SHIFT_LEFT = 32837, ID_SHIFT_RIGHT = 32838,
  ID_PREFS = 32839, ID_FIND = 57636, ID_FIND_NEXT = 32841, ID_REPLACE = 57641,
  ID_GOTO = 32843, ID_BALANCE = 32844, ID_MATCH = 32845, ID_DO = 32846, ID_RUN = 32847,
  ID_DO_SELECTION = 32848, ID_DO_BOTTOM = 32849, ID_VIEWER = 32850, ID_RECENT = 57616,
  ID_CUSTOMIZE = 35001,
};

// The text after a tab only shows the key; it binds nothing. Keys work through ACCELS, except
// Ctrl+V, which the view handles itself, and the control's own editing keys such as Ctrl+Z,
// Ctrl+X, Ctrl+C and Ctrl+A.
const DoeMenu MENUS[] = {
    {"&File", {{ID_NEW, "&New\tCtrl+N"}, {ID_OPEN, "&Open...\tCtrl+O"}, {ID_CLOSE, "&Close"},
               {ID_SAVE, "&Save\tCtrl+S"}, {ID_SAVE_AS, "Save &As..."}, {ID_INSERT, "Insert File..."},
               {0, ""}, {ID_PRINT, "&Print...\tCtrl+P"}, {ID_PREVIEW_PRINT, "Print Pre&view"},
               {ID_PRINT_SETUP, "P&rint Setup..."}, {0, ""}, {ID_RECENT, "Recent File"}, {0, ""},
               {ID_EXIT, "E&xit"}}},
    {"&Edit", {{ID_UNDO, "&Undo\tCtrl+Z"}, {ID_REDO, "&Redo"}, {0, ""}, {ID_CUT, "Cu&t\tCtrl+X"},
               {ID_COPY, "&Copy\tCtrl+C"}, {ID_PASTE, "&Paste\tCtrl+V"}, {ID_CLEAR, "Cle&ar\tDel"},
               {0, ""}, {ID_SELECT_ALL, "Select A&ll\tCtrl+A"}, {ID_SELECT_LINE, "Select Line\tCtrl+Shift+Y"},
               {ID_DELETE_LINE, "Delete Line\tCtrl+Y"}, {ID_CASE, "Change Case\tCtrl+U"}, {0, ""},
               {ID_SHIFT_LEFT, "Shift Left\tCtrl+Shift+I"}, {ID_SHIFT_RIGHT, "Shift Right\tCtrl+I"},
               {0, ""}, {ID_PREFS, "Pre&ferences..."}}},
    {"&Search", {{ID_FIND, "&Find...\tCtrl+F"}, {ID_FIND_NEXT, "Find &Next\tF3"}, {ID_REPLACE, "Replace...\tCtrl+H"},
                 {0, ""}, {ID_GOTO, "Go to Line...\tCtrl+L"}, {ID_BALANCE, "Balance\tCtrl+B"},
                 {ID_MATCH, "Match\tCtrl+5"}}},
    {"&Tools", {{ID_DO, "&Do\tCtrl+D"}, {ID_RUN, "&Run\tCtrl+R"}, {0, ""}, {ID_DO_SELECTION, "Do &Selection"},
                {ID_DO_BOTTOM, "Do to &Bottom\tCtrl+Shift+D"}, {0, ""}, {ID_VIEWER, "&Preview File in Viewer"}}},
};

const DoeItem TOOLBAR[] = {
    {ID_NEW, "New", "document-new"},        {ID_OPEN, "Open", "document-open"},
    {ID_SAVE, "Save", "document-save"},     {ID_PRINT, "Print", "document-print"},
    {ID_FIND, "Find", "edit-find"},         {ID_CUT, "Cut", "edit-cut"},
    {ID_COPY, "Copy", "edit-copy"},         {ID_PASTE, "Paste", "edit-paste"},
    {ID_UNDO, "Undo", "edit-undo"},         {ID_REDO, "Redo", "edit-redo"},
    {ID_VIEWER, "Preview File in Viewer", "help-browser"},
    {ID_RUN, "Run", "system-run"},          {ID_DO, "Do", "media-playback-start"}};

// A key added here must also be put in the menu text by hand to be seen. CDoFileView::event claims
// the keys of this table before Qt can use them as shortcuts.
const DoeAccel ACCELS[] = {
    {Qt::CTRL | Qt::Key_U, ID_CASE},          {Qt::CTRL | Qt::Key_Y, ID_DELETE_LINE},
    {Qt::CTRL | Qt::Key_F, ID_FIND},          {Qt::CTRL | Qt::Key_H, ID_REPLACE},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Y, ID_SELECT_LINE}, {Qt::CTRL | Qt::SHIFT | Qt::Key_I, ID_SHIFT_LEFT},
    {Qt::CTRL | Qt::Key_I, ID_SHIFT_RIGHT},   {Qt::CTRL | Qt::Key_O, ID_OPEN},
    {Qt::CTRL | Qt::Key_B, ID_BALANCE},       {QKeyCombination(Qt::Key_F3), ID_FIND_NEXT},
    {Qt::CTRL | Qt::Key_L, ID_GOTO},          {Qt::CTRL | Qt::Key_5, ID_MATCH},
    {Qt::CTRL | Qt::Key_D, ID_DO},            {Qt::CTRL | Qt::SHIFT | Qt::Key_D, ID_DO_BOTTOM},
    {Qt::CTRL | Qt::Key_R, ID_RUN},           {Qt::CTRL | Qt::Key_N, ID_NEW},
    {Qt::CTRL | Qt::Key_S, ID_SAVE},          {Qt::CTRL | Qt::Key_P, ID_PRINT},
};

int accel_of(int key, Qt::KeyboardModifiers mods) { return doe_accel_find(ACCELS, key, mods); }

std::string qs(const QString &s) { return text_from_qstring(s); }

// The application's list of recent files: the do-files the framed
// editors opened or saved under a name, the four latest, kept between
// runs.  The File menus show them in place of their "Recent File" item.
constexpr size_t APP_RECENT_MAX = 4;
constexpr const char *APP_RECENT_KEY = "Recent File List";
RecentMenu app_recent;
bool app_recent_loaded = false;

// Loaded at the first use and then shared by the framed editors of the process. A longer stored
// list is cut to four, since ID_RECENT has room for no more commands.
RecentMenu &app_recent_files() {
  if (!app_recent_loaded) {
    recent_fillmenu(app_recent, APP_RECENT_KEY);
    if (app_recent.items.size() > APP_RECENT_MAX) app_recent.items.resize(APP_RECENT_MAX);
    app_recent_loaded = true;
  }
  return app_recent;
}

// Trimmed before it is saved, so the stored list stays within the four the menu can show.
void app_recent_add(const QString &path) {
  RecentMenu &m = app_recent_files();
  recent_add(m, text_from_qstring(path).c_str(), -1);
  if (m.items.size() > APP_RECENT_MAX) m.items.resize(APP_RECENT_MAX);
  recent_save(m, APP_RECENT_KEY);
}

// The File menu's recent files, "&1 name" to "&4 name" with the commands
// 57616 on, in place of the "Recent File" item, which shows (disabled)
// only while the list is empty.
void fill_recent_items(QMenu *file, QAction *placeholder, const std::function<void(int)> &command) {
  // actions() returns a copy of the list, so deleting while looping is fine; a deleted action also
  // leaves the menu. The property tells these items from the fixed ones.
  for (QAction *a : file->actions())
    if (a->property("recentItem").toBool()) delete a;
  const std::vector<std::string> &items = app_recent_files().items;
  for (size_t i = 0; i < items.size(); ++i) {
    // The position in the list is the offset of the command: the third file, i = 2, gets 57618 and
    // the label "&3 name". OnCommand subtracts ID_RECENT to get back to the file.
    const int id = ID_RECENT + (int)i;
    auto *a = new QAction(QString("&%1 %2").arg(i + 1).arg(text_to_qstring(items[i])), file);
    a->setObjectName(QString("id%1").arg(id));
    a->setProperty("recentItem", true);
    QObject::connect(a, &QAction::triggered, file, [command, id] { command(id); });
    // Each item goes in directly before the placeholder, which keeps the files in the list's
    // order.
    file->insertAction(placeholder, a);
  }
  placeholder->setVisible(items.empty());
  placeholder->setEnabled(false);
}

// The Customize sheet of the editor's command bars: the Commands page with
// the categories of the menu bar, all commands, the built-in menus and a
// new menu, and the Options page over the toolbar.
void run_customize_sheet(QWidget *owner, QToolBar *bar) {
  QDialog d(owner);
  d.setObjectName("CustomizeSheet");
  d.setWindowTitle("Customize");
  auto *tabs = new QTabWidget(&d);
  tabs->setObjectName("CustomizePages");
  auto *commands = new QWidget(tabs);
  commands->setObjectName("CustomizeCommands");
  auto *categories = new QListWidget(commands);
  categories->setObjectName("Categories");
  auto *items = new QListWidget(commands);
  items->setObjectName("Commands");
  // Runs in step with the rows of categories: the four menus are rows 0 to 3, then All Commands 4,
  // Built-in Menus 5 and New Menu 6. A category added to one must be added to the other at the
  // same place.
  std::vector<QStringList> listed;
  QStringList all, menus;
  for (const DoeMenu &m : MENUS) {
    QStringList names;
    // Cuts the key and the mnemonic mark, so "&Save\tCtrl+S" is listed as "Save". Separators and
    // the recent files' placeholder are no commands and are left out.
    for (const DoeItem &it : m.items)
      if (it.id > 0 && it.id != ID_RECENT) names << QString(it.text).section('\t', 0, 0).remove('&');
    categories->addItem(QString(m.title).remove('&'));
    listed.push_back(names);
    all << names;
    menus << QString(m.title).remove('&');
  }
  all.sort(Qt::CaseInsensitive);
  // Works on any order; the sort before it is for the display.
  all.removeDuplicates();
  for (auto &[name, list] : {std::pair<const char *, QStringList>{"All Commands", all},
                             {"Built-in Menus", menus}, {"New Menu", {"New Menu"}}}) {
    categories->addItem(name);
    listed.push_back(list);
  }
  // The lists are captured by value, so the handler does not depend on the local vector. A row of
  // -1, no category, leaves the list empty.
  QObject::connect(categories, &QListWidget::currentRowChanged, items, [items, listed](int row) {
    items->clear();
    if (row >= 0 && row < (int)listed.size()) items->addItems(listed[(size_t)row]);
  });
  // Has to follow the connection: the change of row is what fills the command list for the first
  // time.
  categories->setCurrentRow(0);
  auto *cl = new QHBoxLayout(commands);
  cl->addWidget(categories);
  cl->addWidget(items, 1);
  tabs->addTab(commands, "&Commands");
  auto *options = new QWidget(tabs);
  options->setObjectName("CustomizeOptions");
  auto *large = new QCheckBox("&Large icons", options);
  large->setObjectName("LargeIcons");
  // The threshold lies between the two sizes set below, 18 and 36.
  large->setChecked(bar->iconSize().height() > 24);
  auto *tips = new QCheckBox("Show Screen&Tips on toolbars", options);
  tips->setObjectName("ScreenTips");
  // The choice is kept as a property of the toolbar, because the sheet is built anew at each
  // opening.
  tips->setChecked(!bar->property("noTips").toBool());
  // Both options act on the toolbar at once, which is why the sheet has a Close button and neither
  // OK nor Cancel.
  QObject::connect(large, &QCheckBox::toggled, bar, [bar](bool on) {
    bar->setIconSize(on ? QSize(36, 36) : QSize(18, 18));
  });
  QObject::connect(tips, &QCheckBox::toggled, bar, [bar](bool on) {
    bar->setProperty("noTips", !on);
    for (QAction *a : bar->actions()) a->setToolTip(on ? a->text() : QString());
  });
  auto *ol = new QVBoxLayout(options);
  ol->addWidget(large);
  ol->addWidget(tips);
  ol->addStretch(1);
  tabs->addTab(options, "&Options");
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &d);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  auto *layout = new QVBoxLayout(&d);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  // Modal over the editor's frame, through the engine's wait.
  doe_wait(d);
}

// The working directory the dialog started in, again; one that went away
// leaves the present one.
void restore_cwd(const char *cwd) {
  if (::chdir(cwd) != 0) return;
}

}  // namespace

// ---- the view ------------------------------------------------------------------------------

CDoFileView::CDoFileView(CDoFileEditor *frame) : QPlainTextEdit(frame), frame_(frame) {
  setObjectName("CDoFileView");
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  doe_apply_format(this);
}

// Adds the text at the end and leaves the caret behind it. Only a "\r" directly before "\n" is
// dropped: "a\r\nb\rc" goes in as "a\nb\rc".
void CDoFileView::AppendText(const std::string &text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') lines += text[i];
  QTextCursor c(document());
  c.movePosition(QTextCursor::End);
  // Joined to the step before, so appended text is not a separate stop for Undo.
  c.joinPreviousEditBlock();
  c.insertText(text_to_qstring(lines));
  c.endEditBlock();
  setTextCursor(c);
}

// Returns false only when doe_paste_limited turns the text down, on which OnCommand shows the
// refusal. An empty or unreadable clipboard counts as done, so no message appears for it.
bool CDoFileView::PasteLimited() {
  std::string clip;
  if (!ui().clipboard_get_text || !ui().clipboard_get_text(&clip) || clip.empty()) return true;
  // Line ends are made uniform before the limit is applied, so a "\r\n" counts as one character:
  // "a\r\nb\rc" becomes "a\nb\nc". Unlike AppendText, this turns a lone "\r" into a line end.
  std::string text;
  for (size_t i = 0; i < clip.size(); ++i)
    if (clip[i] != '\r') text += clip[i];
    else if (i + 1 >= clip.size() || clip[i + 1] != '\n') text += '\n';
  QtDoeBuffer buf(this);
  return doe_paste_limited(buf, text);
}

bool CDoFileView::event(QEvent *e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto *k = static_cast<QKeyEvent *>(e);
    const bool ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
    // Accepting the override makes Qt send the key to keyPressEvent and not to a shortcut. The
    // three keys named here are handled there without being in the table, so the two places must
    // change together.
    if (accel_of(k->key(), k->modifiers()) ||
        (ctrl && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_F4 || k->key() == Qt::Key_V))) {
      e->accept();
      return true;
    }
  }
  return QPlainTextEdit::event(e);
}

void CDoFileView::keyPressEvent(QKeyEvent *e) {
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
  // The table comes first, so a key listed there never reaches the cases below or the control's
  // own editing.
  if (frame_->TranslateAccel(e->key(), e->modifiers())) return;
  if (ctrl && e->key() == Qt::Key_Tab) {
    QTabWidget *t = frame_->tabs();
    // Wraps round: with three tabs, index 2 goes on to 0.
    if (t->count() > 0) t->setCurrentIndex((t->currentIndex() + 1) % t->count());
    if (CDoFileView *v = frame_->GetActiveEditView()) v->setFocus();
    return;
  }
  if (ctrl && e->key() == Qt::Key_F4) {
    // This view is still running its key handler here, which is why CloseDocument uses deleteLater
    // and not delete.
    frame_->CloseDocument(this);
    return;
  }
  if (ctrl && e->key() == Qt::Key_V) {
    document()->setModified(true);
    frame_->OnCommand(ID_PASTE);
    return;
  }
  // The keypad's Enter carries KeypadModifier, so that one is allowed. With Shift, Ctrl or Alt the
  // key goes on to the control.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
    document()->setModified(true);
    if (doedit_autoindent) {
      QtDoeBuffer buf(this);
      // doe_enter puts in the line end itself; going on to the base class would add a second one.
      // With auto-indent off, the base class does the work.
      doe_enter(buf, DOE_FRAMED, true);
      ensureCursorVisible();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

void CDoFileView::contextMenuEvent(QContextMenuEvent *e) {
  QMenu menu(this);
  menu.setObjectName("Contextual Menu");
  const DoeItem items[] = {{ID_UNDO, "Undo"}, {ID_REDO, "Redo"}, {ID_CUT, "Cut"}, {ID_COPY, "Copy"},
                        {ID_PASTE, "Paste"}, {ID_CLEAR, "Clear"}, {0, ""}, {ID_SELECT_ALL, "Select All"},
                        {ID_CASE, "Change Case"}, {0, ""}, {ID_PREFS, "Pre&ferences..."}};
  for (const DoeItem &it : items) {
    if (!it.id) {
      menu.addSeparator();
      continue;
    }
    QAction *a = menu.addAction(it.text);
    const int id = it.id;
    // Change Case needs a selection here, while the Edit menu enables it for any text. The other
    // items copy the state of their menu action, and Preferences stays enabled.
    if (id == ID_CASE) a->setEnabled(textCursor().hasSelection());
    else if (QAction *f = frame_->action(id); f && id != ID_PREFS) a->setEnabled(f->isEnabled());
    connect(a, &QAction::triggered, frame_, [this, id] { frame_->OnCommand(id); });
  }
  menu.exec(e->globalPos());
}

// Drops and the control's own paste go through the limit too.
void CDoFileView::insertFromMimeData(const QMimeData *source) {
  // A refusal has already shown its message inside doe_mime_allowed, so nothing more happens here.
  if (doe_mime_allowed(this, source, DOE_FRAMED, handle_of(frame_))) QPlainTextEdit::insertFromMimeData(source);
}

// ---- the frame -------------------------------------------------------------------------------

CDoFileEditor::CDoFileEditor(int counter) : QMainWindow(nullptr), counter_(counter) {
  // doedit_windows finds editor windows by this object name, so the two must stay the same.
  setObjectName("NvDoedit");
  // The frame deletes itself once a close is accepted; code that holds it over a close must not
  // use the pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("doedit", 1);
  setProperty("instance", (qulonglong)getpid());
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("DoFileTabs");
  tabs_->setDocumentMode(true);
  setCentralWidget(tabs_);
  doe_build_menus(this, MENUS, actions_, [this](int id) { OnCommand(id); }, [this] { UpdateCommands(); });
  toolbar_ = doe_build_toolbar(this, "Standard", TOOLBAR, [this](int id) { OnCommand(id); });
  // The placeholder's parent is the File menu, as addAction made it, and that is how the menu is
  // found here.
  if (QAction *recent = action(ID_RECENT)) {
    // Renamed because fill_recent_items gives the first recent file the name "id57616", which
    // doe_build_menus had given to this item. action() still finds it, since it goes by the map
    // and not by the name.
    recent->setObjectName("RecentFile");
    auto *file = qobject_cast<QMenu *>(recent->parent());
    if (file)
      connect(file, &QMenu::aboutToShow, this, [this, file, recent] {
        // Refilled each time the menu opens, because another frame may have changed the shared
        // list since.
        fill_recent_items(file, recent, [this](int id) { OnCommand(id); });
      });
  }
  // The toolbar's right-click menu offers the Customize command.
  toolbar_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(toolbar_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    QMenu menu(this);
    menu.setObjectName("ToolbarMenu");
    QAction *a = menu.addAction("&Customize...");
    a->setData(ID_CUSTOMIZE);
    // exec returns null when the menu is dismissed, which does not match the action, so nothing
    // runs.
    if (menu.exec(toolbar_->mapToGlobal(at)) == a) OnCommand(ID_CUSTOMIZE);
  });
  status_ = new QLabel;
  status_->setObjectName("pane0");
  statusBar()->addWidget(status_, 1);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    UpdateTitle();
    UpdateCommands();
  });
  char state[8192];
  // Must come after the toolbar is built and named, or there is nothing for the state to apply to.
  // The value is the base64 text that closeEvent writes; without one the default layout stays.
  if (reg_read_setting("DoFileEditorLayout", "State", nullptr, state, sizeof state))
    restoreState(QByteArray::fromBase64(state));
  UpdateTitle();
  UpdateCommands();
  gui_refresh_window_list();
}

CDoFileEditor::~CDoFileEditor() {
  // The find dialog goes with the frame, and passes no focus on then.
  if (find_) find_->disconnect(this);
  // Queued on the application, so the window list is rebuilt after this destructor has finished
  // and the frame is gone.
  QMetaObject::invokeMethod(qApp, [] { gui_refresh_window_list(); }, Qt::QueuedConnection);
}

// Null for commands without a menu item, such as ID_CUSTOMIZE, so callers test the result.
QAction *CDoFileEditor::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// Null while no document is open, a state the frame allows: closing the last tab does not close
// the frame.
CDoFileView *CDoFileEditor::GetActiveEditView() const {
  return qobject_cast<CDoFileView *>(tabs_->currentWidget());
}

QList<CDoFileView *> CDoFileEditor::views() const {
  QList<CDoFileView *> out;
  for (int i = 0; i < tabs_->count(); ++i)
    if (auto *v = qobject_cast<CDoFileView *>(tabs_->widget(i))) out << v;
  return out;
}

QString CDoFileEditor::status_text() const { return status_->text(); }

// Takes the next number for the title: with counter_ at 1 the document is "Untitled1.do" and the
// counter goes to 2. OpenFile takes that step back, since a file brings its own name.
CDoFileView *CDoFileEditor::NewDocument() {
  auto *v = new CDoFileView(this);
  v->title = QString("Untitled%1.do").arg(counter_++);
  connect(v, &QPlainTextEdit::cursorPositionChanged, this, [this, v] {
    // Documents in the background can move their caret too; only the one in front may write the
    // status line.
    if (v != GetActiveEditView()) return;
    QtDoeBuffer buf(v);
    status_->setText(QString("line number: %1").arg(doe_caret_line(buf)));
    UpdateCommands();
  });
  connect(v, &QPlainTextEdit::selectionChanged, this, &CDoFileEditor::UpdateCommands);
  connect(v, &QPlainTextEdit::textChanged, this, &CDoFileEditor::UpdateCommands);
  connect(v->document(), &QTextDocument::modificationChanged, this, &CDoFileEditor::UpdateTitle);
  tabs_->addTab(v, v->title);
  tabs_->setCurrentWidget(v);
  v->setFocus();
  // Set by hand, because the new view's caret has not moved and so has sent no signal.
  status_->setText("line number: 1");
  UpdateTitle();
  return v;
}

// Brings the document to the front if one has this path. Untitled documents have no file and are
// passed over.
bool CDoFileEditor::ActivateIfOpen(const QString &path) {
  for (CDoFileView *v : views())
    if (!v->untitled && v->path == path) {
      tabs_->setCurrentWidget(v);
      v->setFocus();
      return true;
    }
  return false;
}

// The name is given only after a successful read, so a failed one neither renames the tab nor
// enters the recent list. The caller decides what becomes of the view then.
bool CDoFileEditor::OpenInto(CDoFileView *v, const QString &path) {
  v->rich = doe_is_rtf_name(qs(path));
  RtfDoc doc;
  DoeReadRequest req;
  req.limited = false;
  req.rich = v->rich;
  req.owner = handle_of(this);
  if (!doe_read_file(qs(path), req, &doc)) return false;
  doe_load_document(v, doc, true);
  // Only plain text gets the shared font; for Rich Text it would overwrite the faces and sizes the
  // runs brought along.
  if (doc.runs.empty()) doe_apply_format(v);
  // Loading itself counts as a change, so the flag is cleared after the text and the format are
  // in.
  v->document()->setModified(false);
  SetPathName(v, path);
  UpdateTitle();
  return true;
}

// Ties the document to its file, and is the one place that adds to the recent list. The window
// title is not touched, so callers run UpdateTitle afterwards.
void CDoFileEditor::SetPathName(CDoFileView *v, const QString &path) {
  v->path = path;
  v->untitled = false;
  v->title = text_to_qstring(doe_title_of(qs(path)));
  tabs_->setTabText(tabs_->indexOf(v), v->title);
  app_recent_add(path);
}

bool CDoFileEditor::OpenFile(const QString &path) {
  CDoFileView *v = NewDocument();
  // Gives back the number NewDocument used. If the read fails and the tab is the only one, it
  // stays as an untitled document and keeps the number: from 1 the counter goes to 2, back to 1,
  // then to 2 again, so the next is "Untitled2.do".
  --counter_;
  if (OpenInto(v, path)) return true;
  // A file that could not be read leaves no tab named for it, which would
  // save to no file: the frame's only tab stays an empty untitled document,
  // any other is closed.
  if (tabs_->count() > 1) {
    tabs_->removeTab(tabs_->indexOf(v));
    v->deleteLater();
    UpdateTitle();
    UpdateCommands();
  } else {
    ++counter_;
  }
  return false;
}

void CDoFileEditor::Open() {
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return;
  UiFileDialogRequest req = doe_file_request(UI_FILE_OPEN, "Open Nuvra File", "");
  req.multiple = req.must_exist = true;
  UiFileDialogResult r;
  if (!ui().file_dialog || !ui().file_dialog(req, &r)) return;
  restore_cwd(cwd);
  for (const std::string &p : r.paths) {
    // A name that is not allowed skips that file only; the others chosen still open.
    if (!doe_name_ok(p)) continue;
    const QString path = text_to_qstring(p);
    if (ActivateIfOpen(path)) continue;
    OpenFile(path);
  }
}

void CDoFileEditor::InsertFile() {
  CDoFileView *v = GetActiveEditView();
  char cwd[PATH_MAX];
  if (!v || !::getcwd(cwd, sizeof cwd)) return;
  UiFileDialogRequest req = doe_file_request(UI_FILE_OPEN, "Insert File", "");
  req.must_exist = true;
  UiFileDialogResult r;
  if (!ui().file_dialog || !ui().file_dialog(req, &r) || r.paths.empty()) return;
  restore_cwd(cwd);
  if (!doe_name_ok(r.paths[0])) return;
  QtDoeBuffer buf(v);
  int64_t s, e;
  buf.selection(&s, &e);
  DoeReadRequest rd;
  rd.insert = true;
  rd.quiet_open = true;
  // The selection will be replaced, so it does not count as present text: 100 characters with 20
  // selected count as 80.
  rd.current = buf.length() - (e - s);
  rd.rich = doe_is_rtf_name(r.paths[0]);
  rd.owner = handle_of(this);
  RtfDoc doc;
  // Loaded without replace, the text goes in at the caret and the document keeps its name, its
  // other text and its undo history.
  if (doe_read_file(r.paths[0], rd, &doc)) doe_load_document(v, doc, false);
}

// Writes only; the modified mark, the name and the title are left to the callers, which change
// them after success.
bool CDoFileEditor::WriteView(CDoFileView *v, const QString &path, bool rich) {
  RtfDoc doc = rich ? doe_document_of(v) : RtfDoc{};
  if (!rich) doc.text = qs(doe_plain_text(v));
  return doe_write_file(qs(path), doc, rich);
}

bool CDoFileEditor::Save(CDoFileView *v) {
  if (v->untitled) return SaveAs(v);
  // Worked out from the name again at each save, because Preview turns the flag off.
  v->rich = doe_is_rtf_name(qs(v->path));
  if (!WriteView(v, v->path, v->rich)) return false;
  v->document()->setModified(false);
  return true;
}

// Asks until there is a usable name: a name that is not allowed, or a refusal to overwrite, brings
// the dialog back. Only cancelling it, or having no dialog at all, returns false.
bool CDoFileEditor::PromptSaveName(QString *name) {
  for (;;) {
    UiFileDialogRequest req = doe_file_request(UI_FILE_SAVE, "Save Nuvra File", "");
    UiFileDialogResult r;
    if (!ui().file_dialog || !ui().file_dialog(req, &r) || r.paths.empty()) return false;
    // The extension is added before the test for an existing file, so the question is about the
    // name that will really be written.
    const std::string n = doe_with_filter_ext(r.paths[0], r.filter);
    if (!doe_name_ok(n)) continue;
    if (QFileInfo::exists(text_to_qstring(n))) {
      const std::string q = "The file " + n + " already exists. Do you want to replace it?";
      if (stopbox_caption(BOX_QUESTION, handle_of(this), "Nuvra 10", q.c_str()) != 0) continue;
    }
    *name = text_to_qstring(n);
    return true;
  }
}

bool CDoFileEditor::SaveAs(CDoFileView *v) {
  QString name;
  if (!PromptSaveName(&name)) return false;
  const bool rich = v->rich;
  v->rich = doe_is_rtf_name(qs(name));
  // A failed write leaves the document as it was: modified, and named
  // (and formatted) as before.
  if (!WriteView(v, name, v->rich)) {
    v->rich = rich;
    return false;
  }
  v->document()->setModified(false);
  SetPathName(v, name);
  // Needed even though clearing the modified mark updates the title: that happens before the new
  // name is set, and not at all for an unmodified document.
  UpdateTitle();
  return true;
}

// Tells whether the document may be closed. Answer 6 is Yes, 2 is Cancel, and any other is No,
// which lets the changes go. Without a message box the answer counts as Cancel, so nothing is
// lost.
bool CDoFileEditor::SaveModified(CDoFileView *v) {
  if (!v->document()->isModified()) return true;
  const std::string text = "The file " + qs(v->title) + " has been modified. Do you want to save changes?";
  // The question belongs to the document's view: it comes up over it.
  const int answer = ui().yes_no_cancel_box ? ui().yes_no_cancel_box(handle_of(v), "Nuvra 10", text.c_str()) : 2;
  if (answer == 2) return false;
  if (answer != 6) return true;
  // Yes closes only what was saved: a failed or cancelled save keeps the
  // document open with its changes.
  return Save(v);
}

// Taking out a tab does not delete its view, so that is done separately, and later, since the call
// may come from the view's own key handler.
void CDoFileEditor::CloseDocument(CDoFileView *v) {
  if (!v || !SaveModified(v)) return;
  tabs_->removeTab(tabs_->indexOf(v));
  v->deleteLater();
  UpdateTitle();
  UpdateCommands();
}

void CDoFileEditor::RunText(bool run, int mode) {
  CDoFileView *v = GetActiveEditView();
  if (!v) return;
  QtDoeBuffer buf(v);
  // The callback saves the document when doe_run asks for it. For a named document it reports
  // whether the save worked; an untitled one is offered a name, but the answer is true even if the
  // user cancels.
  const int rc = doe_run(buf, DOE_FRAMED, run, mode, handle_of(this), [this, v] {
    if (!v->document()->isModified()) return true;
    if (v->untitled) {
      (void)Save(v);
      return true;
    }
    return Save(v);
  });
  (void)rc;
}

void CDoFileEditor::Preview() {
  CDoFileView *v = GetActiveEditView();
  if (!v || doe_refused(handle_of(this))) return;
  // The file is written as plain text here, whatever its name; the next Save goes by the name
  // again.
  v->rich = false;
  bool saved = false;
  if (v->untitled) {
    QString name;
    if (PromptSaveName(&name) && WriteView(v, name, false)) {
      SetPathName(v, name);
      v->document()->setModified(false);
      saved = true;
    }
  } else if (WriteView(v, v->path, false)) {
    v->document()->setModified(false);
    saved = true;
  }
  UpdateTitle();
  // Called after a failed or cancelled save as well, with saved telling which it was.
  doe_preview(saved, qs(v->path));
}

void CDoFileEditor::Preferences() {
  DoePrefsDialog d(this, true);
  doe_wait(d);
  if (d.result() != QDialog::Accepted) return;
  // The preferences are shared, so each document of this frame is reformatted, not only the active
  // one. doe_apply_format keeps their modified marks.
  for (CDoFileView *v : views()) doe_apply_format(v);
}

void CDoFileEditor::FindDialog(bool replace) {
  // One dialog at a time: an open one is brought forward, whether Find or Replace was asked for.
  if (find_) {
    find_->raise();
    find_->activateWindow();
    return;
  }
  CDoFileView *v = GetActiveEditView();
  if (!v) return;
  QtDoeBuffer buf(v);
  // Comes before the dialog is built, because its constructor copies doe_find_state into the
  // fields.
  doe_find_open(buf);
  find_ = new DoeFindDialog(this, replace);
  find_->setAttribute(Qt::WA_DeleteOnClose);
  connect(find_, &QObject::destroyed, this, [this] {
    // The dialog deletes itself on closing; clearing the pointer lets the next command build a new
    // one.
    find_ = nullptr;
    PassFocus();
  });
  find_->request = [this](int) {
    // The view is looked up at each request, because the dialog is modeless and the user may have
    // changed tabs since it opened.
    if (CDoFileView *a = GetActiveEditView()) {
      QtDoeBuffer b(a);
      doe_find_request(b, handle_of(this));
    }
  };
  find_->show();
}

void CDoFileEditor::print() {
  CDoFileView *v = GetActiveEditView();
  if (!v) return;
  QPrinter printer;
  // 12.7 mm is half an inch on each side.
  printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
  printer.setDocName(v->title);
  QPrintDialog d(&printer, this);
  if (v->textCursor().hasSelection()) d.setOption(QAbstractPrintDialog::PrintSelection);
  doe_wait(d);
  if (d.result() == QDialog::Accepted) v->print(&printer);
}

// Runs in stages: commands that work without a document, then the recent files, then those that
// need a document, then those that need text in it. Keys and toolbar buttons come here without
// regard to disabled menu items, so each stage makes its own test.
void CDoFileEditor::OnCommand(int id) {
  CDoFileView *v = GetActiveEditView();
  // With no document this holds a null pointer, which does no harm until used; the stages that use
  // it come after the test of v.
  QtDoeBuffer buf(v);
  // An empty document still counts one character, its closing separator, so text means more than
  // 1.
  const bool text = v && v->document()->characterCount() > 1;
  switch (id) {
    case ID_NEW: (void)NewDocument(); return;
    case ID_OPEN: Open(); return;
    case ID_CLOSE: CloseDocument(v); return;
    case ID_SAVE: if (v) (void)Save(v); return;
    case ID_SAVE_AS: if (v) (void)SaveAs(v); return;
    case ID_INSERT: InsertFile(); return;
    case ID_PRINT: print(); return;
    case ID_PREVIEW_PRINT:
      if (v) {
        QPrintPreviewDialog d(this);
        connect(&d, &QPrintPreviewDialog::paintRequested, v, [v](QPrinter *p) { v->print(p); });
        doe_wait(d);
      }
      return;
    case ID_PRINT_SETUP: {
      QPrinter printer;
      QPageSetupDialog d(&printer, this);
      doe_wait(d);
      return;
    }
    case ID_EXIT: close(); return;
    case ID_PREFS: Preferences(); return;
    case ID_CUSTOMIZE: run_customize_sheet(this, toolbar_); return;
    default: break;
  }
  if (id >= ID_RECENT && id < ID_RECENT + (int)APP_RECENT_MAX) {
    // A recent file opens as the application opens documents; one that no
    // longer opens leaves the list.
    RecentMenu &m = app_recent_files();
    if ((size_t)(id - ID_RECENT) >= m.items.size()) return;
    // A copy, not a reference: a successful open changes the list and could move or drop the
    // string while it is in use.
    const std::string path = m.items[(size_t)(id - ID_RECENT)];
    if (!doeframe_open_document(path.c_str())) {
      // A file that cannot be read is never added to the list, so the position still means the
      // same entry.
      m.items.erase(m.items.begin() + (id - ID_RECENT));
      recent_save(m, APP_RECENT_KEY);
    }
    return;
  }
  if (!v) return;
  switch (id) {
    case ID_UNDO: v->undo(); return;
    case ID_REDO: v->redo(); return;
    case ID_CUT: v->cut(); return;
    case ID_COPY: v->copy(); return;
    case ID_PASTE:
      if (!v->PasteLimited()) doe_refuse_paste(DOE_FRAMED, handle_of(this));
      return;
    case ID_CLEAR: v->textCursor().removeSelectedText(); return;
    case ID_SELECT_ALL: v->selectAll(); return;
    case ID_FIND: FindDialog(false); return;
    case ID_REPLACE: FindDialog(true); return;
    default: break;
  }
  // From here on an empty document does nothing, matching what UpdateCommands disables.
  if (!text) return;
  switch (id) {
    case ID_SELECT_LINE: doe_select_line(buf, DOE_FRAMED); break;
    case ID_DELETE_LINE: doe_delete_line(buf, DOE_FRAMED); break;
    case ID_CASE: doe_change_case(buf, DOE_FRAMED); break;
    case ID_SHIFT_LEFT: doe_shift_lines(buf, DOE_FRAMED, false); break;
    case ID_SHIFT_RIGHT: doe_shift_lines(buf, DOE_FRAMED, true); break;
    case ID_GOTO: doe_goto_line_dialog(v); break;
    case ID_BALANCE: doe_balance(buf); break;
    case ID_MATCH: doe_match(buf); break;
    case ID_FIND_NEXT: doe_find_selected(buf); break;
    // Do runs the selection if there is one, and the whole text otherwise, just as the label set
    // by UpdateCommands says. Run takes the whole text either way.
    case ID_DO: RunText(false, v->textCursor().hasSelection() ? DOE_RUN_SELECTION : DOE_RUN_ALL); break;
    case ID_RUN: RunText(true, DOE_RUN_ALL); break;
    case ID_DO_SELECTION: if (v->textCursor().hasSelection()) RunText(false, DOE_RUN_SELECTION); break;
    case ID_DO_BOTTOM: RunText(false, DOE_RUN_TO_BOTTOM); break;
    case ID_VIEWER: Preview(); break;
    default: break;
  }
}

// True means the key is used up, even where the command had nothing to do: Ctrl+D in an empty
// document neither runs nor types anything.
bool CDoFileEditor::TranslateAccel(int key, Qt::KeyboardModifiers mods) {
  const int id = accel_of(key, mods);
  if (!id) return false;
  OnCommand(id);
  return true;
}

// A key that the focus did not take (the tab bar, a toolbar button, no
// focus at all) still goes through the frame's table.
void CDoFileEditor::keyPressEvent(QKeyEvent *e) {
  if (TranslateAccel(e->key(), e->modifiers())) return;
  QMainWindow::keyPressEvent(e);
}

// A box or dialog that disabled the frame leaves the focus nowhere, and the
// toolkit gives it to the first control that takes it, the tab bar; once
// the frame is active and enabled again the focus is passed on.
void CDoFileEditor::PassFocus() {
  if (!isActiveWindow() || !isEnabled()) return;
  // A document of this frame already has the focus, so it is left where it is.
  if (QWidget *f = QApplication::focusWidget(); f && f->window() == this && qobject_cast<CDoFileView *>(f)) return;
  // A visible find dialog comes before the document, so that after a message box the user can go
  // on searching.
  if (find_ && find_->isVisible()) {
    find_->raise();
    find_->activateWindow();
    return;
  }
  if (CDoFileView *v = GetActiveEditView()) v->setFocus(Qt::ActiveWindowFocusReason);
}

// After the toolkit's own choice of the focus, which follows the activation.
bool CDoFileEditor::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &CDoFileEditor::PassFocus);
  return QMainWindow::event(e);
}

void CDoFileEditor::changeEvent(QEvent *e) {
  if (e->type() == QEvent::EnabledChange && isEnabled()) QTimer::singleShot(0, this, &CDoFileEditor::PassFocus);
  QMainWindow::changeEvent(e);
}

void CDoFileEditor::UpdateCommands() {
  CDoFileView *v = GetActiveEditView();
  const bool text = v && v->document()->characterCount() > 1;
  const bool sel = v && v->textCursor().hasSelection();
  if (QAction *a = action(ID_INSERT)) a->setEnabled(v != nullptr);
  // The same commands that OnCommand refuses without text, apart from Do Selection, which depends
  // on the selection and is set below. A new one of this kind belongs in both places.
  for (int id : {ID_SELECT_LINE, ID_DELETE_LINE, ID_CASE, ID_SHIFT_LEFT, ID_SHIFT_RIGHT, ID_GOTO, ID_BALANCE,
                 ID_MATCH, ID_FIND_NEXT, ID_DO, ID_RUN, ID_DO_BOTTOM, ID_VIEWER})
    if (QAction *a = action(id)) a->setEnabled(text);
  if (QAction *a = action(ID_DO_SELECTION)) a->setEnabled(sel);
  if (QAction *a = action(ID_DO)) a->setText(sel ? "Do Selected Lines\tCtrl+D" : "&Do\tCtrl+D");
  // The toolbar's Do button is an action of its own, so it is found by its object name,
  // "button32846", and given the same wording.
  for (QAction *b : toolbar_->actions())
    if (b->objectName() == QString("button%1").arg(ID_DO)) {
      b->setText(sel ? "Do Selected Lines" : "Do");
      b->setToolTip(b->text());
    }
}

void CDoFileEditor::UpdateTitle() {
  CDoFileView *v = GetActiveEditView();
  setWindowTitle(v ? "Nuvra Do-File Editor - " + v->title : "Nuvra Do-File Editor");
}

void CDoFileEditor::closeEvent(QCloseEvent *e) {
  // Each round asks about the document in front and removes it, which brings up another, until
  // none is left. Cancelling keeps the frame open with the documents not yet closed; those already
  // removed do not come back.
  while (CDoFileView *v = GetActiveEditView()) {
    if (!SaveModified(v)) {
      e->ignore();
      return;
    }
    tabs_->removeTab(tabs_->indexOf(v));
    delete v;
  }
  // The placement is the outer rectangle, as the frame was placed.
  const QRect r = isMaximized() ? frameGeometry() : outer_normal_rect(this);
  winpos_set(WIN_DOE, 1, r.x(), r.y(), r.width(), r.height());
  (void)reg_write_setting("DoFileEditorLayout", "State", saveState().toBase64().constData());
  e->accept();
}

// ---- the bridge's operations and the console layer's hooks --------------------------------------

UiId doeframe_create() {
  // The frame belongs to nobody else: it deletes itself when closed. It has no document yet and is
  // not shown; doeframe_open_file and doeframe_activate do that.
  auto *f = new CDoFileEditor(1);
  return handle_of(f);
}

// An empty path gives a new untitled document. A handle that is not a framed editor's gives false.
bool doeframe_open_file(UiId frame, const char *path) {
  auto *f = qobject_cast<CDoFileEditor *>(handle_widget(frame));
  if (!f) return false;
  if (!path || !*path) return f->NewDocument() != nullptr;
  return f->OpenFile(text_to_qstring(path));
}

void doeframe_activate(UiId window) {
  QWidget *w = handle_widget(window);
  if (!w) return;
  QWidget *edit = nullptr;
  // Serves both kinds of editor window. A framed editor without documents leaves edit null and is
  // only raised.
  if (auto *f = qobject_cast<CDoFileEditor *>(w)) edit = f->GetActiveEditView();
  else if (auto *d = qobject_cast<DoeWindow *>(w)) edit = d->edit();
  w->show();
  restore_and_raise(w);
  w->activateWindow();
  // The frame itself takes no typing: the focus goes to the document.
  if (edit) edit->setFocus(Qt::ActiveWindowFocusReason);
}

UiId doeframe_open_document(const char *path) {
  // Names that path_asciisuffix does not accept are refused with 0, before any window is opened or
  // changed.
  if (!path || !path_asciisuffix(path)) return 0;
  // The first framed editor takes the file; without one a new frame opens.
  if (const UiId frame = doeframe_first()) return doeframe_open_file(frame, path) ? frame : 0;
  return gui_doedit_open(path);
}

UiId doeframe_first() {
  // Hidden frames are passed over, so a document is not opened where the user cannot see it.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *f = qobject_cast<CDoFileEditor *>(w); f && f->isVisible()) return handle_of(f);
  return 0;
}

static std::vector<std::pair<UiId, std::string>> doedit_windows() {
  std::vector<std::pair<UiId, std::string>> out;
  QWidget *active = QApplication::activeWindow();
  auto take = [&](QWidget *w) {
    if (w->objectName() == "NvDoedit" && w->isVisible())
      out.push_back({handle_of(w), qs(w->windowTitle())});
  };
  // The active window goes first, and the loop then skips it so that it is not listed twice.
  if (active) take(active);
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w != active) take(w);
  return out;
}

void doedit_frontend_install() {
  // Gives the menu code its list of open editor windows, so this has to run before that list is
  // asked for.
  menu_hooks.doedit_windows = doedit_windows;
  // Closing them at exit is the main frame's walk of the "NvDoedit" windows.
  doedit_settings_reread = [] {
    if (!doedit_windows().empty()) doewindow_open(false, nullptr);
  };
}
