// The HTTP client.  So far its pending error and its proxy settings exist.
#include "net/httpclient.h"

#include "engine/core/text.h"
#include "net/netprefs.h"

int http_error_pending = 0;

void http_set_proxy_host(const char *text) { txt_lcopy(net_proxy.host, text, sizeof net_proxy.host); }
void http_set_proxy_user(const char *text) { txt_lcopy(net_proxy.user, text, sizeof net_proxy.user); }
void http_set_proxy_password(const char *text) {
  txt_lcopy(net_proxy.password, text, sizeof net_proxy.password);
}
void http_set_proxy_port(int port) { net_proxy.port = port; }
