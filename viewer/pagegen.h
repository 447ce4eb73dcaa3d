// The Viewer's page generator: all output redirected into a Viewer's pane
// while the request of a link kind runs (help lookup, keyword search, the
// net, ado and update commands, a remote help file, a file shown by
// `view`), and the memory of net sites that Back and Forward return to.
#pragma once
#include <cstdint>
#include <string>

struct Viewer;

// Fills the Viewer's current store with the page of kind for target:
// non-zero when a page was produced (only a help topic or a keyword search
// comes back with 0); for net pages the site ring's index + 2.
int viewer_page_generate(Viewer *viewer, int kind, const char *target, bool relative);

// Makes the site a net page was made from current again (its table read
// anew by the next net request): nothing for 1 or less, or the newest.
void net_location_restore(int32_t value);
// Forgets the ring (a new session, and tests).
void net_location_clear();

// After `net cd` and `net link` the page's request becomes `from "SITE"`,
// so that Refresh and the history reload that site: taken (and emptied) by
// the Viewer that stores the page.
std::string viewer_net_take_request();

// The file display of `view`: TARGET [, asis qtag help adopath] shown in
// the current stream; 0, the Break code or a return code after its message.
[[nodiscard]] int viewer_show_file(const char *target);
// A remote help file shown with the command links confirmed; 0 or a code.
[[nodiscard]] int viewer_show_remote_help(const char *url);
