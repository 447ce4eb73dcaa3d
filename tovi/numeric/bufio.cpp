// bufput(), bufget(), bufbfmtlen() and bufbfmtisnum(): the binary formats,
// the conversions of each with the storage types' missing-value codes, and
// the checks that keep every read and write inside the buffer, all made
// before a byte is written or a result allocated.
#include "tovi/numeric/bufio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "tovi/numeric/byteorder.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"

// Moves numbers and texts between matrix elements and the bytes of a string, as directed by a
// format text that is first parsed into a code and a width. The built-ins take their arguments
// from the value stack, test kinds before values, then test the whole byte range, and only then
// encode or decode element by element. A refused value or range sets vm_status and returns early
// with the buffer unchanged. bufput() writes straight into the string it was given, while bufget()
// fills a new matrix.
bool tovi_bfmt_parse(std::string_view text, tovi_bfmt *out) {
  *out = {};
  const size_t n = text.size();
  // The limit of 19 characters keeps the digits and their terminator inside digits[20]; an
  // embedded zero byte would cut that C string short.
  if (n < 2 || n >= 20 || text[0] != '%' || text.find('\0') != std::string_view::npos) return true;
  const char last = text[n - 1];
  // A final s after b is the signed suffix, so "%4bs" falls through to the integer formats while
  // "%4s" is a text of width 4.
  if (last == 'S' || (last == 's' && text[n - 2] != 'b')) {
    char digits[20];
    const std::string_view mid = text.substr(1, n - 2);
    memcpy(digits, mid.data(), mid.size());
    digits[mid.size()] = 0;
    int32_t width;
    if (parse_intrange(digits, &width) != 0 || width < 0) return true;
    *out = {last == 'S' ? 13 : 12, width};
    return false;
  }
  if (n < 3) return true;
  const char w = text[1], kind = text[2];
  if (kind == 'z' && n == 3 && (w == '8' || w == '4')) {
    *out = w == '8' ? tovi_bfmt{1, 8} : tovi_bfmt{2, 4};
    return false;
  }
  if (kind != 'b' || n > 4 || (w != '4' && w != '2' && w != '1')) return true;
  const char suffix = n == 4 ? text[3] : 0;
  if (suffix && suffix != 's' && suffix != 'u') return true;
  // The size picks the group and the suffix the place in it: "%2bu" gives 6 + 2 = 8 with width 2.
  const int base = w == '4' ? 3 : w == '2' ? 6 : 9;
  *out = {base + (suffix == 's' ? 1 : suffix == 'u' ? 2 : 0), w - '0'};
  return false;
}

// A range may end exactly at len: with len 10, three elements of width 2 fit from offset 4 but not
// from 5. The 128-bit product is needed because count can itself be near 2^62.
bool tovi_buf_fits(int64_t len, int64_t offset, int64_t count, int64_t width) {
  return offset >= 0 && count >= 0 && (__int128)offset + (__int128)count * width <= (__int128)len;
}

