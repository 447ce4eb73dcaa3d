// zipfile and unzipfile over minizip.  An archive is written to a temporary
// file beside its name and renamed over it only when complete; an
// extracted file likewise.  Entry names from an archive are outside input:
// one that is absolute, climbs out with "..", or is too long is refused, so
// that nothing is written outside the current folder.
#include "engine/session/zipfile.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <string>
#include <vector>

#include <dirent.h>
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/filereplace.h"
#include "engine/session/paths.h"
#include "engine/session/zipcrypt.h"

namespace {

constexpr size_t ZIP_COPY_BLOCK = 16384;
constexpr size_t ZIP_NAME_MAX = 255;  // longest entry name extracted

struct ZipSettings {
  std::string archive;
  std::string password;
  bool has_password = false;
  bool overwrite = true;
  int level = 6;
  // Files to add; a new name goes to the front and the archive is written
  // from the front, so entries come in the reverse of the adding order.
  std::list<std::string> files;
};

void error_line(std::initializer_list<const char *> pieces) { out_line_in(OUT_ERROR, pieces); }
void text_line(std::initializer_list<const char *> pieces) { out_line_in(OUT_TEXT, pieces); }

// ---- building the list ------------------------------------------------------------

// Adds the files of dir and of its sub-directories, walked in name order;
// links to directories are not followed.  601 when a directory cannot be
// listed.
int zip_add_dir(ZipSettings &z, const std::string &dir) {
  DIR *d = opendir(dir.c_str());
  if (!d) return 601;
  std::vector<std::string> names;
  while (const dirent *e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string &n : names) {
    // Entry names join with "/", the separator of zip archives.
    const std::string path = dir + "/" + n;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return 601;
    if (S_ISDIR(st.st_mode)) {
      if (int rc = zip_add_dir(z, path)) return rc;
    } else if (S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) == 0 &&
                                        S_ISREG(st.st_mode))) {
      z.files.push_front(path);
    }
  }
  return 0;
}

int zip_add_path(ZipSettings &z, const char *name) {
  struct stat st;
  if (stat(name, &st) != 0) return 601;
  if (S_ISREG(st.st_mode)) {
    z.files.push_front(name);
    return 0;
  }
  if (!S_ISDIR(st.st_mode)) return 601;
  std::string dir(name);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return zip_add_dir(z, dir);
}

// The archive's name at the tokenizer; 0 or the tokenizer's code.
int read_archive_name(ZipSettings &z, char *name) {
  if (int rc = tok_filename(name)) return err_report(rc);
  z.archive = name;
  return 0;
}

// The options both commands take, password() and overwrite, after the
// option part of the line is read from the tokenizer position.
int read_common_options(ZipSettings &z) {
  if (int rc = cmd_parse_options_only(true)) return rc;
  char pw[TOK_BUF_SIZE];
  pw[0] = '\0';
  if (opt_string("password", 1, pw, sizeof pw, 1) && pw[0]) {
    z.password = pw;
    z.has_password = true;
  }
  z.overwrite = opt_switch("overwrite", 1, 0) == 1;
  return 0;
}

// ---- writing the archive ---------------------------------------------------------

// The file's last-write time as local time in the archive's form.
void zip_filetime(const char *name, zip_fileinfo *zi) {
  memset(zi, 0, sizeof *zi);
  struct stat st;
  struct tm tm;
  if (stat(name, &st) != 0 || !localtime_r(&st.st_mtime, &tm)) return;
  zi->tmz_date.tm_sec = (uInt)tm.tm_sec;
  zi->tmz_date.tm_min = (uInt)tm.tm_min;
  zi->tmz_date.tm_hour = (uInt)tm.tm_hour;
  zi->tmz_date.tm_mday = (uInt)tm.tm_mday;
  zi->tmz_date.tm_mon = (uInt)tm.tm_mon;
  zi->tmz_date.tm_year = (uInt)(tm.tm_year + 1900);
}

// The CRC-32 of the whole file, which the traditional encryption needs in
// the entry's header; false when the file cannot be read.
bool zip_file_crc(const char *name, std::vector<unsigned char> &buf, uLong *crc) {
  *crc = crc32(0L, Z_NULL, 0);
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  for (;;) {
    const int64_t got = file_read(fd, buf.data(), (int64_t)buf.size());
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    *crc = crc32(*crc, buf.data(), (uInt)got);
  }
  close(fd);
  return true;
}

