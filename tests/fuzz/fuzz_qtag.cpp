// Fuzz target of the Qtag layout: the input is markup written into an
// output stream, laid out three ways (whole at the default width, in two
// writes at a narrow width, as a filled paragraph), with both logs attached.
// Every line the sink receives is read back through the record readers.
// Markup that lays out for long ({dup} inside {dup}) ends by the Break that
// the session's watcher asks for after two seconds, as at the keyboard.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/output/layout.h"
#include "engine/output/qstream.h"
#include "tests/fuzz/session.h"

namespace {

// Reads every part of a finished line, as the panes and the log writers do.
int read_line(void *, const unsigned char *line, int code) {
  if (!line) return code == QSINK_MORE ? ' ' : 0;
  int len = 0;
  const unsigned char *text = qline_text(line, &len);
  if (len < 0 || len > QLINE_MAX) {
    std::fprintf(stderr, "fuzz_qtag: a line of %d characters\n", len);
    std::abort();
  }
  const unsigned char *runs = qline_runs(line);
  for (int c = 0; c < len; ++c) {
    unsigned char attr = 0;
    (void)attrrun_at(runs, c, &attr);
    (void)text[c];
  }
  const unsigned char *links = qline_links(line);
  for (int i = 0; i < outrun_count(links); ++i) {
    int kind = 0;
    (void)outrun_data(outrun_get(links, i), &kind);
  }
  (void)qline_markers(line);
  return code == QSINK_MORE ? ' ' : 0;
}

void lay_out(const char *text, size_t len, int mode, int width, size_t split, int null_fd) {
  qstream *s = qstream_new();
  if (!s) return;
  qstream_set_sink(s, read_line, nullptr);
  if (qstream_text_log(s, null_fd, 1) || qstream_qtag_log(s, null_fd, 1)) std::abort();
  qstream_set_linesize(s, width);
  qstream_set_mode(s, mode);
  qstream_write(s, text, split);
  qstream_write(s, text + split, len - split);
  qstream_flush(s);
  // Columns other than the defaults: a two-column directive's numbers
  // passed their check.
  if (s->col_first != 1 || s->col_second != 31 || s->col_cont != 35 || s->col_right != 0)
    fz_reached("columns_ok");
  qstream_close(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const int null_fd = open("/dev/null", O_WRONLY);
  fz_session_start();
  const char *text = reinterpret_cast<const char *>(data);
  fz_break_after(2000);
  lay_out(text, size, QM_QTAG, 79, 0, null_fd);
  lay_out(text, size, QM_QTAG, 20, size / 2, null_fd);
  lay_out(text, size, QM_PARA, 60, 0, null_fd);
  fz_break_stop();
  return 0;
}
