// The File menu's actions that pick a file: a file dialog, then a command
// pushed as if typed (echoed, entered in the Review history), or the name
// put into the Command window.
#pragma once
#include <string>

#include "w/uibackend.h"

// A file dialog of kind with its title, filters (the first selected),
// initial name and default extension; false when cancelled or when no
// back end shows one.  Save dialogs ask before overwriting.
bool file_ask(int kind, const char *title,
              const std::vector<std::pair<std::string, std::string>> &filters, const char *initial,
              const char *ext, bool must_exist, UiFileDialogResult *out);
// Pushes head, the quoted name and tail, then Enter, as typed; false when
// the name cannot be quoted or the whole does not fit.
bool file_push_quoted(const std::string &head, const std::string &name, const std::string &tail);

void file_open_data();
void file_open_graph();
void file_do();
void file_filename();
void file_save_data();
// False when the dialog was cancelled (or the name cannot be quoted).
bool file_save_data_as();

struct GphStream;
// The graph Save Graph works on, as its window describes it.
struct GraphSaveTarget {
  bool shown = false;     // it has a window and something is drawn
  bool has_name = false;  // a live graph that `graph save` can write
  bool editing = false;   // in the Graph Editor: `graph save` runs at once
  std::string name;       // the graph's name
  std::string file;       // its file name, "" before the first save
  GphStream *stream = nullptr;  // the recorded primitives
};
// Writers of the formats the front end writes itself; each returns true
// on failure.  Null: the format cannot be written here.
struct GraphWriters {
  bool (*wmf)(GraphSaveTarget &g, int fd) = nullptr;
  bool (*emf)(GraphSaveTarget &g, int fd) = nullptr;
  bool (*png)(GraphSaveTarget &g, int fd) = nullptr;
  bool (*tif)(GraphSaveTarget &g, int fd) = nullptr;
};
extern GraphWriters graph_writers;
// Save Graph: true only when a `graph save` was queued or ran without error.
bool file_save_graph(GraphSaveTarget &g, bool always_ask);
