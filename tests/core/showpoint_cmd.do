* showpoint: the observation map of a fresh layout, then the positions a sort takes out of order
showpoint
use showpoint_cmd.dta
sort x
showpoint