namespace {

// Copying by memcpy lets out have any alignment, which arbitrary buffer offsets require.
template <class T>
void put_bytes(T v, unsigned char *out, bool swap) {
  memcpy(out, &v, sizeof v);
  if (swap) std::reverse(out, out + sizeof v);
}

template <class T>
T get_bytes(const unsigned char *in, bool swap) {
  // The reversal works on a local copy, so reading never alters the source string.
  unsigned char b[sizeof(T)];
  memcpy(b, in, sizeof b);
  if (swap) std::reverse(b, b + sizeof b);
  T v;
  memcpy(&v, b, sizeof v);
  return v;
}

// The letter of a missing value: 0 for "." and for any other pattern.
int64_t letter(double x) { return std::max(0, missing_code(x)); }

// An integer format with the engine's missing codes: x truncated when
// |x| < 2^bits and at most top, else the code of "."; missing values take
// the codes from top + 1 on.
int64_t engine_int(double x, double limit, int64_t top) {
  // Missing values sit directly above top: "." becomes top + 1 and letter 3 becomes top + 4.
  if (is_missing(x)) return top + 1 + letter(x);
  // The comparison uses the truncated value, so top + 0.7 is still stored as top, while top + 1
  // becomes the code of ".".
  if (std::fabs(x) < limit && std::trunc(x) <= (double)top) return (int64_t)x;
  return top + 1;
}
// A signed format: truncated when |x| < limit, else -most or most.
int64_t signed_int(double x, double limit, int64_t most) {
  // With limit 128 and most 127, -127.9 gives -127 and -200 also gives -127, so -128 is never
  // produced.
  if (!is_missing(x) && std::fabs(x) < limit) return (int64_t)x;
  return x < 0 ? -most : most;
}
// An unsigned format: 0 below 0, truncated below limit, else the largest.
int64_t unsigned_int(double x, double limit) {
  if (is_missing(x) || std::fabs(x) >= limit) return (int64_t)limit - 1;
  return x < 0 ? 0 : (int64_t)x;
}

uint32_t float_bits(double x) {
  // Missing values are built as bit patterns, 2048 apart per letter, instead of being converted
  // from the double.
  if (is_missing(x)) return std::bit_cast<uint32_t>(flt_missing) + (uint32_t)letter(x) * 2048u;
  constexpr double top = 0x1p127, bottom = 0x1p-127;
  if (!std::isfinite(x) || std::fabs(x) >= top) return std::bit_cast<uint32_t>(flt_missing);
  // Tiny magnitudes of either sign become positive zero.
  if (std::fabs(x) < bottom) return 0;
  return std::bit_cast<uint32_t>((float)x);
}

}  // namespace

// Only codes 1 to 11 belong here; text formats would fall into the default case, so callers test
// numeric() first. One-byte formats ignore swap.
void tovi_buf_encode(const tovi_bfmt &f, double x, unsigned char *out, bool swap) {
  switch (f.code) {
    case 1: return put_bytes(x, out, swap);
    case 2: return put_bytes(float_bits(x), out, swap);
    case 3: return put_bytes((int32_t)engine_int(x, 0x1p31, CELL_LONG_MAX), out, swap);
    case 4: return put_bytes((int32_t)signed_int(x, 0x1p31, 2147483647), out, swap);
    case 5: return put_bytes((uint32_t)unsigned_int(x, 0x1p32), out, swap);
    case 6: return put_bytes((int16_t)engine_int(x, 0x1p15, CELL_INT_MAX), out, swap);
    case 7: return put_bytes((int16_t)signed_int(x, 0x1p15, 32767), out, swap);
    case 8: return put_bytes((uint16_t)unsigned_int(x, 0x1p16), out, swap);
    case 9: *out = (unsigned char)(int8_t)engine_int(x, 0x1p7, CELL_BYTE_MAX); return;
    case 10: *out = (unsigned char)(int8_t)signed_int(x, 0x1p7, 127); return;
    default: *out = (unsigned char)unsigned_int(x, 0x1p8); return;
  }
}

// Only the engine formats go through the cvt_ conversions. A missing value written as %1bs is
// stored as 127 and comes back as the number 127.
double tovi_buf_decode(const tovi_bfmt &f, const unsigned char *in, bool swap) {
  switch (f.code) {
    case 1: return get_bytes<double>(in, swap);
    case 2: {
      const uint32_t bits = get_bytes<uint32_t>(in, swap);
      return cvt_float_to_dbl(&bits);
    }
    case 3: return cvt_long_to_dbl(get_bytes<int32_t>(in, swap));
    case 4: return get_bytes<int32_t>(in, swap);
    case 5: return get_bytes<uint32_t>(in, swap);
    case 6: return cvt_int_to_dbl(get_bytes<int16_t>(in, swap));
    case 7: return get_bytes<int16_t>(in, swap);
    case 8: return get_bytes<uint16_t>(in, swap);
    case 9: return cvt_byte_to_dbl((int8_t)*in);
    case 10: return (int8_t)*in;
    default: return *in;
  }
}

