// The old-style graph page: 23063 rows by 32000 columns, row 0 at the top,
// drawn through the gdi operations onto a graph of the older kind, and the
// page-box arithmetic (strips, cells, labels, ticks and titles) of its layout.
#pragma once
#include <cstdint>

// Set while an old-style graph is open.
extern unsigned char gph_old_open;
// Ends the open old-style graph unless keep: the graph is ended and the
// saving file, when one was opened for the page, is ended as
// gr7_saving_end(false) ends it: its result, else 0.
int gph_old_end(bool keep);

// The saving file of the page: while gr7_saving_open is set, every byte a
// graph records from its page record on is mirrored into gr7_saving_fd
// (-1 when there is none).  The file is written under a temporary name and
// put in place only when it is whole.
extern unsigned char gr7_saving_open;
extern int32_t gr7_saving_fd;
extern char gr7_saving_name[512];
// Set by the mirror when the saving file cannot hold the graph: 699 for a
// short write, 909 when the mirror's buffer could not be had; 0 while all
// is well.  Later bytes are not written.
extern int gr7_saving_fault;
// The system's reason (errno) of the write that failed, 0 when it gave none.
extern int gr7_saving_errno;
// The result of the last gr7_saving_end: 0, or the code it reported.
extern int gr7_saving_rc;
// Opens file (".gph" added when it has no extension) as the saving file of
// the next page: an existing file is 602 unless replace; the file layer's
// code after its message.
[[nodiscard]] int gr7_saving_begin(const char *file, bool replace);
// Closes the saving file and puts it in place.  With failed (the drawing
// failed), or when the file could not be written whole or put in place,
// the file is given up and an old file of that name stays as it was; the
// latter two print their message ("insufficient disk space" for a write or
// close that failed on a full disk, else the I/O error and the failed call)
// and return its code, kept in gr7_saving_rc too.
int gr7_saving_end(bool failed);

// The text cell of the page: its height in rows and width in columns.
extern int32_t gr7_cell_rows, gr7_cell_cols;
void gr7_text_size(int32_t height, int32_t width);

constexpr int32_t GR7_ROWS = 23063, GR7_COLS = 32000;

// The current old-style pen.
extern int32_t gr7_cur_pen;

// Opens the page unless one is open (was_open then set): a graph of the
// older kind (xsize by ysize inches, pen 0's colour as the background).
void gr7_open(bool *was_open, double xsize, double ysize, bool usepens);
void gr7_pen(int32_t n);
void gr7_clear_box(int32_t row0, int32_t col0, int32_t row1, int32_t col1);
// vertical 0 horizontal, 1 rotated (others keep angle and size); align -1
// left, 0 centred, 1 right (others keep the alignment).
void gr7_text(const char *text, int32_t row, int32_t col, int32_t vertical, int32_t align);
void gr7_line(int32_t row0, int32_t col0, int32_t row1, int32_t col1);
// shade 0-4: fill patterns 0, 1, 2, 8, 9; others keep the pattern.
void gr7_box(int32_t row0, int32_t col0, int32_t row1, int32_t col1, int32_t shade);
void gr7_point(int32_t row, int32_t col, int32_t symbol);
void gr7_symbol(int32_t row, int32_t col, int32_t size, int32_t symbol);
// Angles in 1/32767 of a turn, clockwise from the top.
void gr7_pie(int32_t row, int32_t col, int32_t radius, int32_t a0, int32_t a1, int32_t shade);
// The degrees a pie angle of the page is drawn at.
double gr7_pie_degrees(int32_t v);

// ---- page boxes ------------------------------------------------------------
// Sides: 0 top (row0), 1 left (col0), 2 bottom (row1), 3 right (col1).
struct GraphBox {
  int32_t row0, col0, row1, col1;
  int32_t text_height, text_width;
  int32_t rotate;  // 0 horizontal text, 1 vertical
};

int32_t gbox_align_pos(int32_t p, int32_t lo, int32_t hi);
// The page box of rows by cols; with strip, the bottom strip cut into it.
void gbox_init(GraphBox *box, GraphBox *strip, int32_t rows, int32_t cols);
void gbox_copy(GraphBox *dst, const GraphBox *src);
void gbox_cut_side(GraphBox *box, int side, int32_t amount, GraphBox *strip, GraphBox *rest);
void gbox_scale_text(GraphBox *box, int32_t percent);
void gbox_inset(GraphBox *dst, const GraphBox *src, int32_t percent);

// A cell of a by-group grid: n cells, the last a total when total is set.
struct GridPos {
  int32_t row, col, dim;
};
GridPos gbox_grid_pos(int32_t i, int32_t n, bool total);
void gbox_grid_span(int32_t index, int32_t dim, int32_t lo, int32_t hi, int32_t *start,
                    int32_t *end);
// edges: top, left, bottom, right; 1 where the cell lies on the outside.
void gbox_grid_cell(int32_t i, int32_t n, bool total, const GraphBox *box, GraphBox *out,
                    int32_t edges[4]);

void gr7_axis_text(const GraphBox *box, const char *text, int32_t pos, int side);
void gr7_tick(const GraphBox *box, int32_t pos, int side);
void gr7_text_box(const GraphBox *box, const char *text, int32_t pos);

// ---- the gph command and the results of the old graph commands -----------
[[nodiscard]] int gph_cmd();
// bbox(): given set when seven numbers were read into box (strip cut off).
[[nodiscard]] int gph_opt_bbox(GraphBox *box, GraphBox *strip, bool *given);
[[nodiscard]] int gph_post_gbox(const GraphBox *box);
[[nodiscard]] int gph_post_dbox(const GraphBox *box);
