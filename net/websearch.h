// The web search of packages and resources for `search, net` and the
// Viewer's search page.
#pragma once

// Searches the web for keywords in the given scope ("bds" and the like);
// heading prints the window heading, or_ matches any word, errnone makes
// "no matches" an error.  Not built yet: 9990 after its message.
[[nodiscard]] int web_search(const char *keywords, const char *scope, bool heading, bool or_,
                             bool errnone);
