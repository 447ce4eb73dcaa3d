// The print settings record of the printer text translators (qtag2prn,
// log2prn, txt2prn, Viewer2prn, Results2prn): the fields the translator
// settings read and write, with the print colour schemes.
#pragma once

#include "engine/output/pane.h"

struct PrintSettings {
  unsigned char logo, header, cmdnumber;
  char headertext[80], user[80], projecttext[80];  // 47 characters kept
  int font_size;                                    // points
  double margin_left, margin_top, margin_right, margin_bottom;  // inches
  PrintColours colours;  // the four schemes and the number of the one in use
  char print_file[256];
  unsigned char to_file;
  char section[16];      // the translator's name for Viewer2prn and Results2prn
};
