// Paths: tests, joining and splitting of disk paths and URLs, suffixes, the
// named locations of the package installer, the search along the ado path
// (the global macro S_ADO) and of the start-up profiles, and file existence,
// writability and deletion.
#pragma once
#include <string>
#include <cstddef>

// Paths are written with "/"; "\" is accepted wherever a separator is
// tested, and ":" counts as a separator when a name is taken apart.

// A scheme of letters, digits and "-" followed by "://" ("h://x" is one).
bool path_isurl(const char *name);
// A URL, a name beginning with "/" or "\", or a drive letter, ":" and a
// separator.
bool path_isabs(const char *name);
// Plain relative: the first character is none of "/", "\", "." and the
// second is not ":".
bool path_isplain(const char *name);

// Joins dir and name into out (size bytes), the name's separators becoming
// "/".  On a disk path each leading "../" of name drops the last component
// of dir (never the root).  On a URL every "." and ".." segment of name is
// resolved against the URL's path, which never loses its scheme, host and
// port: a name that climbs above the URL's root is refused.  A null or
// empty side gives the other.  Returns out, or nullptr (out empty) when the
// name climbs above a URL's root or the result does not fit.
char *path_join(char *out, size_t size, const char *dir, const char *name);
// Splits path into its directory and file parts; each of dir and file (either
// may be null) needs strlen(path) + 2 bytes.  "/b.do" gives "/" and "b.do".
void path_split(const char *path, char *dir, char *file);
// The part after the last "/", "\" or ":".
const char *path_basename(const char *name);
// The suffix (dot included) of the last element into dst, looked for within
// the last size - 1 characters; "" when none.  The first character is never
// taken as the dot of a suffix (".profile" has none).
void path_suffix(char *dst, const char *path, size_t size);
// Cuts the suffix off in place; returns path.
char *path_rmsuffix(char *path);
// Suffixes of files handled as text, and of the system's own kinds of file.
bool path_asciisuffix(const char *path);
bool path_nuvrasuffix(const char *path);
// Every "/", "\" and ":" of text becomes sep.
void path_setsep(char *text, char sep);
// The ado-tree folder of a file: "style" for ".style" files, else the
// file's first character.  out needs 6 bytes.
void adosubdir(const char *file, char *out);

// Named locations of the package installer, rewritten in place when the
// name (after an optional leading double quote) is exactly the word:
// "DISKETTE" becomes "A:/", "CD" "D:/", "NUVRA" (alone or followed by "/"
// and more) the product's web site.  Nothing changes when the result would
// not fit size bytes.
void netloc_diskette(char *buffer, size_t size, bool quote_ok);
void netloc_cd(char *buffer, size_t size, bool quote_ok);
void netloc_site(char *buffer, size_t size);
// The product's web site, an HTTP address without a final "/".
extern const char *const netloc_site_address;

// The next directory of a path list at p (elements separated by ";",
// quoted ones allowed), system-directory words resolved and a separator at
// its end; false at the end or at an element of 500 characters or more,
// which ends the list.
bool path_list_next(const char *&p, std::string *dir);

// The n-th (from 1) file base.ext along the ado path (ext without its dot,
// or null), looking in each element and then in its ado-tree folder; true
// with the full name in out (size bytes) when found.
bool adopath_find(const char *base, const char *ext, int n, char *out, size_t size);
// The same for base.ext1 or, where that does not exist, base.ext2; at most
// one of the pair counts at each place.
bool adopath_find2(const char *base, const char *ext1, const char *ext2, int n, char *out,
                   size_t size);
// The first base.ext with the elements taken literally (system-directory
// words are not resolved); true with the full name in out.
bool adopath_find_literal(const char *base, const char *ext, char *out, size_t size);
// The first existing name along the ado path (no ado-tree folders); true
// with the full name written back into name (size bytes).
bool adopath_find_profile(char *name, size_t size);
// The start-up-profile search: with sysdir_first, a plain relative name in
// the system directory first; then the name made absolute, each element of
// PATH, HOME and the system directory.  True with the full name written
// back into name; name unchanged otherwise.
bool profile_find(char *name, size_t size, bool sysdir_first);

// 1 when the file can be opened for reading; directories are not files.
int file_exists(const char *name);
// True when the file can be opened for writing without creating it.
bool file_writable(const char *name);
// Deletes a file: 0, or 608 after its message (with noisy) when the file is
// read-only or cannot be deleted.
[[nodiscard]] int file_erase(const char *name, bool noisy);
// The current directory (empty on failure); cwd_get ends it with "/".
char *cwd_read(char *buffer, size_t size);
char *cwd_get(char *buffer, size_t size);
// Makes a relative name absolute against the current directory, in place
// (size is the capacity of name); a leading "./" is dropped and a final
// "/." cut.  True when the result does not fit (name unchanged).
bool path_absolute(char *name, size_t size);
// True when name is a directory that can be listed.
bool dir_exists(const char *name);
