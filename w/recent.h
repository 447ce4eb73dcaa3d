// The recent-datasets list of the File menu's Open Recent submenu (and the
// Do-file Editor's list of recent do-files): at most 20 names, the most
// recent first, stored between runs, with the name the engine reported as
// pending taken into the list and the main window's title at the next
// interactive prompt or once five seconds have passed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int RECENT_MAX = 20;
// Command id of position 0; position p has RECENT_FIRST_ID + p.
constexpr int RECENT_FIRST_ID = 2000;
// Longest pending or taken name.
constexpr size_t RECENT_NAME_MAX = 498;
// Longest command recent_use queues.
constexpr size_t RECENT_COMMAND_MAX = 503;

// A recent list as its menu shows it; changed, when set, is called after
// every change so that a window's menu follows.
struct RecentMenu {
  std::vector<std::string> items;
  void (*changed)(const RecentMenu &menu) = nullptr;
};
// The Open Recent submenu of the main window.
extern RecentMenu recent_datasets;

// Adds the (normalised) name at the top; an entry of the same name moves
// there, a 21st is dropped.  Nothing in batch mode; with level 0 or more
// nothing while a do-file runs or while level is below the depth of
// running do-files and programs; level -1 adds always.
void recent_add(RecentMenu &menu, const char *name, int level);
// Fills the menu from the store's list under subkey ("0" on top), leaving
// out entries that are empty or whose files are gone.
void recent_fillmenu(RecentMenu &menu, const char *subkey);
// Writes the menu back as "0".."19", compacted, most recent first, without
// entries whose files are gone; the other values are emptied.
void recent_save(RecentMenu &menu, const char *subkey);
// Queues `use`, the quoted text and Enter; refused (a stop box, false) when
// the text cannot be quoted safely or the command would pass 503
// characters.
bool recent_use(const char *text);
// An HTTP URL, or the name of an existing file.
bool recent_valid(const char *text);
// The two names are the same file: equal byte for byte, each within 498
// characters.
bool recent_same(const char *a, const char *b);
// The name as the list and the title keep it: one leading and one trailing
// double quote dropped, a local name made absolute.
std::string recent_normalise(const char *name);
// The main window's title with the name (none: the plain title); nothing in
// batch mode.
void recent_set_title(const char *name);

// The pending state, for the tests: the time stamp is the run-time clock in
// milliseconds, which a test may set.
extern int64_t (*recent_clock)();
// Forgets the pending state and the last name taken.
void recent_reset_pending();

// `window menu add_recentfiles FILENAME [, rlevel(#)]`.
[[nodiscard]] int recent_files_cmd();
