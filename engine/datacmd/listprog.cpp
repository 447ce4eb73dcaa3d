// The display layout of `list`: chunks of columns, the two template lines
// and their merge, and the compiler of a template line into opcodes.
#include "engine/datacmd/listprog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/output/output.h"

void dipgm_free(ListProgram *p) {
  if (p->code) mem_free(p->code);
  p->code = nullptr;
  p->used = 0;
}

static bool in(char c, const char *set) { return c && strchr(set, c) != nullptr; }

void dipgm_merge(char *first, char *second) {
  for (int i = 0; i < DIPGM_LINE; ++i) {
    char &p = second[i], &q = first[i];
    if (p == '-') {
      if (q == '(') p = '[';
      else if (q == ')') p = ']';
      else if (in(q, "+<>T|")) p = '=';
    }
    if (q == '=' && in(p, "=[]|")) q = '+';
    if (q == '-') {
      if (in(p, "+<=>|")) q = 'T';
      else if (p == '[') q = '(';
      else if (p == ']') q = ')';
    }
  }
}

// The message of a full area; 1000.
static int area_full(int32_t used) {
  char text[160];
  out_class = OUT_ERROR;
  out_qtag("{p}\n");
  snprintf(text, sizeof text, "Area for internal area alloc2 needs to be larger than %d.\n", used);
  out_qtag(text);
  out_qtag("This should not happen but, to get around the problem, you can specify\n");
  snprintf(text, sizeof text, "option ALLOC2(#) with a value larger than %d.\n", used);
  out_qtag(text);
  out_qtag("{p_end}\n");
  return 1000;
}

// Appends an opcode and, when count >= 0, its count byte.
static int emit(ListProgram *p, unsigned char op, int count = -1) {
  const int n = count >= 0 ? 2 : 1;
  if (p->used + n > p->capacity) return area_full(p->used);
  p->code[p->used++] = op;
  if (count >= 0) p->code[p->used++] = (unsigned char)count;
  return 0;
}

int dipgm_compile(ListProgram *p, const char *line, bool border, bool names) {
  int rc = 0;
  for (int i = 0; i < DIPGM_LINE && !rc;) {
    const char c = line[i];
    if (c == ' ') {
      ++i;
    } else if (c == '-' || c == '_') {
      int j = i;
      while (j < DIPGM_LINE && line[j] == c) ++j;
      const int run = j - i;
      if (c == '-') rc = emit(p, DIPGM_HLINE, run);
      else rc = run == 1 ? emit(p, DIPGM_BLANK) : emit(p, DIPGM_BLANKS, run);
      i = j;
    } else if (c == 'B') {
      if (border) return 91002;
      rc = emit(p, names ? DIPGM_NAME : DIPGM_VALUE);
      ++i;
    } else if (c == '|') {
      const bool l = i > 0 && in(line[i - 1], "(+-<=T[");
      const bool r = i + 1 < DIPGM_LINE && in(line[i + 1], ")+-=>T]");
      rc = emit(p, l && r ? '+' : l ? '>' : r ? '<' : '|');
      ++i;
    } else if (in(c, "#%()<>[]T=+")) {
      rc = emit(p, (unsigned char)c);
      ++i;
    } else {
      return 91001;
    }
  }
  return rc ? rc : emit(p, DIPGM_EOL);
}

// A border from column leftw + 1 to box - 1 with its two ends.
static void border_line(char *line, int leftw, int box, char left, char right) {
  memset(line, ' ', DIPGM_LINE);
  line[0] = '%';
  std::fill(line + leftw + 2, line + box - 1, '-');
  line[leftw + 1] = left;
  line[box - 1] = right;
}

// The cell line of columns [from, to): the spare width of the box shared
// out, each column taking what is left divided by the columns left.
static void cell_line(char *line, const int32_t *widths, int from, int to, int leftw,
                      int spare, bool first_chunk) {
  memset(line, ' ', DIPGM_LINE);
  line[0] = first_chunk ? '#' : '%';
  int pos = leftw + 1;
  line[pos++] = '|';
  for (int k = from; k < to; ++k) {
    const int share = spare / (to - k);
    spare -= share;
    const int before = share / 2 + 1, after = share - share / 2 + 1;
    std::fill(line + pos, line + pos + before, '_');
    pos += before;
    line[pos] = 'B';
    pos += widths[k];
    std::fill(line + pos, line + pos + after, '_');
    pos += after;
    line[pos++] = '|';
  }
}

int dipgm_build(ListProgram *p, const int32_t *widths, int n, int leftw, int linesize,
                bool names_lines, int *box_width) {
  // Chunks: [starts[c], starts[c + 1]) with their widths.
  int *starts = static_cast<int *>(mem_alloc((uint32_t)(n + 1) * sizeof(int)));
  int *chunk_w = static_cast<int *>(mem_alloc((uint32_t)(n + 1) * sizeof(int)));
  if (!starts || !chunk_w) {
    if (starts) mem_free(starts);
    if (chunk_w) mem_free(chunk_w);
    return 909;
  }
  int nchunks = 0, box = 0;
  for (int k = 0; k < n;) {
    starts[nchunks] = k;
    int w = leftw + widths[k++] + 5;
    while (k < n && w + widths[k] + 3 <= linesize) w += widths[k++] + 3;
    chunk_w[nchunks++] = w;
    box = std::max(box, w);
  }
  starts[nchunks] = n;
  box = std::min(box, DIPGM_LINE - 1);
  *box_width = box;

  // No program can pass this: every line is at most two bytes a position
  // and its end, and a chunk gives three lines.
  const int64_t bound = (int64_t)(3 * nchunks + 1) * (2 * DIPGM_LINE + 1) + 1;
  const int64_t size = std::max<int64_t>(1, std::min(p->capacity, bound));
  p->used = 0;
  p->code = static_cast<unsigned char *>(mem_alloc((uint32_t)size));
  int rc = p->code ? 0 : 909;

  char first[DIPGM_LINE], second[DIPGM_LINE];
  border_line(second, leftw, box, '(', ')');
  for (int c = 0; c < nchunks && !rc; ++c) {
    const bool last = c + 1 == nchunks;
    memcpy(first, second, DIPGM_LINE);
    cell_line(second, widths, starts[c], starts[c + 1], leftw, box - chunk_w[c], c == 0);
    dipgm_merge(first, second);
    rc = dipgm_compile(p, first, true, false);
    memcpy(first, second, DIPGM_LINE);
    if (!rc && names_lines) rc = dipgm_compile(p, first, false, true);
    if (!rc && names_lines && first[0] == '#') first[0] = '%';
    if (!rc) rc = dipgm_compile(p, first, false, false);
    border_line(second, leftw, box, last ? '[' : '<', last ? ']' : '>');
    dipgm_merge(first, second);
  }
  if (!rc) rc = dipgm_compile(p, second, true, false);
  if (!rc) rc = emit(p, DIPGM_END);
  mem_free(starts);
  mem_free(chunk_w);
  return rc;
}
