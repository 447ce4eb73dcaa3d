// The one dispatcher of menu commands, toolbar buttons and user-menu
// items: an id becomes a front-end dialog, a command pushed into the key
// queue, a dialog of the dialog system or a window brought forward.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "w/uibackend.h"

// Owners of what the dispatcher reaches that live in other windows; each
// left null does nothing.
struct MenuDispatchHooks {
  // Opens the dialog dlg with __NAME and __MESSAGE; a return code.
  int (*dlg_open)(const char *dlg, const char *name, const char *message) = nullptr;
  // The Data Editor's window while it holds the engine (0 none).
  UiId (*dataeditor_window)() = nullptr;
  // The kind of the main frame's active child: 0 none, 1 Results, 2 Viewer,
  // 3 graph window holding a graph, 4 other.
  int (*active_kind)() = nullptr;
  void (*print_text)(int kind) = nullptr;       // Viewer or Results text
  void (*print_graph)() = nullptr;              // the current graph
  void (*register_file_types)(bool forced) = nullptr;
  void (*close_main)() = nullptr;               // asks the main window to close
  void (*forward)(int id) = nullptr;            // passes id to the active child
  // The current graph shown in a window, null when none.
  struct GraphSaveTarget *(*current_graph)() = nullptr;
  // The main frame's own commands (layouts, panes, print targets and the
  // toolbar's lists): true when the frame took the command.
  bool (*frame_command)(int id) = nullptr;
  // The Viewers' commands: New Viewer (80), Close All Viewers (187) and
  // the Viewers' Window-menu items (4000 to 4999).
  void (*viewer_command)(int id) = nullptr;
  // The Help menu's commands that open Viewer pages or the web site:
  // contextual help (59), 114, 118 to 128, 132, 173 and 33111.
  void (*help_command)(int id) = nullptr;
  // Brings a graph window to the front: the graph whose Window-menu item
  // has the id, or the current graph for 0.
  void (*graph_front)(int menu_id) = nullptr;
  // The physical memory in bytes; false when it cannot be read.
  bool (*memory)(uint64_t *total, uint64_t *avail) = nullptr;
};
extern MenuDispatchHooks dispatch_hooks;

void dispatch_menu_command(UiId window, int id, intptr_t lparam);
void menu_xeq(UiId window, const char *action);
void menu_open_dialog(UiId window, const char *dlg, const char *name, const char *message);
void gui_print_window(bool text_only);
// The About box's two memory lines ("%u KB" or "not available").
void about_memory_lines(std::string &total, std::string &avail);
void about_box(UiId owner);
// The Table Copy Options dialog: how vertical bars go when tables are
// copied (remove all, none, smart); Cancel keeps the option.
void tabcopy_dialog();
// The toolbar's tip for a command id; "" for none.
std::string toolbar_tip(int id);
