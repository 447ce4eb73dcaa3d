// Display of Tovi values: a 1 x 1 value on one line, a larger one as a
// boxed table split into blocks of columns that fit the line, the lower
// triangle alone for a symmetric or Hermitian matrix, and one line per
// element when not even one column fits.
#include "tovi/compiler/vm/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/vmregs.h"
#include "tovi/numeric/transpose.h"
#include "w/console.h"

namespace {

constexpr int WIDTH_CUT = 1000;

bool printable(unsigned char c) { return (c >= 32 && c <= 127) || (c >= 161 && c <= 254); }

// A number by a display format, the blanks around it removed.
std::string number_text(const char *format, double x) {
  char buf[512];
  const char *s = numfmt_number_to(buf, format, x);
  while (*s == ' ') ++s;
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

struct elem {
  bool is_string = false;
  std::string text;  // numbers and pointers; the bytes of a string
};

elem element(const tovi_value *v, int32_t i, int32_t j) {
  const int64_t k = (int64_t)i * v->cols + j;
  elem e;
  switch (v->eltype) {
    case TV_REAL:
      e.text = number_text("%12.0g", tovi_real_at(v, k));
      break;
    case TV_COMPLEX: {
      double x, y;
      tovi_complex_at(v, k, &x, &y);
      if ((tovi_miss(x) && y == x) || y == 0) {
        e.text = number_text("%11.0g", x);
      } else if (x == 0) {
        e.text = number_text("%11.0g", y) + "i";
      } else {
        e.text = number_text("%11.0g", x) + (y < 0 ? " - " : " + ") +
                 number_text("%11.0g", y < 0 ? -y : y) + "i";
      }
      break;
    }
    case TV_STRING: {
      e.is_string = true;
      tovi_strbuf buf;
      const tovi_cstr *s = tovi_string_at(v, k, &buf);
      if (s) e.text.assign(s->text, (size_t)tovi_cstr_len(s));
      break;
    }
    default: {
      char buf[40];
      snprintf(buf, sizeof buf, "0x%lx", (unsigned long)(uintptr_t)tovi_slots(v)[k]);
      e.text = buf;
      break;
    }
  }
  return e;
}

bool all_printable(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return printable((unsigned char)c); });
}

// Display width; cut set when it counts as 1000.
int display_width(const elem &e, bool *cut) {
  int64_t w = (int64_t)e.text.size();
  if (e.is_string && !all_printable(e.text)) {
    w = 0;
    for (char c : e.text) w += printable((unsigned char)c) ? 1 : 2;
  }
  *cut = w > WIDTH_CUT;
  return (int)std::min<int64_t>(w, WIDTH_CUT);
}

// A string with its runs of unprintable bytes as hexadecimal in italics.
void print_string(const char *s, size_t n) {
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    if (printable((unsigned char)s[i])) {
      while (j < n && printable((unsigned char)s[j])) ++j;
      (void)out_text(std::string(s + i, j - i).c_str());
    } else {
      std::string hex = "{it}";
      char b[4];
      while (j < n && !printable((unsigned char)s[j])) {
        snprintf(b, sizeof b, "%02x", (unsigned char)s[j]);
        hex += b;
        ++j;
      }
      hex += "{rm}";
      (void)out_qtag(hex.c_str());
    }
    i = j;
  }
}

// The scalar form of an element: strings in pieces of 100 bytes.
void print_full(const elem &e) {
  if (!e.is_string) {
    (void)out_text(e.text.c_str());
    return;
  }
  for (size_t at = 0; at < e.text.size(); at += 100)
    print_string(e.text.data() + at, std::min<size_t>(100, e.text.size() - at));
}

// An element right-aligned in a table column of width w.
void print_in_column(const elem &e, int w) {
  bool cut = false;
  const int dw = display_width(e, &cut);
  if (!e.is_string) {
    char fmt[16];
    snprintf(fmt, sizeof fmt, "%%%ds", w);
    char buf[1100];
    snprintf(buf, sizeof buf, fmt, e.text.c_str());
    (void)out_text(buf);
    return;
  }
  if (dw < w) (void)out_spaces(w - dw);
  if (cut && all_printable(e.text)) {
    (void)out_text(e.text.substr(0, (size_t)(w - 2)).c_str());
  } else {
    print_string(e.text.data(), e.text.size());
    if (!cut) return;
  }
  out_class = OUT_TEXT;
  (void)out_text("..");
  out_class = OUT_RESULT;
}

