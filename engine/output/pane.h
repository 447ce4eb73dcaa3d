// The text pane that shows the laid-out lines of a stream.  On a terminal
// it renders them with terminal attributes and rewrites the unfinished
// line; elsewhere it prints plain lines.
#pragma once
#include <cstdint>
#include <cstdio>

struct OutputPane {
  int32_t kind;                 // -1 unset, 0 Results, 1 Viewer
  FILE *out;                    // where the lines are shown
  unsigned char terminal;       // out is a terminal
  unsigned char utf8;           // the terminal takes UTF-8
  unsigned char follow_end;
  unsigned char last_was_final; // 0 while a partial line or prompt is shown
  int32_t newest;               // lines delivered
};

extern OutputPane pane_results;

void pane_init(OutputPane *pane);
// Shows the pane on out, telling a terminal (and its encoding) from a file.
void pane_attach(OutputPane *pane, FILE *out);
// The stream sink of a pane.
int pane_stream_sink(void *pane, const unsigned char *line, int code);
