// Settings of the text translators: one record per translator for the whole
// session, loaded at start, saved at exit, changed by `translator set` and
// read by `translate` through a copy, so a run's options never reach the
// stored record.
#include "viewer/trsettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/prefs.h"
#include "engine/session/setcmd.h"
#include "platform/settings_store.h"
#include "viewer/translate.h"

namespace {

struct TextTranslator {
  int code;  // qtag2log (2) starts without margin, header, logo and numbers
  const char *group;
  TextTrSettings rec;
};

TextTranslator text_translators[] = {
    {1, "trqtag2txt", {}},
    {2, "trqtag2log", {}},
    {11, "trViewer2txt", {}},
    {12, "trResults2txt", {}},
};

void text_defaults(TextTranslator &t) {
  const bool plain = t.code == 2;
  t.rec = TextTrSettings{};
  t.rec.lmargin = plain ? 0 : 6;
  t.rec.linesize = 79;
  t.rec.pagelines = 60;
  t.rec.logo = t.rec.header = t.rec.cmdnumber = plain ? 0 : 1;
}

// The settings of the family, in the order in which set names are matched.
enum Kind : unsigned char { ONOFF, TEXT, INT };
struct Setting {
  const char *name;
  int minlen;
  Kind kind;
  size_t offset;
};
constexpr Setting text_settings[] = {
    {"cmdnumber", 4, ONOFF, offsetof(TextTrSettings, cmdnumber)},
    {"header", 6, ONOFF, offsetof(TextTrSettings, header)},
    {"logo", 4, ONOFF, offsetof(TextTrSettings, logo)},
    {"headertext", 7, TEXT, offsetof(TextTrSettings, headertext)},
    {"user", 4, TEXT, offsetof(TextTrSettings, user)},
    {"projecttext", 7, TEXT, offsetof(TextTrSettings, projecttext)},
    {"linesize", 4, INT, offsetof(TextTrSettings, linesize)},
    {"lmargin", 2, INT, offsetof(TextTrSettings, lmargin)},
    {"pagelines", 4, INT, offsetof(TextTrSettings, pagelines)},
};

template <typename T>
T *field(TextTrSettings *rec, const Setting &s) {
  return reinterpret_cast<T *>(reinterpret_cast<char *>(rec) + s.offset);
}

void text_keep(char *dst, const char *src, size_t n) {
  n = std::min(n, (size_t)TR_TEXT_KEEP);
  memcpy(dst, src, n);
  dst[n] = 0;
}

// The value of a setting as the query shows and stores it.
std::string shown(TextTrSettings *rec, const Setting &s) {
  switch (s.kind) {
    case ONOFF: return *field<unsigned char>(rec, s) ? "on" : "off";
    case TEXT: return field<char>(rec, s);
    case INT: return std::to_string(*field<int>(rec, s));
  }
  return "";
}

TextTranslator *text_translator(int code) {
  for (TextTranslator &t : text_translators)
    if (t.code == code) return &t;
  return nullptr;
}

int found_where(const char *word, const char *what) {
  const std::string msg = std::string("\"") + word + "\" found where " + what + " expected";
  return err_line(msg.c_str(), 198);
}

int nothing_more() {
  const char *tok = tok_next(tok_chars_std);
  return tok[0] ? err_report(198) : 0;
}

}  // namespace

TextTrSettings *tr_text_settings(int code) {
  TextTranslator *t = text_translator(code);
  return t ? &t->rec : nullptr;
}

int tr_text_options(int code, TextTrSettings *copy) {
  *copy = *tr_text_settings(code);
  for (const Setting &s : text_settings) {
    char buf[TOK_BUF_SIZE];
    if (!opt_string(s.name, s.minlen, buf, sizeof buf, 1)) return 9701;
    if (!buf[0]) continue;
    if (s.kind == ONOFF) {
      if (strcmp(buf, "on") != 0 && strcmp(buf, "off") != 0) return err_required("on or off");
      *field<unsigned char>(copy, s) = buf[1] == 'n';
    } else if (s.kind == TEXT) {
      text_keep(field<char>(copy, s), buf, strlen(buf));
    } else {
      int32_t v;
      if (parse_int(buf, &v) != 0) return found_where(buf, "integer");
      *field<int>(copy, s) = v;
    }
  }
  if (int rc = chk_intrange("linesize", copy->linesize, 40, 255)) return rc;
  return chk_intrange("lmargin", copy->lmargin, 0, copy->linesize);
}

void trsettings_defaults() {
  for (TextTranslator &t : text_translators) text_defaults(t);
}

void trsettings_load() {
  for (TextTranslator &t : text_translators)
    for (const Setting &s : text_settings) {
      char buf[256];
      const bool got = reg_read_setting(t.group, s.name, nullptr, buf, sizeof buf) != nullptr;
      if (s.kind == TEXT) {
        text_keep(field<char>(&t.rec, s), got ? buf : "", got ? strlen(buf) : 0);
        continue;
      }
      int32_t v;
      if (!got || parse_int(buf, &v) != 0) continue;
      if (s.kind == ONOFF) *field<unsigned char>(&t.rec, s) = v > 0;
      else *field<int>(&t.rec, s) = v;
    }
}

