// The reader of the dataset XML document: one handler per section, each
// consuming its element as soon as it is complete, so that the observations
// are stored and freed one by one.
#include "engine/interchange/xml/xmldta.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interchange/xml/xmlmessage.h"
#include "engine/interchange/xml/xmlreader.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/bridge.h"
#include "w/console.h"

// ---- number texts ----------------------------------------------------------------

// True when no text of x with the decimals can read back to x: a text that
// did would be k / 10^decimals for an integer k, and x * 10^decimals would
// then lie within 1.5 units of its last place of k.
static bool fixed_cannot_read_back(double x, int decimals) {
  static const double scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals < 0 || decimals > 15) return false;
  const double y = std::fabs(x * scale[decimals]);
  if (!(y < 0x1p50)) return false;  // units of the last place of y too coarse to tell
  const double unit = std::nextafter(y, INFINITY) - y;
  return std::fabs(y - std::nearbyint(y)) > 4 * unit;
}

size_t xml_number_text(char *buf, size_t size, double x, int decimals, bool single) {
  if (!single && fixed_cannot_read_back(x, decimals))
    return (size_t)(std::to_chars(buf, buf + size, x).ptr - buf);
  // The same digits as "%.*f" in the C locale, without the cost of printf.
  char *end = std::to_chars(buf, buf + size, x, std::chars_format::fixed, decimals).ptr;
  // The text is within half a unit of its last decimal of x; once that is
  // below a quarter of x's spacing (the spacing below a power of two is
  // half that above) it reads back to x and need not be tried.
  int e;
  (void)std::frexp(x, &e);
  if (!single && decimals >= 25 && e >= -27) return (size_t)(end - buf);
  double back = 0;
  std::from_chars(buf, end, back);
  if (single ? (float)back == (float)x : back == x) return (size_t)(end - buf);
  end = single ? std::to_chars(buf, buf + size, (float)x).ptr : std::to_chars(buf, buf + size, x).ptr;
  return (size_t)(end - buf);
}

std::string xml_fixed_or_shortest(double x, int decimals, bool single) {
  char buf[XML_NUMBER_SIZE];
  return std::string(buf, xml_number_text(buf, sizeof buf, x, decimals, single));
}

// ---- the import ----------------------------------------------------------------

void xml_fill_empty() {
  // Observation by observation: the data area is stored that way, so each
  // part of it is passed once.
  char empty[TYPE_STR_MAX + 1] = {};
  for (int32_t i = 1; i <= dataset.N; ++i)
    for (int v = 1; v <= var_table.count; ++v) {
      if (type_is_str(var_table.types[v - 1])) data_putstr(v, i, empty);
      else data_putnum(v, i, sys_missing);
    }
}

int xml_set_nobs(int64_t n, const char *bad) {
  if (n < 0) {
    out_line_in(OUT_ERROR, {bad});
    return 2000;
  }
  const int32_t room = data_maxobs();
  if (n > INT32_MAX - 1) n = INT32_MAX - 1;
  if (int rc = chk_intrange("obs", (int)n, 0, room > 0 ? room - 1 : 0)) {
    out_line_in(OUT_ERROR, {"As a possible solution, try ", "increasing memory using -set memory-"});
    return rc;
  }
  if (n >= dataset.maxobs)
    if (int rc = data_growobs(n - dataset.maxobs + 1)) return err_report(rc);
  dataset.N = (int32_t)n;
  return 0;
}

