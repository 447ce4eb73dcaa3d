// Container files of compiled Tovi functions: libraries (.tlib, 500
// members) and single-object files (.to, 2 slots).  A directory, then each
// member twice, once in each byte order, so either kind of machine reads
// its own copy as it stands.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct tovi_value;

constexpr int TOVI_LIB_CAPACITY = 500;
constexpr int TOVI_TO_CAPACITY = 2;
constexpr int TOVI_MEMBER_NAME = 33;
constexpr int TOVI_MEMBER_HEADER = 18;
constexpr int32_t TOVI_VERSION_LOW = 890, TOVI_VERSION_HIGH = 1000;

struct tovi_libdir {
  uint8_t order = 2;  // 1 big-endian, 2 little-endian
  int16_t version = 3;
  int32_t count = 0, capacity = 0;
  int32_t off_be[TOVI_LIB_CAPACITY] = {};
  int32_t off_le[TOVI_LIB_CAPACITY] = {};
  char names[TOVI_LIB_CAPACITY][TOVI_MEMBER_NAME] = {};
  int64_t file_size = 0;
};

struct tovi_member {
  int32_t bytes = 0, words = 0, cols = 0;
  int16_t eltype = 0, kind = 0, version = 0;
  char name[TOVI_MEMBER_NAME] = {};
  int64_t offset = 0;  // of this machine's copy
};

// Containers opened so far (each open of a file counts once).
extern int64_t tovi_lib_opens;

// Opens a container and reads its directory.  With search, name + ".tlib"
// is looked up along the ado path; else name is a path.  Null with *rc set
// (messages printed unless quiet); path receives the file's name.
FILE *tovi_lib_open(const char *name, bool write, bool quiet, bool search, tovi_libdir *dir,
                    int *rc, std::string *path);
// Makes an empty container at path: room for 2 members when single, else 500.
[[nodiscard]] int tovi_lib_create(const char *path, bool single);
// Appends a function (or structure definition) as a member.
[[nodiscard]] int tovi_lib_add(FILE *fp, tovi_libdir *dir, const tovi_value *f);
// The header of member index in this machine's order: 0, -1 past the count, or 610.
[[nodiscard]] int tovi_lib_member_at(FILE *fp, const tovi_libdir *dir, int index, tovi_member *m,
                                     bool quiet);
// The offset of the named member's copy in order (1 or 2), 0 when absent.
int32_t tovi_lib_find(const tovi_libdir *dir, const char *name, int order);
// -1 absent, -2 unreadable, 1 too old, 0 usable, 2 too new; m receives the header.
int tovi_lib_check_member(FILE *fp, const tovi_libdir *dir, const char *name, tovi_member *m);
// A new unscoped function of the member, its code read and checked; null
// when it cannot be read or the code is not sound.
tovi_value *tovi_lib_load(FILE *fp, const tovi_member *m);
// True when code of words words has its two header words and walks to its
// end instruction by instruction, every opcode inside the table, every
// jump landing on an instruction, every frame slot inside the arguments and
// declared locals, every literal index on a literal of its pool and every
// name ending within its words.
bool tovi_code_sound(const int32_t *code, int32_t words);
// The code of words words in the other byte order (false when refused).
bool tovi_revpgm(int32_t *code, int32_t words);
bool tovi_revstructdef(int32_t *code, int32_t words);
