* without the leap-second table every leap-scale use says so, each time, and gives "."; the plain scale is unaffected
global S_ADO "nosuchfolder"
display Cofc(0)
display Cofc(0)
display %tC 0
display clock("01jan1960 00:00:00","DMYhms") " " dhms(0,0,0,1)
