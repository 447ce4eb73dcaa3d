// Builds small dataset files byte by byte from the format's tables, in any
// release and byte order, so that the readers are tested against files the
// writer did not make.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dtafix {

// Turns a Content, the plain description of a dataset, into the bytes of a dataset file. build()
// sends the parts in file order through one Writer, and the release decides field widths, type
// codes, missing values and the form of the label sets. Callers must give each row one cell per
// variable and use only the type numbers noted below. Built also records where the
// characteristics, the rows and the label sets begin, so a test can cut or patch the bytes at a
// known place.
struct Var {
  std::string name;
  int type;  // 1-244 strN, 251-255
  std::string format, vlab, varlabel;
};
struct Char {
  std::string owner, name, text;
};
struct Label {
  std::string name;
  std::vector<std::pair<int32_t, std::string>> entries;  // ascending codes
};
// A cell: a number (missing is "." of the type) or a string.
struct Cell {
  double x = 0;
  bool missing = false;
  std::string s;
};
struct Content {
  std::vector<Var> vars;
  std::vector<int16_t> sort;  // without the ending 0
  std::string label;
  std::vector<Char> chars;
  std::vector<std::vector<Cell>> rows;
  std::vector<Label> labels;
};
struct Built {
  std::string bytes;
  size_t exp_at = 0, data_at = 0, labels_at = 0;
};

class Writer {
 public:
  explicit Writer(bool hilo) : hilo_(hilo) {}
  std::string out;
  void u8(int b) { out.push_back((char)(unsigned char)b); }
  // Takes at most 8 bytes and relies on the host storing the lowest byte first, so hilo writes
  // them backwards: i16(258) gives 02 01, or 01 02 with hilo.
  void raw(const void *p, size_t n) {
    unsigned char b[8];
    memcpy(b, p, n);
    if (hilo_)
      for (size_t i = n; i-- > 0;) u8(b[i]);
    else
      for (size_t i = 0; i < n; ++i) u8(b[i]);
  }
  void i16(int v) { int16_t x = (int16_t)v; raw(&x, 2); }
  void i32(int64_t v) { int32_t x = (int32_t)v; raw(&x, 4); }
  void f32(float v) { raw(&v, 4); }
  void f64(double v) { raw(&v, 8); }
  // Writes exactly w bytes, cutting or zero-padding s. A text of w bytes or more gets no ending
  // zero, so callers that need one pass the size plus 1.
  void field(const std::string &s, size_t w) {
    std::string t = s.substr(0, w);
    out += t;
    out.append(w - t.size(), '\0');
  }

 private:
  bool hilo_;
};

inline int name_w(int r) { return r < 110 ? 9 : 33; }
inline int fmt_w(int r) { return r < 105 ? 7 : (r < 114 ? 12 : 49); }
inline int vlab_w(int r) { return r < 107 ? 32 : 81; }
inline bool codes(int r) { return r == 111 || r == 113 || r == 114; }
// Up to release 111 the greatest value of an integer type means missing (127 for a byte). Later
// ones reserve a range at the top, where "." is 101 for a byte.
inline bool old_missing(int r) { return r <= 111; }

