// The Qtag translators: a Qtag file laid out by a private stream, its lines
// written as a text log, as HTML or as TeX; the target is put in place only
// when the whole translation was written.
#include "engine/output/logtrans.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "w/console.h"

namespace {

// Bold and underline per style class, set anew by every markup translation.
struct StyleTable {
  // Both arrays are indexed by attr & QS_CLASS, so a class has to stay within 0 to 7.
  bool bold[8];
  bool underline[8];
};
// Shared state: qtag_to_markup fills it before it feeds the stream, and the HTML and TeX sinks
// read it through run_font for each text run. The plain-text path does not touch it.
StyleTable style_table;

void style_table_set(bool yebf, bool whbf, bool links) {
  style_table = {};
  style_table.bold[7] = true;
  style_table.bold[1] = yebf;
  style_table.bold[5] = whbf;
  style_table.underline[6] = links;
}

// Bold, italic and underline of a text run: the class's flags, bold alone
// turning bold on, italic alone turning italic on and bold off.
struct RunFont {
  bool bold, italic, underline;
};
RunFont run_font(unsigned char attr) {
  const int cls = attr & QS_CLASS;
  const bool b = attr & QS_BOLD, i = attr & QS_ITALIC;
  RunFont f{style_table.bold[cls], false, style_table.underline[cls] || (attr & QS_UNDERLINE)};
  // With both flags set neither branch runs and the class's own weight stands. For class 7, which
  // is bold in the table, italic alone gives italic without bold, while bold and italic together
  // give plain bold. Bold and italic are thus never both true in the result, which the sinks rely
  // on when they open a single font group.
  if (b && !i) f.bold = true;
  if (i && !b) {
    f.italic = true;
    f.bold = false;
  }
  return f;
}

// The result is dropped on purpose of the sinks' simple flow: trans_finish asks
// file_write_failed() once at the end and turns a failure into 693.
void put(int fd, const std::string &text) { (void)file_write_checked(fd, text.data(), text.size()); }

// Markup escapes of text runs, and of attribute values (which also need
// the double quote written as an entity).
void html_escape(std::string &out, const char *text, size_t n, bool attribute) {
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"' && attribute) out += "&quot;";
    else out += c;
  }
}

// Iterates the attribute runs of a line: fn(attr, start, end).
template <class Fn>
void each_run(const unsigned char *line, Fn fn) {
  // runs[0] is the number of runs less one, runs[1] the first column, and then come pairs of
  // attribute and exclusive end. With the bytes 1, 0, a, 5, b, 12 and a text of 10 characters, fn
  // gets (a, 0, 5) and (b, 5, 10).
  const unsigned char *runs = qline_runs(line);
  int len = 0;
  (void)qline_text(line, &len);
  int start = runs[1];
  for (int i = 0; i <= runs[0]; ++i) {
    int end = runs[2 + 2 * i + 1];
    if (end > len) end = len;
    if (start < end) fn(runs[2 + 2 * i], start, end);
    start = end;
  }
}

// The anchor that webhtml opens for a help or search link over column at.
std::string web_anchor(const unsigned char *line, int at) {
  // The result is empty when no link covers the column or its kind is neither 12 nor 14;
  // html_line_sink then writes no closing anchor either.
  int index = -1;
  const unsigned char *run = outrun_find(qline_links(line), at, &index);
  int kind = 0;
  const char *data = outrun_data(run, &kind);
  if (!data || (kind != 12 && kind != 14)) return "";
  std::string addr;
  for (const char *p = data; *p; ++p) {
    if (*p == ' ') {
      // Spaces become plus signs for both kinds, but a doubled # shrinks to one only for kind 12:
      // "a b##c" turns into "a+b#c" there and into "a+b##c" for kind 14.
      addr += '+';
    } else if (kind == 12 && p[0] == '#' && p[1] == '#') {
      addr += '#';
      ++p;
    } else {
      addr += *p;
    }
  }
  std::string out = kind == 12 ? "<a href=\"/help.cgi?" : "<a href=\"search.cgi?query=";
  // Escaping comes after the rewriting above, so that a quote or ampersand in the link data cannot
  // end or alter the attribute value.
  html_escape(out, addr.data(), addr.size(), true);
  out += "\">";
  return out;
}

