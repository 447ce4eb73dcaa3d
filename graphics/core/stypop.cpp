// The style-file lists: scanning the ado path for KIND-NAME files of the
// current extension, with the sequence and label each file gives, into
// class arrays; the stypop command; finding one style's file.
#include "graphics/core/stypop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clsstore.h"
#include "engine/core/dirlist.h"
#include "engine/core/dirlock.h"
#include "engine/core/errors.h"
#include "engine/core/textstream.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "net/sysdir.h"
#include "w/console.h"

char gstyle_ext[STYLE_EXT_SIZE] = ".style";

namespace {

constexpr int32_t STYLE_LINE_MAX = 80;
constexpr int32_t PNUM_COUNT = 15;  // a p# file stands for p1 ... p15

void reset_ext() { std::snprintf(gstyle_ext, sizeof gstyle_ext, "%s", ".style"); }

// The ado-tree folder scanned below each element: "style" for style files,
// else the first letter of the kind.
std::string subfolder(const char *kind) {
  if (std::strcmp(gstyle_ext, ".style") == 0) return "style";
  return std::string(1, kind[0]);
}

bool listed(const StyleList &l, const char *name) {
  for (int32_t i = 0; i < l.count; ++i)
    if (std::strcmp(l.names[i], name) == 0) return true;
  return false;
}

// The name with a lower-case first letter turned to upper case.
void default_label(char *label, const char *name) {
  std::snprintf(label, STYLE_NAME_MAX + 1, "%s", name);
  if (label[0] >= 'a' && label[0] <= 'z') label[0] = (char)(label[0] - 'a' + 'A');
}

// An optionally signed run of digits within the int32 range.
bool parse_int32(const char *text, int32_t *out) {
  if (!*text) return false;
  char *end;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (*end || errno || v < INT32_MIN || v > INT32_MAX || !(text[0] == '-' || text[0] == '+' ||
                                                           (text[0] >= '0' && text[0] <= '9')))
    return false;
  *out = (int32_t)v;
  return true;
}

// The sequence and label lines of a style file; false when it cannot be
// opened.  Lines longer than 80 characters are cut.
bool read_style_file(const std::string &path, int32_t *sequence, char *label) {
  TextStream s;
  if (fstream_open(&s, path.c_str(), TS_READ, false)) return false;
  bool seen_seq = false, seen_label = false;
  char line[STYLE_LINE_MAX + 1];
  while (!(seen_seq && seen_label) && fstream_getline_trunc(&s, line, sizeof line) > 0) {
    const char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    const char *w = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    const std::string word(w, (size_t)(p - w));
    while (*p == ' ' || *p == '\t') ++p;
    std::string value;
    if (*p == '"') {
      const char *close = std::strchr(p + 1, '"');
      value = close ? std::string(p + 1, (size_t)(close - p - 1)) : std::string(p + 1);
    } else {
      const char *v = p;
      while (*p && *p != ' ' && *p != '\t') ++p;
      value.assign(v, (size_t)(p - v));
    }
    if (word == "sequence") {
      seen_seq = true;
      int32_t n;
      if (parse_int32(value.c_str(), &n)) *sequence = n;
    } else if (word == "label") {
      seen_label = true;
      if (!value.empty() && value.size() <= (size_t)STYLE_NAME_MAX)
        std::snprintf(label, STYLE_NAME_MAX + 1, "%s", value.c_str());
    }
  }
  (void)fstream_close(&s);
  return true;
}

void add_entry(StyleList &l, const char *name, const char *label, int32_t sequence) {
  if (l.count >= STYLE_LIST_MAX || listed(l, name)) return;
  std::snprintf(l.names[l.count], STYLE_NAME_MAX + 1, "%s", name);
  std::snprintf(l.labels[l.count], STYLE_NAME_MAX + 1, "%s", label);
  l.sequence[l.count] = sequence;
  ++l.count;
}

// One file of a folder: KIND, a hyphen, a name of at most 32 characters
// and, from the first period after the hyphen, exactly the extension.
void scan_file(StyleList &l, const std::string &folder, const char *file, const char *kind) {
  const size_t nk = std::strlen(kind);
  if (std::strncmp(file, kind, nk) != 0 || file[nk] != '-') return;
  const char *name = file + nk + 1;
  const char *dot = std::strchr(name, '.');
  if (!dot || std::strcmp(dot, gstyle_ext) != 0) return;
  const size_t n = (size_t)(dot - name);
  if (n > (size_t)STYLE_NAME_MAX) return;
  const std::string style(name, n);
  const std::string path = folder + file;
  if (n >= 2 && style[0] == 'p' && style[1] == '#') {
    int32_t seq = INT32_MAX;
    char label[STYLE_NAME_MAX + 1] = "";
    if (!read_style_file(path, &seq, label)) return;
    for (int32_t k = 1; k <= PNUM_COUNT; ++k) {
      const std::string each = "p" + std::to_string(k) + style.substr(2);
      if (each.size() > (size_t)STYLE_NAME_MAX) continue;
      default_label(label, each.c_str());
      add_entry(l, each.c_str(), label, seq);
      if (seq < INT32_MAX) ++seq;
    }
    return;
  }
  if (n >= 2 && style[0] == 'p' && style[1] >= '0' && style[1] <= '9') return;
  if (l.count >= STYLE_LIST_MAX || listed(l, style.c_str())) return;
  int32_t seq = INT32_MAX;
  char label[STYLE_NAME_MAX + 1];
  default_label(label, style.c_str());
  if (!read_style_file(path, &seq, label)) return;
  add_entry(l, style.c_str(), label, seq);
}

// Every matching file of one folder, in the listing's order; true on Break.
bool scan_folder(StyleList &l, const std::string &folder, const char *kind) {
  DirIterator it;
  if (dir_open(&it, folder.c_str())) return false;
  DirEntry e;
  bool stopped = false;
  while (!dir_next(&it, DIR_FILE, &e)) {
    if (poll_step()) {
      stopped = true;
      break;
    }
    scan_file(l, folder, e.name, kind);
  }
  dir_close(&it);
  return stopped;
}

void sort_list(StyleList &l) {
  std::vector<int32_t> order((size_t)l.count);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (l.sequence[a] != l.sequence[b]) return l.sequence[a] < l.sequence[b];
    return std::strcmp(l.names[a], l.names[b]) < 0;
  });
  auto copy = std::make_unique<StyleList>(l);
  for (int32_t i = 0; i < l.count; ++i) {
    const int32_t j = order[(size_t)i];
    std::memcpy(l.names[i], copy->names[j], sizeof l.names[i]);
    std::memcpy(l.labels[i], copy->labels[j], sizeof l.labels[i]);
    l.sequence[i] = copy->sequence[j];
  }
}

