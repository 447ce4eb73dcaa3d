* exit and its abbreviations end a do-file with rc 0; do completes .do; run shows only errors
do sources_do.d/t
do sources_do.d/t2.do
do sources_do.d/t3
run sources_do.d/r
