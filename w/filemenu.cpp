// File > Open, Open Graph, Do, Filename, Save and Save As.  Every file name
// goes into its command through cmdquote_path, so that quotes, "$" and
// backquotes in it cannot change the command.
#include "w/filemenu.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/core/tmpfiles.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "graphics/core/gphstream.h"
#include "engine/session/paths.h"
#include "w/cmdquote.h"
#include "w/cmdwin.h"
#include "w/keyqueue.h"
#include "w/msgbox.h"
#include "w/uibackend.h"

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

const Filters all_files = {{"All Files (*.*)", "*.*"}};

// The caller's filters keep their positions and the catch-all goes last. Code that tests a filter
// index, as file_save_data_as does, relies on this.
Filters with_all(std::initializer_list<std::pair<std::string, std::string>> first) {
  Filters f(first);
  f.insert(f.end(), all_files.begin(), all_files.end());
  return f;
}

}  // namespace

// True guarantees at least one path, so callers read paths[0] without a further check. The
// overwrite question is requested for save dialogs only, which is why callers that save without a
// dialog have to ask for themselves.
bool file_ask(int kind, const char *title, const Filters &filters, const char *initial,
              const char *ext, bool must_exist, UiFileDialogResult *out) {
  if (!ui().file_dialog) return false;
  UiFileDialogRequest req;
  req.kind = kind;
  req.title = title;
  req.filters = filters;
  req.initial_name = initial;
  req.default_ext = ext;
  req.must_exist = must_exist;
  req.overwrite_prompt = kind == UI_FILE_SAVE;
  return ui().file_dialog(req, out) && !out->paths.empty();
}

// Pushes head, the quoted name and tail, then Enter, as typed; refused
// whole when it does not fit.
bool file_push_quoted(const std::string &head, const std::string &name, const std::string &tail) {
  std::string quoted;
  // A name that cannot be quoted stops here, before anything reaches the key queue.
  if (cmdquote_path(name, quoted) != 0) return false;
  return keyq_push_command((head + quoted + tail).c_str());
}

void file_open_data() {
  // The command pushed at the end carries ", clear" in either case, so unsaved changes must be
  // confirmed before it. The flag also picks the dialog title.
  const bool changed = data_change_count != 0;
  if (changed && stopbox(3, "Data in memory have changed since last save.",
                         "Do you wish to continue and loose unsaved data? ") != 0)
    return;
  UiFileDialogResult r;
  if (!file_ask(UI_FILE_OPEN, changed ? "Clear Current Data and Use New Data" : "Use New Data",
           with_all({{"Nuvra Data (*.dta)", "*.dta"}}), "*.dta", "dta", true, &r))
    return;
  (void)file_push_quoted("use ", r.paths[0], ", clear");
}

void file_open_graph() {
  UiFileDialogResult r;
  if (!file_ask(UI_FILE_OPEN, "Open Nuvra Graph", with_all({{"Nuvra Graph (*.gph)", "*.gph"}}), "*.gph",
           "gph", true, &r))
    return;
  (void)file_push_quoted("graph use ", r.paths[0], "");
}

void file_do() {
  UiFileDialogResult r;
  if (!file_ask(UI_FILE_OPEN, "Select Batch File to Do", with_all({{"Do Files (*.do)", "*.do"}}), "*.do",
           "do", true, &r))
    return;
  (void)file_push_quoted("do ", r.paths[0], "");
}

void file_filename() {
  UiFileDialogResult r;
  // must_exist is false here, so the user can also give the name of a file that is yet to be made.
  if (!file_ask(UI_FILE_OPEN, "Choose File Name",
           with_all({{"Data Files (*.dta)", "*.dta"},
                     {"Do Files (*.do)", "*.do"},
                     {"Ado Files (*.ado)", "*.ado"},
                     {"Graph files (*.gph)", "*.gph"}}),
           "*.dta", "dta", false, &r))
    return;
  std::string quoted;
  if (cmdquote_path(r.paths[0], quoted) != 0) return;
  // The name goes into the Command window without Enter, for the user to complete. The blanks on
  // both sides keep it apart from the words around it.
  cmdwin_insert_text((" " + quoted + " ").c_str());
}