// The instance named name (made as class null when missing, unless it
// exists as something else) with a fresh array member kind of texts.
int store_array(const char *name, const char *kind, char (*texts)[STYLE_NAME_MAX + 1],
                int32_t count) {
  int type = 0;
  cls_key obj = CLS_NULL;
  if (cls_find_name(name, &type, nullptr, &obj)) {
    if (cls_typeof(obj) != CLS_INSTANCE) return 1;
  } else if (cls_new_named(&obj, name, "null", false)) {
    return 1;
  }
  cls_key member = cls_member_key(obj, kind);
  if (member) {
    if (cls_typeof(member) != CLS_ARRAY) return 1;
    cls_key arr = member;
    int t;
    (void)cls_deref(&arr, &t, nullptr, nullptr);
    if (cls_array_clear(arr)) return 1;
  } else {
    if (cls_setmember_array(obj, kind)) return 1;
    member = cls_member_key(obj, kind);
  }
  for (int32_t i = 0; i < count; ++i)
    if (cls_array_set_string(member, i, texts[i])) return 1;
  return 0;
}

bool is_instance(const char *name) {
  int type = 0;
  cls_key key;
  return cls_find_name(name, &type, nullptr, &key) && cls_typeof(key) == CLS_INSTANCE;
}

// Releases obj and its label object where they are instances.
void drop_lists(const char *obj) {
  char label_obj[CLS_NAME_MAX + 1];
  gstyle_label_name(label_obj, obj);
  if (is_instance(obj)) (void)cls_drop(obj, false);
  if (is_instance(label_obj)) (void)cls_drop(label_obj, false);
}

int populate(const char *obj, const char *kind) {
  const char *found = macro_find("S_ADO");
  if (!found) return 1;
  const std::string ado = found;  // the scan may run programs that change it
  auto list = std::make_unique<StyleList>();
  list->count = 0;
  const std::string sub = subfolder(kind) + "/";
  const char *p = ado.c_str();
  std::string dir;
  while (path_list_next(p, &dir)) {
    if (scan_folder(*list, dir, kind) || scan_folder(*list, dir + sub, kind)) return 1;
  }
  sort_list(*list);
  char label_obj[CLS_NAME_MAX + 1];
  gstyle_label_name(label_obj, obj);
  int type = 0;
  cls_key key;
  if (cls_find_name(label_obj, &type, nullptr, &key) && cls_typeof(key) != CLS_INSTANCE) return 1;
  if (store_array(obj, kind, list->names, list->count)) return 1;
  if (store_array(label_obj, kind, list->labels, list->count)) {
    drop_lists(obj);
    return 1;
  }
  return 0;
}

int lookup(const char *obj, const char *kind) {
  int type = 0;
  cls_key key;
  if (cls_find_name(obj, &type, nullptr, &key)) {
    if (cls_typeof(key) != CLS_INSTANCE || cls_member_key(key, kind)) return 0;
  }
  return populate(obj, kind);
}

