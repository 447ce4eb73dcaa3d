// The console windows' brushes of system colours (button face, button
// shadow, highlight, highlight text, window, window text).
#pragma once

// Makes the six brushes; the windows paint with their palette's colours, so
// there is nothing to make until a window paints with them itself.
void brushes_create();
