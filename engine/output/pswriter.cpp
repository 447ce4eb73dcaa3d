// PostScript documents of text output: the prolog, pages of laid-out lines
// in Courier with the style classes' colours, line-drawing characters as
// stroked paths, and the trailer.  Every line ends in CR LF.
#include "engine/output/pswriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/layout.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"

// Turns a stream of layout codes into a PostScript document. ps_text_writer receives each code and
// passes it to the prolog, page or line routine. The prolog must go out first, because pages
// consist of calls to procedures defined there. Pages come from the layout's start and end codes
// or, when the job's lines is 0, are opened and closed by write_line itself. Those routines share
// the job record and the global page counter, so only one document can be in progress at a time.
int ps_page_counter = 1;

namespace {

// The width of a Courier character per point of font size.
constexpr double COURIER_WIDTH = 0.6;

void emit(const PsJob *job, const std::string &text) {
  // The text is written as it stands, so a literal passed here needs no doubled percent signs,
  // unlike one that goes through ps_format.
  const std::string line = text + "\r\n";
  (void)file_write_checked(job->fd, line.data(), line.size());
}


std::string line_text(const unsigned char *line) {
  if (!line) return "";
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  return ps_escape(text, (size_t)len);
}

// Registers a copy of the font as NAME-Latin1 with the Latin-1 encoding, so that the octal escapes
// ps_escape makes for bytes from 128 up select the right characters. The /FID entry is left out of
// the copy because definefont adds its own.
void font_block(const PsJob *job, const char *font) {
  emit(job, ps_format("/%s findfont", font));
  emit(job, "\t\tdup length dict begin");
  emit(job, "\t\t{1 index /FID ne {def} {pop pop} ifelse} forall");
  emit(job, "\t\t/Encoding ISOLatin1Encoding def");
  emit(job, "\t\tcurrentdict");
  emit(job, "end");
  emit(job, ps_format("/%s-Latin1 exch definefont pop", font));
  emit(job, "");
}

// One line-drawing procedure: its name, the definitions of xa and ya, and up to five path steps,
// with unused steps left null. x0 and y0 are the current point, that is the cell's left edge on
// the baseline.
struct BoxProc {
  const char *name;
  const char *xa;
  const char *ya;
  const char *path[5];
};

// With a 10 point font a cell is 6 points wide, so the edge form puts xa at x0 + 6 and the two
// middle forms at x0 + 3. YA_MID puts ya 3 points above the baseline.
const char *const XA_EDGE = "\t/xa {fsize fwidth mul x0 add} def";
const char *const XA_MID = "\t/xa {fsize fwidth mul 2 div x0 add} def";
const char *const XA_MID2 = "\t/xa {fsize fwidth 2 div mul x0 add} def";
const char *const YA_MID = "\t/ya {fsize fwidth 2 div mul y0 add} def";

// Each path ends with a moveto to the cell's right edge on the baseline, which is where the next
// character starts. A new entry must do the same or the rest of the line is displaced.
const BoxProc box_procs[] = {
    {"dash", XA_EDGE, YA_MID, {"x0 ya moveto", "xa ya lineto", "xa y0 moveto"}},
    {"uldash", XA_EDGE, "\t/ya {y0 .08 fsize mul sub} def", {"x0 ya moveto", "xa ya lineto", "xa y0 moveto"}},
    {"plus", XA_MID, YA_MID,
     {"x0 ya moveto", "xb ya lineto", "xa y0 moveto", "xa yb lineto", "xb y0 moveto"}},
    {"lt", XA_MID, YA_MID,
     {"xa yb moveto", "xa y0 lineto", "xa ya moveto", "xb ya lineto", "xb y0 moveto"}},
    {"rt", XA_MID2, YA_MID,
     {"xa y0 moveto", "xa yb lineto", "xa ya moveto", "x0 ya lineto", "xb y0 moveto"}},
    {"bott", XA_MID, YA_MID,
     {"x0 ya moveto", "xb ya lineto", "xa ya moveto", "xa yb lineto", "xb y0 moveto"}},
    {"blc", XA_MID2, YA_MID, {"xa yb moveto", "xa ya lineto", "xb ya lineto", "xb y0 moveto"}},
    {"brc", XA_MID2, YA_MID, {"xa yb moveto", "xa ya lineto", "x0 ya lineto", "xb y0 moveto"}},
    {"topt", XA_MID, YA_MID,
     {"x0 ya moveto", "xb ya lineto", "xa ya moveto", "xa y0 lineto", "xb y0 moveto"}},
    {"tlc", XA_MID2, YA_MID, {"xa y0 moveto", "xa ya lineto", "xb ya lineto", "xb y0 moveto"}},
    {"trc", XA_MID2, YA_MID, {"x0 ya moveto", "xa ya lineto", "xa y0 lineto", "xb y0 moveto"}},
    {"bar", XA_MID, YA_MID, {"xa y0 moveto", "xa yb lineto", "xb y0 moveto"}},
};

void box_proc(const PsJob *job, const BoxProc &p) {
  // The two dashes take xa as the right edge already, so they need neither xb (right edge) nor yb
  // (cell top).
  const bool cell = strcmp(p.name, "dash") == 0 || strcmp(p.name, "uldash") == 0;
  emit(job, ps_format("/%s {\n\tcp\n\t/y0 exch def\n\t/x0 exch def\n\t/fsize %i def\n\t/fwidth %f def\n",
                p.name, job->font_size, COURIER_WIDTH));
  emit(job, p.xa);
  if (!cell) {
    emit(job, "\t/xb {fsize fwidth mul x0 add} def");
    emit(job, "");
  }
  emit(job, p.ya);
  if (!cell) emit(job, "\t/yb {fsize y0 add} def");
  emit(job, "");
  for (const char *step : p.path)
    if (step) emit(job, std::string("\t") + step);
  emit(job, "\tclear");
  emit(job, "} def");
  emit(job, "");
}

// The mark block: a framed product name over three lines, the user and
// project texts right-aligned to the text width, and a line of description
// beside it.  Called as "SIZE WIDTH (user) (project) nuvramark" at the
// block's top left.
void mark_procs(int fd) {
  // Arguments are popped in reverse order of the call. With size 10 the frame is 42 points wide
  // and runs from 16 below the starting point to 10 above it. The procedure ends back at that
  // point, so the caller can go on with nextline.
  const char *const lines[] = {
      "/nuvramark {",
      "\t/mproject exch def",
      "\t/muser exch def",
      "\t/mwidth exch def",
      "\t/msize exch def",
      "\tcp",
      "\t/my exch def",
      "\t/mx exch def",
      "\tgsave",
      "\tnewpath",
      "\tmx my msize 1.6 mul sub moveto",
      "\tmsize 4.2 mul 0 rlineto 0 msize 2.6 mul rlineto msize 4.2 mul neg 0 rlineto closepath",
      "\t0.5 setlinewidth stroke",
      "\t/Helvetica-Latin1 findfont msize 1.4 mul scalefont setfont",
      "\tmx msize 0.4 mul add my msize 1.2 mul sub moveto (Nuvra) show",
      "\t/Helvetica-Latin1 findfont msize scalefont setfont",
      "\tmuser length 0 gt {mx mwidth add muser stringwidth pop sub my moveto muser show} if",
      "\tmproject length 0 gt",
      "\t\t{mx mwidth add mproject stringwidth pop sub my msize sub moveto mproject show} if",
      "\tmx msize 5 mul add my msize sub moveto (Statistics and data analysis) show",
      "\tgrestore",
      "\tmx my moveto",
      "} def",
      "",
  };
  for (const char *l : lines) {
    const std::string line = std::string(l) + "\r\n";
    (void)file_write_checked(fd, line.data(), line.size());
  }
}

void prolog(PsJob *job) {
  ps_page_counter = 1;
  emit(job, "%!PS-Adobe-2.0");
  emit(job, "%% This is a Nuvra generated postscript file");
  emit(job, "%%Pages: (atend)");
  emit(job, ps_format("%f setlinewidth", job->line_width));
  emit(job, "");
  emit(job, "/cp {currentpoint} def");
  emit(job, "");
  for (const char *f : {"Helvetica", "Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"})
    font_block(job, f);
  const int fs = job->font_size;
  emit(job, ps_format("/reg {/Courier-Latin1 findfont %i scalefont setfont } def", fs));
  emit(job, ps_format("/it {/Courier-Oblique-Latin1 findfont %i scalefont setfont } def", fs));
  emit(job, ps_format("/bf {/Courier-Bold-Latin1 findfont %i scalefont setfont} def", fs));
  emit(job, ps_format("/bfit {/Courier-BoldOblique-Latin1 findfont %i scalefont setfont} def", fs));
  emit(job, "");
  emit(job, ps_format("/line {%i mul} def", fs));
  // Keeps only y of the current point, lowers it by one font size and returns x to the left
  // margin. The closing clear empties the operand stack.
  emit(job, ps_format("/nextline {cp exch pop 1 line sub %i exch moveto clear} def", (int)job->margin_left));
  emit(job, "");
  box_proc(job, box_procs[0]);
  box_proc(job, box_procs[1]);
  emit(job, ps_format("/bs {clear cp exch %i %f mul sub exch moveto clear} def", fs, COURIER_WIDTH));
  emit(job, "");
  // Starts at 2 because the two dashes were written above. An entry inserted before them would
  // change which ones those are.
  for (size_t i = 2; i < sizeof box_procs / sizeof box_procs[0]; ++i) box_proc(job, box_procs[i]);
  if (job->logo) mark_procs(job->fd);
  // The names and class numbers must agree with colour_name, since a name it returns without a
  // definition here is an undefined operator in the document.
  static const struct {
    const char *name;
    int cls;
  } colours[] = {{"error", 4}, {"standard", 2}, {"link", 6}, {"results", 1}, {"input", 5}, {"hilite", 7}};
  for (const auto &c : colours) {
    const SchemeEntry &s = job->scheme[c.cls];
    emit(job, ps_format("/%s {%f %f %f setrgbcolor} def", c.name, s.red / 255.0, s.green / 255.0,
                  s.blue / 255.0));
  }
  emit(job, "");
}

// Takes the page's line count as an argument because a page the writer opens itself has a length
// while the job's lines is still 0.
void page_open(PsJob *job, const unsigned char *header, int lines) {
  const int left = (int)job->margin_left;
  const double body = (double)lines * job->font_size;
  emit(job, "newpath");
  emit(job, ps_format("%%%%Page: Page %d", ps_page_counter));
  // Set again on each page because showpage resets the graphics state, line width included.
  emit(job, ps_format("%f setlinewidth", job->line_width));
  // The PostScript subtracts two lines from y. With 60 lines of 10 points and margins of 36, the
  // header's baseline is at 672 - 20 = 652, the first text line's at 636 - 10 = 626, and the
  // sixtieth's at 36, the bottom margin.
  emit(job, ps_format("%i %i 2 line sub moveto", left, (int)(body + job->margin_top + job->margin_bottom)));
  if (job->header) {
    const std::string text =
        header ? line_text(header)
               : ps_escape(reinterpret_cast<const unsigned char *>(job->header_text), strlen(job->header_text));
    emit(job, "reg (" + text + ") show");
  }
  emit(job, ps_format("%i %i 1 line sub moveto", left, (int)(body + job->margin_bottom)));
  if (job->logo) {
    const double width = job->columns * job->font_size * COURIER_WIDTH;
    emit(job, ps_format("%i %i ", job->font_size, (int)width) + "(" +
                  ps_escape(reinterpret_cast<const unsigned char *>(job->user_text), strlen(job->user_text)) +
                  ") (" +
                  ps_escape(reinterpret_cast<const unsigned char *>(job->project_text),
                            strlen(job->project_text)) +
                  ") nuvramark nextline nextline");
    job->line_count += 3;
    // Cleared in the job itself, so later pages, and later documents from the same record, get no
    // mark.
    job->logo = 0;
  }
}

// The box procedures only build a path, so the stroke here paints what is still pending before the
// page is put out. The counter then holds the next page's number.
void page_close(PsJob *job) {
  emit(job, "stroke showpage");
  ++ps_page_counter;
}

// The trailing space separates the call from the next one on the output line.
const char *box_name(unsigned char ch) {
  switch (ch) {
    case 1: return "topt ";
    case 2: return "bott ";
    case 3: return "lt ";
    case 4: return "rt ";
    case 5: return "brc ";
    case 6: return "blc ";
    case 7: return "trc ";
    case 8: return "tlc ";
    case '+': return "plus ";
    case '-': return "dash ";
    case '|': return "bar ";
    default: return nullptr;
  }
}

// Classes 0 and 3 have no colour procedure, so their text keeps the colour already in force.
const char *colour_name(int cls) {
  switch (cls) {
    case 1: return "results ";
    case 2: return "standard ";
    case 4: return "error ";
    case 5: return "input ";
    case 6: return "link ";
    case 7: return "hilite ";
    default: return nullptr;
  }
}

void write_line(PsJob *job, const unsigned char *line) {
  // Without the layout's pages the writer makes its own, of a fixed length.
  if (job->lines == 0 && !job->own_page_open) {
    page_open(job, nullptr, PS_OWN_PAGE_LINES);
    job->own_page_open = 1;
  }
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  std::string out;
  qline_each_run(line, [&](unsigned char attr, int start, int end) {
    const int n = end - start;
    if (attr & QS_LINES) {
      for (int c = start; c < end; ++c)
        if (const char *p = box_name(text[c])) out += p;
    } else {
      const int cls = attr & QS_CLASS;
      if (const char *c = colour_name(cls)) out += c;
      const SchemeEntry &s = job->scheme[(cls == 0 || cls == 3) ? 3 : cls];
      bool bold = s.bold, italic = false;
      const bool underline = s.underline || (attr & QS_UNDERLINE);
      // The run's font can add bold or italic to the scheme's bold but not remove it, and bold
      // wins when both are set.
      if ((attr & QS_FONT) == QS_BOLD) bold = true;
      if ((attr & QS_FONT) == QS_ITALIC) italic = true;
      out += bold ? "bf " : italic ? "it " : "reg ";
      // Joined outside ps_format, whose buffer would cut a long run and lose the closing
      // parenthesis.
      out += "(" + ps_escape(text + start, (size_t)n) + ") show ";
      if (underline) {
        // Steps back over the run one cell per character, so that as many uldash calls underline
        // exactly its width.
        for (int k = 0; k < n; ++k) out += "bs ";
        // Line width takes effect when a path is stroked, so pending box lines are painted first
        // and the underline is stroked separately at its own width, 0.5 for a 10 point font. Each
        // stroke discards the current point, hence the cp before and the moveto after.
        out += ps_format("clear cp stroke moveto cp newpath moveto clear cp %i .05 mul setlinewidth moveto ",
                   job->font_size);
        for (int k = 0; k < n; ++k) out += "uldash ";
        out += ps_format("clear cp stroke moveto clear cp newpath moveto cp %f setlinewidth stroke moveto ",
                   job->line_width);
      }
    }
  });
  out += " nextline";
  emit(job, out);
  // Counts only on the writer's own pages. The mark block has already added 3, so a first page
  // that carries it closes after 57 lines. The next page opens only when another line arrives, so
  // no empty page follows a full one.
  if (job->lines == 0 && ++job->line_count >= PS_OWN_PAGE_LINES) {
    page_close(job);
    job->own_page_open = 0;
    job->line_count = 0;
  }
}

}  // namespace

