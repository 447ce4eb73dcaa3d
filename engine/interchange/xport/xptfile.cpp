// Transport-file records: the buffered writer with its header records and
// NAMESTR descriptors, and the reader with its look-ahead, padding rule and
// the checks that name each kind of damage.
#include "engine/interchange/xport/xptfile.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/memory.h"
#include "engine/interchange/xport/xptlabels.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "w/console.h"

namespace {

// Moves 80-byte records between memory and a file. For writing, everything passes through one
// buffer while a running total tells how much padding a record still needs; the caller opens,
// writes, closes, then commits or aborts. For reading, fetch steps from record to record and
// read_ahead classifies the one behind, so xpt_read knows that it stands in the last record of a
// member before it hands out the bytes. The header functions expect the file's order: library,
// member, NAMESTR header, descriptors, OBS header, data.
constexpr char kLibraryHeader[] =
    "HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000";
constexpr char kMemberHeader[] =
    "HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140";
constexpr char kDscrptrHeader[] =
    "HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000";
constexpr char kNamestrHeader[] = "HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000";
constexpr char kObsHeader[] =
    "HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000";
// 78 characters plus the NUL, and 54 plus the NUL for NAMESTR. The comparisons over 78 and 54
// bytes, and the count digits at offsets 54 to 57, depend on these lengths.
static_assert(sizeof kLibraryHeader == 79 && sizeof kMemberHeader == 79 &&
              sizeof kNamestrHeader == 55 && sizeof kObsHeader == 79);

void put_be16(xpt_writer *w, int v) {
  // High byte first whatever the machine's byte order; bits above the low 16 are dropped. 140 goes
  // out as 0x00 0x8C.
  const unsigned char b[2] = {(unsigned char)((unsigned)v >> 8), (unsigned char)v};
  xpt_put(w, b, 2);
}
void put_be32(xpt_writer *w, int32_t v) {
  const uint32_t u = (uint32_t)v;
  const unsigned char b[4] = {(unsigned char)(u >> 24), (unsigned char)(u >> 16),
                              (unsigned char)(u >> 8), (unsigned char)u};
  xpt_put(w, b, 4);
}
// Adds exactly 80 bytes: a 78-character header text gets two blanks, the 16-character date gets
// 64.
void put_header(xpt_writer *w, const char *text) {
  xpt_put_field(w, text, XPT_RECORD);
}

void flush(xpt_writer *w) {
  if (w->nbuf && !w->error && file_write_checked(w->out.fd, w->buf, (size_t)w->nbuf))
    w->error = true;
  // The buffer is emptied even when the write failed or was skipped. The loop in xpt_put relies on
  // it: with a full buffer it would have no room, take nothing and never end.
  w->nbuf = 0;
}

// Trailing blanks off, lower-cased when asked, into dst (n + 1 bytes).
void take_text(char *dst, const unsigned char *src, int n, bool lower) {
  // NUL bytes count as blanks at the end, so a field padded either way gives the same text; a
  // field of nothing else gives the empty string.
  int len = n;
  while (len > 0 && (src[len - 1] == ' ' || src[len - 1] == 0)) --len;
  for (int i = 0; i < len; ++i)
    dst[i] = lower ? (char)tolower(src[i]) : (char)src[i];
  dst[len] = 0;
}

// The result is signed, so a stored width of 0x8000 or more turns negative and fails the range
// checks in xpt_read_namestrs.
int16_t get_be16(const unsigned char *p) { return (int16_t)(uint16_t)(p[0] << 8 | p[1]); }

// A whole number of records, 81,920 bytes.
constexpr size_t kBlock = 1024 * XPT_RECORD;

bool is_member_header(const unsigned char *p) {
  // The first byte is tested first because this runs for every record read. Only 75 of the 78
  // characters are compared, which leaves the closing digits "140" open.
  return p[0] == 'H' && memcmp(p, kMemberHeader, 75) == 0;
}

// Fills the look-ahead (the record at r->look): 1 an ordinary record, 2 a
// MEMBER header, 3 end of file, -3 a read error or a partial record.  When
// the block holds less than a record there, what is left from the current
// record on moves to the front and the block is filled up behind it.
void read_ahead(xpt_reader *r) {
  // look never passes block_len, because fetch advances only over a record known to be whole, so
  // this unsigned difference cannot wrap.
  if (r->block_len - r->look < (size_t)XPT_RECORD && !r->block_end) {
    // Sized once and not resized later, so r->rec stays a valid pointer into the block.
    if (r->block.empty()) r->block.resize(kBlock);
    unsigned char *b = r->block.data();
    // Keeping from the current record on, not just from the look-ahead, lets callers go on using
    // r->rec. At most one record and a partial one are kept, so there is always room to read more.
    const size_t keep = r->rec ? (size_t)(r->rec - b) : r->look;
    memmove(b, b + keep, r->block_len - keep);
    r->block_len -= keep;
    r->look -= keep;
    if (r->rec) r->rec -= keep;
    // One read may bring less than a record, so reading goes on until the look-ahead is whole or
    // the file ends.
    while (r->block_len - r->look < (size_t)XPT_RECORD && !r->block_end) {
      const int64_t n = file_read_block(r->fd, b + r->block_len, (int64_t)(kBlock - r->block_len));
      if (n <= 0) {
        r->block_end = true;
        r->block_error = n < 0;
        break;
      }
      r->block_len += (size_t)n;
    }
  }
  const size_t got = std::min<size_t>(XPT_RECORD, r->block_len - r->look);
  if (got == (size_t)XPT_RECORD) {
    r->look_state = is_member_header(r->block.data() + r->look) ? 2 : 1;
  } else if (got == 0 && !r->block_error) {
    r->look_state = 3;
  } else {
    // Left here are 1 to 79 bytes at the end of the file, or a read error.
    r->look_state = -3;
  }
}

// Delivers the look-ahead as the current record: the new state, or -1 when
// the file had ended, -2 (data mode) before a MEMBER header, -3 an error.
int fetch(xpt_reader *r, bool data) {
  if (r->look_state == 3) return r->state = -1;
  if (r->look_state == -3) return r->state = -3;
  // The MEMBER header is not consumed, so a later call in header mode, as from xpt_next_member,
  // still delivers it.
  if (data && r->look_state == 2) return r->state = -2;
  r->rec = r->block.data() + r->look;
  r->look += XPT_RECORD;
  r->pos = 0;
  // This may move the block's contents and adjusts rec and look itself, so both must be set before
  // the call.
  read_ahead(r);
  return r->state = r->look_state;
}

int io_error() {
  out_line_in(OUT_ERROR, {"invalid .xpt file or I/O error"});
  return 459;
}

// The end of the file and the end of the member both become -1 for callers; r->state keeps the
// difference.
int map_state(int s) {
  if (s >= 1 && s <= 3) return 0;
  if (s == -1 || s == -2) return -1;
  if (s == -3) return io_error();
  return err_report(9948);
}

bool all_blank(const unsigned char *p, int n) {
  return std::all_of(p, p + n, [](unsigned char c) { return c == ' '; });
}

}  // namespace

