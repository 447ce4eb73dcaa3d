// The tracking file of installed packages: adding and removing records,
// finding and searching them, and the safe replacement of the file, which
// is built whole in memory, written to next.trk, flushed and renamed over
// nuvra.trk with the previous version linked (or copied) to backup.trk.
#include "net/trkfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/textstream.h"
#include "engine/interp/errcmds.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/urlcopy.h"
#include "w/console.h"

namespace {

constexpr char TRK_NAME[] = "nuvra.trk";
constexpr char NEXT_NAME[] = "next.trk";
constexpr char BACKUP_NAME[] = "backup.trk";
constexpr int FIRST_LINE_LEN = 10;

std::string in_dir(const char *dir, const char *name) {
  std::string d = dir;
  if (!d.empty() && d.back() != '/') d += '/';
  return d + name;
}

std::string lowered(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// A file name of a record with "\" read as "/", as written elsewhere.
std::string slashed(const char *name) {
  std::string s = name;
  for (char &c : s)
    if (c == '\\') c = '/';
  return s;
}

// The whole file into out, polling per block: 0, 601 when it cannot be
// opened, 692 for a read error, 1 after Break.
int read_whole(const std::string &path, std::string *out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 601;
  out->clear();
  char block[4096];
  int rc = 0;
  for (;;) {
    const int64_t got = file_read(fd, block, sizeof block);
    if (got < 0) rc = 692;
    if (got <= 0) break;
    out->append(block, (size_t)got);
    if ((rc = poll_step())) break;
  }
  close(fd);
  return rc;
}

// The counter of a first line "* %08d" (blanks trimmed after the first two
// characters); -1 when it holds no number.
int32_t first_line_counter(const std::string &text) {
  if (text.size() < FIRST_LINE_LEN) return -1;
  std::string field = text.substr(2, FIRST_LINE_LEN - 2);
  while (!field.empty() && field.front() == ' ') field.erase(0, 1);
  while (!field.empty() && field.back() == ' ') field.pop_back();
  if (field.empty()) return -1;
  int64_t n = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n > TRK_COUNTER_MAX ? -1 : (int32_t)n;
}

std::string counter_line(int32_t counter) {
  char line[16];
  snprintf(line, sizeof line, "* %08d", (int)counter);
  return line;
}

// Writes content to next.trk, flushes it, keeps nuvra.trk as backup.trk
// and renames next.trk over it.  On any failure next.trk is removed and
// nuvra.trk is as it was.
int replace_trk(const char *dir, const std::string &content) {
  const std::string t = in_dir(dir, TRK_NAME), n = in_dir(dir, NEXT_NAME), b = in_dir(dir, BACKUP_NAME);
  struct stat st {};
  const bool existed = stat(t.c_str(), &st) == 0;
  unlink(n.c_str());
  const int fd = open(n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : 0666);
  if (fd < 0) return file_error(603, t.c_str());
  if (existed) (void)fchmod(fd, st.st_mode & 07777);
  size_t done = 0;
  int rc = 0;
  while (done < content.size()) {
    const int64_t w = file_write(fd, content.data() + done, (int64_t)(content.size() - done));
    if (w <= 0) {
      rc = w < 0 && -w == ENOSPC ? 699 : w == 0 ? 699 : 603;
      break;
    }
    done += (size_t)w;
  }
  if (!rc && fsync(fd) != 0) rc = errno == ENOSPC ? 699 : 603;
  if (close(fd) != 0 && !rc) rc = 603;
  if (!rc && existed) {
    unlink(b.c_str());
    if (link(t.c_str(), b.c_str()) != 0 && file_copy(t.c_str(), b.c_str(), FO_QUIET) != 0) rc = 699;
  }
  if (!rc && rename(n.c_str(), t.c_str()) != 0) rc = 699;
  if (rc) {
    unlink(n.c_str());
    return file_error(rc, rc == 603 ? n.c_str() : t.c_str());
  }
  return 0;
}

// Reads the records of nuvra.trk in order, each with its ordinal, into
// *rec (which fn may point elsewhere for the next ones), handing each to fn
// until it returns nonzero: that value, 0 at the end, or 1 after Break;
// -601 when the file cannot be opened.
template <typename Fn>
int each_record(const char *dir, PackageRecord *&rec, Fn fn) {
  TextStream ts;
  if (trk_open(&ts, dir)) return -601;
  int rc = 0;
  for (int32_t ordinal = 1;; ++ordinal) {
    if (poll_step()) {
      rc = 1;
      break;
    }
    const int got = pkg_read(rec, &ts, PKG_MODE_TRACKING);
    if (got > 0) {
      rc = got;
      break;
    }
    if (got == -1 && !rec->name && !rec->source && rec->ndesc == 0 && rec->nfiles == 0) break;
    rec->ordinal = ordinal;
    if ((rc = fn(rec))) break;
    if (got == -1) break;
  }
  (void)fstream_close(&ts);
  return rc;
}

bool same_text(const char *a, const std::string &b) {
  return a && lowered(a) == lowered(b);
}

}  // namespace

int trk_criterion_parse(const char *text, PackageCriterion *c) {
  *c = PackageCriterion{};
  std::string t = text;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.size() >= 3 && t.front() == '[' && t.back() == ']') {
    std::string inner = t.substr(1, t.size() - 2);
    const bool tracking = !inner.empty() && inner[0] == '*';
    if (tracking) inner.erase(0, 1);
    char *end = nullptr;
    const long v = strtol(inner.c_str(), &end, 10);
    if (inner.empty() || *end || v < 0 || v > TRK_COUNTER_MAX) return err_report(198);
    if (tracking)
      c->track_no = (int32_t)v;
    else
      c->ordinal = (int32_t)v;
    return 0;
  }
  const size_t sp = t.find(' ');
  std::string name = t.substr(0, sp);
  if (sp != std::string::npos) {
    std::string rest = t.substr(sp + 1);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    if (rest.compare(0, 5, "from ") != 0) return err_report(198);
    rest.erase(0, 5);
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    if (rest.empty()) return err_report(198);
    c->source = rest;
  }
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name[0] == ':') return err_report(198);
  char ext[8];
  path_suffix(ext, name.c_str(), sizeof ext);
  if (!ext[0]) name += ".pkg";
  if (name.size() > TRK_NAME_MAX) return err_report(198);
  c->name = name;
  return 0;
}

