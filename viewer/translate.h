// The translate command: the table of translators, the choice of one from
// the kinds of the input and the output, and the converters it hands the
// open input and the output to.
#pragma once

enum TrFamily : unsigned char {
  TRF_TEXT,
  TRF_PS,
  TRF_PRINTER,
  TRF_GRAPH_PS,
  TRF_GRAPH_PRINTER,
  TRF_GRAPH_EPS,
  TRF_METAFILE,
  TRF_BITMAP,
};

struct Translator {
  const char *name;
  int code;
  const char *input;   // as the translator listing shows it; null: not listed
  const char *output;
  TrFamily family;
};

// In the order in which names are matched.
extern const Translator translators[26];

// The code of a translator name (exact match), 0 when it names none.
int translator_code(const char *name);
// The table entry of a code, null when it names none.
const Translator *translator_of(int code);

// "(file NAME written in FORMAT format)" in the text class; 0.
int tr_file_message(const char *name, const char *format);
// One of the graph translators' errors (n from 1 to 8) in the error class
// and its return code; 600 with no message for any other n.
int tr_graph_error(int n);

[[nodiscard]] int translate_cmd();
