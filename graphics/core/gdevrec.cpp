// The recording device: one line of text per device call, kept in a
// buffer and, under the trace variable, written to a file as it comes.
#include "graphics/core/gdevrec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/filexfer.h"

namespace {

// The names of the setting sub-codes 1-33.
constexpr const char *SETTING_NAMES[] = {
    "",           "symbol",       "symbolsize", "pen",         "linergb",    "penchange",
    "shadergb",   "shadelevel",   "shadepattern", "shadechange", "textrgb",  "textsize",
    "textangle",  "texthalign",   "textvalign", "textchange",  "xalpha",     "xbeta",
    "yalpha",     "ybeta",        "linedash",   "connecttype", "connectmissing", "linewidth",
    "gbeta",      "jitter",       "jitterseed", "xbounds",     "ybounds",    "xtransform",
    "ytransform", "textfont",     "naturallywhite", "usepens"};

// Formats one value at a time: the 96-byte buffer cuts longer output at 95 characters, which a
// space and a single number never reach. Strings of unknown length, such as texts, font names and
// label formats, are therefore appended to the line directly and do not pass through here.
void add(std::string &s, const char *fmt, auto... v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, v...);
  s += buf;
}
void ints(std::string &s, std::initializer_list<int32_t> v) {
  for (int32_t x : v) add(s, " %d", x);
}
// Seventeen significant digits identify a double exactly, so two traces agree only if the values
// do. The price is that 0.1 appears as 0.10000000000000001.
void dbls(std::string &s, std::initializer_list<double> v) {
  for (double x : v) add(s, " %.17g", x);
}
void rgb(std::string &s, const GraphContext *c) { ints(s, {c->op_red, c->op_green, c->op_blue}); }
void series(std::string &s, const GraphContext *c) { ints(s, {c->serset, c->xvar, c->yvar}); }

// Writes the setting's name, then the operands that belong to it. The change settings 5, 9 and 15
// have no operand and no case of their own, so they reach the default and show their number:
// sub-code 5 gives "penchange 5". An unlisted sub-code such as 40 gives "unknown 40".
void setting(std::string &s, const GraphContext *c) {
  const int32_t sub = c->op_subcode;
  // The range test has to come before the table lookup. Entry 0 of the table is only a filler that
  // lets the sub-code serve as the index.
  s += sub >= 1 && sub <= 33 ? SETTING_NAMES[sub] : "unknown";
  switch (sub) {
    case 1: ints(s, {c->op_symbol}); break;
    case 2: ints(s, {c->op_size}); break;
    case 3: ints(s, {c->op_pen}); break;
    case 4:
    case 6:
    case 10: rgb(s, c); break;
    case 7: dbls(s, {c->op_shadelevel}); break;
    case 8: ints(s, {c->op_shadepattern}); break;
    case 11: dbls(s, {c->op_textsize}); break;
    case 12: ints(s, {c->op_textangle}); break;
    case 13:
    case 14: ints(s, {c->op_align}); break;
    case 16: dbls(s, {c->op_xalpha}); break;
    case 17: dbls(s, {c->op_xbeta}); break;
    case 18: dbls(s, {c->op_yalpha}); break;
    case 19: dbls(s, {c->op_ybeta}); break;
    case 20:
      // The count comes first, then the positions from 0 up to and including the count, so a count
      // of 2 with positions 0, 300 and 500 gives " 2 0 300 500". The second loop condition stops
      // at GPH_DASH_MAX however large the count is.
      ints(s, {c->op_dash.count});
      for (int32_t i = 0; i <= c->op_dash.count && i < GPH_DASH_MAX; ++i) ints(s, {c->op_dash.pos[i]});
      break;
    case 21: ints(s, {c->op_connect_type}); break;
    case 22: ints(s, {c->op_connect_missing}); break;
    case 23: dbls(s, {c->op_linewidth}); break;
    case 24: dbls(s, {c->op_gbeta}); break;
    case 25: dbls(s, {c->op_jitter}); break;
    case 26: dbls(s, {c->op_jitterseed}); break;
    case 27: dbls(s, {c->op_xmin, c->op_xmax}); break;
    case 28: dbls(s, {c->op_ymin, c->op_ymax}); break;
    case 29:
    case 30: ints(s, {c->op_transform}); break;
    case 31: s += " "; s += c->op_font; break;
    case 32: ints(s, {c->op_naturally_white}); break;
    case 33: ints(s, {c->op_usepens}); break;
    default: ints(s, {sub}); break;
  }
}

// The length is the context's own field and is not measured here. The text is the last thing on
// its line, so blanks inside it cannot be confused with the separators between fields.
void text(std::string &s, const GraphContext *c) {
  ints(s, {c->op_text_len});
  s += " ";
  s += c->op_text;
}

}  // namespace

