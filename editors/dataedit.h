// The Data Editor's session as the other windows see it: whether it is open
// (its window and frame come with the editor itself).
#pragma once

// True while the Data Editor is open.
bool dataedit_is_open();