bool trk_open(TextStream *ts, const char *dir) {
  return fstream_open(ts, in_dir(dir, TRK_NAME).c_str(), TS_READ, false);
}

std::string trk_header_text(int32_t counter) {
  return counter_line(counter) +
         "\r\n*! version 1.0.0\r\n* Do not erase or edit this file\r\n"
         "* It is used by Nuvra to track the ado and help\r\n* files you have installed.\r\n\r\n";
}

std::string trk_record_text(const PackageRecord *rec, bool fresh) {
  std::string s;
  auto line = [&](const char *lead, const char *text) {
    s += lead;
    s += text ? text : "";
    s += "\r\n";
  };
  line("S ", rec->source);
  line("N ", rec->name);
  line("D ", rec->date);
  line("U ", std::to_string(rec->track_no).c_str());
  for (int i = 0; i < rec->ndesc; ++i) line("d ", rec->desc[i]);
  for (int i = 0; i < rec->nfiles; ++i) {
    if (!fresh) {
      line("f ", rec->files[i]);
      continue;
    }
    if (!rec->kinds[i]) continue;  // ancillary files are not tracked
    const char *base = path_basename(rec->files[i]);
    char sub[8];
    adosubdir(base, sub);
    line("f ", (std::string(sub) + "/" + base).c_str());
  }
  s += "e\r\n";
  return s;
}

int trk_new_header(const char *path, int32_t counter) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return file_error(603, path);
  const std::string h = trk_header_text(counter);
  const bool ok = file_write(fd, h.data(), (int64_t)h.size()) == (int64_t)h.size();
  if (close(fd) != 0 || !ok) {
    unlink(path);
    return file_error(699, path);
  }
  return 0;
}

int trk_add(const char *dir, PackageRecord *rec) {
  unlink(in_dir(dir, NEXT_NAME).c_str());
  const std::string t = in_dir(dir, TRK_NAME);
  std::string content;
  int32_t number = 1;
  if (file_exists(t.c_str())) {
    if (int rc = read_whole(t, &content)) return rc == 1 ? 1 : file_error(603, t.c_str());
    const int32_t counter = first_line_counter(content);
    // A counter that no longer fits the first line is a damaged one too.
    if (counter < 0 || counter >= TRK_COUNTER_MAX) return file_error(603, t.c_str());
    number = counter + 1;
    content.replace(0, FIRST_LINE_LEN, counter_line(number));
  } else {
    content = trk_header_text(1);
  }
  const int32_t saved = rec->track_no;
  rec->track_no = number;
  content += trk_record_text(rec, true);
  const int rc = replace_trk(dir, content);
  if (rc) rec->track_no = saved;
  return rc;
}