// Only reads the context, so it can be called at any time without disturbing a drawing. The fields
// must already hold the operands of the operation that code names, because many operations share
// them.
std::string gdev_rec_line(const GraphContext *c, int32_t code) {
  std::string s;
  switch (code) {
    case GDEV_BEGIN: return "begin output";
    case GDEV_END: return "end output";
    case GPH_OP_PAGE:
      s = "page";
      ints(s, {c->page_width, c->page_height});
      dbls(s, {c->xsize, c->ysize});
      ints(s, {c->background_rgb[0], c->background_rgb[1], c->background_rgb[2]});
      return s;
    case GPH_OP_END: return "end";
    case GPH_OP_LINE: s = "line"; ints(s, {c->x0, c->y0, c->x1, c->y1}); return s;
    // Operations that draw to a point take it from x1, y1, while moves and single points take
    // theirs from x0, y0.
    case GPH_OP_LINETO: s = "lineto"; ints(s, {c->x1, c->y1}); return s;
    case GPH_OP_MOVETO: s = "moveto"; ints(s, {c->x0, c->y0}); return s;
    case GPH_OP_RECT: s = "rectangle"; ints(s, {c->x0, c->y0, c->x1, c->y1}); return s;
    case GPH_OP_POINT: s = "point"; ints(s, {c->x0, c->y0}); return s;
    case GPH_OP_SLEEP: s = "sleep"; ints(s, {c->op_sleep}); return s;
    case GPH_OP_UPDATE: return "update";
    case GPH_OP_CPOINT: return "cpoint";
    case GPH_OP_CTEXT: s = "ctext"; text(s, c); return s;
    case GPH_OP_RLINETO: s = "rlineto"; ints(s, {c->x1, c->y1}); return s;
    case GPH_OP_RMOVETO: s = "rmoveto"; ints(s, {c->x0, c->y0}); return s;
    case GPH_OP_POLYBEGIN: return "polybegin";
    case GPH_OP_POLYEND: return "polyend";
    case GPH_OP_SIZEDPOINT: s = "sizedpoint"; ints(s, {c->x0, c->y0, c->op_size}); return s;
    case GPH_OP_HEADER:
      s = "header";
      ints(s, {c->header_mark, c->header_version, c->header_order});
      return s;
    case GPH_OP_PATHBEGIN: return "pathbegin";
    case GPH_OP_PATHEND: return "pathend";
    case GPH_OP_POINTCLOUD:
      s = "pointcloud";
      series(s, c);
      ints(s, {c->op_cloud_box[0], c->op_cloud_box[1], c->op_cloud_box[2], c->op_cloud_box[3]});
      return s;
    case GPH_OP_SCATTER: s = "scatter"; series(s, c); return s;
    case GPH_OP_SETTING: s = "setting "; setting(s, c); return s;
    case GPH_OP_SCATTERLINE: s = "scatterline"; series(s, c); return s;
    case GPH_OP_TEXT: s = "text"; ints(s, {c->x0, c->y0}); text(s, c); return s;
    case GPH_OP_PIESLICE:
      s = "pieslice";
      ints(s, {c->x0, c->y0, c->op_size});
      dbls(s, {c->op_angle1, c->op_angle2});
      return s;
    case GPH_OP_SCATTERVALUE:
      s = "scattervalue";
      series(s, c);
      ints(s, {c->op_label_var});
      s += " ";
      s += c->op_label_format;
      return s;
    case GPH_OP_SCATTERLABEL:
      s = "scatterlabel";
      series(s, c);
      ints(s, {c->op_label_var, c->op_object_key});
      return s;
    case GPH_OP_SCATTERWEIGHT:
      s = "scatterweight";
      series(s, c);
      ints(s, {c->op_weight_var});
      dbls(s, {c->op_weight_scale});
      return s;
    // An operation without a case still leaves a line with its number, so no call disappears from
    // the trace.
    default: s = "opcode"; ints(s, {code}); return s;
  }
}

// Returns true for GPH_OP_END alone; the begin and end output calls return false like the drawing
// operations. The recorder's ctx must be set before the first call, since the line is built from
// it.
bool gdev_rec(void *user, int32_t code) {
  auto *r = static_cast<GdevRecorder *>(user);
  std::string line = gdev_rec_line(r->ctx, code);
  line += '\n';
  // The newline is already attached, so each line goes out in a single write. The result of the
  // write is dropped and has no influence on the return value.
  if (r->is_open) (void)file_write(r->fd, line.data(), (int64_t)line.size());
  else r->trace += line;
  return code == GPH_OP_END;
}

// Leaves the built-in context's device as it was if the variable is unset or empty, or if the file
// cannot be opened.
void gdev_rec_from_env() {
  const char *path = std::getenv("NUVRA_GDEV_TRACE");
  if (!path || !*path) return;
  // Truncation makes each run start with an empty trace, and close-on-exec keeps the descriptor
  // out of programs that this process executes.
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Lives as long as the process: the trace is written line by line.
  static GdevRecorder recorder;
  // The recorder is filled in before it is installed, so the device cannot be called with a null
  // context. gdi_start hands own_device to gdev_set, which is how a graph started on this context
  // comes to be traced.
  recorder.ctx = &gph_builtin;
  recorder.fd = fd;
  recorder.is_open = true;
  gph_builtin.own_device = {gdev_rec, &recorder};
}
