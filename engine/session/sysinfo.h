// What the session asks of the machine: the executable's folder and the
// physical memory.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t SYS_MODULE_DIR_SIZE = 500;

// The executable's folder with its trailing "/" into buf (500 bytes); true
// (failure, buf empty) when it cannot be read or does not fit.
bool sys_module_dir(char *buf);
// True when name (a plain file name) exists in the executable's folder; the
// full path is then left in name (size bytes).
bool sys_find_in_exe_dir(char *name, size_t size);
// The machine's physical memory in bytes; false when it cannot be read.
bool sys_memory_status(uint64_t *total, uint64_t *available);
// The processors the system has online (at least 1).
int sys_processors();
// The login name of the user who runs the process into buf (32 bytes);
// false, with the empty text, when it cannot be read or needs more than 31
// characters.
bool user_name(char *buf);
// The current directory as the system values show it: "" when it cannot be
// read.  buf holds 500 bytes.
char *os_curdir_text(char *buf);
// The operating system's name, release and machine ("Linux", "6.1.0",
// "x86_64"), each into 65 bytes; false when they cannot be read.
bool sys_os_version(char *name, char *release, char *machine);
