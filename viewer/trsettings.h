// The stored settings of the text translators (qtag2txt, qtag2log,
// Viewer2txt, Results2txt), the `translator` command that shows, changes and
// resets them, and their settings groups "tr" + the translator's name.
#pragma once

constexpr int TR_TEXT_SIZE = 80;  // text fields; 47 characters are kept
constexpr int TR_TEXT_KEEP = 47;

struct TextTrSettings {
  int fd;
  int lmargin;
  int linesize;
  int pagelines;
  unsigned char logo;
  unsigned char header;
  unsigned char cmdnumber;
  char headertext[TR_TEXT_SIZE];
  char user[TR_TEXT_SIZE];
  char projecttext[TR_TEXT_SIZE];
};

// The record of a text translator's code, null for the other translators.
TextTrSettings *tr_text_settings(int code);
// A copy of the record with the run's text options applied; the stored line
// size and left margin are checked on every run.  0 or the option's error.
[[nodiscard]] int tr_text_options(int code, TextTrSettings *copy);

void trsettings_defaults();
void trsettings_load();
[[nodiscard]] bool trsettings_save();

[[nodiscard]] int translator_cmd();
