// Reading and writing the pieces of a dataset file: header, type, name,
// sort, format and label lists, expansion fields, and the fix-ups of older
// releases.  The file's byte order is applied field by field through the
// codecs of the header; nothing read is used before it has been checked.
#include "engine/core/dtafile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/filexfer.h"
#include "engine/core/objstore.h"
#include "engine/core/rename.h"
#include "engine/core/sortlist.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/interp/shuffle.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"

// ---- releases ------------------------------------------------------------------

bool dta_old_missing(int release) { return release <= 111; }
// 112 is not in the list, so its types are read as letters, like those of 110 and earlier.
bool dta_numeric_codes(int release) { return release == 111 || release == 113 || release == 114; }
int dta_save_release(bool oldformat) { return oldformat ? DTA_RELEASE_OLD : DTA_RELEASE_NEW; }
// Both widths include the terminating NUL, which leaves 8 or 32 characters for the name.
int dta_name_width(int release) { return release < 110 ? 9 : 33; }
int dta_format_width(int release) { return release < 105 ? 7 : (release < 114 ? 12 : 49); }
int dta_varlab_width(int release) { return release < 107 ? 32 : 81; }
// Zero means that the release has no expansion fields, and dta_read_chars then returns without
// reading anything.
int dta_explen_size(int release) { return release < 105 ? 0 : (release < 110 ? 2 : 4); }

// ---- plain reads -----------------------------------------------------------------

template <typename Read>
static int read_exact(int fd, void *buffer, size_t n, Read read) {
  char *p = static_cast<char *>(buffer);
  size_t done = 0;
  while (done < n) {
    // A read may deliver less than asked, so the loop goes on from where it stopped: for 109
    // bytes, a first read of 100 is followed by a request for 9.
    int64_t r = read(fd, p + done, (int64_t)(n - done));
    if (r < 0) return DTA_READ_ERROR;
    // No bytes before n are reached means the file has ended early, which counts as damage and not
    // as a device error.
    if (r == 0) return DTA_CORRUPT;
    done += (size_t)r;
  }
  return 0;
}

int dta_read_exact(int fd, void *buffer, size_t n) { return read_exact(fd, buffer, n, file_read); }
int dta_read_block(int fd, void *buffer, size_t n) { return read_exact(fd, buffer, n, file_read_block); }

int64_t dta_bytes_left(int fd) {
  struct stat st;
  // A pipe or device has no meaningful size. The -1 makes dta_read_chars skip its test against the
  // rest of the file.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos < 0) return -1;
  return std::max<int64_t>(0, (int64_t)st.st_size - (int64_t)pos);
}

// ---- the header ------------------------------------------------------------------

static void newer_version_message(const char *name) {
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_apply_class();
  out_qtag("{p 0 4 4}\n");
  out_text("file ");
  out_text(name);
  out_text(" from more recent version of Nuvra;");
  out_newline();
  out_qtag("type {nuvra \"update query\"} to see if an ");
  out_text("update to Nuvra is available and look at ");
  out_qtag("{browse \"https://www.nuvra.org\":https://www.nuvra.org}");
  out_text(" to see if a ");
  out_text("new version of Nuvra is available.");
  out_newline();
  out_qtag("{p_end}\n");
  out_class = saved;
}

// Closes fd and reports rc about name.
static int header_refused(int fd, const char *name, int rc) {
  // The descriptor is closed here on behalf of dta_read_header, so a caller that gets a nonzero
  // code must not close it again.
  file_close(fd);
  return file_error(rc, name);
}

