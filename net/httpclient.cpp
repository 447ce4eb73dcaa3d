// The HTTP client.  So far only its pending error exists.
#include "net/httpclient.h"

int http_error_pending = 0;
