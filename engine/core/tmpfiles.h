// Per-session temporary files and names.  Each running copy claims a slot in
// the shared temporary folder with a marker file; its temporary files carry
// the slot and a running counter in their names, so copies never collide and
// each can erase exactly what it made.  Also the temporary object names
// ("__" and six characters), the data-change counter and dates as text.
#pragma once
#include <cstdint>

// Room for any temporary file name: a folder of up to 498 characters,
// "NV", the kind, 12 digits, ".tmp" and the NUL.
constexpr int TMP_PATH_SIZE = 520;
constexpr int TMP_DIR_MAX = 498;
constexpr int32_t TMP_FILE_TOP = 1544000000;  // the file counter wraps to 1 after it
constexpr int32_t TMP_NAME_TOP = 2146483646;  // the name counter wraps to 0 after it
constexpr int TMP_SLOTS = 999;

// Counter of the last temporary file named (0: none yet) and the value the
// next temporary object name gets.  Callers keep either as a mark.
extern int32_t tmp_file_counter;
extern int32_t tmp_name_counter;
// 0 while the data in memory are as last loaded or saved, else 1 to 32,766.
extern int32_t data_change_count;
// Set where the Variables window must be refreshed although the counter did
// not move (the data cleared); its refresh clears it.
extern bool data_refresh_requested;

// Picks the temporary folder (NUVRATMP, TEMP, TMPDIR, /tmp, then the current
// directory; the first where a slot can be claimed) and claims a slot there.
// A value with blanks around it is trimmed; one longer than 497 characters is
// skipped.  True when a slot was claimed.
bool tmp_init_dir();
// The folder in use, ending in "/" (empty before tmp_init_dir), and the slot.
const char *tmp_dir();
int32_t tmp_slot();

// Writes folder, "NV", kind, the slot and counter as 6 base-34 digits each,
// and ".tmp" into buffer (TMP_PATH_SIZE bytes); returns the end of the text.
char *tmp_pathname(char *buffer, char kind, int32_t counter);
// Advances the file counter and writes the absolute name of the new
// temporary file (kind "_").
void tmp_newname(char *buffer);
// The name for a given counter value; the file counter stays.  Returns the
// current file counter.
int32_t tmp_name_at(char *buffer, int32_t counter);
// Erases the temporary files named after counter up to the current one.
void tmp_eraseall(int32_t counter);

// Claims the first free slot of the folder in use; true when claimed.
bool tmp_claim_slot();
// True when this copy's slot marker exists.
bool tmp_slot_taken();
// Removes the marker this copy claimed, once; nothing when it claimed none.
void tmp_erase_marker();
// Both of the above for every temporary file this copy named, with
// async-signal-safe calls only (for the end of the process from a signal
// handler): the names follow from the counter.
void tmp_erase_all_now();

// Writes "__" and the name counter as 6 base-36 digits (9 bytes with the
// NUL) and advances the counter; returns the new counter value.
int32_t tmp_varname(char *buffer);
// True when name is a temporary object name made at or after since and
// before the current name counter (both ranges once the counter wrapped).
bool tmp_isvarname(const char *name, int32_t since);

// Writes the 11-character date "dd Mon yyyy" (12 bytes with the NUL); an
// invalid date writes " invld date" and returns true.
bool date_tostr(char *out, int month, int day, int year);
