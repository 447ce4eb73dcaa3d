// The directory built-ins over the file layer's directory calls and the
// system's directory listing.  Paths of any length are passed whole; one
// the system refuses gives the built-in's failure code or an empty list.
#include "tovi/system/dirs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/expr/strfuncs.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "tovi/compiler/frontend/runsupport.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "tovi/system/paths.h"

// Reads entries one at a time and appends the matches to out, so names already in out count
// towards limit. Any kind other than 1 or 2 matches nothing.
bool tovi_dir_list(const std::string &dir, int kind, const std::string &pattern, size_t limit,
                   std::vector<std::string> *out) {
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  while (out->size() < limit) {
    const dirent *e = readdir(d);
    if (!e) break;
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    bool is_dir = e->d_type == DT_DIR;
    // The listing may not know an entry's type, and a link shows only that it is a link. Flags of
    // 0 make fstatat follow the link, so a link to a directory has kind 2, while one whose target
    // is gone fails the call and has kind 1.
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      is_dir = fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if ((is_dir ? 2 : 1) != kind) continue;
    const int n = (int)strlen(e->d_name);
    if (txt_match_wild(e->d_name, n, pattern.data(), (int)pattern.size())) out->emplace_back(e->d_name);
  }
  closedir(d);
  return true;
}

// With a null buffer getcwd allocates one of the needed size, which is freed here once copied. The
// root already ends in "/", so no second one is added.
std::string tovi_pwd() {
  char *cwd = getcwd(nullptr, 0);
  if (!cwd) return {};
  std::string s(cwd);
  free(cwd);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

namespace {

// Strips spaces only, not tabs. For "  a b " the first kept position is 2 and the last 4, so 3
// characters remain: "a b". An all-blank path becomes empty, which the callers turn into their
// failure code.
std::string trim_blanks(std::string_view p) {
  const size_t a = p.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(p.substr(a, p.find_last_not_of(' ') - a + 1));
}

// rc 0 when done, else the failure code; one Break-poll step on success.
void return_rc(int argc, int rc) {
  // On a Break the built-in ends without returning a value.
  if (rc == 0 && tovi_break_poll()) return;
  (void)tovi_return_real(argc, rc);
}

}  // namespace

void tovi_bi__mkdir(int argc) {
  vm_builtin_name = "_mkdir()";
  double pub = 0;
  if (argc == 2) {
    const tovi_value *x = *vm_top;
    if (tovi_require_matrix(x) || tovi_require_real(x) || tovi_require_scalar(x)) return;
    // A view holds no elements of its own, so its value is fetched through the dataset.
    pub = tovi_is_view(x) ? tovi_view_get(x, 0, 0) : tovi_reals(x)[0];
  }
  std::string_view p;
  if (tovi_path_arg(tovi_arg(argc, 0), &p)) return;
  const std::string path = trim_blanks(p);
  // The || binds before the ?:, so an empty path gives 693 without dir_create being called.
  return_rc(argc, path.empty() || dir_create(path.c_str(), pub != 0) ? 693 : 0);
}

// At most two trailing dots are cut before the removal: "." and ".." become empty and give 693,
// and "a/." becomes "a/". Unlike in _mkdir(), blanks are kept as part of the name.
void tovi_bi__rmdir(int argc) {
  vm_builtin_name = "_rmdir()";
  std::string_view p;
  if (tovi_path_arg(*vm_top, &p)) return;
  std::string path(p);
  for (int k = 0; k < 2 && !path.empty() && path.back() == '.'; ++k) path.pop_back();
  return_rc(argc, path.empty() || dir_remove(path.c_str()) ? 693 : 0);
}

void tovi_bi__chdir(int argc) {
  vm_builtin_name = "_chdir()";
  std::string_view p;
  if (tovi_path_arg(*vm_top, &p)) return;
  const std::string path = trim_blanks(p);
  return_rc(argc, path.empty() || tovi_chdir(path.c_str()) ? 170 : 0);
}

void tovi_bi_pwd(int argc) {
  vm_builtin_name = "pwd()";
  const std::string s = tovi_pwd();
  // Polled before the string is allocated, so a Break leaves nothing to release.
  if (tovi_break_poll()) return;
  tovi_value *r = tovi_new_string(s.data(), s.size());
  if (r) (void)tovi_return(argc, r);
}

void tovi_bi_direxists(int argc) {
  vm_builtin_name = "direxists()";
  std::string_view p;
  if (tovi_path_arg(*vm_top, &p)) return;
  // An empty name asks about the current directory, as it does in tovi_dir_list.
  const bool yes = dir_exists(p.empty() ? "." : std::string(p).c_str());
  if (!yes && tovi_break_poll()) return;
  (void)tovi_return_real(argc, yes ? 1 : 0);
}

void tovi_bi_dir(int argc) {
  vm_builtin_name = "dir()";
  std::string_view dirname, filetype, pattern;
  double prefix = 0;
  if (tovi_path_arg(tovi_arg(argc, 0), &dirname) || tovi_path_arg(tovi_arg(argc, 1), &filetype) ||
      tovi_path_arg(tovi_arg(argc, 2), &pattern))
    return;
  if (argc == 4) {
    const tovi_value *x = *vm_top;
    if (tovi_require_matrix(x) || tovi_require_real(x) || tovi_require_scalar(x)) return;
    prefix = tovi_is_view(x) ? tovi_view_get(x, 0, 0) : tovi_reals(x)[0];
  }
  // An unknown file type is no error: kind 0 skips the listing and the result has 0 rows, the same
  // as for a directory that cannot be opened.
  const int kind = filetype == "files" ? 1 : filetype == "dirs" ? 2 : 0;
  std::vector<std::string> names;
  if (kind) {
    const std::string dir(dirname);
    (void)tovi_dir_list(dir, kind, pattern.empty() ? "*" : std::string(pattern), 10000, &names);
  }
  tovi_value *r = tovi_alloc("", TV_STRING, (int32_t)names.size(), 1);
  if (!r) return;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string s = prefix != 0 ? tovi_path_join(dirname, names[i]) : names[i];
    // r belongs to this function until tovi_return takes it, so a failed store must free it here.
    if (!tovi_str_put(r, (int64_t)i, s.data(), s.size())) return tovi_free_value(r);
  }
  (void)tovi_return(argc, r);
}
