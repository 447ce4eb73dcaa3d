// The Tovi autoloader: a called function that is not in memory is read
// from name.to along the ado path or from a library of the search list;
// members compiled by a version outside the accepted range are passed over
// with a note.  Loaded code stays in memory until the cache trim.
#include "tovi/compiler/library/autoload.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/dirlist.h"
#include "engine/interp/macros.h"

#include "engine/output/output.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "tovi/compiler/compiler/types.h"
#include "tovi/compiler/library/container.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"

bool tovi_libs_stale = true;

std::string tovi_version_text(int version) {
  char buf[32];
  snprintf(buf, sizeof buf, "%d.%02d", version / 100, version % 100);
  std::string s = buf;
  if (s.back() == '0') s.pop_back();
  return s;
}

namespace {

void note_mismatch(tovi_autoload_request *req) {
  if (req->status == 3 && req->mismatch_kind != 3) {
    req->mismatch_kind = 3;
  } else if (req->status == 2 && req->mismatch_kind == 0) {
    req->mismatch_kind = 2;
  } else {
    return;
  }
  req->mismatch_version = req->version;
  req->mismatch_path = req->path;
}

bool try_container(tovi_autoload_request *req, bool load, const char *name, const char *file,
                   bool search) {
  req->result = nullptr;
  req->version = 0;
  tovi_libdir dir;
  int rc = 0;
  FILE *fp = tovi_lib_open(file, false, true, search, &dir, &rc, nullptr);
  if (!fp) {
    req->status = 4;
    return false;
  }
  tovi_member m;
  const int check = tovi_lib_check_member(fp, &dir, name, &m);
  req->status = check == -1 ? 1 : check == -2 ? 4 : check == 1 ? 2 : check == 2 ? 3 : 0;
  req->version = m.version;
  if (req->status != 0 || !load) {
    fclose(fp);
    return req->status == 0;
  }
  tovi_value *f = tovi_lib_load(fp, &m);
  fclose(fp);
  if (!f) {
    req->status = 4;
    return false;
  }
  f->org = 1;
  m_albytes += (uint32_t)f->size;
  req->result = f;
  return true;
}

void to_step(tovi_autoload_request *req, bool load, const char *name) {
  char found[1024];
  if (!adopath_find(name, "to", 1, found, sizeof found)) return;
  req->path = found;
  if (!try_container(req, load, name, found, false)) note_mismatch(req);
}

void library_step(tovi_autoload_request *req, bool load, const char *name) {
  const std::string list = tovi_libs;
  const char *p = list.c_str();
  char word[TOVI_LIBS_MAX + 1];
  while ((p = tovi_list_word(p, word, sizeof word)) != nullptr) {
    if (!word[0]) continue;
    req->path = word;
    if (try_container(req, load, name, word, true)) return;
    note_mismatch(req);
  }
}

void version_note(const tovi_autoload_request *req, const char *name) {
  if (req->mismatch_kind == 0) return;
  const std::string text = std::string("{p}\n(") + name + "() in " + req->mismatch_path +
                           ",\ncompiled by Nuvra " + tovi_version_text(req->mismatch_version) +
                           ",\nis too " + (req->mismatch_kind == 2 ? "old" : "new") +
                           " to be run by this version of Nuvra\nand so was ignored)\n{p_end}\n";
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_qtag(text.c_str());
  out_class = saved;
}

}  // namespace

void tovi_autoload(tovi_autoload_request *req, bool load, const char *name) {
  *req = tovi_autoload_request{};
  if (tovitofirst) {
    to_step(req, load, name);
    if (req->status != 0) library_step(req, load, name);
  } else {
    library_step(req, load, name);
    if (req->status != 0) to_step(req, load, name);
  }
  if (req->status != 0) version_note(req, name);
}

tovi_value *tovi_autoload_function(const char *name) {
  tovi_autoload_request req;
  tovi_autoload(&req, true, name);
  return req.status == 0 ? req.result : nullptr;
}

bool tovi_autoload_where(const char *name, std::string *path) {
  tovi_autoload_request req;
  tovi_autoload(&req, false, name);
  if (req.status != 0) return false;
  *path = req.path;
  return true;
}

void tovi_lib_refresh() {
  if (!tovi_libs_stale) return;
  tovi_libs_stale = false;
  tovi_lib_index();
}

namespace {

// The library names of one directory, in the order the directory lists them.
void index_directory(const std::string &dir, std::vector<std::string> *names) {
  DirIterator it;
  if (dir_open(&it, dir.c_str())) return;
  DirEntry e;
  while (!dir_next(&it, DIR_FILE, &e)) {
    const char *dot = std::strchr(e.name, '.');
    if (e.name[0] != 'l' || !dot || std::strcmp(dot, ".tlib") != 0) continue;
    const std::string name(e.name, (size_t)(dot - e.name));
    if (names->size() >= 50 || name.size() > 32) continue;
    if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
  }
  dir_close(&it);
}

}  // namespace

bool tovi_official_lib(const char *name) { return std::strncmp(name, "ltovi", 5) == 0; }

void tovi_lib_index() {
  const char *ado = macro_find("S_ADO");
  if (!ado) {
    std::strcpy(tovi_libs, "base;math;stat;io;eispack");
    return;
  }
  const std::string path = ado;
  const char *p = path.c_str();
  std::string dir;
  std::vector<std::string> names;
  while (path_list_next(p, &dir)) {
    index_directory(dir + "l", &names);
    index_directory(dir, &names);
  }
  std::string list;
  auto append = [&list](const std::string &name) {
    if (list.size() + name.size() + 2 >= 255) return;
    if (!list.empty()) list += ';';
    list += name;
  };
  for (const std::string &n : names)
    if (n == "ltovibase") append(n);
  for (const std::string &n : names)
    if (n != "ltovibase" && tovi_official_lib(n.c_str())) append(n);
  for (const std::string &n : names)
    if (!tovi_official_lib(n.c_str())) append(n);
  std::strcpy(tovi_libs, list.c_str());
}

void tovi_cache_trim() {
  while ((uint64_t)(uint32_t)tovicache * 1024 < (uint64_t)m_albytes) {
    tovi_value *oldest = nullptr;
    for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
      if (f->org == 1 && f->refs == 1 && (!oldest || f->stamp <= oldest->stamp)) oldest = f;
    if (!oldest) return;
    tovi_free_function(oldest);
  }
}
