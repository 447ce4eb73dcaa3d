// Moving a whole dataset between memory and a dataset file: the reader of a
// whole file or of a selection of its variables and observations, the
// writer of release 114 (113), and the use and save commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/dtafile.h"

// What a load asks for beyond the file name.  The callbacks may be null.
struct DtaLoad {
  bool clear = false;  // the data in memory may be lost
  bool label = true;   // the value-label sets are loaded
  bool subset = false; // only the variables select names, only their sets
  const char *shown = nullptr;  // the name in messages and S_FN; null: the file name
  void *ctx = nullptr;
  // With the file's names and types: the file variables (1-based, any order,
  // repeats allowed) to load; empty means all.  Its code ends the load.
  int (*select)(void *ctx, const DtaHeader &h, char (*names)[33], unsigned char *types,
                std::vector<int> &out) = nullptr;
  // With the variables in memory: the file observations to keep and whether
  // a condition is tested (cond).  Its code ends the load.
  int (*range)(void *ctx, int32_t nobs, int32_t *first, int32_t *last, bool *cond) = nullptr;
  // The condition on loaded observation obs.
  bool (*keep)(void *ctx, int32_t obs) = nullptr;
};

// Loads the file named (already completed).  Refuses with 4 when the data
// changed and clear is not set, before the file is opened.  Once the header
// has been read the old dataset is gone: a failure leaves an empty dataset.
// Codes: the file layer's (601...), 610, 609, 688, 692, 900, 909, the
// growth codes and those of the callbacks.
[[nodiscard]] int dta_load(const char *filename, const DtaLoad &req);

// The descriptors of a dataset file after its header: types (old numeric
// types kept as 246-250 where the release has one missing code), names, the
// sort list, formats, value-label names and variable labels.
struct DtaFileVars {
  std::vector<unsigned char> types;
  std::vector<char> name_bytes, label_name_bytes, format_bytes;
  std::vector<std::string> varlabels;
  std::vector<int16_t> sort;
  char (*names)[33] = nullptr;
  char (*label_names)[33] = nullptr;
  char (*formats)[49] = nullptr;
};
// Reads them from fd, positioned after the header; *width the record width.
// 0 or the reader's code (688, 692).
[[nodiscard]] int dta_read_descriptors(int fd, const DtaHeader &h, DtaFileVars &f, int64_t *width);

struct DtaSave {
  bool replace = false;
  bool label = true;
  bool orphans = false;
  bool oldformat = false;
  bool all = false;
  bool quiet = false;  // no "saved" line (preserve)
  const char *shown = nullptr;  // the name in messages and S_FN; null: the file name
};
// Writes the dataset to filename (already completed) by the file layer's
// replace rule (filereplace.h): a regular file through a temporary file in
// its folder, flushed and renamed over it, keeping its mode; a link's final
// target; a device or fifo in place.  A failure removes only the temporary
// file.  Codes: 602 (the file exists and replace is not set, also when it
// appeared meanwhile), 603 (also a folder, a fifo without a reader), 608 (a
// read-only file), 699 insufficient disk space, 909, 1 (a Break stopped a
// write in place).
[[nodiscard]] int dta_save(const char *filename, const DtaSave &req);
// Called, when set, once the temporary file is written and just before it is
// flushed and moved onto the target (tests make the target appear there).
extern void (*dta_save_move_hook)(const char *target);
// Records to a block of save's data (0, the default: about a megabyte of
// them); tests make it small, so that a save crosses many blocks.
extern int32_t dta_save_block_records;
// Tests: the bytes of the blocks records are moved in (0 restores the
// default, about a megabyte), so that a small file crosses many blocks and
// reaches the pooled block reader of a load.
void dta_set_block_bytes(int64_t bytes);

// use filename [, clear nolabel]; use [varlist] [if] [in] using filename
// [, clear nolabel]
int use_cmd();
// save [filename] [, replace nolabel orphans oldformat all emptyok]
int save_cmd();
