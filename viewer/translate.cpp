// The translate command and the translator table.  A file input is opened
// before the output, and the output is opened for replacement beside the
// target, so a failed translation leaves the user's old file in place.
#include "viewer/translate.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/logtrans.h"
#include "engine/output/output.h"
#include "engine/output/pswriter.h"
#include "engine/output/transmap.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "viewer/printsettings.h"
#include "viewer/trconvert.h"
#include "viewer/trgraph.h"
#include "viewer/trsettings.h"

const Translator translators[26] = {
    {"qtag2txt", 1, "QTAG", "generic ASCII text file", TRF_TEXT},
    {"qtag2log", 2, "QTAG", "Nuvra ASCII text log", TRF_TEXT},
    {"qtag2ps", 3, "QTAG", "PostScript", TRF_PS},
    {"log2ps", 4, "Nuvra ASCII text log", "PostScript", TRF_PS},
    {"txt2ps", 5, "generic ASCII text file", "PostScript", TRF_PS},
    {"gph2ps", 6, "gph", "PostScript", TRF_GRAPH_PS},
    {"gph2eps", 21, "gph", "encapsulated PostScript", TRF_GRAPH_EPS},
    {"Viewer2txt", 11, "Viewer window", "generic ASCII text file", TRF_TEXT},
    {"Results2txt", 12, "Results window", "generic ASCII text file", TRF_TEXT},
    {"Viewer2ps", 13, "Viewer window", "PostScript", TRF_PS},
    {"Results2ps", 14, "Results window", "PostScript", TRF_PS},
    {"Graph2png", 30, nullptr, nullptr, TRF_BITMAP},
    {"Graph2tif", 31, nullptr, nullptr, TRF_BITMAP},
    {"Graph2ps", 19, "Graph window", "PostScript", TRF_GRAPH_PS},
    {"Graph2eps", 20, "Graph window", "encapsulated PostScript", TRF_GRAPH_EPS},
    {"qtag2prn", 7, "QTAG", "default printer format", TRF_PRINTER},
    {"log2prn", 8, "Nuvra ASCII text log", "default printer format", TRF_PRINTER},
    {"txt2prn", 9, "generic ASCII text file", "default printer format", TRF_PRINTER},
    {"gph2prn", 10, "gph", "default printer format", TRF_GRAPH_PRINTER},
    {"Viewer2prn", 15, "Viewer window", "default printer format", TRF_PRINTER},
    {"Results2prn", 16, "Results window", "default printer format", TRF_PRINTER},
    {"Graph2prn", 17, "Graph window", "default printer format", TRF_GRAPH_PRINTER},
    {"gph2wmf", 22, "gph", "Windows Metafile", TRF_METAFILE},
    {"Graph2wmf", 23, "Graph window", "Windows Metafile", TRF_METAFILE},
    {"Graph2emf", 25, "Graph window", "Enhanced Metafile", TRF_METAFILE},
    {"gph2emf", 24, "gph", "Enhanced Metafile", TRF_METAFILE},
};

int translator_code(const char *name) {
  for (const Translator &t : translators)
    if (strcmp(t.name, name) == 0) return t.code;
  return 0;
}

const Translator *translator_of(int code) {
  for (const Translator &t : translators)
    if (t.code == code) return &t;
  return nullptr;
}

int tr_file_message(const char *name, const char *format) {
  out_line_in(OUT_TEXT, {"(file ", name, " written in ", format, " format)"});
  return 0;
}

int tr_graph_error(int n) {
  static constexpr struct {
    const char *msg;
    int rc;
  } errors[] = {
      {"could not initialize input file", 603}, {"no Graph window open", 601},
      {"could not read from Graph window", 692}, {"could not initialize printer", 693},
      {"error sending to printer", 693},         {"could not initialize metafile", 693},
      {"error creating metafile", 693},          {"could not find Graph window", 693},
  };
  if (n < 1 || n > 8) return 600;
  return err_line(errors[n - 1].msg, errors[n - 1].rc);
}

namespace {

constexpr int KIND_MAX = 32;  // an extension is looked for among the name's last 32 characters

// The kind of a file name: its extension in lower case, without the dot.
std::string file_kind(const char *name) {
  char sfx[KIND_MAX + 1];
  path_suffix(sfx, name, sizeof sfx);
  std::string kind = sfx[0] ? sfx + 1 : "";
  for (char &c : kind) c = (char)tolower((unsigned char)c);
  return kind;
}

// Whether the translator of code reads a window (a Viewer, the Results
// window or a Graph window) rather than a file.
bool tr_reads_window(int code) {
  return (code >= 11 && code <= 17) || code == 19 || code == 20 || code == 23 || code == 25 || code >= 30;
}

}  // namespace

