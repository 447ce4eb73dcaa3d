* leap seconds from the shipped table: 23:59:60 on the leap scale only, the offsets of 2000 and 2017
local L = Clock("31dec1998 23:59:60","DMYhms")
display %tC `L'
display clock("31dec1998 23:59:60","DMYhms")
display ssC(`L') " " hhC(`L') " " mmC(`L')
display cofC(`L') == clock("01jan1999 00:00:00","DMYhms")
display Cofc(clock("01jan2000 00:00:00","DMYhms")) - clock("01jan2000 00:00:00","DMYhms")
display Cofc(clock("01jan2017 00:00:00","DMYhms")) - clock("01jan2017 00:00:00","DMYhms")
display Cdhms(14244,23,59,60) == Cdhms(14244,23,59,59) + 1000
display Cdhms(14243,23,59,60)
display Chms(0,0,1) " " Cofd(0) " " dofC(Cofd(17532))
display Cmdyhms(12,31,1998,23,59,60) == `L'
display %tC Cofd(mdy(1,1,2017))