void file_save_data() {
  char name[1024];
  // The macro S_FN supplies the name of the data file; when it is empty there is nothing to
  // overwrite and the Save As dialog takes over.
  macro_get("S_FN", name, sizeof name);
  if (!name[0]) {
    (void)file_save_data_as();
    return;
  }
  // No dialog is shown on this path, so the overwrite question is put here; any answer but 0
  // leaves the file alone.
  if (stopbox(3, "Overwrite existing file?", name) != 0) return;
  (void)file_push_quoted("save ", name, ", replace");
}

bool file_save_data_as() {
  UiFileDialogResult r;
  if (!file_ask(UI_FILE_SAVE, "Save Nuvra Data File",
           with_all({{"Nuvra Data (*.dta)", "*.dta"}, {"Nuvra 9 Data (*.dta)", "*.dta"}}), "*.dta",
           "dta", false, &r))
    return false;
  // Whether the file is there decides ", replace"; the probe creates
  // nothing.
  const bool exists = file_exists(r.paths[0].c_str()) != 0;
  // Filter 1 is the second entry, counting from 0, and selects the older format. Choosing it with
  // an existing file gives "saveold", the quoted name and ", replace".
  return file_push_quoted(r.filter == 1 ? "saveold " : "save ", r.paths[0], exists ? ", replace" : "");
}

// ---- Save Graph ------------------------------------------------------------------

GraphWriters graph_writers;

namespace {

// The limit applies to the whole path, after file_save_graph has added an extension.
constexpr size_t GRAPH_FILE_MAX = 498;

// The format decides the route: GF_LIVE becomes a graph save command, the PostScript and EPS kinds
// become graph export commands, and the rest are written by write_direct.
enum GraphFormat { GF_LIVE, GF_ASIS, GF_WMF, GF_EMF, GF_PNG, GF_TIF, GF_PS, GF_EPS_PREVIEW, GF_EPS };

struct GraphFilter {
  const char *desc, *pattern, *ext;
  GraphFormat format;
};
constexpr GraphFilter graph_filters[] = {
    {"Nuvra Graph (*.gph)", "*.gph", "GPH", GF_LIVE},
    {"As-is graph (*.gph)", "*.gph", "GPH", GF_ASIS},
    {"Windows Metafile (*.wmf)", "*.wmf", "WMF", GF_WMF},
    {"Enhanced Metafile (*.emf)", "*.emf", "EMF", GF_EMF},
    {"Portable Network Graphics (*.png)", "*.png", "PNG", GF_PNG},
    {"TIFF (*.tif)", "*.tif", "TIF", GF_TIF},
    {"PostScript (*.ps)", "*.ps", "PS", GF_PS},
    {"EPS with TIFF preview (*.eps)", "*.eps", "EPS", GF_EPS_PREVIEW},
    {"EPS (*.eps)", "*.eps", "EPS", GF_EPS},
};

// Adds ", replace" by itself when the file exists, without a question, so a repeated Save
// overwrites the graph's known file. In the editor true means that the command ran with code 0;
// otherwise it means only that the command was queued.
bool save_live(GraphSaveTarget &g) {
  std::string quoted;
  if (cmdquote_path(g.file, quoted) != 0) return false;
  const std::string command =
      "graph save " + g.name + " " + quoted + (file_exists(g.file.c_str()) ? ", replace" : "");
  if (g.editing) {
    int rc = 0;
    return run_command_now(command.c_str(), &rc, true) && rc == 0;
  }
  return keyq_push_command(command.c_str());
}

void open_failed(const FileReplace &r, int rc, const std::string &file) {
  const char *msg = "File error, could not save graph:";
  // The system error for a missing path is tested before the return codes, so it decides the
  // message whatever rc is.
  if (r.err == ENOENT || r.err == ENOTDIR) msg = "Path or file not found:";
  else if (rc == 608 || rc == 603 || r.err == EACCES || r.err == EISDIR) msg = "File is read only or is a directory:";
  else if (r.err == EMFILE || r.err == ENFILE) msg = "Too many open files:";
  (void)stopbox(0, msg, file.c_str());
}

// Writes the file through a temporary beside it, so that a failure leaves
// any old file as it was.
void write_direct(GraphSaveTarget &g, GraphFormat format) {
  FileReplace r;
  // The stream is rewound before the replacement begins, so failure here leaves no temporary to
  // discard. A nonzero result from the rewind means failure.
  if (format == GF_ASIS && (!g.stream || gph_stream_rewind(g.stream))) {
    (void)stopbox(0, "Could not save graph:", g.file.c_str());
    return;
  }
  if (int rc = file_replace_begin(g.file.c_str(), FO_REPLACE, FILE_USER_MODE, &r)) {
    open_failed(r, rc, g.file);
    return;
  }
  bool failed = false;
  const char *msg = "";
  if (format == GF_ASIS) {
    failed = gph_stream_write_asis(g.stream, r.fd);
    msg = "Insufficient disk space:";
  } else {
    // The last arm takes whatever is not named above it, so a new direct format needs its own arm
    // here and in the messages below, or it is written as TIFF.
    bool (*writer)(GraphSaveTarget &, int) = format == GF_WMF   ? graph_writers.wmf
                                             : format == GF_EMF ? graph_writers.emf
                                             : format == GF_PNG ? graph_writers.png
                                                                : graph_writers.tif;
    msg = format == GF_WMF   ? "Could not save metafile:"
          : format == GF_EMF ? "Could not save enhanced metafile:"
          : format == GF_PNG ? "Could not save PNG file:"
                             : "Could not save TIFF file:";
    // A format without a writer counts as a failed write; the null test must come first so that
    // the pointer is not called.
    failed = !writer || writer(g, r.fd);
  }
  if (failed) {
    file_replace_abort(&r);
    (void)stopbox(0, msg, g.file.c_str());
    return;
  }
  // The old file is replaced only at this point, so a failure to commit is reported with the same
  // message as a failure to write.
  if (file_replace_commit(&r) != 0) (void)stopbox(0, msg, g.file.c_str());
}

}  // namespace