int dta_read_header(int fd, const char *name, DtaHeader *h) {
  *h = DtaHeader{};
  unsigned char b[128];
  // A read that fails (a folder, a device error) is 692; a file too short
  // for a header is not a dataset file.
  if (int rc = dta_read_exact(fd, b, 1))
    return header_refused(fd, name, rc == DTA_READ_ERROR ? rc : 610);
  int release = b[0];
  // rest counts the bytes after the release byte, and the offsets are from the start of b. For 114
  // that makes 1 + 108 = 109 bytes, with the label in bytes 10 to 90 and the time stamp in 91 to
  // 108. For 105 it makes 60 bytes, with the stamp in 42 to 59. A stamp of 0 means that the
  // release has none.
  size_t rest, label_at, label_size, stamp = 0;
  switch (release) {
    case 102: rest = 39, label_at = 8, label_size = 32; break;
    case 103:
    case 104: rest = 41, label_at = 10, label_size = 32; break;
    case 105:
    case 106: rest = 59, label_at = 10, label_size = 32, stamp = 42; break;
    case 107: case 108: case 110: case 111: case 112: case 113: case 114:
      rest = 108, label_at = 10, label_size = 81, stamp = 91;
      break;
    case 115:
    case 116:
      file_close(fd);
      newer_version_message(name);
      return 610;
    default: return header_refused(fd, name, 610);
  }
  if (int rc = dta_read_exact(fd, b + 1, rest))
    return header_refused(fd, name, rc == DTA_READ_ERROR ? rc : 610);
  h->release = (uint8_t)(release == 103 ? 104 : release);
  // Release 102 is taken as low byte first whatever its second byte holds. For the others,
  // dta_hilo treats every value except 2 as high byte first.
  h->byteorder = release == 102 ? DTA_BYTEORDER_LOHI : b[1];
  h->filetype = b[2];
  // The fourth byte is kept for release 114 alone, so the growing mark has no effect in a file of
  // another release.
  if (release == DTA_RELEASE_NEW) h->spare = b[3];
  bool hilo = dta_hilo(*h);
  h->nvar = dta_get_i16(b + 4, hilo);
  // Release 102 holds the observation count in two bytes, 6 and 7, since its label starts at byte
  // 8; the later ones use four.
  h->nobs = release == 102 ? dta_get_i16(b + 6, hilo) : dta_get_i32(b + 6, hilo);
  memcpy(h->label, b + label_at, label_size);
  // The label may fill its whole field in the file, so its last byte is given up for the NUL.
  h->label[label_size - 1] = 0;
  if (stamp) {
    // The 18th byte of the stamp has to be the NUL; the copy below is then a terminated string.
    if (b[stamp + 17] != 0) return header_refused(fd, name, 610);
    memcpy(h->timestamp, b + stamp, 18);
  }
  if (h->filetype != 1) return header_refused(fd, name, 609);
  return 0;
}

int dta_write_header(int fd, DtaHeader *h, bool with_label) {
  // Tested before any byte goes out, so a release that cannot be written leaves the file as it
  // was.
  if (h->release != 114 && h->release != 113 && h->release != 111 && h->release != 110) return 1;
  unsigned char b[DTA_HEADER_SIZE] = {};
  h->byteorder = DTA_BYTEORDER_LOHI;
  h->filetype = 1;
  b[0] = h->release;
  b[1] = h->byteorder;
  b[2] = h->filetype;
  b[3] = h->spare;
  dta_put_u16(b + 4, (uint16_t)h->nvar);
  dta_put_u32(b + 6, (uint32_t)h->nobs);
  if (with_label) {
    memset(h->label, 0, sizeof h->label);
    // The copy stops at 80 characters, which keeps the last cleared byte as the terminator.
    memcpy(h->label, data_label, strnlen(data_label, sizeof h->label - 1));
  }
  memcpy(b + 10, h->label, strnlen(h->label, 80));
  memset(h->timestamp, 0, sizeof h->timestamp);
  dta_timestamp(h->timestamp);
  // Only 17 characters are copied. Byte 91 + 17 = 108, the last of the header, stays 0 from the
  // initialization, and dta_read_header refuses a file where it is anything else.
  memcpy(b + 91, h->timestamp, 17);
  return file_write_checked(fd, b, sizeof b) ? 1 : 0;
}

// ---- descriptor lists ------------------------------------------------------------

int dta_read_types(int fd, const DtaHeader *h, bool map_old, unsigned char *types,
                   int64_t *width) {
  int n = h->nvar;
  // This test must come before nvar is used as a size, where a negative count would turn into a
  // huge one.
  if (n < 0 || h->nobs < 0) return DTA_CORRUPT;
  if (int rc = dta_read_exact(fd, types, (size_t)n)) return rc;
  bool codes = dta_numeric_codes(h->release);
  for (int i = 0; i < n; ++i) {
    unsigned c = types[i];
    // Numeric codes must be a string length up to TYPE_STR_MAX or one of the numeric types. The
    // older form has five letters for numbers, and bytes from 128 up are accepted as well.
    bool ok = codes ? (c >= 1 && c <= TYPE_STR_MAX) || (c >= TYPE_BYTE && c <= TYPE_DOUBLE)
                    : c == 'b' || c == 'i' || c == 'l' || c == 'f' || c == 'd' || c >= 128;
    if (!ok) return DTA_CORRUPT;
  }
  // The order matters: the letters must have become codes before type_to_oldcodes can map them.
  if (!codes) dta_typecode_old(types, n);
  if (map_old && dta_old_missing(h->release)) type_to_oldcodes(types, n);
  if (width) {
    int64_t w = 0;
    for (int i = 0; i < n; ++i) w += type_width(types[i]);
    *width = w;
  }
  return 0;
}