// ---- writing -------------------------------------------------------------------

int xpt_writer_open(xpt_writer *w, const char *name, bool replace) {
  time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  static const char *const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // Always 16 characters, such as 05MAR24:13:07:09, which fills date with its NUL. tm_year counts
  // from 1900, so 124 % 100 gives 24.
  snprintf(w->date, sizeof w->date, "%02d%s%02d:%02d:%02d:%02d", tm.tm_mday, months[tm.tm_mon],
           tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec);
  w->error = false;
  w->nbuf = 0;
  w->total = 0;
  if (int rc = file_replace_begin(name, replace ? FO_REPLACE : 0, FILE_USER_MODE, &w->out))
    return file_error(rc, name);
  return 0;
}

void xpt_put(xpt_writer *w, const void *bytes, size_t n) {
  if (w->error) return;
  // Counted by what was passed in, not by what reached the disk, since xpt_pad_record needs the
  // position within the record.
  w->total += (int64_t)n;
  const unsigned char *p = static_cast<const unsigned char *>(bytes);
  while (n > 0) {
    const size_t room = sizeof w->buf - (size_t)w->nbuf;
    const size_t take = std::min(room, n);
    memcpy(w->buf + w->nbuf, p, take);
    w->nbuf += (int)take;
    p += take;
    n -= take;
    // Flushing as soon as the buffer is full means that it has free space whenever this returns.
    if (w->nbuf == (int)sizeof w->buf) flush(w);
  }
}