namespace {

struct DtaImport {
  int base = 0;        // variables in memory before the import
  int32_t obs = 0;     // observations stored
  int32_t nobs = 0;    // the count the header set
  bool filled = false; // the new cells hold missing values and empty strings
};

// An imported variable by name: exact, else a unique abbreviation when
// allowed; 0 when none.
int find_var(const DtaImport *im, const std::string &name) {
  int hit = 0, hits = 0;
  for (int v = im->base + 1; v <= var_table.count; ++v) {
    if (name == var_table.names[v - 1]) return v;
    if (varabbrev && !name.empty() && strncmp(var_table.names[v - 1], name.c_str(), name.size()) == 0) {
      hit = v;
      ++hits;
    }
  }
  return hits == 1 ? hit : 0;
}

void put_string(int v, int32_t i, const std::string &text) {
  int w = var_table.types[v - 1];
  std::string cell(text, 0, (size_t)w);
  cell.resize((size_t)w + 1, '\0');
  data_putstr(v, i, cell.data());
}

// Every cell of the new observations empty, so that cells the document does
// not fill hold missing values and empty strings.
void fill_empty(DtaImport *im) {
  if (im->filled) return;
  im->filled = true;
  xml_fill_empty();
}

int64_t read_int64(const std::string &s) {
  const char *p = s.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  return strtoll(p, nullptr, 10);
}

int on_header(xml_doc *doc, xml_node *node, void *ctx) {
  auto *im = static_cast<DtaImport *>(ctx);
  im->obs = 0;
  xml_node *nobs = xml_find_element(doc->first, "nobs", XML_ELEMENT);
  if (!nobs) {
    (void)xml_message(101, "nobs element was not found");
    (void)err_report(2000);
    return 2000;
  }
  if (int rc = xml_set_nobs(read_int64(xml_element_text(nobs, xml_text_length(nobs))),
                        "bad nobs data; must be positive integer"))
    return rc;
  im->nobs = dataset.N;
  xml_node *lab = xml_find_child(node, "data_label", XML_ELEMENT);
  if (!lab) return xml_message(101, "no data_label element found");
  std::string label = xml_element_text(lab, DATA_LABEL_SIZE - 1);
  snprintf(data_label, sizeof data_label, "%s", label.c_str());
  if (!label.empty()) out_note({"(", label.c_str(), ")"});
  xml_node *ts = xml_find_child(node, "time_stamp", XML_ELEMENT);
  if (!ts) return xml_message(101, "no time_stamp element found");
  std::string stamp = xml_element_text(ts, 98);
  if (!stamp.empty()) (void)macro_put("S_FNDATE", stamp.c_str());
  return 0;
}

int type_code(const std::string &t) {
  if (t == "byte") return TYPE_BYTE;
  if (t == "int") return TYPE_BYTE + 1;
  if (t == "long") return TYPE_BYTE + 2;
  if (t == "float") return TYPE_BYTE + 3;
  if (t == "double") return TYPE_DOUBLE;
  if (t.compare(0, 3, "str") == 0) {
    const char *p = t.c_str() + 3;
    char *end = nullptr;
    long w = strtol(p, &end, 10);
    if (end == p) return 0;
    if (w > TYPE_STR_MAX) return -1;
    return w >= 1 ? (int)w : 0;
  }
  return 0;
}

int on_varlist(xml_doc *doc, xml_node *node, void *ctx) {
  auto *im = static_cast<DtaImport *>(ctx);
  xml_node *types = xml_find_element(doc->first, "typelist", XML_ELEMENT);
  if (!types) return xml_message(101, "no typelist element found");
  for (xml_node *c = node->first; c; c = c->next) {
    if (c->kind != XML_ELEMENT && c->kind != XML_EMPTY) continue;
    if (poll_step()) return 1;
    const std::string *name = xml_find_attr(c, "varname");
    if (!name) return xml_message(102, "varname", "variable");
    if (name_check(name->c_str(), true)) return err_name(2, name->c_str());
    for (xml_node *t = types->first; t; t = t->next) {
      if (t->kind != XML_ELEMENT && t->kind != XML_EMPTY) continue;
      const std::string *tn = xml_find_attr(t, "varname");
      if (!tn) return xml_message(102, "varname", "type");
      if (*tn != *name) continue;
      if (!t->first || t->first->kind != XML_TEXT) return xml_message(103, tn->c_str());
      const std::string &text = t->first->text;
      int code = type_code(text);
      if (code < 0) return xml_message(104, text.c_str());
      if (code == 0) return xml_message(105, text.c_str());
      if (int rc = var_add(name->c_str(), code)) return rc;
      break;
    }
  }
  fill_empty(im);
  return 0;
}

int on_srtlist(xml_doc *, xml_node *node, void *ctx) {
  auto *im = static_cast<DtaImport *>(ctx);
  int k = 0;
  const int most = var_table.count;
  for (xml_node *c = node->first; c && k < most; c = c->next) {
    if (c->kind != XML_ELEMENT && c->kind != XML_EMPTY) continue;
    const std::string *name = xml_find_attr(c, "varname");
    if (!name) return xml_message(102, "varname", "sort");
    int v = find_var(im, *name);
    if (!v) break;
    var_table.sort_list[k++] = (int16_t)v;
  }
  var_table.sort_list[k] = 0;
  return 0;
}

// The children of a descriptor list, each naming its variable: fn with the
// variable and the element.  fault is the message for an unknown name.
template <class Fn>
int each_named(DtaImport *im, xml_node *node, const char *tag, int fault, Fn fn) {
  for (xml_node *c = node->first; c; c = c->next) {
    if (c->kind != XML_ELEMENT && c->kind != XML_EMPTY) continue;
    if (poll_step()) return 1;
    const std::string *name = xml_find_attr(c, "varname");
    if (!name) return xml_message(102, "varname", tag);
    if (c->kind == XML_EMPTY && fault == 107) continue;
    int v = find_var(im, *name);
    if (!v) return xml_message(fault, name->c_str());
    if (int rc = fn(v, c)) return rc;
  }
  return 0;
}

int on_fmtlist(xml_doc *, xml_node *node, void *ctx) {
  return each_named(static_cast<DtaImport *>(ctx), node, "fmt", 107, [](int v, xml_node *c) {
    if (!c->first) return 0;
    std::string f = xml_element_text(c, 1000);
    if (f.size() > VAR_FORMAT_SIZE - 1) return xml_message(110);
    snprintf(var_table.formats[v - 1], VAR_FORMAT_SIZE, "%s", f.c_str());
    return 0;
  });
}

int on_lbllist(xml_doc *, xml_node *node, void *ctx) {
  return each_named(static_cast<DtaImport *>(ctx), node, "lblname", 106, [](int v, xml_node *c) {
    std::string n = xml_element_text(c, VAR_NAME_SIZE - 1);
    snprintf(var_table.label_names[v - 1], VAR_NAME_SIZE, "%s", n.c_str());
    return 0;
  });
}

int on_variable_labels(xml_doc *, xml_node *node, void *ctx) {
  return each_named(static_cast<DtaImport *>(ctx), node, "vlabel", 108, [](int v, xml_node *c) {
    std::string l = xml_element_text(c, DATA_LABEL_SIZE - 1);
    return varlab_set(v, l.c_str());
  });
}

int on_expansion(xml_doc *, xml_node *node, void *) {
  for (xml_node *c = node->first; c; c = c->next) {
    if (c->kind != XML_ELEMENT && c->kind != XML_EMPTY) continue;
    if (poll_step()) return 1;
    const std::string *name = xml_find_attr(c, "name");
    if (!name) return xml_message(102, "name", "char");
    const std::string *owner = xml_find_attr(c, "vname");
    if (!owner) return xml_message(102, "vname", "char");
    std::string text = xml_element_text(c, CHAR_TEXT_MAX);
    if (int rc = char_set(owner->c_str(), name->c_str(), text.c_str())) return rc;
  }
  return 0;
}

int on_o(xml_doc *, xml_node *node, void *ctx) {
  auto *im = static_cast<DtaImport *>(ctx);
  fill_empty(im);
  const int32_t i = ++im->obs;
  if (i > dataset.N) return 0;  // beyond nobs: not stored
  int pos = im->base;
  for (xml_node *c = node->first; c; c = c->next) {
    if (c->kind != XML_ELEMENT && c->kind != XML_EMPTY) continue;
    if (poll_step()) return 1;
    ++pos;
    int v = pos;
    if (const std::string *name = xml_find_attr(c, "varname")) v = find_var(im, *name);
    if (v <= im->base || v > var_table.count) continue;
    std::string text = xml_element_text(c, TYPE_STR_MAX);
    if (type_is_str(var_table.types[v - 1])) {
      put_string(v, i, text);
    } else {
      double x;
      if (parse_real(text.c_str(), &x, true)) x = sys_missing;
      data_putnum(v, i, x);
    }
  }
  return 0;
}

int on_value_labels(xml_doc *, xml_node *node, void *) {
  for (xml_node *set = node->first; set; set = set->next) {
    if (set->kind != XML_ELEMENT && set->kind != XML_EMPTY) continue;
    if (poll_step()) return 1;
    const std::string *name = xml_find_attr(set, "name");
    if (!name) return xml_message(102, "name", "vallab");
    if (vlab_find(name->c_str())) {
      out_note({"(label ", name->c_str(), " already defined)"});
      continue;
    }
    ValueLabelSet *vs = vlab_create(name->c_str(), 0, 0);
    if (!vs) return vlab_status();
    for (xml_node *l = set->first; l; l = l->next) {
      if (l->kind != XML_ELEMENT && l->kind != XML_EMPTY) continue;
      if (poll_step()) return 1;
      const std::string *value = xml_find_attr(l, "value");
      if (!value) return xml_message(102, "value", "label");
      std::string text = xml_element_text(l, 32000);
      double x;
      if (parse_real(value->c_str(), &x, true)) x = strtod(value->c_str(), nullptr);
      if (vlab_checkvalue(x, false)) continue;
      int32_t at = vlab_lookup(vs, x, nullptr, 0);
      if (at >= 0) continue;
      vs = vlab_insert(vs, x, -1 - at, text.c_str());
      if (!vs) return vlab_status();
    }
  }
  return 0;
}

}  // namespace