int digits(int32_t n) { return (int)std::to_string(n).size(); }

bool breaks() {
  if (!break_pending) return false;
  vm_status = VM_BREAK;
  return true;
}

void text_qtag(const char *s) {
  out_class = OUT_TEXT;
  (void)out_qtag(s);
}

void box_line(int L, bool first, bool last, int count, int w, bool top) {
  std::string s(L + 1, ' ');
  s += first ? (top ? "{c TLC}" : "{c BLC}") : " ";
  s += "{hline " + std::to_string(count * (w + 3) + 1) + "}";
  if (last) s += top ? "{c TRC}" : "{c BRC}";
  s += "\n";
  text_qtag(s.c_str());
}

}  // namespace

void tovi_show_scalar(const tovi_value *v) {
  out_class = OUT_RESULT;
  (void)out_text("  ");
  print_full(element(v, 0, 0));
  (void)out_newline();
  (void)breaks();
}

void tovi_show_matrix(const tovi_value *v) {
  const int32_t r = v->rows, c = v->cols;
  if (r <= 0 || c <= 0) return;
  const int L = digits(r) + 2;
  const int dc = digits(c);
  const char *label = nullptr;
  if (v->eltype == TV_COMPLEX && tovi_ishermitian(v)) label = "[Hermitian]";
  else if (v->eltype == TV_COMPLEX && tovi_issymmetric(v)) label = "[symmetriconly]";
  else if (r > 1 && tovi_issymmetric(v)) label = "[symmetric]";
  const bool tri = label != nullptr;
  if (tri) {
    out_class = OUT_TEXT;
    (void)out_text(label);
    (void)out_newline();
  }
  int W = dc;
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < (tri ? i + 1 : c); ++j) {
      bool cut;
      W = std::max(W, display_width(element(v, i, j), &cut));
    }
  const int b = (linesize + 3 - (L + 7)) / (W + 3);
  if (b <= 0) {
    const int dr = digits(r);
    for (int32_t i = 0; i < r; ++i)
      for (int32_t j = 0; j < (tri ? i + 1 : c); ++j) {
        char head[64];
        snprintf(head, sizeof head, "  [%*d, %*d] = ", dr, i + 1, dc, j + 1);
        out_class = OUT_TEXT;
        (void)out_text(head);
        out_class = OUT_RESULT;
        print_full(element(v, i, j));
        (void)out_newline();
        if (breaks()) return;
      }
    return;
  }
  for (int32_t c0 = 0; c0 < c; c0 += b) {
    const int32_t c1 = std::min(c, c0 + b) - 1;
    const bool first = c0 == 0, last = c1 == c - 1;
    const int count = c1 - c0 + 1;
    std::string head(L + 4, ' ');
    for (int32_t j = c0; j <= c1; ++j) {
      const std::string num = std::to_string(j + 1);
      if (j > c0) head += "   ";
      if ((int)num.size() < W) head.append((size_t)W - num.size(), ' ');
      head += num;
    }
    head += "\n";
    out_class = OUT_TEXT;
    (void)out_text(head.c_str());
    box_line(L, first, last, count, W, true);
    for (int32_t i = tri ? c0 : 0; i < r; ++i) {
      std::string num = std::to_string(i + 1);
      num.insert(0, (size_t)std::max(0, L - (int)num.size()), ' ');
      num += ' ';
      out_class = OUT_TEXT;
      (void)out_text(num.c_str());
      text_qtag(first ? "{c |}  " : "   ");
      out_class = OUT_RESULT;
      for (int32_t j = c0; j <= c1; ++j) {
        if (j > c0) (void)out_text("   ");
        if (tri && j > i) (void)out_spaces(W);
        else print_in_column(element(v, i, j), W);
      }
      if (last) text_qtag("  {c |}");
      (void)out_newline();
      if (breaks()) return;
    }
    box_line(L, first, last, count, W, false);
  }
}

void tovi_display_value(const tovi_value *v) {
  if (v->rows == 1 && v->cols == 1) tovi_show_scalar(v);
  else tovi_show_matrix(v);
  out_class = OUT_RESULT;
}