unsigned char *xpt_put_space(xpt_writer *w, size_t *room) {
  *room = w->error ? 0 : sizeof w->buf - (size_t)w->nbuf;
  return w->buf + w->nbuf;
}

// n must not exceed the room that xpt_put_space reported; the bytes are already in place, so only
// the counters move.
void xpt_put_done(xpt_writer *w, size_t n) {
  if (w->error) return;
  w->total += (int64_t)n;
  w->nbuf += (int)n;
  if (w->nbuf == (int)sizeof w->buf) flush(w);
}

void xpt_put_field(xpt_writer *w, const char *text, int width) {
  // strnlen stops at width, so longer text is cut and text that fills the width needs no NUL.
  const size_t len = strnlen(text, (size_t)width);
  xpt_put(w, text, len);
  xpt_put_fill(w, ' ', width - (int64_t)len);
}

void xpt_put_fill(xpt_writer *w, unsigned char byte, int64_t n) {
  unsigned char piece[300];
  memset(piece, byte, sizeof piece);
  // A zero or negative n writes nothing.
  while (n > 0) {
    const int64_t take = std::min<int64_t>(n, (int64_t)sizeof piece);
    xpt_put(w, piece, (size_t)take);
    n -= take;
  }
}

void xpt_pad_record(xpt_writer *w) {
  // The total is used because 8192 is not a multiple of 80 and nbuf restarts at each flush. With
  // 1060 bytes written the rest is 20, so 60 blanks follow.
  const int64_t rest = w->total % XPT_RECORD;
  if (rest) xpt_put_fill(w, ' ', XPT_RECORD - rest);
}

// Leaves the target untouched: the caller still has to commit, or to abort when this returns true.
bool xpt_writer_close(xpt_writer *w) {
  xpt_pad_record(w);
  flush(w);
  file_write_reset();
  return w->error;
}

int xpt_writer_commit(xpt_writer *w) { return file_replace_commit(&w->out); }

void xpt_writer_abort(xpt_writer *w) {
  if (w->out.fd >= 0) file_replace_abort(&w->out);
}

void xpt_write_library_header(xpt_writer *w) {
  put_header(w, kLibraryHeader);
  char rec[XPT_RECORD + 1];
  // Five fields of 8, 24 blanks and the 16-character date make exactly 80.
  snprintf(rec, sizeof rec, "%-8s%-8s%-8s%-8s%-8s%24s%s", "SAS", "SAS", "SASLIB", "6.06",
           "bsd4.2", "", w->date);
  put_header(w, rec);
  put_header(w, w->date);
}

void xpt_write_member_header(xpt_writer *w, const char *member) {
  put_header(w, kMemberHeader);
  put_header(w, kDscrptrHeader);
  char rec[XPT_RECORD + 1];
  // The precision .8 cuts a long member name; without it the later fields would shift. The name
  // lands at offset 8 and the date at 64, where xpt_next_member looks for them.
  snprintf(rec, sizeof rec, "%-8s%-8.8s%-8s%-8s%-8s%24s%s", "SAS", member, "SASDATA", "6.06",
           "bsd4.2", "", w->date);
  put_header(w, rec);
  put_header(w, w->date);
}

void xpt_write_namestr_header(xpt_writer *w, int count) {
  char rec[XPT_RECORD + 1];
  // The count takes four digits at offsets 54 to 57, so 3 is written as 0003.
  snprintf(rec, sizeof rec, "%s%04d00000000000000000000", kNamestrHeader, count);
  put_header(w, rec);
}