// The data of one entry going into the archive: passed to minizip, which
// deflates it; or, with a password, deflated and encrypted here and passed
// raw.
struct EntryWriter {
  zipFile zf = nullptr;
  bool crypt = false;
  ZipCipher cipher;
  z_stream zs{};
  bool zs_open = false;
  std::vector<unsigned char> out;
  uLong crc = 0;
  uint64_t size = 0;

  ~EntryWriter() {
    if (zs_open) deflateEnd(&zs);
  }

  // Opens the entry; false on failure.
  bool open(const ZipSettings &z, const char *nm, const zip_fileinfo &zi, uLong file_crc,
            int zip64) {
    crypt = z.has_password;
    if (!crypt)
      return zipOpenNewFileInZip3_64(zf, nm, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     z.level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                     nullptr, 0, zip64) == ZIP_OK;
    // Raw, with the general-purpose flag of an encrypted entry.
    if (zipOpenNewFileInZip4_64(zf, nm, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, z.level,
                                1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1,
                                zip64) != ZIP_OK)
      return false;
    if (deflateInit2(&zs, z.level, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK)
      return false;
    zs_open = true;
    out.resize(ZIP_COPY_BLOCK);
    crc = crc32(0L, Z_NULL, 0);
    zipcrypt_init(&cipher, z.password.c_str());
    unsigned char head[ZIPCRYPT_HEADER];
    zipcrypt_header(&cipher, (unsigned char)(file_crc >> 24), head);
    return zipWriteInFileInZip(zf, head, ZIPCRYPT_HEADER) == ZIP_OK;
  }

  bool deflate_some(int flush) {
    for (;;) {
      zs.next_out = out.data();
      zs.avail_out = (uInt)out.size();
      const int r = deflate(&zs, flush);
      if (r == Z_STREAM_ERROR) return false;
      const size_t made = out.size() - zs.avail_out;
      zipcrypt_encode(&cipher, out.data(), made);
      if (made && zipWriteInFileInZip(zf, out.data(), (unsigned)made) != ZIP_OK) return false;
      if (flush == Z_FINISH ? r == Z_STREAM_END : zs.avail_out != 0) return true;
    }
  }

  // False on failure.
  bool write(unsigned char *p, size_t n) {
    if (!crypt) return zipWriteInFileInZip(zf, p, (unsigned)n) == ZIP_OK;
    crc = crc32(crc, p, (uInt)n);
    size += n;
    zs.next_in = p;
    zs.avail_in = (uInt)n;
    return deflate_some(Z_NO_FLUSH);
  }

  // Ends the entry; false on failure.
  bool close() {
    if (!crypt) return zipCloseFileInZip(zf) == ZIP_OK;
    zs.next_in = nullptr;
    zs.avail_in = 0;
    const bool ok = deflate_some(Z_FINISH);
    return zipCloseFileInZipRaw64(zf, size, crc) == ZIP_OK && ok;
  }
};

// Writes the archive at path; 0, or 691 when the archive or one of its
// entries could not be written or closed.
int zip_create(const ZipSettings &z, const char *path) {
  zlib_filefunc64_def ff;
  fill_fopen64_filefunc(&ff);
  zipFile zf = zipOpen2_64(path, APPEND_STATUS_CREATE, nullptr, &ff);
  if (!zf) return err_report(691);
  std::vector<unsigned char> buf(ZIP_COPY_BLOCK);
  bool failed = false;
  for (const std::string &name : z.files) {
    const char *nm = name.c_str();
    zip_fileinfo zi;
    zip_filetime(nm, &zi);
    text_line({"    adding: ", nm});
    uLong crc = 0;
    if (z.has_password) (void)zip_file_crc(nm, buf, &crc);
    struct stat st;
    const int zip64 = stat(nm, &st) == 0 && st.st_size >= 0xffffffffLL;
    EntryWriter entry;
    entry.zf = zf;
    if (!entry.open(z, nm, zi, crc, zip64)) {
      error_line({"error writing ", nm, " to zip file; skipping"});
      failed = true;
      break;
    }
    const int fd = open(nm, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) error_line({"error reading ", nm, " file; skipping"});
    bool write_failed = false;
    while (fd >= 0) {
      const int64_t got = file_read(fd, buf.data(), (int64_t)buf.size());
      if (got < 0) {
        error_line({"error reading ", nm, " file; skipping"});
        break;
      }
      if (got == 0) break;
      if (!entry.write(buf.data(), (size_t)got)) {
        error_line({"error in writing ", nm, " in zip file"});
        write_failed = true;
        break;
      }
    }
    if (fd >= 0) close(fd);
    if (write_failed) {
      failed = true;
      break;
    }
    if (!entry.close()) {
      error_line({"error while closing ", nm, " in zip file"});
      failed = true;
    }
  }
  if (zipClose(zf, nullptr) != ZIP_OK) {
    error_line({"error while closing ", z.archive.c_str()});
    failed = true;
  }
  return failed ? 691 : 0;
}

// Writes the archive beside its name and puts it in place; the old
// archive stays as it was on any failure.
int zip_write_archive(const ZipSettings &z) {
  FileReplace r;
  if (int rc = file_replace_begin_named(z.archive.c_str(), z.overwrite ? FO_REPLACE : 0,
                                        FILE_USER_MODE, &r))
    return file_error(rc, z.archive.c_str());
  const std::string path = r.temp.empty() ? r.target : r.temp;
  if (int rc = zip_create(z, path.c_str())) {
    file_replace_abort(&r);
    return rc;
  }
  if (int rc = file_replace_commit(&r)) return file_error(rc, z.archive.c_str());
  return 0;
}

// ---- extracting -----------------------------------------------------------------

// The entry's name as a safe relative path: "\" read as "/"; empty when
// the name is absolute or has a ".." component.
std::string safe_entry_name(const char *stored) {
  std::string n(stored);
  std::replace(n.begin(), n.end(), '\\', '/');
  if (n.empty() || n[0] == '/') return "";
  size_t start = 0;
  for (;;) {
    const size_t slash = n.find('/', start);
    const std::string part = n.substr(start, slash == std::string::npos ? slash : slash - start);
    if (part == "..") return "";
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return n;
}

// Makes every missing directory on the way to the file path.
void zip_makedir(const std::string &path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    (void)mkdir(path.substr(0, at).c_str(), 0777);
}

// Sets the file's last-write time to the entry's stored local time; the
// last-access time is kept.
void zip_set_filetime(const char *name, const tm_unz &t) {
  struct tm tm {};
  tm.tm_sec = (int)t.tm_sec;
  tm.tm_min = (int)t.tm_min;
  tm.tm_hour = (int)t.tm_hour;
  tm.tm_mday = (int)t.tm_mday;
  tm.tm_mon = (int)t.tm_mon;
  tm.tm_year = (int)t.tm_year - 1900;
  tm.tm_isdst = -1;
  const time_t when = mktime(&tm);
  if (when == (time_t)-1) return;
  struct timespec ts[2];
  ts[0].tv_sec = 0;
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_sec = when;
  ts[1].tv_nsec = 0;
  (void)utimensat(AT_FDCWD, name, ts, 0);
}

// The data of one entry coming out of the archive: inflated by minizip, or,
// when the entry is encrypted, read raw, decrypted and inflated here.
struct EntryReader {
  unzFile uf = nullptr;
  bool crypt = false;
  ZipCipher cipher;
  z_stream zs{};
  bool zs_open = false;
  bool stream_end = false;
  int method = 0;
  std::vector<unsigned char> in;

  ~EntryReader() {
    if (zs_open) inflateEnd(&zs);
  }

  // 0, or 603 when the entry cannot be opened (with a password: the
  // header's check byte says the password is wrong).
  int open(const ZipSettings &z, const unz_file_info64 &info) {
    if (!(info.flag & 1)) return unzOpenCurrentFile(uf) == UNZ_OK ? 0 : 603;
    crypt = true;
    int level;
    if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK) return 603;
    if (method != 0 && method != Z_DEFLATED) return 603;
    unsigned char head[ZIPCRYPT_HEADER];
    if (unzReadCurrentFile(uf, head, ZIPCRYPT_HEADER) != ZIPCRYPT_HEADER) return 603;
    zipcrypt_init(&cipher, z.password.c_str());
    // With a data descriptor the check byte is the high byte of the time.
    const auto check = (unsigned char)((info.flag & 8) ? info.dosDate >> 8 : info.crc >> 24);
    if (!zipcrypt_check(&cipher, head, check)) return 603;
    if (method == Z_DEFLATED) {
      if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return 603;
      zs_open = true;
    }
    in.resize(ZIP_COPY_BLOCK);
    return 0;
  }

  // Bytes read into out, 0 at the end, negative on failure.
  int read(unsigned char *out, unsigned n) {
    if (!crypt) return unzReadCurrentFile(uf, out, n);
    if (method == 0) {
      const int got = unzReadCurrentFile(uf, out, n);
      if (got > 0) zipcrypt_decode(&cipher, out, (size_t)got);
      return got;
    }
    zs.next_out = out;
    zs.avail_out = n;
    while (zs.avail_out == n && !stream_end) {
      if (zs.avail_in == 0) {
        const int got = unzReadCurrentFile(uf, in.data(), (unsigned)in.size());
        if (got <= 0) return -1;  // a failure, or the data ended inside the stream
        zipcrypt_decode(&cipher, in.data(), (size_t)got);
        zs.next_in = in.data();
        zs.avail_in = (uInt)got;
      }
      const int r = inflate(&zs, Z_NO_FLUSH);
      if (r == Z_STREAM_END) stream_end = true;
      else if (r != Z_OK && r != Z_BUF_ERROR) return -1;
    }
    return (int)(n - zs.avail_out);
  }

  // False when minizip finds the entry damaged (its CRC, when the whole
  // declared size was read).
  bool close() { return unzCloseCurrentFile(uf) == UNZ_OK; }
};

// After an entry's data failed: the password may be why.
void wrong_password_hint() { error_line({"error may be caused by incorrect password"}); }

void entry_refused(const char *name, bool password) {
  error_line({"    error unzipping file: ", name});
  if (password) error_line({"    password may be incorrect"});
}

// Extracts the current entry into the current directory; 0 or its code.
int unzip_current(unzFile uf, const ZipSettings &z) {
  std::vector<char> stored(65536 + 1);
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(uf, &info, stored.data(), (uLong)stored.size() - 1, nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
    error_line({"error getting file information"});
    return file_error(601, stored.data());
  }
  stored[std::min<size_t>(info.size_filename, stored.size() - 1)] = '\0';
  const std::string name = safe_entry_name(stored.data());
  if (name.empty() || info.size_filename > ZIP_NAME_MAX || strlen(stored.data()) != info.size_filename) {
    entry_refused(stored.data(), false);
    return 691;
  }
  const char *nm = name.c_str();
  if (name.back() == '/') {
    (void)mkdir(nm, 0777);
    return 0;
  }
  // An encrypted entry cannot be read without its password.
  if ((info.flag & 1) && !z.has_password) {
    entry_refused(nm, false);
    return 603;
  }
  EntryReader entry;
  entry.uf = uf;
  if (entry.open(z, info)) {
    entry_refused(nm, z.has_password);
    return 603;
  }
  if (!z.overwrite) {
    const int probe = open(nm, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe >= 0) {
      close(probe);
      out_line_in(OUT_TEXT, {"    can't overwrite \"", nm, "\"; skipping"});
      (void)entry.close();
      return 0;
    }
  }
  FileReplace r;
  int rc = file_replace_begin(nm, FO_REPLACE, FILE_USER_MODE, &r);
  if (rc == 603) {
    zip_makedir(name);
    rc = file_replace_begin(nm, FO_REPLACE, FILE_USER_MODE, &r);
  }
  if (rc) {
    (void)entry.close();
    return file_error(rc == 602 ? 602 : 603, nm);
  }
  text_line({"    inflating: ", nm});
  std::vector<unsigned char> buf(ZIP_COPY_BLOCK);
  rc = 0;
  uint64_t written = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const int got = entry.read(buf.data(), (unsigned)buf.size());
    if (got < 0) {
      rc = file_error(692, nm);
      wrong_password_hint();
      break;
    }
    if (got == 0) break;
    if (file_write(r.fd, buf.data(), got) != got) {
      rc = file_error(693, nm);
      break;
    }
    written += (uint64_t)got;
    crc = crc32(crc, buf.data(), (uInt)got);
  }
  // Data that ends early reads as a clean end and minizip checks the CRC
  // only after the whole declared size, so what was written is held to the
  // size and CRC the archive gives: a damaged entry is not put in place.
  const bool closed = entry.close();
  if (!rc && (!closed || written != info.uncompressed_size || crc != info.crc)) {
    rc = err_report(691);
    // One wrong password in 256 passes the header's check byte; the
    // data it decrypts then fails its CRC.
    if (info.flag & 1) wrong_password_hint();
  }
  if (rc) {
    file_replace_abort(&r);
    return rc;
  }
  if ((rc = file_replace_commit(&r))) return file_error(rc, nm);
  zip_set_filetime(nm, info.tmu_date);
  return 0;
}

