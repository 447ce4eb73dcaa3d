// Iterates over the entries of one directory, files or subdirectories or
// both, never returning "." and "..".  Names come back as stored.
#pragma once
#include <dirent.h>

#include <cstdint>

constexpr int DIR_NAMESIZE = 500;
enum : int32_t { DIR_ANY = -1, DIR_FILE = 1, DIR_DIRECTORY = 2 };

struct DirEntry {
  char name[DIR_NAMESIZE];  // NUL-terminated
  int32_t kind;             // DIR_FILE or DIR_DIRECTORY
};

struct DirIterator {
  DIR *handle = nullptr;
  bool pending = false;  // the first entry was found but not yet returned
  DirEntry pending_entry{};
  bool open = false;
  char path[DIR_NAMESIZE] = "";  // the directory, to classify entries
};

// Opens directory (NULL or "" for the current one); false on success, true
// when the name is longer than 498 characters, the directory cannot be read
// or holds nothing.
[[nodiscard]] bool dir_open(DirIterator *it, const char *directory);
// Stores the next entry of the given kind (DIR_ANY, DIR_FILE, DIR_DIRECTORY);
// false when one was stored, true at the end or when the iterator is closed.
[[nodiscard]] bool dir_next(DirIterator *it, int kind, DirEntry *entry);
void dir_close(DirIterator *it);
