// The HTTP proxy settings, read from and saved to the settings store's
// "Network" values.
#pragma once

constexpr int NET_PROXY_TEXT_MAX = 499;

struct NetProxy {
  bool use = false;       // "usehttpproxy"
  int port = 80;          // "httpproxyport"
  char host[NET_PROXY_TEXT_MAX + 1] = "";  // "httpproxyhost"
  bool auth = false;      // "usehttpproxyauth"
  char user[NET_PROXY_TEXT_MAX + 1] = "";  // "httpproxyuser"
  char password[NET_PROXY_TEXT_MAX + 1] = "";  // "httpproxypw", stored protected
};
extern NetProxy net_proxy;

// Reads the proxy settings ("yes"/"no" switches, the port as decimal text;
// a missing or bad value keeps its default).
void net_prefs_load();
// Writes them back under "Network", the password in its protected form (not
// written when it cannot be protected); true when the store could not be
// written.
bool net_prefs_save();