// Opens the archive by its name, else with ".zip" added; only regular files.
unzFile unzip_open(const std::string &name) {
  zlib_filefunc64_def ff;
  fill_fopen64_filefunc(&ff);
  for (const std::string &n : {name, name + ".zip"}) {
    struct stat st;
    if (stat(n.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unzFile uf = unzOpen2_64(n.c_str(), &ff)) return uf;
  }
  return nullptr;
}

int unzip_run(const ZipSettings &z, const std::string &entry) {
  unzFile uf = unzip_open(z.archive);
  if (!uf) {
    const char *a = z.archive.c_str();
    error_line({"cannot open ", a, " or ", a, ".zip"});
    return 601;
  }
  int rc = 0;
  if (!entry.empty()) {
    if (unzLocateFile(uf, entry.c_str(), 2) != UNZ_OK) {
      error_line({"file ", entry.c_str(), " was not found in the zip file"});
      rc = 691;
    } else {
      rc = unzip_current(uf, z);
    }
  } else {
    unz_global_info64 gi;
    if (unzGetGlobalInfo64(uf, &gi) != UNZ_OK) {
      rc = 691;
    } else if (gi.number_entry > 0) {
      for (;;) {
        if ((rc = unzip_current(uf, z))) break;
        const int next = unzGoToNextFile(uf);
        if (next == UNZ_END_OF_LIST_OF_FILE) break;
        if (next != UNZ_OK) {
          rc = 691;
          break;
        }
      }
    }
  }
  (void)unzCloseCurrentFile(uf);
  unzClose(uf);
  return rc ? 691 : 0;
}

}  // namespace