bool trsettings_save() {
  bool failed = false;
  for (TextTranslator &t : text_translators)
    for (const Setting &s : text_settings) {
      const std::string v = s.kind == ONOFF ? std::to_string(*field<unsigned char>(&t.rec, s))
                                            : shown(&t.rec, s);
      failed |= reg_write_setting(t.group, s.name, v.c_str());
    }
  return failed;
}

// ---- the command ---------------------------------------------------------

namespace {

void pad_to(const char *text, int width) {
  out_text(text);
  out_spaces(width - (int)strlen(text));
}

int query_listing() {
  static const char *const groups[][10] = {
      {"qtag2ps", "qtag2txt", "qtag2log", "qtag2prn"},
      {"log2ps", "log2prn"},
      {"txt2ps", "txt2prn"},
      {"gph2ps", "gph2eps", "gph2prn", "gph2wmf", "gph2emf", "Graph2ps", "Graph2eps", "Graph2prn",
       "Graph2wmf", "Graph2emf"},
      {"Viewer2ps", "Viewer2txt", "Viewer2prn"},
      {"Results2ps", "Results2txt", "Results2prn"},
  };
  out_class = OUT_TEXT;
  out_newline();
  pad_to("tname", 15);
  pad_to("input", 30);
  out_text("output");
  out_newline();
  out_qtag("{hline 75}");
  out_newline();
  for (const auto &g : groups) {
    for (const char *name : g) {
      if (!name) break;
      const Translator *t = translator_of(translator_code(name));
      char link[96];
      snprintf(link, sizeof link, "{nuvra translator query %s:%s}", name, name);
      out_qtag(link);
      out_spaces(15 - (int)strlen(name));
      pad_to(t->input, 30);
      out_text(t->output);
      if (out_newline()) return 1;
    }
    out_qtag("{hline 75}");
    out_newline();
  }
  return 0;
}

int query_text(TextTrSettings *rec) {
  rret_clear();
  out_class = OUT_TEXT;
  out_newline();
  auto rule = [](const char *mid) {
    out_class = OUT_TEXT;
    out_qtag((std::string("{hline 23}") + mid + "{hline 49}").c_str());
    out_newline();
  };
  rule("{c TT}");
  for (const Setting &s : text_settings) {
    if (&s == &text_settings[6]) rule("{c +}");
    out_class = OUT_TEXT;
    out_spaces(22 - (int)strlen(s.name));
    out_text(s.name);
    out_qtag(" {c |} ");
    const std::string v = shown(rec, s);
    out_class = OUT_RESULT;
    out_text(v.c_str());
    if (out_newline()) return 1;
    if (int rc = rret_setstr(s.name, v.c_str())) return rc;
  }
  rule("{c BT}");
  return 0;
}

int set_text(TextTrSettings *rec) {
  char word[TOK_BUF_SIZE];
  strcpy(word, tok_next(tok_chars_std));
  if (!word[0]) return err_report(198);
  for (const Setting &s : text_settings) {
    if (!match_abbrev(word, s.name, s.minlen)) continue;
    if (s.kind == TEXT) {
      const char *start, *end, *rest;
      const char *tok = tok_next(tok_chars_std);
      if (tok[0] != '"' || tok_quoted(nullptr, &start, &end, &rest) || start == nullptr)
        return err_line("\"\" required", 198);
      const std::string text(start, end);
      tok_set(const_cast<char *>(rest));
      if (int rc = nothing_more()) return rc;
      text_keep(field<char>(rec, s), text.data(), text.size());
      return 0;
    }
    if (s.kind == ONOFF) {
      unsigned char flag;
      if (int rc = parse_onoff(&flag, true)) return rc;
      *field<unsigned char>(rec, s) = flag;
      return 0;
    }
    const std::string v = tok_next(tok_chars_std);
    if (v.empty()) return err_report(198);
    int32_t n;
    if (parse_int(v.c_str(), &n) != 0) return found_where(v.c_str(), "integer");
    if (int rc = nothing_more()) return rc;
    *field<int>(rec, s) = n;
    return 0;
  }
  return err_line(("\"" + std::string(word) + "\" invalid option").c_str(), 198);
}

}  // namespace

int translator_cmd() {
  char sub[TOK_BUF_SIZE];
  strcpy(sub, tok_next(tok_chars_std));
  if (!sub[0]) return err_report(198);
  enum { QUERY, SET, RESET } op;
  if (match_abbrev(sub, "query", 1)) op = QUERY;
  else if (match_abbrev(sub, "set", 3)) op = SET;
  else if (match_abbrev(sub, "reset", 5)) op = RESET;
  else return err_notallowed(sub);
  const unsigned char cls = out_class;
  std::string name = tok_next(tok_chars_std);
  int rc;
  if (name.empty()) {
    rc = op == QUERY ? query_listing() : err_report(198);
  } else if (const int code = translator_code(name.c_str()); code == 0) {
    rc = err_line(("translator " + name + " not found").c_str(), 111);
  } else if (code == 30 || code == 31) {
    rc = op == QUERY ? err_report(198) : 0;  // the bitmap translators keep no settings
  } else if (TextTranslator *t = text_translator(code)) {
    if (op == QUERY) rc = query_text(&t->rec);
    else if (op == SET) rc = set_text(&t->rec);
    else text_defaults(*t), rc = 0;
  } else {
    rc = err_line(("translator: settings of " + name + " not yet implemented").c_str(),
                  CMD_NOT_WRITTEN);
  }
  out_class = cls;
  return rc;
}
