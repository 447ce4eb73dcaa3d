// The Viewer's small dialogs on screen: a prompt over an edit box, with the
// Browse button of the file and site dialogs and the keyword search's radio
// buttons; the desktop's URL handler for the browser.
#include "frontend/viewer/vdlgform.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "frontend/shell/mainframe.h"
#include "frontend/shell/menubar.h"
#include "frontend/shell/textcodec.h"

namespace {

// Turns an engine form record into a modal dialog and carries the answer back into the record.
// Build names the controls by id and finish finds them by the same ids. vdlgform_install hooks
// this into the engine, together with the opener for desktop targets.
template <typename W>
W *named(W *w, int id) {
  w->setObjectName(QString::number(id));
  return w;
}

// Finish reads the controls, so it comes between the wait and the delete. The result is true only
// for OK.
bool show_form(ViewerDialogForm *form) {
  QDialog *d = vdlg_build(form, MainFrame::instance());
  open_and_wait(*d);
  const bool ok = vdlg_finish(d, form);
  delete d;
  return ok;
}

}  // namespace

QDialog *vdlg_build(ViewerDialogForm *form, QWidget *owner) {
  auto *d = new QDialog(owner);
  d->setObjectName(form->resource);
  d->setWindowTitle(QString::fromLatin1(form->caption));
  auto *g = new QGridLayout(d);
  g->addWidget(new QLabel(QString::fromLatin1(form->prompt), d), 0, 0, 1, 2);
  auto *edit = named(new QLineEdit(text_to_qstring(form->text), d), 1001);
  edit->setMaxLength(VIEWER_DIALOG_TEXT_MAX);
  edit->selectAll();
  g->addWidget(edit, 1, 0);
  if (form->browse) {
    auto *b = named(new QPushButton("&Browse...", d), form->browse);
    g->addWidget(b, 1, 1);
    // Button id 87 asks for a folder, another id for a file. A browse that returns false leaves
    // the typed text alone.
    QObject::connect(b, &QPushButton::clicked, d, [d, edit, folder = form->browse == 87] {
      std::string path;
      if (folder ? browse_folder(&path) : browse_file(&path)) edit->setText(text_to_qstring(path));
      d->activateWindow();
    });
  }
  // The radio buttons take rows 2 to 4, which is why OK and Cancel sit in row 5 even without them.
  if (form->radios) {
    const std::pair<int, const char *> radios[] = {
        {VDLG_DOCS, "Search &documentation and FAQs"}, {VDLG_NET, "Search &net resources"}, {VDLG_ALL, "Search  &all"}};
    int row = 2;
    for (const auto &[id, text] : radios) {
      auto *r = named(new QRadioButton(text, d), id);
      r->setChecked(id == form->choice);
      g->addWidget(r, row++, 0, 1, 2);
    }
  }
  auto *buttons = new QDialogButtonBox(d);
  named(buttons->addButton(QDialogButtonBox::Ok), 1);
  named(buttons->addButton(QDialogButtonBox::Cancel), 2);
  g->addWidget(buttons, 5, 0, 1, 2);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  edit->setFocus();
  return d;
}

// Cancel leaves the record untouched. Without radio buttons the lookups give null and the choice
// stays as it was.
bool vdlg_finish(QDialog *d, ViewerDialogForm *form) {
  if (d->result() != QDialog::Accepted) return false;
  form->text = text_from_qstring(d->findChild<QLineEdit *>("1001")->text());
  for (int id : {VDLG_DOCS, VDLG_NET, VDLG_ALL})
    if (auto *r = d->findChild<QRadioButton *>(QString::number(id)); r && r->isChecked()) form->choice = id;
  return true;
}

void vdlgform_install() {
  viewer_dialog_form = show_form;
  viewer_desktop_open = [](const char *target) {
    const QString t = text_to_qstring(target);
    // Text containing "://" is parsed as a URL; anything else becomes a local file URL, so
    // /tmp/a.html opens as a file.
    const QUrl url = t.contains("://") ? QUrl(t) : QUrl::fromLocalFile(t);
    return QDesktopServices::openUrl(url);
  };
}