std::string ps_format(const char *format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

// For example, "a(b" becomes "a\(b" and byte 233 becomes \351. Values from 128 to 255 always have
// three octal digits, so the width in the format never pads with a space.
std::string ps_escape(const unsigned char *text, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = text[i];
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += (char)c;
    } else if (c >= 128) {
      out += ps_format("\\%3o", c);
    } else {
      out += (char)c;
    }
  }
  return out;
}

// Fractions are dropped, so a partial column or line is not counted. At 8.5 by 11 inches with
// margins of 36 points and a 10 point font, this gives 540 / 6 = 90 columns and 720 / 10 = 72
// lines. A font size of 0 or less is measured as 10.
void ps_job_measure(PsJob *job) {
  const double fs = job->font_size > 0 ? job->font_size : 10;
  job->columns = (int)((job->page_width * 72 - job->margin_left - job->margin_right) / (fs * COURIER_WIDTH));
  job->lines = (int)((job->page_height * 72 - job->margin_top - job->margin_bottom) / fs);
}

// The temporary job only carries the descriptor to font_block. Helvetica is the one font the mark
// block uses.
void ps_mark_prolog(int fd) {
  PsJob job;
  job.fd = fd;
  font_block(&job, "Helvetica");
  mark_procs(fd);
}

int ps_text_writer(PsJob *job, const unsigned char *line, int code) {
  job->line_width = 0.5;
  switch (code) {
    case PS_DOC_START:
      prolog(job);
      break;
    case PS_PAGE_START:
      page_open(job, line, job->lines);
      break;
    case PS_LINE:
      if (line) write_line(job, line);
      break;
    case PS_CMDNUMBER:
      // The first cp leaves the text position on the stack for the final moveto, so the number
      // does not shift the line that follows. It starts two characters to the left, 12 points at
      // size 10.
      if (job->cmdnumber && line)
        emit(job, ps_format("cp cp exch %i sub exch moveto standard reg (",
                      (int)(job->font_size * COURIER_WIDTH * 2)) +
                      line_text(line) + ") show moveto");
      break;
    case PS_PAGE_END:
      page_close(job);
      break;
    case PS_DOC_END:
      // Closes a partly filled page of the writer's own, so that it is printed and counted before
      // the total is written.
      if (job->own_page_open) {
        page_close(job);
        job->own_page_open = 0;
      }
      emit(job, "%%Trailer");
      // The counter is one past the last page: after three pages it is 4 and the total is 3.
      emit(job, ps_format("%%%%Pages: %d", ps_page_counter - 1));
      emit(job, "%%EOF");
      break;
    default:
      break;
  }
  return 0;
}
