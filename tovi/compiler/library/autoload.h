// The Tovi autoloader: finds a function that is not in memory in the
// object files and libraries along the search list, and trims the cache of
// loaded functions between input lines.
#pragma once
#include <string>

struct tovi_value;

// One search: status 1 not found, 0 found, 2 too old, 3 too new, 4 the
// file could not be read; the path of the last file tried; the first
// version mismatch met (a too-new one taking precedence).
struct tovi_autoload_request {
  int status = 1;
  int version = 0;
  std::string path;
  tovi_value *result = nullptr;
  int mismatch_kind = 0, mismatch_version = 0;
  std::string mismatch_path;
};

void tovi_autoload(tovi_autoload_request *req, bool load, const char *name);
// The function loaded under name, or null when none is found.
tovi_value *tovi_autoload_function(const char *name);
// Where name would be loaded from, loading nothing.
bool tovi_autoload_where(const char *name, std::string *path);
// "10.0", "8.5", "9.05": a compiler version (times 100) as users read it.
std::string tovi_version_text(int version);

// Rebuilds the library search list when it is stale.
void tovi_lib_refresh();
// Rebuilds the library search list from the libraries along the ado path.
void tovi_lib_index();
// True for the names of the system's own libraries ("ltovi...").
bool tovi_official_lib(const char *name);
// Marks the library search list stale (set at start-up).
extern bool tovi_libs_stale;
// Unloads the least recently used loaded functions while their code takes
// more than tovicache kilobytes.
void tovi_cache_trim();
