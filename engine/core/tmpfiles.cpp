// Temporary folder, slot markers, temporary file and object names, the
// data-change counter and dates as text.
#include "engine/core/tmpfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/core/text.h"
#include "engine/session/filelayer.h"

int32_t tmp_file_counter = 0;
int32_t tmp_name_counter = 0;
int32_t data_change_count = 0;
bool data_refresh_requested = false;

static char folder[TMP_DIR_MAX + 1] = "";
static int32_t slot = 0;
static bool slot_claimed = false;  // this copy made the marker of `slot`

const char *tmp_dir() { return folder; }
int32_t tmp_slot() { return slot; }

// Writes value as `width` digits of `digits` (base = its length), most
// significant first.
static char *put_digits(char *p, uint32_t value, const char *digits, uint32_t base, int width) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = digits[value % base];
    value /= base;
  }
  return p + width;
}

static constexpr char BASE34[] = "0123456789abcdefghijklmnopqrstuvwx";
static constexpr char BASE36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

static char *build_name(char *buffer, char kind, int32_t in_slot, int32_t counter) {
  char *p = txt_lcopy(buffer, folder, TMP_DIR_MAX + 1);
  *p++ = 'N';
  *p++ = 'V';
  *p++ = kind;
  p = put_digits(p, (uint32_t)in_slot, BASE34, 34, 6);
  p = put_digits(p, (uint32_t)counter, BASE34, 34, 6);
  memcpy(p, ".tmp", 5);
  return p + 4;
}

char *tmp_pathname(char *buffer, char kind, int32_t counter) {
  return build_name(buffer, kind, slot, counter);
}

// The absolute name of the file with the given counter, as tmp_newname
// makes it.
static void file_name(char *buffer, int32_t counter) {
  tmp_pathname(buffer, '_', counter);
  path_absolute(buffer, TMP_PATH_SIZE);
}

void tmp_newname(char *buffer) {
  tmp_file_counter = tmp_file_counter >= TMP_FILE_TOP ? 1 : tmp_file_counter + 1;
  file_name(buffer, tmp_file_counter);
}

int32_t tmp_name_at(char *buffer, int32_t counter) {
  file_name(buffer, counter);
  return tmp_file_counter;
}

void tmp_eraseall(int32_t counter) {
  if (tmp_file_counter <= 0) return;  // nothing made yet
  char name[TMP_PATH_SIZE];
  int32_t c = counter;
  while (c != tmp_file_counter) {
    c = c >= TMP_FILE_TOP ? 1 : c + 1;
    file_name(name, c);
    file_unlink(name);
  }
}

// The slot marker of slot s: the temporary name with counter 0.
static void marker_name(char *buffer, int32_t s) { build_name(buffer, '_', s, 0); }

bool tmp_claim_slot() {
  char name[TMP_PATH_SIZE];
  for (int32_t s = 0; s < TMP_SLOTS; ++s) {
    marker_name(name, s);
    if (file_exists(name)) continue;
    // Exclusive creation: of two copies starting together only one gets it.
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_EXCL, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;  // the folder itself refuses
    }
    const ssize_t w = file_retry([&] { return write(fd, "", 1); });
    close(fd);
    if (w != 1) {
      unlink(name);
      return false;
    }
    slot = s;
    slot_claimed = true;
    return true;
  }
  return false;
}

bool tmp_slot_taken() {
  char name[TMP_PATH_SIZE];
  marker_name(name, slot);
  return file_exists(name) != 0;
}

void tmp_erase_marker() {
  // Only a marker this copy made: without one, slot 0's may be another's.
  if (!slot_claimed) return;
  slot_claimed = false;
  char name[TMP_PATH_SIZE];
  marker_name(name, slot);
  file_unlink(name);
}

// Makes dir (blanks around it dropped) the folder in use and claims a slot
// there; false when it is empty, too long or no slot is free.
static bool try_folder(const char *dir) {
  std::string d(txt_skip_spaces(dir));
  while (!d.empty() && d.back() == ' ') d.pop_back();
  if (d.empty() || d.size() > TMP_DIR_MAX - 1) return false;
  if (d.back() != '/') d += '/';
  char abs[4096];
  memcpy(abs, d.c_str(), d.size() + 1);
  path_absolute(abs, sizeof abs);
  size_t n = strlen(abs);
  if (n > TMP_DIR_MAX) return false;
  if (abs[n - 1] != '/') memcpy(abs + n++, "/", 2);
  if (n > TMP_DIR_MAX) return false;
  memcpy(folder, abs, n + 1);
  return tmp_claim_slot();
}

void tmp_erase_all_now() {
  // The folder in use is absolute (try_folder made it so) and fixed once
  // the slot is claimed; building a name only copies characters.
  char name[TMP_PATH_SIZE];
  for (int32_t c = 1; c > 0 && c <= tmp_file_counter; ++c) {
    tmp_pathname(name, '_', c);
    unlink(name);
  }
  if (slot_claimed) {
    slot_claimed = false;
    marker_name(name, slot);
    unlink(name);
  }
}

bool tmp_init_dir() {
  for (const char *var : {"NUVRATMP", "TEMP", "TMPDIR"}) {
    const char *v = getenv(var);
    if (v && try_folder(v)) return true;
  }
  if (try_folder("/tmp")) return true;
  return try_folder(".");
}

int32_t tmp_varname(char *buffer) {
  buffer[0] = buffer[1] = '_';
  put_digits(buffer + 2, (uint32_t)tmp_name_counter, BASE36, 36, 6);
  buffer[8] = 0;
  tmp_name_counter = tmp_name_counter >= TMP_NAME_TOP ? 0 : tmp_name_counter + 1;
  return tmp_name_counter;
}

bool tmp_isvarname(const char *name, int32_t since) {
  if (name[0] != '_' || name[1] != '_') return false;
  int64_t v = 0;
  for (int i = 2; i < 8; ++i) {
    const char *d = name[i] ? strchr(BASE36, name[i]) : nullptr;
    if (!d) return false;
    v = v * 36 + (d - BASE36);
  }
  if (name[8]) return false;
  if (tmp_name_counter >= since) return v >= since && v < tmp_name_counter;
  return v >= since || v < tmp_name_counter;  // the counter wrapped since
}

bool date_tostr(char *out, int month, int day, int year) {
  static constexpr char MONTHS[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < -999 || year > 9999) {
    memcpy(out, " invld date", 12);
    return true;
  }
  snprintf(out, 12, "%2d %s%5d", day, MONTHS[month - 1], year);
  return false;
}