int xml_import_dta(const char *filename) {
  struct Ignored {
    bool given;
    const char *name;
  };
  const Ignored ignored[] = {{xml_opts.firstrow, "firstrow"},  {xml_opts.missing, "missing"},
                             {xml_opts.datestring, "datestring"}, {xml_opts.nocompress, "nocompress"},
                             {xml_opts.allstring, "allstring"}, {!xml_opts.sheet.empty(), "sheet()"},
                             {!xml_opts.cells.empty(), "cells()"}};
  for (const Ignored &o : ignored)
    if (o.given)
      if (int rc = xml_message(113, o.name, "dta")) return rc;
  DtaImport im;
  im.base = var_table.count;
  xml_doc doc;
  doc.ctx = &im;
  struct Reg {
    const char *name;
    xml_handler_fn fn;
  };
  const Reg regs[] = {{"header", on_header},   {"varlist", on_varlist},
                      {"srtlist", on_srtlist}, {"fmtlist", on_fmtlist},
                      {"lbllist", on_lbllist}, {"variable_labels", on_variable_labels},
                      {"expansion", on_expansion}, {"o", on_o},
                      {"value_labels", on_value_labels}};
  for (const Reg &r : regs)
    if (int rc = xml_on_element(&doc, r.name, r.fn)) {
      (void)xml_doc_free(&doc);
      return rc;
    }
  int rc = xml_parse_file(filename, &doc);
  bool unclosed = doc.unclosed;
  (void)xml_doc_free(&doc);
  if (rc) return rc;
  // A document cut short is not loaded in part.
  if (unclosed) return err_report(612);
  fill_empty(&im);
  (void)macro_put("S_FN", filename);
  recent_setpending(filename);
  cmd_state.nvars_visible = var_table.count;
  data_touch();
  return 0;
}
