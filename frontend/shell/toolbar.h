// The main window's toolbar "Nuvra Toolbar" with its split buttons and
// their drop-down lists, and the graph frames' "Object properties" toolbar
// whose buttons follow the kind of the selected object.
#pragma once
#include <QDialog>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <vector>

#include "w/toolbars.h"

class NvToolBar : public QToolBar {
  Q_OBJECT
 public:
  // command: where the buttons and the drop-down items send their ids;
  // fill: the items of a button's drop-down (the frame's lists).
  NvToolBar(QWidget *parent, std::function<void(int)> command,
            std::function<std::vector<DropItem>(int)> fill);
  // Enables or disables the button at a 0-based position (separators are
  // not counted); nothing for a position that has no button.
  void SetControlEnabled(bool on, int position);
  // Reloads the buttons from the toolbar's resource.
  void ResetToDefault();
  // The states the frame's update rules give the buttons.
  void UpdateStates();
  QToolButton *button(int position) const;
  int count() const { return (int)buttons_.size(); }
  // The toolbar's own options drop-down at its end (no command's button).
  QToolButton *options_button() const { return options_; }
  // Shows the Customize sheet with its Options page, modally; the options
  // take effect as they are changed.
  void Customize();
  // The Options page's settings.
  bool large_icons() const { return large_icons_; }
  bool screen_tips() const { return screen_tips_; }
  void set_large_icons(bool on);
  void set_screen_tips(bool on);
  // The menu a right click on the bar shows: "Customize..." (35001).
  QMenu *BuildContextMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent *e) override;

 private:
  void load();
  void fill_menu(int id, QMenu *menu);
  void fill_options(QMenu *menu);
  std::function<void(int)> command_;
  std::function<std::vector<DropItem>(int)> fill_;
  std::vector<QToolButton *> buttons_;
  QToolButton *options_ = nullptr;
  bool large_icons_ = false;
  bool screen_tips_ = true;
};

// The Customize sheet while it is open (tests reach its pages by object
// name), else null.
QDialog *toolbar_customize_current();

// The command of the toolkit's Customize sheet.
constexpr int CMD_CUSTOMIZE = 35001;

class CCSToolBar : public QToolBar {
  Q_OBJECT
 public:
  explicit CCSToolBar(QWidget *parent);
  // Loads the buttons of an object kind's resource: false (kind kept) when
  // it cannot be loaded; with reset the bar may be moved and docked.
  bool LoadObjectToolBar(int kind, bool reset);
  void ResetToDefault();
  int kind() const { return kind_; }
  int resource() const { return resource_; }
  // Asked once per id, in resource order, for the control to place there;
  // null (or no builder) places the plain button of the id.
  std::function<QWidget *(int id)> build_control;

 protected:
  // No context menu.
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  int kind_ = 0;
  int resource_ = 0;
};

// The 18 by 18 picture of a toolbar button.
QIcon toolbar_icon(int id);
