// preserve and restore: a snapshot of the dataset in a temporary dataset
// file, with a small record of what the file does not hold, brought back by
// restore or by the end of the do-file or program that took it.
#pragma once
#include <cstdint>

// Named-object type of the snapshot records.
constexpr int PRESERVE_OBJTYPE = 16;
constexpr int PRESERVE_DATE_SIZE = 18;  // S_FNDATE cut to 17 characters
constexpr int PRESERVE_FN_MAX = 5400;   // S_FN read with this much room

// Preserve number of the active snapshot of this level; -1 when none.
extern int32_t preserve_active;

// The payload of a snapshot record: the fixed part, then S_FN and its NUL.
struct PreserveRecord {
  uint32_t memory;        // the data area's size at preserve time
  int32_t change_count;   // the data-change counter at preserve time
  uint8_t written[2];     // both 1 when the data went to the file
  char fndate[PRESERVE_DATE_SIZE];
  char fn[PRESERVE_FN_MAX + 1];
};

// Takes a snapshot at this level (writing the data unless write is false).
// 621 when one is active; 950 when the record cannot be stored; the
// save's codes (603, 699, ...), with nothing left active.
[[nodiscard]] int preserve_do(bool write);
// Restores the active snapshot: flags 1 plain (the end of a level), 3 with
// `not`, 5 keeping the snapshot; 0 parses the command's tail.  622 when none
// is active.  A snapshot that cannot be read back ends the process.
[[nodiscard]] int restore_do(int flags);
// The temporary file name of preserve number n (TMP_PATH_SIZE bytes).
void preserve_tmpname(char *buffer, int32_t n);
// Puts back S_FN, S_FNDATE and the change counter of preserve time
// (the globals only with reset).
void preserve_load_record(const PreserveRecord &rec, bool reset);
// Prints the code and the snapshot's name (whatever the output level),
// shows the stop box and ends the process with code; the snapshot file
// stays.
[[noreturn]] void restore_fatal(int code);

// preserve [, changed]
[[nodiscard]] int preserve_cmd();
// restore [, not preserve]
[[nodiscard]] int restore_cmd();