void tex_escape(std::string &out, const unsigned char *text, int start, int end) {
  for (int c = start; c < end; ++c) {
    switch (text[c]) {
      case '#': out += "\\#"; break;
      case '%': out += "\\%"; break;
      case '&': out += "\\&"; break;
      case '\\': out += "\\\\"; break;
      case '^': out += "{\\caret}"; break;
      case '{': out += "{\\lbr}"; break;
      case '}': out += "{\\rbr}"; break;
      case '~': out += "{\\tytilde}"; break;
      default: out += (char)text[c]; break;
    }
  }
}

// A line-drawing run in TeX: runs of dashes as one rule macro, every other
// box character as its own macro; q is the backquote of the book form.
void tex_lines(std::string &out, const unsigned char *text, int start, int end, const char *q) {
  // Each pass takes n equal characters and steps over all of them. Three dashes followed by the
  // byte 6 give \HLI{3} and then one {\BLC}; a lone dash gives {\DASH}.
  for (int c = start; c < end;) {
    int n = 1;
    while (c + n < end && text[c + n] == text[c]) ++n;
    const unsigned char ch = text[c];
    if (ch == '-') {
      char rule[32];
      if (n == 1)
        snprintf(rule, sizeof rule, "{\\DASH}");
      else
        snprintf(rule, sizeof rule, "\\HLI{%d}", n);
      out += q;
      out += rule;
      out += q;
    } else {
      static const char *const box[] = {nullptr,     "{\\TOPT}", "{\\BOTT}", "{\\LFTT}", "{\\RGTT}",
                                        "{\\BRC}",   "{\\BLC}",  "{\\TRC}",  "{\\TLC}"};
      // The table follows the order of the box pieces 1 to 8 in layout.h. Any character without a
      // macro leaves m null and is dropped from the output.
      const char *m = ch >= 1 && ch <= 8 ? box[ch] : ch == '+' ? "{\\PLUS}" : ch == '|' ? "{\\VBAR}" : nullptr;
      for (int k = 0; m && k < n; ++k) {
        out += q;
        out += m;
        out += q;
      }
    }
    c += n;
  }
}

int tex_sink(void *data, const unsigned char *line, int code, bool book) {
  if (code != QSINK_LINE || !line) return 0;
  // data points at the descriptor itself, a local of qtag_to_markup, so it must outlive the
  // stream's use of the sink.
  const int fd = *static_cast<int *>(data);
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  const char *q = book ? "`" : "";
  std::string out;
  if (len == 0) {
    out = std::string(q) + "{\\smallskip}" + q + "\n";
    put(fd, out);
    return 0;
  }
  each_run(line, [&](unsigned char attr, int start, int end) {
    // Line-drawing runs are handled before the font is worked out, so they carry no bold, italic
    // or underline.
    if (attr & QS_LINES) {
      tex_lines(out, text, start, end, q);
      return;
    }
    const RunFont f = run_font(attr);
    const bool group = f.bold || f.italic;
    // The font group is the outer one and the underline the inner one; they are closed below in
    // reverse order to keep the braces nested. In the book form each opening and closing piece is
    // wrapped in its own pair of backquotes, and the text between is copied unescaped.
    if (group) {
      out += q;
      out += f.italic ? "{\\sltt{" : "{\\bftt{";
    }
    if (f.underline) {
      out += q;
      out += "{\\underbar{";
    }
    if (book)
      out.append(reinterpret_cast<const char *>(text) + start, (size_t)(end - start));
    else
      tex_escape(out, text, start, end);
    if (f.underline) {
      out += "}}";
      out += q;
    }
    if (group) {
      out += "}}";
      out += q;
    }
  });
  out += "\n";
  put(fd, out);
  return 0;
}

// The default extension when the last element of name has none.
std::string with_default_ext(const std::string &name, const char *ext) {
  // A dot counts only after the last slash or backslash: "a.b/c" gets the extension, "a/b.c" stays
  // as it is, and so does a name that ends in a dot.
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  return name + "." + ext;
}

// The code of a failed commit: 699 when the disk is full.
int close_failure_code(int err) { return (err == ENOSPC || err == EDQUOT) ? 699 : 693; }

}  // namespace