int zipfile_cmd() {
  ZipSettings z;
  char name[TOK_FILENAME_MAX + 1];
  if (int rc = read_archive_name(z, name)) return rc;
  tok_state before;
  tok_save(&before);
  if (tok_filename(name)) {
    error_line({"specify at least one file or folder to include in the zip file"});
    return 198;
  }
  do {
    if (zip_add_path(z, name)) error_line({"error adding ", name, " to zip file"});
    tok_save(&before);
  } while (tok_filename(name) == 0);
  tok_restore(&before);
  if (int rc = read_common_options(z)) return rc;
  z.level = opt_int("level", 1, 6);
  if (z.level < 1 || z.level > 9) {
    error_line({"level option must be in range [1..9]"});
    return 198;
  }
  if (int rc = opt_finish()) return rc;
  if (file_exists(z.archive.c_str()) && !z.overwrite) {
    error_line({"can't overwrite existing file without specifying overwrite option"});
    return 602;
  }
  if (int rc = zip_write_archive(z)) {
    error_line({"could not perform zip"});
    return rc == 691 ? 691 : rc;
  }
  text_line({"successfully zipped ", z.archive.c_str()});
  return 0;
}

int unzipfile_cmd() {
  ZipSettings z;
  char name[TOK_FILENAME_MAX + 1];
  if (int rc = read_archive_name(z, name)) return rc;
  tok_state before;
  tok_save(&before);
  std::string entry;
  if (tok_filename(name) == 0) entry = name;
  else tok_restore(&before);
  if (int rc = read_common_options(z)) return rc;
  if (int rc = opt_finish()) return rc;
  const int rc = unzip_run(z, entry);
  if (rc == 601) return rc;
  if (rc) {
    error_line({"could not perform unzip"});
    return rc;
  }
  text_line({"successfully unzipped ", z.archive.c_str(), " to current directory"});
  return 0;
}
