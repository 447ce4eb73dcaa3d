* a do-file that runs itself stops at the last local level with 1000
run sources_nest.d/self
