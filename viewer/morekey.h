// The key that answers the --more-- prompt of the Results window.
#pragma once

// Waits for the key; a space at once unless paging is on and standard input
// is a terminal, which then gives one raw key.
int more_wait_key();
