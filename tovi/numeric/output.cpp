// display(), displayas(), displayflush() and the printf family.  The
// formatter walks the format once: plain text, line ends and backslash
// escapes as they are met, each "%" directive formatted with the next
// argument, each piece printed at once as Qtag or appended to the text of
// sprintf().
#include "tovi/numeric/output.h"

#include <string>
#include <string_view>

#include "engine/core/checks.h"
#include "engine/core/memory.h"
#include "engine/interp/dispatch.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "tovi/compiler/vm/vmregs.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "w/console.h"

namespace {

// Turns a waiting break into the VM_BREAK status. A caller that gets true returns at once without
// handing back a result, so the status is what ends the built-in.
bool pending_break() {
  if (!break_pending) return false;
  vm_status = VM_BREAK;
  return true;
}

}  // namespace

void tovi_bi_display(int argc) {
  vm_builtin_name = "display()";
  tovi_value **a = vm_top - (argc - 1);
  for (int m = 0; m < argc; ++m)
    if (tovi_require_matrix(a[m])) return;
  const tovi_value *s = a[0];
  if (s->cols != 1) {
    vm_status = 3203;
    return;
  }
  if (tovi_require_string(s)) return;
  // Without a second argument, or with 0, each line goes through out_qtag(); any other number
  // sends it through out_text() as it stands.
  bool asis = false;
  if (argc == 2) {
    if (tovi_require_scalar(a[1]) || tovi_require_real(a[1])) return;
    asis = tovi_num_at(a[1], 0, 0) != 0;
  }
  char buf[TOVI_SVIEW_BUF];
  for (int32_t i = 0; i < s->rows; ++i) {
    int32_t len;
    const char *text = tovi_str_element(s, i, 0, buf, &len);
    if (asis) out_text(text);
    else out_qtag(text);
    out_newline();
    // Looked at after the line end, so a stopped display() leaves whole lines behind it.
    if (pending_break()) return;
  }
  (void)tovi_return_void(argc);
}

void tovi_bi_displayas(int) {
  vm_builtin_name = "displayas()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_array(x) || tovi_require_scalar(x)) return;
  // -1 means no class was found: an unknown word or number ends in 3300 with the output class
  // unchanged.
  int cls = -1;
  if (x->eltype == TV_STRING) {
    const tovi_cstr *c = tovi_strs(x)[0];
    const char *w = c ? c->text : "";
    if (match_abbrev(w, "result", 3)) cls = OUT_RESULT;
    else if (!strcmp(w, "text") || !strcmp(w, "txt")) cls = OUT_TEXT;
    else if (match_abbrev(w, "error", 3)) cls = OUT_ERROR;
    else if (match_abbrev(w, "input", 3)) cls = OUT_INPUT;
  } else if (x->eltype == TV_REAL) {
    static constexpr int by_number[] = {OUT_RESULT, OUT_TEXT, OUT_ERROR, OUT_INPUT};
    const double k = tovi_reals(x)[0];
    // The range is tested on the double before the cast, so a missing or huge number is not
    // converted to int. A fraction is dropped: 2.9 becomes index 1, OUT_TEXT.
    if (k >= 1 && k < 5) cls = by_number[(int)k - 1];
  } else {
    vm_status = 3255;
    return;
  }
  if (cls < 0) {
    vm_status = 3300;
    return;
  }
  out_class = (unsigned char)cls;
  out_apply_class();
  (void)tovi_return_void(1);
}

void tovi_bi_displayflush(int) {
  out_flush();
  (void)tovi_return_void(0);
}

// ---- the printf family -----------------------------------------------------------------

