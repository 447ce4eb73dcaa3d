// Package and site files: the records of a parsed ".pkg" package file (or
// tracking-file record) and of a site's "nuvra.toc", and their readers.
#pragma once
#include <cstdint>

struct TextStream;

constexpr int PKG_FILES_MAX = 100;
constexpr int PKG_DESC_MAX = 100;
constexpr int PKG_POOL_SIZE = 8400;
constexpr int PKG_LINE_SIZE = 200;  // a line is cut to 199 characters
constexpr int PKG_DATE_SIZE = 12;

// The platform word of this build in "g" and "G" lines: files for other
// platforms (Windows DLL plug-ins among them) are never installed.
extern const char *const pkg_platform_word;

// One parsed package or tracking record.  Its texts point into its own
// pool, so a record is never copied.
struct PackageRecord {
  int32_t version = 1;
  int32_t ordinal = 0;        // position in the tracking file from 1; 0 for a package
  int32_t track_no = -1;      // the "U" number; -1 none
  int32_t pool_used = 0;
  int32_t nfiles = 0;
  int32_t ndesc = 0;
  const char *source = nullptr;                 // "S": where it came from
  const char *name = nullptr;                   // "N": the package file name with ".pkg"
  const char *files[PKG_FILES_MAX] = {};        // installed names
  const char *src_names[PKG_FILES_MAX] = {};    // the name at the source when it differs
  unsigned char kinds[PKG_FILES_MAX] = {};      // 1 installation file, 0 ancillary
  const char *desc[PKG_DESC_MAX] = {};          // the "d" lines; the first is the title
  int32_t states[PKG_FILES_MAX] = {};           // working state of installation or removal
  char date[PKG_DATE_SIZE] = "";
  char pool[PKG_POOL_SIZE];

  PackageRecord() = default;
  PackageRecord(const PackageRecord &) = delete;
  PackageRecord &operator=(const PackageRecord &) = delete;
};

// Empties a record (version 1, no tracking number).
void pkg_clear(PackageRecord *rec);
// Appends a text to the pool; its place, or null when it does not fit.
const char *pkg_store_text(PackageRecord *rec, const char *text);

enum : int { PKG_MODE_PACKAGE = 0, PKG_MODE_TRACKING = 1 };
// Reads a package file (mode 0, into a record the caller prepared) or the
// next tracking record (mode 1, into a record cleared first): 0 when an
// "e" line ended it, -1 at the end of the file, else 610 (a too-new
// version), 640 (too many files or texts), 641 (a malformed "g" line), 601
// (an "h" requirement not met) or 692 (a read error), after the message.
[[nodiscard]] int pkg_read(PackageRecord *rec, TextStream *ts, int mode);
// Fetches location/pkgname (a URL or a local file) and reads it as a
// package; on failure "could not load NAME from LOCATION" follows the
// error's own message.  0 or the code.
[[nodiscard]] int pkg_load(const char *location, const char *pkgname, PackageRecord *rec);

constexpr int TOC_DESC_MAX = 50;
constexpr int TOC_ENTRIES_MAX = 150;
constexpr int TOC_POOL_SIZE = 9800;

enum : unsigned char { TOC_DIR = 0, TOC_PACKAGE = 1, TOC_LINK = 2 };

// The parsed "nuvra.toc" of a site.
struct SiteTable {
  int32_t version = 1;
  int32_t ndesc = 0;
  int32_t nentries = 0;
  int32_t pool_used = 0;
  const char *desc[TOC_DESC_MAX] = {};
  const char *names[TOC_ENTRIES_MAX] = {};       // directory, package or link target
  const char *entry_desc[TOC_ENTRIES_MAX] = {};  // the rest of the entry line
  const char *link_names[TOC_ENTRIES_MAX] = {};  // a link's shown name
  unsigned char kinds[TOC_ENTRIES_MAX] = {};
  char pool[TOC_POOL_SIZE];
  bool unavailable = false;                      // an "OFF" line

  SiteTable() = default;
  SiteTable(const SiteTable &) = delete;
  SiteTable &operator=(const SiteTable &) = delete;
};

void toc_clear(SiteTable *t);
const char *toc_store_text(SiteTable *t, const char *text);
// Reads a site table: 0, 610 for a too-new version or 692 for a read error.
// Entries past the 150th or past the pool are dropped quietly.
[[nodiscard]] int toc_read(SiteTable *t, TextStream *ts);
