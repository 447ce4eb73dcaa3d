// tovi tlib (create, add, index, query, OFFICIAL, USER), tovi tosave and
// tovi describe using.  A replaced container is written under a temporary
// name and renamed over the old one, so a failure keeps the old file.
#include "tovi/compiler/library/tlibcmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "net/sysdir.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/library/container.h"
#include "tovi/compiler/library/subcmds.h"
#include "tovi/compiler/tovi.h"
#include "tovi/compiler/values/dictionary.h"

#include <sys/stat.h>

// Creates and extends container files of compiled functions and lists their members. tovi_tlib_cmd
// hands create and add to their own routines and settles the other subcommands itself; tlib_create
// and tovi_tosave_cmd meet in write_container, which does the file work for both. Names, options
// and paths are checked before a file is opened or created. This flag lasts between commands: tlib
// OFFICIAL and USER set it, and tlib_name_check reads it.
bool tovi_official = false;

namespace {

void print_in(unsigned char cls, const std::string &text) { tovi_print_in(cls, text); }

// True for anything stat can reach, directories included; a failing stat counts as absent.
bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

int tlib_name_check(const char *name) {
  const char *last = name;
  for (const char *p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') last = p + 1;
  if (last[0] != 'l') {
    out_line_in(OUT_ERROR, {last, " invalid .tlib library name;"});
    out_line_in(OUT_ERROR, {"library names must start with letter lowercase l"});
    return 198;
  }
  if (!tovi_official && std::strncmp(last, "ltovi", 5) == 0) {
    out_line_in(OUT_ERROR, {last, " invalid .tlib library name;"});
    out_line_in(OUT_ERROR, {"prefix ltovi reserved for official libraries"});
    return 198;
  }
  return 0;
}

// The dir() option joined with name and ext; rc 198 when dir is malformed.
int container_path(const char *name, const char *ext, std::string *out) {
  // Stays empty without dir(), and the name is then used as it is, relative to the current
  // directory.
  char dir[1024] = "";
  if (opt_find("dir", 3, true)) {
    if (!opt_string("dir", 3, dir, 500, 1) || !dir[0]) return err_report(198);
    (void)sysdir_resolve(dir, sizeof dir);
  }
  char joined[2048];
  if (dir[0]) path_join(joined, sizeof joined, dir, name);
  else snprintf(joined, sizeof joined, "%s", name);
  *out = std::string(joined) + ext;
  return 0;
}

void created_note(const std::string &file) {
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_qtag("{p 0 4}\n");
  (void)out_text(("(file " + file + " created)").c_str());
  (void)out_newline();
  (void)out_qtag("{p_end}\n");
  out_class = saved;
}

// Creates the container at file, replacing an existing one only when
// replace is set; with f, the function becomes its one member.
int write_container(const std::string &file, bool replace, bool single, const tovi_value *f) {
  // Looked up once, because it decides three things: whether replace is needed, whether a
  // temporary name is used and whether a rename follows.
  const bool had = exists(file);
  if (had && !replace) return file_error(602, file.c_str());
  // Asking to replace a file that is not there only reports 698; the result is dropped and the
  // file is created.
  if (!had && replace) (void)file_error(698, file.c_str());
  // Replacing lmine.tlib writes lmine.tlib.new~ beside it. Being in the same directory, it can
  // take the old name by a plain rename. A new file is written under its own name at once.
  const std::string target = had ? file + ".new~" : file;
  if (int rc = tovi_lib_create(target.c_str(), single)) return rc;
  if (f) {
    tovi_libdir dir;
    int rc = 0;
    FILE *fp = tovi_lib_open(target.c_str(), true, false, false, &dir, &rc, nullptr);
    if (fp) {
      rc = tovi_lib_add(fp, &dir, f);
      // Buffered data may only reach the disk on closing, so a failed fclose counts as a write
      // error, unless an earlier code is already set.
      if (fclose(fp) != 0 && rc == 0) rc = 693;
    }
    if (rc) {
      // The target is either the temporary file or one created just above, so removing it never
      // deletes a container that was there before.
      std::remove(target.c_str());
      return rc;
    }
  }
  if (had && std::rename(target.c_str(), file.c_str()) != 0) {
    std::remove(target.c_str());
    return file_error(693, file.c_str());
  }
  created_note(file);
  return 0;
}

bool rest_blank() {
  for (const char *p = tok_rest(); *p; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return true;
}

// Makes a library without members. The name rule comes after the options, and nothing is written
// until both have passed.
int tlib_create() {
  char name[TOK_BUF_SIZE];
  snprintf(name, sizeof name, "%s", tok_next(tok_chars_std));
  if (!name[0]) return err_report(198);
  if (int rc = name_check(name, true)) return rc;
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool replace = opt_find("replace", 7, false) != 0;
  std::string file;
  if (int rc = container_path(name, ".tlib", &file)) return rc;
  if (int rc = opt_finish()) return rc;
  if (int rc = tlib_name_check(name)) return rc;
  return write_container(file, replace, false, nullptr);
}

int tlib_add() {
  char name[TOK_BUF_SIZE];
  snprintf(name, sizeof name, "%s", tok_next(tok_chars_std));
  if (!name[0]) return err_report(198);
  if (int rc = name_check(name, true)) return rc;
  tovi_namelist list;
  list.names_required = true;
  // Members are functions, so a bare f is refused and has to be written f(). Patterns work too:
  // *() takes the listable functions without a scope.
  list.matrices_refused = true;
  if (int rc = tovi_namelist_parse(&list)) return rc;
  const bool given_dir = opt_find("dir", 3, true) != 0;
  opt_reset();
  std::string file;
  // container_path fails only with 198, so the constant loses nothing.
  if (given_dir && container_path(name, ".tlib", &file)) return 198;
  if (int rc = opt_finish()) return rc;
  if (int rc = tlib_name_check(name)) return rc;
  tovi_libdir dir;
  int rc = 0;
  // With dir() the exact path, extension included, is opened. Otherwise only the bare name is
  // handed over.
  FILE *fp = given_dir ? tovi_lib_open(file.c_str(), true, false, false, &dir, &rc, nullptr)
                       : tovi_lib_open(name, true, false, true, &dir, &rc, nullptr);
  if (!fp) return rc;
  // Each name is compared with the members before the first one is added, so a clash leaves the
  // library as it was.
  for (const tovi_value *f : list.objects) {
    if (tovi_lib_find(&dir, f->name, 2)) {
      fclose(fp);
      out_line_in(OUT_ERROR, {f->name, "() already in library"});
      return 110;
    }
  }
  int added = 0;
  for (const tovi_value *f : list.objects) {
    if ((rc = tovi_lib_add(fp, &dir, f)) != 0) break;
    ++added;
  }
  // The file is closed after a failed add too, and the code of that failure wins over 693.
  if (fclose(fp) != 0 && rc == 0) rc = 693;
  if (rc) return rc;
  // Gives "(1 function added)" and "(2 functions added)"; a pattern without a match gives "(0
  // functions added)".
  print_in(OUT_TEXT, "(" + std::to_string(added) + " function" + (added == 1 ? "" : "s") + " added)\n");
  return 0;
}

void show_list(bool now) {
  print_in(OUT_TEXT, std::string(".tlib libraries to be searched are") + (now ? " now" : "") + "\n");
  print_in(OUT_TEXT, std::string("    ") + tovi_libs + "\n");
}

}  // namespace

int tovi_tlib_cmd() {
  char sub[TOK_BUF_SIZE];
  snprintf(sub, sizeof sub, "%s", tok_next(tok_chars_std));
  if (!sub[0]) return err_report(198);
  // Any leading part of query will do, such as q or que, but not queryx. The length must not be
  // zero, since comparing no characters would match.
  const bool query = sub[0] && std::strncmp(sub, "query", std::strlen(sub)) == 0;
  if (tok_is(sub, "create")) return tlib_create();
  if (tok_is(sub, "add")) return tlib_add();
  if (!query && !tok_is(sub, "index") && !tok_is(sub, "OFFICIAL") && !tok_is(sub, "USER")) {
    out_line_in(OUT_ERROR, {sub, ":  invalid tlib subcommand"});
    return 198;
  }
  // create and add have returned by now with their own parsing; the remaining subcommands take no
  // arguments.
  if (!rest_blank()) return err_report(198);
  if (tok_is(sub, "OFFICIAL")) tovi_official = true;
  else if (tok_is(sub, "USER")) tovi_official = false;
  else if (tok_is(sub, "index")) {
    tovi_lib_index();
    show_list(true);
  } else {
    show_list(false);
  }
  return 0;
}

// Writes one function of the dictionary to a file named after it, so f goes to f.to. The name may
// be followed by ().
int tovi_tosave_cmd() {
  char name[TOK_BUF_SIZE];
  snprintf(name, sizeof name, "%s", tok_next(tok_chars_std));
  if (!name[0]) return err_report(198);
  if (int rc = name_check(name, true)) return rc;
  tok_state st;
  tok_save(&st);
  if (tok_is(tok_next(tok_chars_std), "(")) {
    if (!tok_is(tok_next(tok_chars_std), ")")) return err_report(198);
  } else {
    // Gives back a token that is not (, such as the comma in front of the options.
    tok_restore(&st);
  }
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool replace = opt_find("replace", 7, false) != 0;
  std::string file;
  if (int rc = container_path(name, ".to", &file)) return rc;
  if (int rc = opt_finish()) return rc;
  const tovi_value *f = tovi_find_function(name, "");
  if (!f) {
    out_line_in(OUT_ERROR, {name, "() not found"});
    return 111;
  }
  // The third argument asks for a container with a single member, which f fills.
  return write_container(file, replace, true, f);
}

int tovi_describe_using() {
  char name[TOK_BUF_SIZE];
  const char *tok = tok_next(tok_chars_file);
  if (!tok[0]) return err_foundwhere("nothing", false, "filename", false);
  snprintf(name, sizeof name, "%s", tok);
  tok = tok_next(tok_chars_file);
  if (tok[0]) return err_foundwhere(tok, false, "nothing", false);
  tovi_libdir dir;
  int rc = 0;
  FILE *fp = tovi_lib_open(name, false, false, true, &dir, &rc, nullptr);
  if (!fp) return rc;
  std::vector<tovi_member> members;
  // Index -1 is not used for reading: the result -1 marks the end of the members, while any other
  // nonzero result is an error. All members are read and the file closed before anything is
  // printed, so an unreadable library leaves no partial table.
  for (int i = 0;; ++i) {
    tovi_member m;
    rc = tovi_lib_member_at(fp, &dir, i, &m, false);
    if (rc == -1) break;
    if (rc) {
      fclose(fp);
      return rc;
    }
    members.push_back(m);
  }
  fclose(fp);
  const size_t n = members.size();
  print_in(OUT_TEXT, "(library contains " + std::to_string(n) + " member" + (n == 1 ? "" : "s") + ")\n\n");
  if (n == 0) return 0;
  print_in(OUT_TEXT, "\n      # bytes   type                        name and extent\n");
  {
    const unsigned char saved = out_class;
    out_class = OUT_TEXT;
    (void)out_hline79();
    out_class = saved;
  }
  std::stable_sort(members.begin(), members.end(), [](const tovi_member &a, const tovi_member &b) {
    return std::strcmp(a.name, b.name) < 0;
  });
  bool old = false, young = false;
  for (const tovi_member &m : members) {
    char buf[64];
    // A negative size is shown as 0, since the conversion to unsigned would turn it into a huge
    // number.
    numfmt_uint_commas(buf, (uint32_t)std::max(0, m.bytes), 13);
    print_in(OUT_RESULT, buf);
    // As with functions in the dictionary, cols holds the element type and eltype the
    // organization. Each member carries the auto mark.
    const std::string type = tovi_signature_text(true, m.cols, m.eltype);
    std::string t = "   " + type;
    if (type.size() < 28) t.append(28 - type.size(), ' ');
    print_in(OUT_TEXT, t);
    print_in(OUT_RESULT, m.name);
    print_in(OUT_TEXT, "()");
    // One star marks a version below the supported range and two stars one above it; both ends of
    // the range are unmarked. The two flags remember which footnotes the table needs.
    const char *mark = m.version < TOVI_VERSION_LOW ? "*" : m.version > TOVI_VERSION_HIGH ? "**" : "";
    old = old || m.version < TOVI_VERSION_LOW;
    young = young || m.version > TOVI_VERSION_HIGH;
    print_in(OUT_RESULT, std::string(mark) + "\n");
  }
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  (void)out_hline79();
  if (old)
    (void)out_qtag("{p 1 3}\n* function was compiled with a revious version\nof Nuvra and is too old "
                   "to run with this, more\nmodern version of Nuvra\n{p_end}\n");
  if (young)
    (void)out_qtag("{p 1 3}\n** function was compiled with a more modern\nversion of Nuvra and cannot "
                   "run with this, older\nversion of Nuvra\n{p_end}\n");
  out_class = saved;
  return 0;
}
