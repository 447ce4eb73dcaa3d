// The web search of packages and resources (`net search`, the web half of
// `search`) and the maker's news (`news`), both answers of the maker's web
// site printed as they come.
#pragma once

// Test seam: when set, the maker's web site used instead of the built-in
// address (a URL without a final "/").
extern const char *net_site_override;
// The maker's web site: the seam's address or the built-in one.
const char *net_site_address();

// Searches the server (null or empty: the maker's web site) for keywords
// in the given scope ("bds" and the like); heading prints the window
// heading, or_ matches any word, errnone makes "no matches" 111.  0 or the
// return code (a server's "++ N" answer gives N).
[[nodiscard]] int web_search_at(const char *server, const char *keywords, const char *scope,
                                bool heading, bool or_, bool errnone);
[[nodiscard]] int web_search(const char *keywords, const char *scope, bool heading, bool or_,
                             bool errnone);
// `net search` keywords[, options] at the tokenizer.
[[nodiscard]] int net_search_cmd();
// `news`: the maker's "/nuvranews.qtag", line by line.
[[nodiscard]] int news_cmd();