namespace {

// One directive: its text (from the "%"), its kind and, for a string, the
// width and justification.
struct Directive {
  // Handed whole to the number formatter; a string directive is laid out from the fields below
  // instead.
  std::string text;
  bool string = false;
  int justify = 1;  // 1 right, -1 left, 0 centred
  int64_t width = 0;
};

bool is_letter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The directive at f[at] (a "%"); its length, 0 when it is invalid.
size_t read_directive(std::string_view f, size_t at, Directive *d) {
  // Three shapes are told apart by what follows the "%": "~" for a centred string, "t" or "d"
  // (after an optional "-") for a form that runs to the next blank, and otherwise digits ending in
  // a letter.
  const size_t n = f.size();
  size_t k = at + 1;
  auto width_from = [&](size_t from, size_t to) {
    int64_t w = 0;
    // The cap at each digit keeps a long run of digits from overflowing: 99999999999 ends as
    // 1073741824.
    for (size_t i = from; i < to && is_digit(f[i]); ++i) w = std::min<int64_t>(w * 10 + (f[i] - '0'), 1 << 30);
    return w;
  };
  if (k < n && f[k] == '~') {
    const size_t d0 = ++k;
    while (k < n && is_digit(f[k])) ++k;
    // A centred directive needs at least one digit and then "s", so "%~s" is invalid.
    if (k == d0 || k >= n || f[k] != 's') return 0;
    d->string = true;
    d->justify = 0;
    d->width = width_from(d0, k);
    ++k;
  } else {
    if (k < n && f[k] == '-') {
      d->justify = -1;
      ++k;
    }
    if (k < n && (f[k] == 't' || f[k] == 'd')) {
      const bool dform = f[k] == 'd';
      // These forms may hold letters and punctuation of their own, so a blank or the end of the
      // format closes them: "%tdCCYY done" gives "%tdCCYY".
      size_t e = f.find(' ', k);
      if (e == std::string_view::npos) e = n;
      if (dform && (!is_letter(f[e - 1]) || f[e - 1] == 's')) return 0;
      k = e;
    } else {
      const size_t d0 = k;
      while (k < n && is_digit(f[k])) ++k;
      // The end of the width digits is kept because a string takes its width from them alone:
      // "%10.3s" pads to 10 and reads over the 3.
      const size_t d1 = k;
      if (k < n && (f[k] == '.' || f[k] == ',')) {
        ++k;
        while (k < n && is_digit(f[k])) ++k;
      }
      if (k >= n || !is_letter(f[k])) return 0;
      if (f[k] == 's') {
        d->string = true;
        d->width = width_from(d0, d1);
      } else if (k + 1 < n && f[k + 1] == 'c') {
        // A "c" right after the letter belongs to the directive, as in "%9.2fc".
        ++k;
      }
      ++k;
    }
  }
  // A directive holds at most 78 characters, the "%" included.
  if (k - at >= 79) return 0;
  d->text.assign(f.substr(at, k - at));
  return k - at;
}

// Where the pieces go: printed as Qtag at once, or appended to the text.
struct Sink {
  std::string *text;  // sprintf(): the text so far; null to print
  // Read when text is set; print_with() passes 0 because printing has no bound here.
  size_t limit;