int html_line_sink(void *data, const unsigned char *line, int code) {
  if (code != QSINK_LINE || !line) return 0;
  const auto *d = static_cast<const HtmlSinkData *>(data);
  std::string out;
  // The marker names lie one after another, each with its zero byte, and an empty name ends the
  // list. They are written before the test for an empty line, so a marker on a blank line keeps
  // its anchor.
  for (const char *m = reinterpret_cast<const char *>(qline_markers(line)); *m; m += strlen(m) + 1) {
    out += "<a name=\"";
    html_escape(out, m, strlen(m), true);
    out += "\"></a>";
  }
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  if (len == 0) {
    out += "<p>\n";
    put(d->fd, out);
    return 0;
  }
  each_run(line, [&](unsigned char attr, int start, int end) {
    // The link is looked up at the first column of the attribute run, so a link that spans several
    // runs gets one anchor for each, opened and closed around that run's own font tags.
    const std::string anchor = d->kind == TRANS_WEBHTML ? web_anchor(line, start) : "";
    out += anchor;
    if (attr & QS_LINES) {
      for (int c = start; c < end; ++c) {
        const unsigned char ch = text[c];
        // Top and bottom tees flatten to a dash, left and right tees to a bar and the corners to a
        // plus; any other character in such a run is left out.
        if (ch == 1 || ch == 2 || ch == '-') out += '-';
        else if (ch == 3 || ch == 4 || ch == '|') out += '|';
        else if ((ch >= 5 && ch <= 8) || ch == '+') out += '+';
      }
    } else {
      const RunFont f = run_font(attr);
      if (f.bold) out += "<b>";
      else if (f.italic) out += "<i>";
      if (f.underline) out += "<u>";
      html_escape(out, reinterpret_cast<const char *>(text) + start, (size_t)(end - start), false);
      if (f.underline) out += "</u>";
      if (f.bold) out += "</b>";
      else if (f.italic) out += "</i>";
    }
    if (!anchor.empty()) out += "</a>";
  });
  out += "\n";
  put(d->fd, out);
  return 0;
}

int tex_line_sink(void *data, const unsigned char *line, int code) {
  return tex_sink(data, line, code, false);
}
int texbook_line_sink(void *data, const unsigned char *line, int code) {
  return tex_sink(data, line, code, true);
}

// Returns 0 at the end of the source, 1 after a Break and 692 when a read fails. The line-end
// state in cr is kept outside the loop so that it carries over from one 512-byte block to the
// next.
int qtag_feed(qstream *s, int source, bool literal) {
  unsigned char cr = 0;
  qstream_reset_eol(&cr);
  char buf[512];
  for (;;) {
    const int64_t n = file_read(source, buf, sizeof buf);
    if (n == -EINTR) return 1;
    if (n < 0) return 692;
    if (n == 0) return 0;
    // Looked at both before and after the block is laid out, so a Break that arrives during either
    // the read or the layout stops the translation.
    if (break_pending) return 1;
    if (literal) qstream_write_text_lines(&cr, s, buf, (size_t)n);
    else qstream_write_lines(&cr, s, buf, (size_t)n);
    if (break_pending) return 1;
  }
}

int qtag_to_text(int source, int target, int width) {
  qstream *s = qstream_new();
  if (!s) return 9813;
  s->more_on = 0;
  qstream_set_linesize(s, width);
  if (qstream_text_log(s, target, 1)) {
    qstream_close(s);
    return 9814;
  }
  int rc = qtag_feed(s, source, false);
  if (rc == 0) {
    // The lines the log set could not write are a failed translation.
    logset_flush(&s->text_logs, s->text_log_buf);
    // The target is the only log attached to this private stream, so entry 0 is its state. It has
    // to be read after the flush, which may be what fails, and before the stream is closed.
    if (s->text_logs.count > 0 && !s->text_logs.ok[0]) rc = 693;
  }
  qstream_close(s);
  return rc;
}

