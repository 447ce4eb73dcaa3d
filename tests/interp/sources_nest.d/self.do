run sources_nest.d/self