void xpt_write_namestr(xpt_writer *w, int number, const char *name, int kind, int width,
                       int32_t position, const char *label, const char *format, int fmtwidth) {
  // The fields add up to XPT_NAMESTR, 140 bytes, with the width at offset 4, the name at 8, the
  // label at 16 and the format at 56. xpt_read_namestrs reads by these offsets, so a change of
  // order or size must be made in both.
  put_be16(w, kind == XPT_CHAR ? 2 : 1);
  put_be16(w, 0);
  put_be16(w, width);
  put_be16(w, number);
  xpt_put_field(w, name, 8);
  xpt_put_field(w, label, 40);
  xpt_put_field(w, format, 8);
  put_be16(w, fmtwidth);
  put_be16(w, 0);  // decimals
  put_be16(w, 0);  // justification
  xpt_put_fill(w, ' ', 2);
  xpt_put_fill(w, ' ', 8);  // informat name
  put_be16(w, 0);
  put_be16(w, 0);
  put_be32(w, position);
  xpt_put_fill(w, 0, 52);
}

void xpt_write_obs_header(xpt_writer *w) { put_header(w, kObsHeader); }

// ---- reading -------------------------------------------------------------------

int xpt_reader_open(xpt_reader *r, const char *name, bool quiet) {
  r->name = name;
  std::string path(name);
  int fd = file_open(path.data(), FO_READ | FO_QUIET);
  if (fd < 0) return quiet ? -fd : file_error(-fd, name);
  r->fd = fd;
  r->block_len = r->look = 0;
  r->rec = nullptr;
  r->block_end = r->block_error = false;
  // A position at the record's end makes the first xpt_read fetch a record, as none is current
  // yet.
  r->pos = XPT_RECORD;
  r->state = 1;
  read_ahead(r);
  return 0;
}

void xpt_reader_close(xpt_reader *r) {
  if (r->fd >= 0) file_close(r->fd);
  r->fd = -1;
}

int xpt_read(xpt_reader *r, bool data, void *dst, int n) {
  // Ends and errors are sticky, except that -2 stops data mode only; header mode may go on into
  // the next member.
  if (r->state == -1 || r->state == -3 || (data && r->state == -2)) return map_state(r->state);
  if (r->pos == XPT_RECORD) {
    int s = fetch(r, data);
    if (s < 0) return map_state(s);
  }
  unsigned char *out = static_cast<unsigned char *>(dst);
  const int start = r->pos;
  bool one_record = true;
  int want = n;
  while (want > 0) {
    const int avail = XPT_RECORD - r->pos;
    // A value that ends exactly with the record leaves pos at 80, and the next record is fetched
    // only by the next call.
    if (avail >= want) {
      memcpy(out, r->rec + r->pos, (size_t)want);
      r->pos += want;
      break;
    }
    memcpy(out, r->rec + r->pos, (size_t)avail);
    out += avail;
    want -= avail;
    r->pos = XPT_RECORD;
    one_record = false;
    int s = fetch(r, data);
    if (s == -3) return io_error();
    // Padding shorter than n ends here too, as the next record is a MEMBER header or the file is
    // over.
    if (s < 0) return -1;  // an end inside a value: the value is dropped
  }
  // The padding rule. With observations of 30 bytes and 90 bytes of data, the last record holds 10
  // bytes and 70 blanks. The fourth read finds bytes 10 to 39 blank and the rest blank as well, so
  // it reports the end.
  if (data && one_record && (r->state == 2 || r->state == 3) &&
      all_blank(r->rec + r->pos, XPT_RECORD - r->pos) && all_blank(r->rec + start, n)) {
    r->state = r->state == 2 ? -2 : -1;
    return -1;
  }
  return 0;
}

