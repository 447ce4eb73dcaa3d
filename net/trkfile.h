// The tracking file "nuvra.trk" of a package directory: one record per
// installed package.  A change is written whole to "next.trk", flushed, and
// renamed over "nuvra.trk", the previous version kept as "backup.trk", so
// the tracking file is never missing or half-written.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "net/pkgfile.h"

struct TextStream;

constexpr int32_t TRK_COUNTER_MAX = 99999999;  // what "* %08d" holds
constexpr int TRK_NAME_MAX = 79;

// Which installed package a command means: each part optional.
struct PackageCriterion {
  int32_t ordinal = 0;     // "[n]": the position in the file; 0 none
  int32_t track_no = -1;   // "[*n]": the tracking number; -1 none
  std::string name;        // a package name with ".pkg"
  std::string source;      // "from" a location
};

// Parses "[n]", "[*n]" or NAME [from LOCATION]: 0, or 198 after its
// message (a name beginning with "/", "\" or ":", or longer than 79).
[[nodiscard]] int trk_criterion_parse(const char *text, PackageCriterion *c);

// Opens dir's nuvra.trk for reading; true on failure.
[[nodiscard]] bool trk_open(TextStream *ts, const char *dir);
// Gives rec the next tracking number (into rec->track_no) and appends its
// record: 0, 603 (a damaged first line, a counter that would pass
// 99999999, a file that cannot be written) or 699 (disk full), or 1 after
// Break; on failure nuvra.trk is as it was and no next.trk is left.
[[nodiscard]] int trk_add(const char *dir, PackageRecord *rec);
// Deletes the files of rec (found by trk_find) that no other record lists
// and drops its record: 0, 601 when nuvra.trk is missing, 603, 699 or 1.
[[nodiscard]] int trk_remove(PackageRecord *rec, const char *dir);
// The one record that matches c into rec: 0; 111 "package not found" or
// "criterion matches more than one package"; 1 after Break.
[[nodiscard]] int trk_find(PackageRecord *rec, const PackageCriterion &c, const char *dir);
bool trk_match(const PackageRecord *rec, const PackageCriterion &c);
// Reads dir's records in turn into rec and calls fn on each (polling): fn's
// first non-zero value ends the walk and is returned; -601 when there is no
// nuvra.trk, 1 after Break, a read error's code.
int trk_each(const char *dir, PackageRecord *rec, const std::function<int(const PackageRecord *)> &fn);
// Whether a record holds text (lower case; empty always matches) in its
// source, name, files, description or date, compared in lower case.
bool trk_search(const PackageRecord *rec, const char *text);
// A file of the package at ordinal: -2 it is not in dir; -1 another record
// lists it (without regard to case) or nuvra.trk cannot be read; 0 none.
int trk_file_used(const char *dir, const char *file, int32_t ordinal);
// The lines of one record (CR LF); with fresh, the installation files
// only, each under its ado-tree folder ("x/xyz.ado").
std::string trk_record_text(const PackageRecord *rec, bool fresh);
// The header of a new tracking file with the counter.
std::string trk_header_text(int32_t counter);
// Creates path holding the header alone: 0, 603 or 699.
[[nodiscard]] int trk_new_header(const char *path, int32_t counter);
// Moves a file (within a folder a rename; across file systems a copy to a
// temporary beside the target and a rename): 0, or 699 after "could not
// rename SRC to DST" when verbose.  Without overwrite an existing target
// makes it fail.
[[nodiscard]] int file_move(const char *src, const char *dst, bool overwrite, bool verbose);