// The folders a style file is looked for in, in order; UPDATES and BASE
// hold files that are never rewritten.
struct Place {
  const char *word;
  bool official;
};
constexpr Place places[] = {{"UPDATES", true}, {"BASE", true},     {"SITE", false},
                            {".", false},      {"PERSONAL", false}, {"PLUS", false},
                            {"OLDPLACE", false}};

std::string place_folder(const char *word) {
  if (std::strcmp(word, ".") == 0) {
    char cwd[DIR_NAMESIZE];
    return cwd_get(cwd, sizeof cwd);
  }
  const char *d = sysdir_get(word);
  return d ? d : "";
}

// Bit 1: the file exists; bit 2: it may be written.  *path the file found
// or proposed, empty when there is none.
int find_style_file(const char *kind, const char *name, std::string *path) {
  const std::string file = std::string(kind) + "-" + name + gstyle_ext;
  const std::string sub = subfolder(kind) + "/";
  for (const Place &pl : places) {
    const std::string dir = place_folder(pl.word);
    if (dir.empty()) continue;
    for (const std::string &folder : {dir, dir + sub}) {
      if (!file_exists((folder + file).c_str())) continue;
      *path = folder + file;
      if (pl.official) return 1;
      return dir_checkwritable(folder.c_str(), false) == 0 ? 3 : 1;
    }
  }
  path->clear();
  const std::string personal = place_folder("PERSONAL");
  if (personal.empty()) return 0;
  if (dir_checkwritable(personal.c_str(), false) != 0) {
    (void)dir_create(personal.c_str(), true);
    if (dir_checkwritable(personal.c_str(), false) != 0) return 0;
  }
  *path = personal + file;
  return 2;
}

// The next argument word: at most 32 characters; false when missing or
// too long.
bool next_word(std::string *w) {
  const char *t = tok_next(tok_chars_file);
  *w = t[0] == '"' ? t + 1 : t;
  return !w->empty() && w->size() <= (size_t)STYLE_NAME_MAX;
}

bool at_end() { return tok_next(tok_chars_file)[0] == '\0'; }

// The optional extension that ends the line; false for a bad form.
bool last_ext(std::string *ext) {
  const char *t = tok_next(tok_chars_file);
  if (!t[0]) return true;
  *ext = t[0] == '"' ? t + 1 : t;
  return !ext->empty() && ext->size() <= (size_t)STYLE_NAME_MAX && at_end();
}

int done() { return break_pending ? 1 : 0; }

int stypop_populate() {
  std::string obj, kind, ext;
  if (!next_word(&obj) || !next_word(&kind) || !last_ext(&ext)) return err_report(198);
  if (ext.empty()) {
    (void)gstyle_lookup(obj.c_str(), kind.c_str());
  } else {
    (void)gstyle_lookup_ext(obj.c_str(), kind.c_str(), ext.c_str());
  }
  return done();
}

int stypop_clear() {
  std::string obj;
  if (!next_word(&obj) || !at_end()) return err_report(198);
  drop_lists(obj.c_str());
  return done();
}

int stypop_stylefile() {
  std::string kind, name, ext;
  if (!next_word(&kind) || !next_word(&name) || !last_ext(&ext)) return err_report(198);
  if (!ext.empty()) std::snprintf(gstyle_ext, sizeof gstyle_ext, "%s", ext.c_str());
  std::string path;
  const int found = find_style_file(kind.c_str(), name.c_str(), &path);
  rret_clear();
  if (int rc = rret_setnum("exists", found & 1)) return rc;
  if (int rc = rret_setnum("updateable", (found >> 1) & 1)) return rc;
  if (!path.empty()) {
    if (int rc = rret_setstr("filename", path.c_str())) return rc;
  }
  return done();
}

}  // namespace

void gstyle_label_name(char *out, const char *obj) {
  const size_t n = std::strlen(obj);
  if (n + 6 > (size_t)CLS_NAME_MAX) {
    std::snprintf(out, CLS_NAME_MAX + 1, "%.26s_LABEL", obj);
  } else {
    std::snprintf(out, CLS_NAME_MAX + 1, "%s_LABEL", obj);
  }
}

int gstyle_lookup(const char *obj, const char *kind) {
  reset_ext();
  return lookup(obj, kind);
}

int gstyle_lookup_ext(const char *obj, const char *kind, const char *ext) {
  if (std::strlen(ext) > 33) return 1;
  std::snprintf(gstyle_ext, sizeof gstyle_ext, "%s", ext);
  const int rc = lookup(obj, kind);
  return rc;
}

int stypop_cmd() {
  reset_ext();
  const std::string sub = tok_next(tok_chars_std);
  if (sub.empty()) return err_report(198);
  if (match_abbrev(sub.c_str(), "populate", 3)) return stypop_populate();
  if (sub == "clear") return stypop_clear();
  if (sub == "stylefile") return stypop_stylefile();
  out_line_in(OUT_ERROR, {"stypop:  unrecognized subcmd ", sub.c_str()});
  return 198;
}