inline Built build(const Content &c, int release, bool hilo) {
  Writer w(hilo);
  Built b;
  int nv = (int)c.vars.size();
  w.u8(release);
  if (release == 102) {
    w.u8(0), w.u8(1), w.u8(0), w.i16(nv), w.i16((int)c.rows.size()), w.field(c.label, 32);
  } else {
    w.u8(hilo ? 1 : 2), w.u8(1), w.u8(0), w.i16(nv), w.i32((int64_t)c.rows.size());
    w.field(c.label, release < 107 ? 32 : 81);
    if (release >= 105) w.field(" 5 Jan 2008 09:05", 18);
  }
  for (const Var &v : c.vars) {
    int t = v.type;
    if (!codes(release)) {
      // Older releases write strN as N + 127, so str5 becomes 132, and number types as letters:
      // 251 is 'b' and 255 is 'd'.
      if (t <= 244) t += 127;
      else t = "bilfd"[t - 251];
    }
    w.u8(t);
  }
  for (const Var &v : c.vars) w.field(v.name, (size_t)name_w(release));
  for (int s : c.sort) w.i16(s);
  // The list always fills nv + 1 places, at least one of them 0: two variables sorted by the first
  // give 1, 0, 0.
  for (size_t i = c.sort.size(); i <= (size_t)nv; ++i) w.i16(0);
  for (const Var &v : c.vars) w.field(v.format, (size_t)fmt_w(release));
  for (const Var &v : c.vars) w.field(v.vlab, (size_t)name_w(release));
  for (const Var &v : c.vars) w.field(v.varlabel, (size_t)vlab_w(release));
  b.exp_at = w.out.size();
  if (release >= 105) {
    int nw = name_w(release);
    for (const Char &ch : c.chars) {
      w.u8(1);
      // The length covers both name fields and the text with its ending zero: "a note" in release
      // 114 gives 66 + 6 + 1 = 73.
      size_t len = 2 * (size_t)nw + ch.text.size() + 1;
      if (release >= 110) w.i32((int64_t)len);
      else w.i16((int)len);
      w.field(ch.owner, (size_t)nw), w.field(ch.name, (size_t)nw), w.field(ch.text, ch.text.size() + 1);
    }
    w.u8(0);
    if (release >= 110) w.i32(0);
    else w.i16(0);
  }
  b.data_at = w.out.size();
  bool om = old_missing(release);
  for (const auto &row : c.rows) {
    for (size_t j = 0; j < c.vars.size(); ++j) {
      const Cell &cell = row[j];
      int t = c.vars[j].type;
      if (t <= 244) {
        w.field(cell.s, (size_t)t);
      } else if (t == 251) {
        w.u8(cell.missing ? (om ? 127 : 101) : (int)cell.x);
      } else if (t == 252) {
        w.i16(cell.missing ? (om ? 32767 : 32741) : (int)cell.x);
      } else if (t == 253) {
        w.i32(cell.missing ? (om ? 2147483647 : 2147483621) : (int64_t)cell.x);
      } else if (t == 254) {
        w.f32(cell.missing ? std::bit_cast<float>(UINT32_C(0x7F000000)) : (float)cell.x);
      } else {
        // Doubles changed their missing value at release 108, from 2^333 to 2^1023, earlier than
        // the integer types changed theirs.
        double m = release < 108 ? 0x1p333 : std::bit_cast<double>(UINT64_C(0x7FE0000000000000));
        w.f64(cell.missing ? m : cell.x);
      }
    }
  }
  b.labels_at = w.out.size();
  for (const Label &l : c.labels) {
    if (release <= 105) {
      // The old form begins with the number of entries, not a length in bytes, and each text takes
      // exactly 8 bytes, cut if longer.
      w.i16((int)l.entries.size());
      w.field(l.name, 9);
      w.u8(0);
      for (auto &e : l.entries) w.i16(e.first);
      for (auto &e : l.entries) w.field(e.second, 8);
    } else {
      int32_t n = (int32_t)l.entries.size(), t = 0;
      for (auto &e : l.entries) t += (int32_t)e.second.size() + 1;
      // The length counts only the table after the head: two entries "one" and "two" give 8 + 16 +
      // 8 = 32.
      w.i32(8 + 8 * (int64_t)n + t);
      w.field(l.name, (size_t)name_w(release));
      w.field("", 3);
      w.i32(n), w.i32(t);
      int32_t off = 0;
      // Each offset is where an entry's text starts among the texts, ending zeros included: 0 and
      // 4 for "one" and "two".
      for (auto &e : l.entries) w.i32(off), off += (int32_t)e.second.size() + 1;
      for (auto &e : l.entries) w.i32(e.first);
      for (auto &e : l.entries) w.field(e.second, e.second.size() + 1);
    }
  }
  b.bytes = w.out;
  return b;
}

// Cells and whole files, for the fixture tables of the test folders.
inline Cell num(double x) { return Cell{x, false, {}}; }
inline Cell miss() { return Cell{0, true, {}}; }
inline Cell str(const std::string &s) { return Cell{0, false, s}; }
inline std::string file_of(const Content &c, int release = 114, bool hilo = false) {
  return build(c, release, hilo).bytes;
}

}  // namespace dtafix
