// Handles of the `file` command.  None can be opened yet.
#include "engine/session/filecmd.h"

void file_close_level(int32_t level) { (void)level; }
