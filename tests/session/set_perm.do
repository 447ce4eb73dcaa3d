* set with permanently: the recorded message after a saved value, none at the value in force, and the value in force for the session
set level 90, perm
display c(level)
set level 90, perm
set maxiter 100, permanently
display c(maxiter)
set varabbrev off, perm
display c(varabbrev)