int trk_file_used(const char *dir, const char *file, int32_t ordinal) {
  const std::string name = slashed(file);
  if (!file_exists(in_dir(dir, name.c_str()).c_str())) return -2;
  auto other = std::make_unique<PackageRecord>();
  PackageRecord *into = other.get();
  const int rc = each_record(dir, into, [&](const PackageRecord *r) {
    if (r->ordinal == ordinal) return 0;
    for (int i = 0; i < r->nfiles; ++i)
      if (lowered(slashed(r->files[i])) == lowered(name)) return -1;
    return 0;
  });
  return rc == 0 ? 0 : -1;
}

int trk_remove(PackageRecord *rec, const char *dir) {
  // Programs loaded from the package's files are dropped first, so that
  // none of them is still defined from a file that is about to go.
  prog_discard_ado();
  for (int i = 0; i < rec->nfiles; ++i)
    if (trk_file_used(dir, rec->files[i], rec->ordinal) == 0)
      unlink(in_dir(dir, slashed(rec->files[i]).c_str()).c_str());
  const std::string t = in_dir(dir, TRK_NAME);
  std::string old;
  if (const int rc = read_whole(t, &old)) {
    if (rc == 601) {
      out_line_in(OUT_ERROR, {"tracking file unexpectedly missing"});
      return 601;
    }
    return rc == 1 ? 1 : file_error(603, t.c_str());
  }
  int32_t counter = 1;
  if (old.compare(0, 2, "* ") == 0) {
    const long n = strtol(old.c_str() + 2, nullptr, 10);
    if (n > 0 && n <= TRK_COUNTER_MAX) counter = (int32_t)n;
  }
  std::string content = trk_header_text(counter);
  auto other = std::make_unique<PackageRecord>();
  PackageRecord *into = other.get();
  const int rc = each_record(dir, into, [&](const PackageRecord *r) {
    if (r->ordinal != rec->ordinal) content += trk_record_text(r, false);
    return 0;
  });
  if (rc == -601) return file_error(603, t.c_str());
  if (rc) return rc;
  return replace_trk(dir, content);
}

bool trk_match(const PackageRecord *rec, const PackageCriterion &c) {
  if (c.ordinal > 0 && rec->ordinal != c.ordinal) return false;
  if (c.track_no >= 0 && rec->track_no != c.track_no) return false;
  if (!c.name.empty() && !same_text(rec->name, c.name)) return false;
  if (!c.source.empty() && !same_text(rec->source, c.source)) return false;
  return true;
}

bool trk_search(const PackageRecord *rec, const char *text) {
  if (!text[0]) return true;
  auto has = [&](const char *s) { return s && lowered(s).find(text) != std::string::npos; };
  if (has(rec->source) || has(rec->name)) return true;
  for (int i = 0; i < rec->nfiles; ++i)
    if (has(rec->files[i])) return true;
  for (int i = 0; i < rec->ndesc; ++i)
    if (has(rec->desc[i])) return true;
  return has(rec->date);
}

int trk_each(const char *dir, PackageRecord *rec,
             const std::function<int(const PackageRecord *)> &fn) {
  return each_record(dir, rec, fn);
}

int trk_find(PackageRecord *rec, const PackageCriterion &c, const char *dir) {
  const bool first_wins = c.ordinal > 0 || c.track_no >= 0;
  auto scratch = std::make_unique<PackageRecord>();
  PackageRecord *into = rec;  // the records after the first match go to scratch
  bool found = false;
  const int rc = each_record(dir, into, [&](const PackageRecord *r) {
    if (!trk_match(r, c)) return 0;
    if (found) {
      out_line_in(OUT_ERROR, {"criterion matches more than one package"});
      return 111;
    }
    found = true;
    into = scratch.get();
    return first_wins ? -1 : 0;
  });
  if (rc == -601) return err_notfound("package");
  if (rc > 0) return rc;
  return found ? 0 : err_notfound("package");
}

int file_move(const char *src, const char *dst, bool overwrite, bool verbose) {
  int rc = 0;
  if (!overwrite && file_exists(dst)) {
    rc = 699;
  } else if (rename(src, dst) != 0) {
    rc = 699;
    if (errno == EXDEV) {
      // Across file systems: a copy beside the target, renamed into place.
      const std::string tmp = std::string(dst) + ".mv";
      if (file_copy(src, tmp.c_str(), FO_QUIET) == 0 && rename(tmp.c_str(), dst) == 0) {
        unlink(src);
        rc = 0;
      } else {
        unlink(tmp.c_str());
      }
    }
  }
  if (rc && verbose) out_line_in(OUT_ERROR, {"could not rename ", src, " to ", dst});
  return rc;
}