// Spreads count fields of width w, packed at the start of slots of size s,
// into their slots, each ended by a NUL within the field.
static void spread_fields(char *slots, int count, int w, int s) {
  // Works from the last field down because the slots are wider than the fields. With w = 9 and s =
  // 33, filling slot 0 first would clear bytes 9 to 32, where fields 1 and 2 still lie packed;
  // going down, field 2 moves from 18 to 66 before anything overwrites it.
  for (int v = count - 1; v >= 0; --v) {
    char *slot = slots + (size_t)v * s;
    if (w != s) memmove(slot, slots + (size_t)v * w, (size_t)w);
    slot[w - 1] = 0;
    memset(slot + w, 0, (size_t)(s - w));
  }
}

int dta_read_names(int fd, const DtaHeader *h, char (*names)[33]) {
  // Expects an nvar that dta_read_types has accepted, as the count is not tested again here. The
  // packed fields are read straight into the caller's slots and then spread, so no second buffer
  // is needed.
  int w = dta_name_width(h->release);
  if (int rc = dta_read_exact(fd, names, (size_t)h->nvar * w)) return rc;
  spread_fields(&names[0][0], h->nvar, w, 33);
  return 0;
}

int dta_read_formats(int fd, int release, int nvar, char (*formats)[49]) {
  int w = dta_format_width(release);
  if (int rc = dta_read_exact(fd, formats, (size_t)nvar * w)) return rc;
  spread_fields(&formats[0][0], nvar, w, 49);
  return 0;
}

int dta_read_sortlist(int fd, const DtaHeader *h, int16_t *list) {
  // The list has one entry more than there are variables, to leave room for the closing 0 when the
  // data are sorted by all of them.
  std::vector<unsigned char> raw(2 * ((size_t)h->nvar + 1));
  if (int rc = dta_read_exact(fd, raw.data(), raw.size())) return rc;
  bool hilo = dta_hilo(*h);
  bool ended = false;
  for (int i = 0; i <= h->nvar; ++i) {
    int16_t v = dta_get_i16(&raw[2 * (size_t)i], hilo);
    // What follows the first 0 carries no meaning and is cleared instead of checked: with 3
    // variables, 2 0 9 1 becomes 2 0 0 0, and the 9 is no error.
    if (ended) v = 0;
    else if (v == 0) ended = true;
    else if (v < 0 || v > h->nvar) return DTA_CORRUPT;
    list[i] = v;
  }
  // The last entry of the list is its end even when the file says otherwise.
  list[h->nvar] = 0;
  return 0;
}

int dta_read_field(int fd, int width, char *out) {
  if (int rc = dta_read_exact(fd, out, (size_t)width)) return rc;
  // Two NULs: one in the extra byte of out, and one over the last byte of the field, which
  // therefore never carries text.
  out[width] = 0;
  out[width - 1] = 0;
  return 0;
}

// ---- expansion fields ------------------------------------------------------------

