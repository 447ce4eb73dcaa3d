#include "engine/session/query.h"
QueryResults query_results;
int query_cmd() { return 0; }
