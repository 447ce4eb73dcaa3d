// The display layout of `list`: the columns split into chunks that fit the
// line, drawn from two template lines of characters, merged so that rules
// meet cell separators with tees and crosses, and compiled once into a
// byte program that is replayed for every observation.
#pragma once
#include <cstdint>

// Opcodes besides the template characters that stand for themselves
// ("#", "%", "(", ")", "+", "<", "=", ">", "T", "[", "]", "|").
enum : unsigned char {
  DIPGM_HLINE = 'd',   // followed by a count: a horizontal rule
  DIPGM_BLANK = 'c',   // one blank
  DIPGM_BLANKS = 'e',  // followed by a count: blanks
  DIPGM_NAME = 'V',    // the next column's heading
  DIPGM_VALUE = 'D',   // the next column's value
  DIPGM_EOL = 'a',     // end of line
  DIPGM_END = 'b',     // end of program
};

constexpr int DIPGM_LINE = 256;  // bytes of a template line; a box is at most 255 wide

// The program area: capacity is the size asked for (ALLOC2 or computed,
// possibly 0 or negative: then nothing fits); the block holds no more than
// the largest program the columns can give.
struct ListProgram {
  unsigned char *code = nullptr;
  int64_t capacity = 0;
  int32_t used = 0;
};

// Frees the program's block.
void dipgm_free(ListProgram *p);

// Merges the template line second into first, position by position (both
// lines change): a rule below cells gets bottom tees, a rule above them top
// tees, a rule between two rows of cells crosses where separators meet.
void dipgm_merge(char *first, char *second);

// Appends the opcodes of one template line: "B" as `V` with names, else
// `D`, and `a` at the end.  0; 91001 a character no line may hold; 91002 a
// cell in a border; 1000 when the area is full (the message printed).
[[nodiscard]] int dipgm_compile(ListProgram *p, const char *line, bool border, bool names);

// Builds the program for n columns of the widths: chunks within linesize
// (the first column of a chunk always taken), every box as wide as the
// widest chunk, a names line per chunk when names_lines, the observation
// number on the first chunk.  *box_width receives the width.  0, 909 no
// memory for the area, or dipgm_compile's codes.
[[nodiscard]] int dipgm_build(ListProgram *p, const int32_t *widths, int n, int leftw,
                              int linesize, bool names_lines, int *box_width);