int dta_read_chars(int fd, const DtaHeader *h, bool loaded_only, bool merge, char *buffer) {
  int lensize = dta_explen_size(h->release);
  if (!lensize) return 0;
  int nw = dta_name_width(h->release);
  bool hilo = dta_hilo(*h);
  for (;;) {
    unsigned char head[5];
    if (int rc = dta_read_exact(fd, head, (size_t)(1 + lensize))) return rc;
    // The two-byte length is unsigned and can reach 65,535. The four-byte one is read as signed,
    // so a length with its top bit set turns negative and is refused below.
    int64_t len = lensize == 2 ? (int64_t)dta_get_u16(head + 1, hilo)
                               : (int64_t)dta_get_i32(head + 1, hilo);
    // Type 0 ends the section whatever its length says.
    if (head[0] == 0) return 0;
    if (len < 0 || len > DTA_EXP_MAX) return DTA_CORRUPT;
    // Comparing with the bytes left catches a false length before the buffer is filled.
    int64_t left = dta_bytes_left(fd);
    if (left >= 0 && len > left) return DTA_CORRUPT;
    if (int rc = dta_read_exact(fd, buffer, (size_t)len)) return rc;
    // Records of other types are skipped, but only after their contents were read, so that the
    // position stands at the next record.
    if (head[0] != 1) continue;
    // A record needs both names and at least the text's NUL: 67 bytes with 33-byte names, 19 with
    // 9-byte ones.
    if (len < 2 * nw + 1) return DTA_CORRUPT;
    char *owner = buffer, *name = buffer + nw, *text = buffer + 2 * nw;
    owner[nw - 1] = 0;
    name[nw - 1] = 0;
    // len is at most 67,850 and the buffer has 67,854 bytes, so the added NUL fits.
    buffer[len] = 0;
    if (merge) {
      // Only a shortage of memory stops a merge; other results of char_get_dta are passed over.
      if (char_get_dta(owner, name, text, true) == 950) return 950;
    } else if (loaded_only) {
      if (strcmp(owner, "_dta") != 0) {
        if (name_check(owner, true)) return 198;
        if (var_index(owner) == 0) continue;
      }
      // A characteristic already in memory wins over the one in the file.
      if (char_find(owner, name, nullptr)) continue;
      if (int rc = char_set(owner, name, text)) return rc;
    } else {
      if (int rc = char_set(owner, name, text)) return rc;
    }
  }
}

void dta_write_chars(int fd, char *buffer) {
  // The store lists the newest first; write the oldest first so that a
  // file read back and saved again comes out the same.
  std::vector<void *> all;
  for (void *p = char_next(nullptr, nullptr, nullptr, nullptr, nullptr); p;
       p = char_next(p, nullptr, nullptr, nullptr, nullptr))
    all.push_back(p);
  char owner[CHAR_NAME_SIZE];
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // The head goes on its own, so that the longest contents (67,850 bytes)
    // fit the buffer.
    memset(buffer, 0, 66);
    // Cleared on each round because all 33 bytes go to the file: otherwise the tail of a longer
    // owner name would follow a shorter one.
    memset(owner, 0, sizeof owner);
    snprintf(owner, sizeof owner, "%s", obj_head(*it)->name);
    const char *nm = static_cast<const char *>(*it);
    const char *text = nm + CHAR_NAME_SIZE;
    size_t tl = strnlen(text, CHAR_TEXT_MAX);
    unsigned char head[5] = {1};
    // The length covers two 33-byte names, the text and its NUL; a text of 3 characters gives 70.
    dta_put_u32(head + 1, (uint32_t)(66 + tl + 1));
    memcpy(buffer, owner, CHAR_NAME_SIZE);
    memcpy(buffer + 33, nm, strnlen(nm, CHAR_NAME_SIZE - 1));
    memcpy(buffer + 66, text, tl);
    buffer[66 + tl] = 0;
    (void)file_write_checked(fd, head, sizeof head);
    (void)file_write_checked(fd, buffer, 66 + tl + 1);
  }
  // A zero type byte and a zero length, which dta_read_chars takes as the end.
  static const char end[5] = {};
  (void)file_write_checked(fd, end, sizeof end);
}

std::vector<DtaSwapField> dta_swap_plan(const unsigned char *types, int n) {
  std::vector<DtaSwapField> plan;
  uint32_t off = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t w = (uint32_t)type_width(types[i]);
    // Strings and one-byte numbers have no byte order, but they still move the offset. A 1-byte
    // number, a 2-byte number, a 5-byte string and an 8-byte number give the plan {1, 2}, {8, 8}.
    if (type_is_num(types[i]) && w > 1) plan.push_back({off, w});
    off += w;
  }
  return plan;
}