size_t xpt_data_span(xpt_reader *r, int n, const unsigned char **p) {
  // The values that end in a record followed by an ordinary one, all
  // records up to it ordinary too: xpt_read copies them, with no end of
  // member and no padding test on the way.  The record after the current
  // one is the look-ahead, known by r->state; those after it are tested
  // here, as far as the block holds whole ones.
  if (r->state != 1 || !r->rec || n <= 0) return 0;
  const unsigned char *b = r->block.data();
  size_t ordinary = 1;
  for (size_t q = r->look + XPT_RECORD; q + XPT_RECORD <= r->block_len; q += XPT_RECORD) {
    if (is_member_header(b + q)) break;
    ++ordinary;
  }
  // The last ordinary record is left out because what follows it is unknown. With pos at 80 and
  // four ordinary records ahead, 240 bytes qualify, which is 8 observations of 30 bytes.
  const size_t bytes = (size_t)(XPT_RECORD - r->pos) + (ordinary - 1) * XPT_RECORD;
  *p = r->rec + r->pos;
  return bytes / (size_t)n;
}

void xpt_data_consume(xpt_reader *r, size_t bytes) {
  const size_t off = (size_t)r->pos + bytes;
  if (off <= (size_t)XPT_RECORD) {
    r->pos = (int)off;
    return;
  }
  // The record holding the last byte becomes the current one; the record
  // after it was seen to be ordinary and whole.
  const size_t j = (off - 1) / XPT_RECORD;
  r->rec += j * XPT_RECORD;
  r->pos = (int)(off - j * XPT_RECORD);
  r->look = (size_t)(r->rec - r->block.data()) + XPT_RECORD;
  r->look_state = r->state = 1;
}

int xpt_read_header(xpt_reader *r, void *dst, int n) {
  int rc = xpt_read(r, false, dst, n);
  return rc == -1 ? err_report(612) : rc;
}

int xpt_corrupt(int point) {
  char num[12];
  snprintf(num, sizeof num, "%d", point);
  out_line_in(OUT_ERROR, {".xpt file appears to be corrupted at point", num});
  return 610;
}

int xpt_check_library_header(xpt_reader *r) {
  unsigned char rec[XPT_RECORD];
  if (int rc = xpt_read_header(r, rec, XPT_RECORD)) return rc;
  if (memcmp(rec, kLibraryHeader, 78) != 0) {
    out_line_in(OUT_ERROR, {"file ", r->name.c_str(), " not .xpt format"});
    return 610;
  }
  return 0;
}

int xpt_next_member(xpt_reader *r) {
  // Goes on by whole records from wherever the reader stands, so unread data of the previous
  // member is skipped.
  int s = fetch(r, false);
  for (;;) {
    if (s == -3) return io_error();
    if (s < 0) return -1;
    if (memcmp(r->rec, kMemberHeader, 75) == 0) break;
    if (poll_step()) return 1;
    s = fetch(r, false);
  }
  // Marks the MEMBER header as used up, so the next read starts at the record behind it.
  r->pos = XPT_RECORD;
  unsigned char rec[XPT_RECORD];
  if (int rc = xpt_read_header(r, rec, XPT_RECORD)) return rc;
  if (memcmp(rec, kDscrptrHeader, 78) != 0) return xpt_corrupt(4);
  if (int rc = xpt_read_header(r, rec, XPT_RECORD)) return rc;
  if (memcmp(rec, "SAS     ", 8) != 0) return xpt_corrupt(5);
  take_text(r->member, rec + 8, 8, true);
  take_text(r->date, rec + 64, 16, true);
  return xpt_read_header(r, rec, XPT_RECORD);  // modification date, label, type
}

int xpt_find_member(xpt_reader *r, const char *name) {
  if (!name || !*name) {
    int rc = xpt_next_member(r);
    if (rc == -1) {
      out_line_in(OUT_ERROR, {".xpt library contains no members"});
      return 612;
    }
    return rc;
  }
  char want[9];
  // Cut to 8 characters and lower-cased like r->member, or the comparison below could not match.
  // The search only runs forward and does not return to members already passed.
  take_text(want, reinterpret_cast<const unsigned char *>(name), (int)strnlen(name, 8), true);
  for (;;) {
    int rc = xpt_next_member(r);
    if (rc == -1) {
      out_class = OUT_ERROR;
      out_text("member ");
      return err_notfound(want);
    }
    if (rc) return rc;
    if (strcmp(r->member, want) == 0) return 0;
  }
}

