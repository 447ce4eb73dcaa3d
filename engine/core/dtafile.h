// The dataset file: the header and the descriptor sections of every release
// read in either byte order, the writer of the header and of the expansion
// fields, and the fix-ups that bring an older release to the form of the
// dataset in memory.  Every count, length and type read is checked before it
// is used; damage is 688 ("is corrupt"), a failed read 692.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// ---- byte-order codecs: fields of any alignment, through memcpy ----------
inline uint16_t dta_get_u16(const void *p, bool hilo) {
  unsigned char b[2];
  memcpy(b, p, 2);
  return hilo ? (uint16_t)(b[0] << 8 | b[1]) : (uint16_t)(b[1] << 8 | b[0]);
}
inline uint32_t dta_get_u32(const void *p, bool hilo) {
  unsigned char b[4];
  memcpy(b, p, 4);
  if (hilo) return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
  return (uint32_t)b[3] << 24 | (uint32_t)b[2] << 16 | (uint32_t)b[1] << 8 | b[0];
}
inline int16_t dta_get_i16(const void *p, bool hilo) { return (int16_t)dta_get_u16(p, hilo); }
inline int32_t dta_get_i32(const void *p, bool hilo) { return (int32_t)dta_get_u32(p, hilo); }
// Writers always use the little-endian order.
inline void dta_put_u16(void *p, uint16_t v) {
  unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
  memcpy(p, b, 2);
}
inline void dta_put_u32(void *p, uint32_t v) {
  unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                        (unsigned char)(v >> 24)};
  memcpy(p, b, 4);
}

constexpr int DTA_BYTEORDER_HILO = 1;
constexpr int DTA_BYTEORDER_LOHI = 2;
constexpr int DTA_RELEASE_NEW = 114;
constexpr int DTA_RELEASE_OLD = 113;
constexpr int DTA_HEADER_SIZE = 109;    // the header written
constexpr int DTA_EXP_BUFSIZE = 67854;  // one expansion record, with room
constexpr int DTA_EXP_MAX = 67850;      // longest record contents
constexpr int DTA_CORRUPT = 688;
constexpr int DTA_READ_ERROR = 692;

// The fourth header byte, which readers otherwise ignore, of a file whose
// writer adds blocks of records in place and raises the count after each:
// such a file holds no value-label tables, and bytes past the counted
// records are a block whose count was never written (the writer stopped
// between the two steps).
constexpr uint8_t DTA_SPARE_GROWING = 'p';

struct DtaHeader {
  uint8_t release = 0;
  uint8_t byteorder = DTA_BYTEORDER_LOHI;
  uint8_t filetype = 1;
  uint8_t spare = 0;  // 0, or DTA_SPARE_GROWING
  int16_t nvar = 0;
  int32_t nobs = 0;
  char label[81] = {};
  char timestamp[18] = {};
};
inline bool dta_hilo(const DtaHeader &h) { return h.byteorder != DTA_BYTEORDER_LOHI; }
// Whether what follows the records is a value-label section to read.
inline bool dta_has_label_section(const DtaHeader &h) { return h.spare != DTA_SPARE_GROWING; }

// ---- what differs between releases ---------------------------------------
bool dta_old_missing(int release);    // up to 111: one missing code a type
bool dta_numeric_codes(int release);  // 111, 113, 114: type codes, not letters
int dta_save_release(bool oldformat);
int dta_name_width(int release);    // 9 before 110, else 33
int dta_format_width(int release);  // 7 before 105, 12 to 113, 49 from 114
int dta_varlab_width(int release);  // 32 before 107, else 81
int dta_explen_size(int release);   // 0 before 105, 2 to 109, else 4

// ---- reading ----------------------------------------------------------------
// Exactly n bytes: 0, 688 when the file ends first, 692 when a read fails.
[[nodiscard]] int dta_read_exact(int fd, void *buffer, size_t n);
// The same for a large block of records, read in as few calls as the
// system allows.
[[nodiscard]] int dta_read_block(int fd, void *buffer, size_t n);
// Bytes from the position to the end of the file; -1 when not known.
int64_t dta_bytes_left(int fd);
// Reads the header of any accepted release (103 becomes 104).  On failure
// prints the message about name, closes fd and returns 610 (not a dataset
// file, a short header, an unterminated time stamp, release 109; the newer-
// version paragraph for 115 and 116), 609 (file type not 1) or 692 (a read
// that failed).  The counts are checked by the readers that use them.
[[nodiscard]] int dta_read_header(int fd, const char *name, DtaHeader *h);
// The nvar type bytes as codes (letters converted; with map_old and old
// missing values, 251-255 become 246-250); *width (when given) the record
// width.  688 for a byte that is no type or negative counts in h.
[[nodiscard]] int dta_read_types(int fd, const DtaHeader *h, bool map_old, unsigned char *types,
                                 int64_t *width);
// nvar name fields into 33-byte slots, each ended by a NUL.
[[nodiscard]] int dta_read_names(int fd, const DtaHeader *h, char (*names)[33]);
// nvar + 1 entries; the entries before the first 0 must be 1 to nvar (688).
[[nodiscard]] int dta_read_sortlist(int fd, const DtaHeader *h, int16_t *list);
// nvar format fields spread in place into 49-byte slots, each ended by a NUL.
[[nodiscard]] int dta_read_formats(int fd, int release, int nvar, char (*formats)[49]);
// One field of width into out (width + 1 bytes), ended by a NUL.
[[nodiscard]] int dta_read_field(int fd, int width, char *out);
// The expansion fields into the characteristics store (buffer of
// DTA_EXP_BUFSIZE bytes).  Neither flag: every one stored.  loaded_only:
// only of "_dta" and variables in memory, never replacing (198 for an owner
// that is not a name).  merge: through char_get_dta.  688 for a record past
// the end or longer than DTA_EXP_MAX; 950 when memory is short.
[[nodiscard]] int dta_read_chars(int fd, const DtaHeader *h, bool loaded_only, bool merge,
                                 char *buffer);
// Where the numeric fields of a record lie, worked out once per layout, so
// that reversing the records of a file of the other byte order looks at no
// type while it runs.
struct DtaSwapField {
  uint32_t offset;
  uint32_t width;  // 2, 4 or 8
};
std::vector<DtaSwapField> dta_swap_plan(const unsigned char *types, int n);
// Reverses the planned fields of count records of width bytes each.
void dta_swap_records(unsigned char *records, int64_t count, int64_t width,
                      const std::vector<DtaSwapField> &plan);

// ---- writing ----------------------------------------------------------------
// The 109-byte header of release 110, 111, 113 or 114: byte order 2, file
// type 1, the time stamp of now (kept in h), the dataset's label when
// with_label.  0, or 1 when the release is not one of those or a write
// failed.
[[nodiscard]] int dta_write_header(int fd, DtaHeader *h, bool with_label);
// Every characteristic as a type-1 record with 33-byte names, oldest first
// (so a file read back writes the same), then the end record.  Failures are
// left to the sticky flag of file_write_checked.
void dta_write_chars(int fd, char *buffer);

// ---- fix-ups after reading an older release -------------------------------
// Releases below 107: dots in names replaced (with a warning each).
void dta_rename_dotted();
// Releases below 108: the old double missing value 2^333 becomes "."; the
// sort list is cleared with a warning when a sort variable held one.
void dta_fix_old_double();