void dta_swap_records(unsigned char *records, int64_t count, int64_t width,
                      const std::vector<DtaSwapField> &plan) {
  for (int64_t r = 0; r < count; ++r, records += width) {
    for (const DtaSwapField &f : plan) {
      // Fields are packed without alignment, so each goes through memcpy into a variable of its
      // width and back.
      unsigned char *p = records + f.offset;
      if (f.width == 8) {
        uint64_t v;
        memcpy(&v, p, 8);
        v = __builtin_bswap64(v);
        memcpy(p, &v, 8);
      } else if (f.width == 4) {
        uint32_t v;
        memcpy(&v, p, 4);
        v = __builtin_bswap32(v);
        memcpy(p, &v, 4);
      } else {
        uint16_t v;
        memcpy(&v, p, 2);
        v = __builtin_bswap16(v);
        memcpy(p, &v, 2);
      }
    }
  }
}

// ---- fix-ups ------------------------------------------------------------------------

// The first free valid name made by replacing every "." of name by one of
// the candidate characters; with all taken, the "_" form followed by 1, 2, ...
static std::string dotless_name(const char *name) {
  // Candidates are tried in this order, and one character replaces all the dots: "a.b" becomes
  // "a_b", or "a1b" if that is taken.
  static constexpr char candidates[] = "_1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  auto with = [&](char c) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '.', c);
    return s;
  };
  auto free_name = [](const std::string &s) {
    return name_check(s.c_str(), false) == 0 && !name_is_reserved(s.c_str()) &&
           var_index(s.c_str()) == 0;
  };
  for (const char *c = candidates; *c; ++c)
    if (std::string s = with(*c); free_name(s)) return s;
  // Of as many suffixes as there are variables one is free, unless the name
  // holds characters no name may have besides its dots: then there is none
  // (an empty name), and the variable keeps its name, as other names of
  // such files are not checked either.
  std::string base = with('_');
  for (int n = 1; n <= var_table.count; ++n) {
    std::string suffix = std::to_string(n);
    // The base is cut so that the name and suffix together stay within NAME_MAX_LEN; a two-digit
    // suffix leaves NAME_MAX_LEN - 2 characters.
    std::string s = base.substr(0, (size_t)NAME_MAX_LEN - suffix.size()) + suffix;
    if (free_name(s)) return s;
  }
  return {};
}

void dta_rename_dotted() {
  for (int v = 1; v <= var_table.count; ++v) {
    if (!strchr(var_table.names[v - 1], '.')) continue;
    char old[VAR_NAME_SIZE];
    // The old name is copied because the table entry is the very thing var_rename replaces.
    memcpy(old, var_table.names[v - 1], VAR_NAME_SIZE);
    std::string now = dotless_name(old);
    if (now.empty()) continue;
    unsigned char saved = out_class;
    out_class = OUT_TEXT;
    out_text("Warning:  renamed ");
    out_class = OUT_RESULT;
    out_text(old);
    out_class = OUT_TEXT;
    out_text(" to ");
    out_class = OUT_RESULT;
    out_text(now.c_str());
    out_newline();
    out_class = saved;
    (void)var_rename(v, now.c_str());
  }
  // Reached even when no name had a dot: the count of data changes restarts at 0 and the variables
  // are marked as changed.
  data_change_count = 0;
  dataset.vars_changed = true;
}

void dta_fix_old_double() {
  // A power of two is held exactly in a double, so the comparison below can use equality.
  constexpr double old_missing = 0x1p333;
  bool sorted_hit = false;
  for (int v = 1; v <= var_table.count; ++v) {
    if (var_table.types[v - 1] != TYPE_OLD_DOUBLE) continue;
    bool hit = false;
    for (int i = 1; i <= dataset.N; ++i) {
      if (data_getnum(v, i) == old_missing) {
        data_putnum(v, i, sys_missing);
        hit = true;
      }
    }
    // Replacing a value in a sort variable may put its observation out of order, so the stored
    // sort order can no longer be relied on.
    if (hit && sortlist_pos(v) >= 0) sorted_hit = true;
  }
  if (!sorted_hit) return;
  unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_text("Warning:  old-format data was sorted by ");
  // The list holds variable numbers from 1 and ends at 0.
  for (const int16_t *s = var_table.sort_list; *s; ++s) {
    out_text(var_table.names[*s - 1]);
    out_text(" ");
  }
  out_newline();
  out_spaces(10);
  out_text("because of changes in Nuvra, the sort information had to be cleared");
  out_newline();
  out_spaces(10);
  out_text("in this case; you must reissue the sort command if you care");
  out_newline();
  out_class = saved;
  // Cleared last, because the warning above still prints the names from it.
  var_table.sort_list[0] = 0;
}
