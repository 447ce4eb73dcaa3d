// Directory locks of the package installer (a file "locked" in the
// directory while it is being updated) and the test that a directory can be
// written.
#pragma once

// Creates, writes and erases a scratch file "emptyN" in directory.  Returns 0
// when that worked; otherwise prints (when noisy) "cannot write in directory
// " and the name, and returns 603.
[[nodiscard]] int dir_checkwritable(const char *directory, bool noisy);
// Locks directory (created first when create is true and it cannot be
// written): a directory that is already locked prints the lock message and
// returns 689; a directory that cannot be written returns 603; 0 when the
// lock file was made.
[[nodiscard]] int dir_lock(const char *directory, bool create);
// Erases the directory's lock file.
void dir_unlock(const char *directory);
