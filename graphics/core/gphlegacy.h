// The old-style graph being drawn, ended when the source that began it ends.
#pragma once

// Set while an old-style graph is open.
extern unsigned char gph_old_open;
// Ends the open old-style graph; keep leaves its window.
void gph_old_end(bool keep);
