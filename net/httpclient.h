// The HTTP client's state that the file layer shares with it.
#pragma once

// The pending network error: set by the client when a transfer fails,
// cleared by every file open and before every URL attempt.
extern int http_error_pending;
