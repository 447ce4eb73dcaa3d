// The proxy settings of the HTTP client in the settings store.
#include "net/netprefs.h"

#include <cstring>

#include "engine/session/prefs.h"
#include "platform/settings_store.h"

NetProxy net_proxy;

static constexpr const char *NET_SUBKEY = "Network";

static bool read_yesno(const char *name, bool dflt) {
  char buf[8];
  if (!reg_read_setting(NET_SUBKEY, name, nullptr, buf, sizeof buf)) return dflt;
  if (std::strcmp(buf, "yes") == 0) return true;
  if (std::strcmp(buf, "no") == 0) return false;
  return dflt;
}

static void read_text(const char *name, char (&dst)[NET_PROXY_TEXT_MAX + 1]) {
  if (!reg_read_setting(NET_SUBKEY, name, "", dst, sizeof dst)) dst[0] = 0;
}

void net_prefs_load() {
  net_proxy = NetProxy{};
  net_proxy.use = read_yesno("usehttpproxy", false);
  int32_t port = pref_read_int(NET_SUBKEY, "httpproxyport", 80);
  net_proxy.port = port >= 0 && port <= 65535 ? port : 80;
  read_text("httpproxyhost", net_proxy.host);
  net_proxy.auth = read_yesno("usehttpproxyauth", false);
  read_text("httpproxyuser", net_proxy.user);
  // A stored form that cannot be turned back leaves the password empty.
  char stored[2 * NET_PROXY_TEXT_MAX + 8];
  if (reg_read_setting(NET_SUBKEY, "httpproxypw", nullptr, stored, sizeof stored) &&
      pref_unscramble(net_proxy.password, sizeof net_proxy.password, stored) != 0)
    net_proxy.password[0] = 0;
}

bool net_prefs_save() {
  bool failed = reg_write_setting(NET_SUBKEY, "usehttpproxy", net_proxy.use ? "yes" : "no");
  failed |= pref_write_int(NET_SUBKEY, "httpproxyport", net_proxy.port);
  failed |= reg_write_setting(NET_SUBKEY, "httpproxyhost", net_proxy.host);
  failed |= reg_write_setting(NET_SUBKEY, "usehttpproxyauth", net_proxy.auth ? "yes" : "no");
  failed |= reg_write_setting(NET_SUBKEY, "httpproxyuser", net_proxy.user);
  char stored[2 * NET_PROXY_TEXT_MAX + 8];
  if (!pref_scramble(stored, sizeof stored, net_proxy.password))
    failed |= reg_write_setting(NET_SUBKEY, "httpproxypw", stored);
  return failed;
}
