// The web search: only its entry point so far, which says that it is not
// written yet.
#include "net/websearch.h"

#include "engine/interp/dispatch.h"

int web_search(const char *, const char *, bool, bool, bool) { return cmd_not_yet("web_search"); }
