* set alone lists every section of query; query debug answers once debug is on
set
set debug on
query debug