bool file_save_graph(GraphSaveTarget &g, bool always_ask) {
  if (!g.shown) {
    (void)stopbox(0, "There is no current graph to save.");
    return false;
  }
  // Only a live graph with a known file skips the dialog. A graph without a name has no graph save
  // command to use, so it is asked about each time.
  if (!always_ask && !g.file.empty() && g.has_name) return save_live(g);
  Filters filters;
  // Leaving out the live entry shifts the positions, so the dialog's index must be looked up here
  // and not in graph_filters. Without a name, index 0 is the as-is format. The pointers stay valid
  // because the table is static.
  std::vector<const GraphFilter *> offered;
  for (const GraphFilter &f : graph_filters) {
    if (f.format == GF_LIVE && !g.has_name) continue;
    filters.push_back({f.desc, f.pattern});
    offered.push_back(&f);
  }
  UiFileDialogResult r;
  const std::string initial = !g.file.empty() ? g.file : g.name;
  if (!file_ask(UI_FILE_SAVE, "Save Nuvra Graph File", filters, initial.c_str(), "", false, &r))
    return false;
  // An index outside the offered list falls back to the first entry.
  const GraphFilter &f = *offered[r.filter >= 0 && r.filter < (int)offered.size() ? r.filter : 0];
  std::string file = r.paths[0];
  const size_t slash = file.rfind('/');
  const size_t dot = file.rfind('.');
  // A dot counts only after the last slash. "/a.b/plot" has its dot at 2 and its slash at 5 and
  // gets an extension, such as ".PNG", while "/a/plot.png" is kept, whatever filter was chosen.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    file += std::string(".") + f.ext;
  if (file.size() > GRAPH_FILE_MAX) {
    (void)stopbox(0, "The graph's file name is too long:", file.c_str());
    return false;
  }
  // save_live and write_direct take the name from the target, so it must be stored before either
  // is called.
  g.file = file;
  switch (f.format) {
    case GF_LIVE: return save_live(g);
    case GF_PS: (void)file_push_quoted("graph export ", file, ", as(ps) replace"); return false;
    case GF_EPS_PREVIEW: (void)file_push_quoted("graph export ", file, ", as(eps) preview(on) replace"); return false;
    case GF_EPS: (void)file_push_quoted("graph export ", file, ", as(eps) preview(off) replace"); return false;
    default: break;
  }
  // The cursor hook is optional. write_direct shows its own errors and returns normally, so the
  // cursor is put back after a failed write too.
  if (ui().set_wait_cursor) ui().set_wait_cursor(true);
  write_direct(g, f.format);
  if (ui().set_wait_cursor) ui().set_wait_cursor(false);
  return false;
}
