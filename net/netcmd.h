// The `net` command (package sites, descriptions, installation) and the
// `ado` command (installed packages), and the package display they share.
#pragma once
#include <string>

struct PackageRecord;

// The bulletin's and journal's sites, used when S_KRV or S_PQ is not set.
extern const char *const net_krv_default;
extern const char *const net_pq_default;

// Shows a package: flags 1 the full form, 2 its "INSTALLED ON" date, 4 the
// install and get hints, 8 no "[n]" number.  0, or 1 after Break.
[[nodiscard]] int pkg_show(const PackageRecord *rec, int flags);

// A file or URL argument of at most 498 characters (a leading double quote
// dropped) into dst (NET_FILE_SIZE bytes): 0, or 198 after its message.
constexpr int NET_FILE_SIZE = 499;
[[nodiscard]] int net_file_arg(char *dst, const char *arg);
// Refuses an invalid file or URL: 198, while a net-family command runs
// after "The file or URL specified, NAME, is invalid" (a long name shown
// by its ends), otherwise through the error reporter.
[[nodiscard]] int net_bad_file(const char *name);

// True for a PNG picture or a file holding a NUL byte in its first 4,096
// bytes: such a download is copied as it is even under a text suffix.
bool net_looks_binary(const char *path);
// A copy of s in lower case (ASCII letters).
std::string net_lowered(const char *s);

[[nodiscard]] int net_cmd();
// The current site ("" before `net from`), whether its table is loaded, and
// making another site current with its table to be read again.
const char *net_site();
bool net_site_loaded();
void net_site_set(const char *site);
[[nodiscard]] int mkdir_cmd();
[[nodiscard]] int rmdir_cmd();
[[nodiscard]] int copy_cmd();
[[nodiscard]] int ado_cmd();
