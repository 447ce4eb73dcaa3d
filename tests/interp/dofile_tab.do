* a tab is expanded to the next multiple of 8 columns
	fo	o
