// A SQLite database behind the driver manager for the tests of the ODBC
// layer and its dialog: private odbcinst.ini and odbc.ini files in a
// scratch folder, each data source on a database file there, and the
// driver manager pointed at them for the life of the returned settings.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/scratch_dir.h"
#include "support/scoped_env.h"

// The path of the SQLite ODBC driver, "" when it (or sqlite3) is missing.
inline std::string sqlite_odbc_driver() {
  std::string drv;
  for (const char *d : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
                        "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so"})
    if (std::filesystem::exists(d)) drv = d;
  if (system("command -v sqlite3 >/dev/null 2>&1") != 0) drv.clear();
  return drv;
}

// Sources are pairs of a name and a database file of dir; sql makes
// test.db.  False when test.db could not be made.
inline bool sqlite_odbc_setup(const ScratchDir &dir, const std::string &drv,
                              const std::vector<std::pair<std::string, std::string>> &sources,
                              const std::string &sql, std::vector<std::unique_ptr<ScopedEnv>> &env) {
  std::filesystem::create_directories(dir / "sys");
  ScratchDir::write(dir / "sys/odbcinst.ini", "[SQLite3]\nDriver=" + drv + "\n");
  std::string ini;
  for (const auto &[name, db] : sources)
    ini += "[" + name + "]\nDriver=SQLite3\nDatabase=" + (dir / db) + "\n";
  ScratchDir::write(dir / "odbc.ini", ini);
  ScratchDir::write(dir / "make.sql", sql);
  if (system(("sqlite3 '" + (dir / "test.db") + "' < '" + (dir / "make.sql") + "'").c_str()) != 0)
    return false;
  env.push_back(std::make_unique<ScopedEnv>("ODBCSYSINI", dir / "sys"));
  env.push_back(std::make_unique<ScopedEnv>("ODBCINI", dir / "odbc.ini"));
  return true;
}