int qtag_to_markup(int source, int target, int width, bool yebf, bool whbf, bool links, bool book,
                   int kind) {
  qstream *s = qstream_new();
  if (!s) return 9813;
  s->more_on = 0;
  s->rich = 1;
  qstream_set_linesize(s, width);
  style_table_set(yebf, whbf, links);
  const bool html = kind == TRANS_HTML || kind == TRANS_WEBHTML;
  HtmlSinkData hd{target, kind};
  int fd = target;
  // The sinks get the addresses of the locals hd and fd, which is sound because every path below
  // closes the stream before returning. A 0 from here says only that the source was read through;
  // failed writes come to light in trans_finish.
  if (html) {
    put(target, "<pre>\n");
    qstream_set_sink(s, html_line_sink, &hd);
  } else {
    qstream_set_sink(s, book ? texbook_line_sink : tex_line_sink, &fd);
  }
  int rc = qtag_feed(s, source, false);
  if (rc) {
    qstream_close(s);
    if (html) put(target, "</pre>\n");
    return rc;
  }
  if (html) put(target, "</pre>");
  qstream_close(s);
  return 0;
}

int log_translate_cmd(int kind) {
  char buf[TOK_FILENAME_MAX + 1];
  if (int rc = tok_filename(buf)) return err_report(rc == 7197 ? 198 : rc);
  std::string source = buf, target;
  // This only peeks: the word is put back, so that tok_filename or the option parser reads it
  // again. Anything but a comma or the end is taken as the target's name.
  const char *next = tok_next(tok_chars_std);
  const bool more = next[0] && !tok_is(next, ",");
  (void)tok_unget();
  if (more) {
    if (int rc = tok_filename(buf)) return err_report(rc == 7197 ? 198 : rc);
    target = buf;
  } else {
    char sfx[16];
    path_suffix(sfx, source.c_str(), 9);
    if (sfx[0]) {
      out_line_in(OUT_ERROR, {"must specify file to be written if source has .suffix"});
      return 198;
    }
    // The names part when the extensions are added: "results" alone reads results.qtag and writes
    // results.log, or results.html for the two HTML kinds.
    target = source;
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool replace = opt_find("replace", 7, false) != 0;
  const int width = opt_int("ll", 2, 79);
  const bool book = opt_find("book", 4, false) != 0;
  bool yebf = false, whbf = false, links = false;
  if (kind != TRANS_TEXT) {
    yebf = opt_find("yebf", 4, false) != 0;
    whbf = opt_find("whbf", 4, false) != 0;
  }
  if (kind == TRANS_TEX) links = opt_find("links", 4, false) != 0;
  // The width and the options are checked before a file is opened, so a mistyped command leaves
  // the target alone.
  if (int rc = chk_intrange("ll", width, 40, 255)) return rc;
  if (int rc = opt_finish()) return rc;

  source = with_default_ext(source, "qtag");
  const bool html = kind == TRANS_HTML || kind == TRANS_WEBHTML;
  target = with_default_ext(target, html ? "html" : "log");

  std::string src_name = source, dst_name = target;
  const int in = file_open(src_name.data(), FO_READ | FO_TEXT);
  if (in < 0) return -in;
  const int out = file_open(dst_name.data(), FO_WRITE | (replace ? FO_REPLACE : 0));
  if (out < 0) {
    (void)file_close(in);
    return -out;
  }
  // Clears a failure left by earlier output, which trans_finish would otherwise blame on this
  // translation.
  file_write_reset();
  const int rc = kind == TRANS_TEXT ? qtag_to_text(in, out, width)
                                    : qtag_to_markup(in, out, width, yebf, whbf, links, book, kind);
  if (int done = trans_finish(rc, in, out, source.c_str(), target.c_str())) return done;
  out_line_in(OUT_TEXT, {"(file ", target.c_str(), " written)"});
  return 0;
}

int trans_finish(int rc, int in, int out, const char *source, const char *target) {
  // The failure state must be read before the reset on the next line, and it only replaces a
  // success, so an earlier code such as 692 or a Break is kept.
  if (rc == 0 && file_write_failed()) rc = 693;
  file_write_reset();
  if (rc == 0) {
    // Closing can fail even when each write went through; errno is read at once, before closing
    // the source can change it. A full disk gives 699 and anything else 693.
    if (file_close(out) != 0) rc = close_failure_code(errno);
  } else {
    // Nothing of a failed or broken translation is left: the old target stays.
    file_abandon(out);
  }
  if (in >= 0) (void)file_close(in);
  // A Break returns 1 without a message. Of the other codes, 692 names the source, 9813 and 9814
  // concern the stream and name no file, and the rest name the target.
  if (rc == 0 || rc == 1) return rc;
  if (rc == 9813 || rc == 9814) return err_report(rc);
  return file_error(rc, rc == 692 ? source : target);
}