int xpt_read_namestr_header(xpt_reader *r, int *count) {
  unsigned char rec[XPT_RECORD];
  if (int rc = xpt_read_header(r, rec, XPT_RECORD)) return rc;
  if (memcmp(rec, kNamestrHeader, 54) != 0) return xpt_corrupt(6);
  int n = 0;
  for (int i = 54; i < 58; ++i) {
    // All four characters must be digits; a count padded with blanks is refused.
    if (!isdigit(rec[i])) return xpt_corrupt(7);
    n = n * 10 + (rec[i] - '0');
  }
  if (n < 1 || n > XPT_MAXVARS) return xpt_corrupt(8);
  if (n >= maxvar) {
    char msg[80];
    snprintf(msg, sizeof msg, " contains %d variables;", n);
    out_line_in(OUT_ERROR, {"xpt member ", r->member, msg});
    return err_report(900);
  }
  *count = n;
  return 0;
}

int xpt_read_namestrs(xpt_reader *r, int count, std::vector<xpt_varinfo> &vars,
                      bool reject_strfmt) {
  vars.assign((size_t)count, xpt_varinfo{});
  unsigned char ns[XPT_NAMESTR];
  for (int i = 0; i < count; ++i) {
    if (i % 5 == 0 && poll_step()) return 1;
    if (int rc = xpt_read_header(r, ns, XPT_NAMESTR)) return rc;
    xpt_varinfo &v = vars[(size_t)i];
    if (ns[1] == 1) {
      v.kind = XPT_NUM;
    } else if (ns[1] == 2) {
      v.kind = XPT_CHAR;
    } else {
      return xpt_corrupt(1);
    }
    // The width is checked against the stored type, before the format may turn a number into a
    // date or time kind.
    v.width = get_be16(ns + 4);
    if (v.kind == XPT_NUM && (v.width < 2 || v.width > 8)) return xpt_corrupt(2);
    if (v.kind == XPT_CHAR && v.width < 1) return xpt_corrupt(3);
    take_text(v.name, ns + 8, 8, true);
    take_text(v.label, ns + 16, 40, false);
    char format[9];
    take_text(format, ns + 56, 8, true);
    if (reject_strfmt && v.kind == XPT_CHAR && format[0]) {
      out_class = OUT_ERROR;
      out_qtag("{p}\n");
      out_text(r->name.c_str());
      out_text(" has string variable ");
      out_text(v.name);
      out_text(" with format (value label) ");
      out_text(format);
      out_text("; value labels for string variables ");
      out_text("are not allowed in Nuvra\n");
      out_qtag("{p_end}\n");
      return 610;
    }
    v.kind = sas_format_kind(v.kind, format, v.vlabel);
  }
  return 0;
}

int xpt_check_obs_header(xpt_reader *r) {
  // Drops the rest of the current record, the padding behind the descriptors. Three descriptors
  // take 420 bytes and stop at offset 20 of the sixth record; the OBS header is the next one.
  int s = fetch(r, false);
  if (s == -3) return io_error();
  if (s < 0) return xpt_corrupt(9);
  unsigned char rec[XPT_RECORD];
  if (int rc = xpt_read_header(r, rec, XPT_RECORD)) return rc;
  if (memcmp(rec, kObsHeader, 78) != 0) return xpt_corrupt(10);
  return 0;
}

bool xpt_obs_buffer(std::vector<unsigned char> &buf, size_t n) {
  try {
    buf.assign(n ? n : 1, 0);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

int32_t xpt_obs_length(const std::vector<xpt_varinfo> &vars) {
  // Summed in 64 bits so that the limit is tested before the value is narrowed.
  int64_t sum = 0;
  for (const xpt_varinfo &v : vars) sum += v.width;
  return sum > INT32_MAX ? -1 : (int32_t)sum;
}