namespace {

// The checks and values shared by bufput() and bufget(): ctl, B, offset and
// bfmt, each tested in turn, then their values.
struct BufArgs {
  bool swap = false;
  tovi_bfmt fmt;
  int64_t offset = 0;
  // Points into the caller's own string, not a copy; null when the element has no string.
  unsigned char *bytes = nullptr;
  int64_t len = 0;
};

// The kinds and shapes of the four, each argument's tests in turn.
bool buf_arg_kinds(tovi_value **a) {
  // The order of these tests decides which error is reported when several arguments are wrong.
  const tovi_value *ctl = a[0];
  if (tovi_require_matrix(ctl) || tovi_require_real(ctl)) return true;
  if (ctl->cols != 1) {
    vm_status = 3203;
    return true;
  }
  return tovi_require_array(ctl) || tovi_string_scalar_arg(a[1]) || tovi_real_scalar_arg(a[2]) ||
         tovi_string_scalar_arg(a[3]);
}

// Their values, once every argument has passed its kind and shape tests.
bool buf_args(tovi_value **a, BufArgs *out) {
  const tovi_value *ctl = a[0];
  const double *c = tovi_reals(ctl);
  // The row count is tested first because c[0] and c[1] exist only when there are two rows.
  if (ctl->rows != 2 || (c[0] != TOVI_BYTEORDER_HILO && c[0] != TOVI_BYTEORDER_LOHI) ||
      cvt_dbl_to_int32_round(c[1]) < 100 || cvt_dbl_to_int32_round(c[1]) > 1000) {
    vm_status = 3300;
    return true;
  }
  const tovi_cstr *f = tovi_strs(a[3])[0];
  if (tovi_bfmt_parse({f ? f->text : "", (size_t)tovi_cstr_len(f)}, &out->fmt)) {
    vm_status = 3302;
    return true;
  }
  out->offset = cvt_dbl_to_int32_round(tovi_reals(a[2])[0]);
  if (out->offset < 0) {
    vm_status = 3300;
    return true;
  }
  // On a little-endian machine a control value of 1 turns swapping on and 2 leaves it off.
  out->swap = (int)c[0] != TOVI_BYTEORDER_NATIVE;
  tovi_cstr *b = tovi_strs(a[1])[0];
  out->bytes = b ? reinterpret_cast<unsigned char *>(b->text) : nullptr;
  out->len = tovi_cstr_len(b);
  return false;
}

// The result of the bfmt argument alone (bufbfmtlen(), bufbfmtisnum()).
void bfmt_query(const char *name, bool width) {
  vm_builtin_name = name;
  const tovi_value *f = *vm_top;
  if (tovi_string_scalar_arg(f)) return;
  const tovi_cstr *c = tovi_strs(f)[0];
  tovi_bfmt fmt;
  if (tovi_bfmt_parse({c ? c->text : "", (size_t)tovi_cstr_len(c)}, &fmt)) {
    vm_status = 3302;
    return;
  }
  (void)tovi_return_real(1, width ? fmt.width : fmt.numeric() ? 1 : 0);
}

}  // namespace