int translate_cmd() {
  char buf[TOK_FILENAME_MAX + 1];
  if (int rc = tok_filename(buf)) return err_report(rc == 7197 ? 198 : rc);
  const std::string input = buf;
  const bool window = input[0] == '@';
  std::string in_kind = window ? input.substr(1) : file_kind(input.c_str());

  std::string output, out_kind;
  tok_state before;
  tok_save(&before);
  if (strcmp(tok_next(tok_chars_std), "__PRINT") == 0) {
    out_kind = "prn";
  } else {
    tok_restore(&before);
    if (int rc = tok_filename(buf)) return err_report(rc == 7197 ? 198 : rc);
    output = buf;
    out_kind = file_kind(output.c_str());
  }

  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool replace = opt_find("replace", 7, false) != 0;
  char named[KIND_MAX + 1];
  if (!opt_string("translator", 1, named, sizeof named, 1)) return 9701;
  char wname[KIND_MAX + 1];
  if (!opt_string("name", 4, wname, sizeof wname, 1)) return 9701;

  std::string tr;
  if (named[0]) {
    tr = named;
    // A window is read only by a translator of that window: its name
    // begins with the kind, and it is no file translator (a made-up kind
    // may begin one's name, as @q does qtag2txt's).
    const int given = translator_code(tr.c_str());
    if (window && (tr.compare(0, in_kind.size(), in_kind) != 0 ||
                   (given != 0 && !tr_reads_window(given)))) {
      const std::string msg = "@" + in_kind + " and translator " + tr + " do not match";
      return err_line(msg.c_str(), 198);
    }
  } else {
    if (in_kind.empty() || out_kind.empty()) return err_line("translator option required", 198);
    char kind[TRANSMAP_EXT_MAX + 1] = "";
    if (in_kind.size() <= TRANSMAP_EXT_MAX) {
      strcpy(kind, in_kind.c_str());
      transmap_lookup(kind);
      in_kind = kind;
    }
    tr = in_kind + "2" + out_kind;
  }

  // The translator's own options, on a copy of its stored settings; an
  // unknown translator is reported after the files are opened, as any
  // option then has nobody to consume it.
  const int code = translator_code(tr.c_str());
  TextTrSettings text{};
  PsJob ps;
  TrGraphOptions gopts;
  PrintSettings prn{};
  const Translator *entry = translator_of(code);
  if (code != 0) {
    if (tr_text_settings(code))
      if (int rc = tr_text_options(code, &text)) return rc;
    if (tr_ps_settings(code))
      if (int rc = tr_ps_options(code, &ps)) return rc;
    if (tr_prn_settings(code))
      if (int rc = tr_prn_options(code, &prn)) return rc;
    if (entry->family >= TRF_GRAPH_PS)
      if (int rc = tr_graph_options(code, &gopts)) return rc;
    // The bitmap translators ignore every option but their sizes.
    if (entry->family != TRF_BITMAP)
      if (int rc = opt_finish()) return rc;
  }

  int in = -1;
  if (!window) {
    std::string name = input;
    in = file_open(name.data(), FO_READ);
    if (in < 0) return -in;
  }
  // A Viewer or Results translator reads its window whatever the input
  // named; without the window nothing is opened for output.
  const OutputPane *pane = nullptr;
  if (code >= 11 && code <= 16) {
    pane = tr_window_pane(code, wname);
    if (!pane) {
      if (in >= 0) (void)file_close(in);
      return err_line("Viewer not open", 601);
    }
  }
  // The text and PostScript writers open their output by its name, so the
  // printer's empty name fails there with the file layer's message; the
  // text printers take no output as the printer.  A graph converter opens
  // its output itself once its graph is found, so that a missing Graph
  // window is said before anything about the output.
  const int mode = FO_WRITE | (replace ? FO_REPLACE : 0);
  const bool writes_text = entry && (entry->family == TRF_TEXT || entry->family == TRF_PS);
  const bool graph = entry && entry->family >= TRF_GRAPH_PS;
  int out = -1;
  if (!graph && (!output.empty() || writes_text)) {
    std::string name = output;
    out = file_open(name.data(), mode);
    if (out < 0) {
      if (in >= 0) (void)file_close(in);
      return -out;
    }
  }
  if (code == 0) {
    if (out >= 0) file_abandon(out);
    if (in >= 0) (void)file_close(in);
    return err_line(("translator " + tr + " not found").c_str(), 111);
  }
  int rc;
  switch (code) {
    case 1:
    case 2: rc = tr_file_to_text(code, in, out, &text, input.c_str(), output.c_str()); break;
    case 3:
    case 4:
    case 5: rc = tr_file_to_ps(code, in, out, &ps, input.c_str(), output.c_str()); break;
    case 7:
    case 8:
    case 9: rc = tr_file_to_prn(code, in, out, &prn, input.c_str(), output.c_str()); break;
    case 11:
    case 12: rc = tr_window_to_text(pane, out, &text, output.c_str()); break;
    case 13:
    case 14: rc = tr_window_to_ps(pane, out, &ps, output.c_str()); break;
    case 15:
    case 16: rc = tr_window_to_prn(pane, out, &prn, output.c_str()); break;
    default: rc = tr_graph_convert({code, in, mode, input.c_str(), output.c_str(), wname, gopts}); break;
  }
  if (in >= 0) (void)file_close(in);
  return rc;
}
