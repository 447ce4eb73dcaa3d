// The windows' back end: the engine waits in Qt's event loop, boxes are
// message boxes answered through that wait, timers are QTimers, and
// controls and frames are widgets of the handle table.
#pragma once
#include <QFont>
#include <vector>

#include "w/uibackend.h"

struct FontDesc;
class QWidget;

// Sets the back end in force (after the QApplication exists); installs the
// Break handlers so that a signal's byte wakes the wait.
void qt_backend_install();
// The terminal again; the signal notifier goes.
void qt_backend_remove();
// Turns of the blocking wait: each return of Qt's wait for more events.
int qt_wait_turns();
// Events being delivered now, counted by the application object.  A wait
// reached from inside a delivery (a box asked by a menu's action) leaves the
// deferred deletes alone: the objects that asked for them, such as a menu
// that deletes itself on closing, may still be running below it.
extern int qt_delivery_depth;
// The top-level windows as they are stacked, the top first: the order in
// which they were last shown or activated (the application object notes
// each), then the visible ones never noted.  Only visible windows.
void qt_note_window_raised(QWidget *window);
std::vector<QWidget *> qt_window_stacking();

// A font of the record: the face at the height's pixels (12 when 0), the
// weight, italic and underline.
QFont font_from_desc(const FontDesc &f);

// The default window layout's measurements: width for 80 Results columns,
// height for 30 lines, width for 80 Viewer columns, status-bar height, from
// the style's metrics and the Results font.
void winpos_measure(int32_t *w80, int32_t *h30, int32_t *viewer_w80, int32_t *status_h);
// The font of the small text buttons of the Viewer's toolbar and the Data
// Editor's bar: the sans face at the size its described height of -8 comes
// to (the face's smallest, 11 pixels of character height).
QFont button_text_font();
class QPushButton;
class QRect;
class QWidget;
// Places a top-level window by its outer rectangle: the frame's corner (the
// title bar's) at the rectangle's, the client getting what the borders leave
// of its size.  The borders are known once the window manager has framed
// the window: before that the frame's corner is placed, and the client's
// size follows once they are known.
void place_outer(QWidget *w, const QRect &r);
// The window's outer rectangle in its normal (restored) state.
QRect outer_normal_rect(const QWidget *w);
// Brings w forward: every window from w up to its top level that is
// minimised (a workspace child, the frame that holds it) is restored to the
// state it had (maximised when it was), a workspace child becomes its
// workspace's active one, and each comes to the front of its siblings.
void restore_and_raise(QWidget *w);
// Sets the button's font to the button font, or to the largest smaller size
// of it at which the whole label fits inside the button's contents.
void fit_button_text(QPushButton *b);
class QLabel;
class QString;
// A label of a dialog template's static text, whose "&" marks the letter
// of its mnemonic: the letter is shown underlined (not the "&") and Alt
// with it takes the focus to buddy, the control after it in tab order.
QLabel *mnemonic_label(const QString &text, QWidget *buddy);
// Controls laid out by the fixed rectangles of their templates, left to
// right on one row: each that cannot hold its caption in the platform's
// font is widened to it, and those after it move right by as much, so
// that every caption is read whole and no control covers another.
void fit_row_to_captions(const std::vector<QWidget *> &row);
// The width a top-level window needs to show its whole caption beside the
// title bar's icon and buttons.
int caption_room(const QWidget *w);
// Widens a top-level window narrower than caption_room: a dialog once it
// is shown, a message box before.
void fit_to_caption(QWidget *w);
class QDialog;
// The one wait of every box and modal dialog: shows it and turns the
// engine's wait (no nested loop of its own) until it is finished, its owner
// goes or the program ends.  The modality asked for is kept, application
// modal when none was asked; the other windows are locked meanwhile (the
// modal lock), the box is widened to its caption and centred over its
// owner.  True when it was answered; false when it was already being waited
// on (it comes to the front), was deleted, or its owner went (it is then
// hidden and without a parent, for the caller to delete).
bool run_box(QDialog *box);
// The font the Results window shows (the stored one, else Liberation Mono).
QFont results_font();