void tovi_bi_bufput(int) {
  vm_builtin_name = "bufput()";
  tovi_value **a = vm_top - 4;
  const tovi_value *x = a[4];
  if (buf_arg_kinds(a) || tovi_require_matrix(x)) return;
  if (x->eltype != TV_REAL && x->eltype != TV_STRING) {
    vm_status = 3255;
    return;
  }
  BufArgs b;
  if (buf_args(a, &b)) return;
  // The type test above admits either kind; here the parsed format decides which one x must be.
  if (b.fmt.numeric() ? tovi_require_real(x) : tovi_require_string(x)) return;
  const int64_t count = tovi_count(x), w = b.fmt.width;
  if (!tovi_buf_fits(b.len, b.offset, count, w)) {
    vm_status = 3300;
    return;
  }
  unsigned char *at = b.bytes + b.offset;
  char buf[TOVI_SVIEW_BUF];
  // A text format of width 0 writes nothing, whatever the count.
  for (int64_t k = 0; k < count && w > 0; ++k, at += w) {
    // Elements go out row by row: with 3 columns, k = 5 is row 1, column 2, counting from 0.
    const int32_t i = (int32_t)(k / x->cols), j = (int32_t)(k % x->cols);
    if (b.fmt.numeric()) {
      tovi_buf_encode(b.fmt, tovi_num_at(x, i, j), at, b.swap);
      continue;
    }
    int32_t len;
    const char *s = tovi_str_element(x, i, j, buf, &len);
    // Longer texts are cut and shorter ones padded with zero bytes: at width 5, "abc" gets two
    // zeros and "abcdefg" leaves "abcde" with no terminator.
    const size_t take = (size_t)std::min<int64_t>(len, w);
    // memmove, since the text may lie in the very string being written.
    memmove(at, s, take);
    memset(at + take, 0, (size_t)w - take);
  }
  (void)tovi_return_void(5);
}

void tovi_bi_bufget(int argc) {
  vm_builtin_name = "bufget()";
  // The arguments end at vm_top, so the first one's slot depends on whether 0, 1 or 2 dimensions
  // follow the format.
  tovi_value **a = vm_top - (argc - 1);
  if (buf_arg_kinds(a)) return;
  for (int m = 4; m < argc; ++m)
    if (tovi_real_scalar_arg(a[m])) return;
  BufArgs b;
  if (buf_args(a, &b)) return;
  int32_t dims[2] = {1, 1};
  for (int m = 4; m < argc; ++m) {
    const int32_t d = cvt_dbl_to_int32_round(tovi_reals(a[m])[0]);
    if (d < 0 || d >= 2147483647) {
      vm_status = 3300;
      return;
    }
    dims[m - 4] = d;
  }
  // A single dimension means columns: 3 alone gives 1 x 3, and none gives 1 x 1.
  const int32_t rows = argc == 6 ? dims[0] : 1, cols = argc == 6 ? dims[1] : argc == 5 ? dims[0] : 1;
  const int64_t w = b.fmt.width;
  // Before anything is allocated; rows x cols x width can pass 64 bits.
  if (!tovi_buf_fits(b.len, b.offset, (int64_t)rows * cols, w)) {
    vm_status = 3300;
    return;
  }
  tovi_value *r = tovi_alloc("", b.fmt.numeric() ? TV_REAL : TV_STRING, rows, cols);
  if (!r) return;
  const unsigned char *at = b.bytes + b.offset;
  const int64_t count = tovi_count(r);
  for (int64_t k = 0; k < count; ++k, at += w) {
    if (b.fmt.numeric()) {
      tovi_reals(r)[k] = tovi_buf_decode(b.fmt, at, b.swap);
      continue;
    }
    size_t len = (size_t)w;
    if (w == 0) continue;
    // %Ns stops at the first zero byte and %NS keeps all w bytes: from a, b, 0, c, "%4s" takes 2
    // bytes and "%4S" takes 4.
    if (b.fmt.code == 12) len = strnlen(reinterpret_cast<const char *>(at), len);
    // The result has not been handed to tovi_return yet, so a failure must free it here.
    if (!tovi_str_put(r, k, reinterpret_cast<const char *>(at), len))
      return tovi_free_value(r);
  }
  (void)tovi_return(argc, r);
}

// For "%2bs" this query answers 2 and the next 1; for "%12s" they answer 12 and 0.
void tovi_bi_bufbfmtlen(int) { bfmt_query("bufbfmtlen()", true); }
void tovi_bi_bufbfmtisnum(int) { bfmt_query("bufbfmtisnum()", false); }
