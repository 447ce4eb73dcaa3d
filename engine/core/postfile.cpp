// Postfiles.  None can be opened yet, so there is nothing to close.
#include "engine/core/postfile.h"

void postfile_close_all() {}
