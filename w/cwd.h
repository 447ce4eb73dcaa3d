// The working folder: reading it whole, the two saved-folder slots that
// file dialogs save and restore around themselves, the change of folder
// that `cd`, the Do-file Editor and the Graph Editor share, and the
// commands pwd, cd and chdir.
#pragma once
#include <string>

// The current folder, whole, into *out; false (out emptied) when the system
// gives none (the folder was removed, or it cannot be read back).
bool get_cwd(std::string *out);

// Slot 0 holds the folder of this run, slot 1 the folder of the last file
// dialog; both start as the current folder.  Saving into a slot when the
// current folder cannot be read leaves the slot as it was.
enum : int { CWD_RUN = 0, CWD_DIALOG = 1 };
void cwd_save(int slot);
// Changes back into the slot's folder; false when the slot is empty or the
// change fails (the current folder is then unchanged).
bool cwd_restore(int slot);
// The folder a slot holds ("" when empty), and a folder put into it without
// changing into it.
const std::string &cwd_slot(int slot);
void cwd_slot_set(int slot, const std::string &folder);

// Changes into *path and rewrites it with the full new folder, which also
// goes to the status bar's simple part; unless quiet, the folder is printed.
// 170 for an empty path or a failed change (unless quiet, after "unable to
// change to PATH"); 0 otherwise.
[[nodiscard]] int cd_change(std::string *path, bool quiet);

[[nodiscard]] int pwd_cmd();
// cd and chdir: a folder name, or none for pwd's answer.
[[nodiscard]] int cd_cmd();
