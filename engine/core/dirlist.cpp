// Directory iterator over opendir/readdir.
#include "engine/core/dirlist.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/core/text.h"

// Reads the next raw entry; false at the end.
static bool read_entry(DirIterator *it, DirEntry *e) {
  // readdir hands back a null pointer both at the end of the directory and on a failure, so either
  // one ends the listing.
  struct dirent *d = readdir(it->handle);
  if (!d) return false;
  txt_lcopy(e->name, d->d_name, DIR_NAMESIZE);
  if (d->d_type == DT_DIR) {
    e->kind = DIR_DIRECTORY;
  } else if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
    // Some file systems do not say; a link counts as what it points to.
    std::string full = std::string(it->path) + "/" + d->d_name;
    struct stat st;
    // A stat that fails, as on a link to nothing, leaves the entry counted as a file.
    e->kind = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? DIR_DIRECTORY : DIR_FILE;
  } else {
    e->kind = DIR_FILE;
  }
  return true;
}

bool dir_open(DirIterator *it, const char *directory) {
  it->open = it->pending = false;
  it->handle = nullptr;
  if (!directory || !*directory) directory = ".";
  size_t n = strlen(directory);
  // path has 500 bytes, so 498 characters and their NUL fit.
  if (n > 498) return true;
  memcpy(it->path, directory, n + 1);
  while (n > 1 && (it->path[n - 1] == '/' || it->path[n - 1] == '\\')) it->path[--n] = 0;
  it->handle = opendir(it->path);
  if (!it->handle) return true;
  // The first entry is read ahead into pending_entry, so a directory that yields nothing already
  // fails here. The handle is closed on the spot because dir_close does nothing while open is
  // false.
  if (!read_entry(it, &it->pending_entry)) {
    closedir(it->handle);
    it->handle = nullptr;
    return true;
  }
  it->pending = it->open = true;
  return false;
}

bool dir_next(DirIterator *it, int kind, DirEntry *entry) {
  if (!it->open) return true;
  for (;;) {
    if (it->pending) {
      *entry = it->pending_entry;
      it->pending = false;
    } else if (!read_entry(it, entry)) {
      // Reaching the end leaves the handle open; the caller still has to call dir_close.
      return true;
    }
    // Tested before the kind, or both names would come back as directories.
    if (!strcmp(entry->name, ".") || !strcmp(entry->name, "..")) continue;
    if (kind == DIR_ANY || kind == entry->kind) return false;
  }
}

void dir_close(DirIterator *it) {
  if (!it->open) return;
  closedir(it->handle);
  it->handle = nullptr;
  it->open = it->pending = false;
}
