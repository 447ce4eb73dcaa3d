// The HTTP client's state that the file layer shares with it.
#pragma once

// The pending network error: set by the client when a transfer fails,
// cleared by every file open and before every URL attempt.
extern int http_error_pending;

// The proxy settings of the client (net_proxy): texts of at most 499
// characters, cut when longer.
void http_set_proxy_host(const char *text);
void http_set_proxy_user(const char *text);
void http_set_proxy_password(const char *text);
void http_set_proxy_port(int port);