  bool emit(std::string_view piece) {
    if (!text) {
      // The piece is a view into a longer text with no NUL at its end, hence the copy.
      out_qtag(std::string(piece).c_str());
      return true;
    }
    // The text stays below the limit: with a limit of 10, 9 bytes fit and a tenth gives 3492. A
    // refused piece is not added in part.
    if (text->size() + piece.size() >= limit) {
      vm_status = 3492;
      return false;
    }
    text->append(piece);
    return true;
  }
  bool line_end() {
    if (!text) {
      out_newline();
      return true;
    }
    return emit("\n");
  }
};

// Argument a formatted by the directive d into sink.
bool format_one(const Directive &d, const tovi_value *a, Sink &sink) {
  if (d.string) {
    if (tovi_require_string(a) || tovi_require_scalar(a) || tovi_require_array(a)) return false;
    const tovi_cstr *c = tovi_strs(a)[0];
    const std::string_view s(c ? c->text : "", (size_t)tovi_cstr_len(c));
    const int64_t missing = d.width - (int64_t)s.size();
    if (missing <= 0) return sink.emit(s);
    // The blanks that go after the text; the rest go before it. "%~7s" with "abcd" lacks 3, so 3 /
    // 2 = 1 follows and 2 lead. Width is counted in bytes, and a longer text is not cut.
    const int64_t after = d.justify == 0 ? missing / 2 : d.justify < 0 ? missing : 0;
    std::string piece((size_t)(missing - after), ' ');
    piece.append(s);
    piece.append((size_t)after, ' ');
    return sink.emit(piece);
  }
  if (tovi_require_real(a) || tovi_require_scalar(a) || tovi_require_array(a)) return false;
  char text[512];
  const double x = tovi_reals(a)[0];
  const std::string &t = d.text;
  // Without a width these print the bare number: it is formatted in a fixed width and the blanks
  // at both ends are stripped. The std::min() calls cover a result with no non-blank character,
  // where the searches return npos.
  if (t == "%f" || t == "%g" || t == "%e") {
    numfmt_number_to(text, t == "%e" ? "%11.8e" : "%11.0g", x);
    std::string_view v(text);
    v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
    v.remove_suffix(v.size() - std::min(v.size(), v.find_last_not_of(' ') + 1));
    return sink.emit(v);
  }
  numfmt_number_to(text, t.c_str(), x);
  return sink.emit(text);
}

// The shared walk of printf(), errprintf() and sprintf(): false with the
// status set when it stops.
bool printf_core(int argc, Sink &sink) {
  tovi_value **a = vm_top - (argc - 1);
  for (int m = 0; m < argc; ++m)
    if (tovi_require_matrix(a[m])) return false;
  if (tovi_require_string(a[0]) || tovi_require_scalar(a[0]) || tovi_require_array(a[0])) return false;
  const tovi_cstr *c = tovi_strs(a[0])[0];
  const std::string_view f(c ? c->text : "", (size_t)tovi_cstr_len(c));
  // The next argument to use; a[0] is the format, so arguments start at 1.
  int next = 1;
  size_t i = 0;
  while (i < f.size()) {
    size_t j = f.find_first_of("%\\\n", i);
    if (j == std::string_view::npos) j = f.size();
    // Pieces are printed as they are reached, so an error further on leaves the earlier ones on
    // the screen.
    if (j > i && !sink.emit(f.substr(i, j - i))) return false;
    if (j == f.size()) break;
    const char ch = f[j];
    const char after = j + 1 < f.size() ? f[j + 1] : 0;
    bool ok = true;
    if (ch == '\n') {
      ok = sink.line_end();
      i = j + 1;
    } else if (ch == '\\') {
      i = j + 2;
      switch (after) {
        case '\\': ok = sink.emit("\\"); break;
        case 'n': ok = sink.line_end(); break;
        case 'r': ok = sink.emit("\r"); break;
        case 't': ok = sink.emit("\t"); break;
        // An unknown escape, or a backslash at the end, prints the backslash alone. The walk
        // resumes at the next character, so "\q" comes out whole and the "%" in "\%" still opens a
        // directive.
        default: ok = sink.emit("\\"); i = j + 1; break;
      }
    } else if (after == '%') {
      ok = sink.emit("%");
      i = j + 2;
    } else {
      // Checked before the directive is read, so a bad directive with no argument left gives 3001,
      // not 3302.
      if (next >= argc) {
        vm_status = 3001;
        return false;
      }
      Directive d;
      const size_t len = read_directive(f, j, &d);
      // The bare "%f", "%g" and "%e" skip dfmt_parse() because format_one() handles them itself.
      if (!len || (!d.string && d.text != "%f" && d.text != "%g" && d.text != "%e" &&
                   dfmt_parse(d.text.c_str(), 1, nullptr))) {
        vm_status = 3302;
        return false;
      }
      ok = format_one(d, a[next++], sink);
      i = j + len;
    }
    if (!ok) return false;
  }
  // Arguments left over are an error too, found after the whole format has been walked.
  if (next < argc) {
    vm_status = 3001;
    return false;
  }
  return true;
}

void print_with(int argc) {
  Sink sink{nullptr, 0};
  if (!printf_core(argc, sink) || pending_break()) return;
  (void)tovi_return_void(argc);
}

}  // namespace

void tovi_bi_printf(int argc) {
  vm_builtin_name = "printf()";
  print_with(argc);
}

void tovi_bi_errprintf(int argc) {
  vm_builtin_name = "errprintf()";
  // Applied before the walk, since the pieces print while the format is still being read.
  out_class = OUT_ERROR;
  out_apply_class();
  print_with(argc);
}

void tovi_bi_sprintf(int argc) {
  vm_builtin_name = "sprintf()";
  std::string text;
  Sink sink{&text, (size_t)line_capacity};
  if (!printf_core(argc, sink)) return;
  tovi_value *r = tovi_new_string(text.data(), text.size());
  if (r) (void)tovi_return(argc, r);
}
