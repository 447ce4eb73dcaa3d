do exit_do.d/nest2
global nest ran
