* date and time built-ins at the prompt: impossible dates, the capped 52nd week, period dates, clock parts, the leap second of 2016 and conformable shapes
tovi mdy(2, 29, 2000), mdy(2, 29, 1900), mdy(13, 1, 2000), mdy(1, 1, 1960)
tovi dow(0), month(.), year(.a), yofd(14669), day(14669)
tovi d = (mdy(12, 31, 1999), mdy(12, 31, 2000), mdy(12, 31, 2001))
tovi wofd(d) - yw(year(d), 52)
tovi week(d)
tovi yq(1960, 1), yq(1960, 5), yq(999, 1), yw(2007, 52), ym(2007, 3), yh(1960, 2)
tovi hours(5400000), msofseconds(.a), minutes(90000), msofhours(1.5)
tovi hms(23, 59, 59.5), hms(24, 0, 0), hms(0, 60, 0)
tovi dofd(.b), dofd(3.7)
tovi mdyhms(1, 1, 1960, 0, 0, 0)
tovi mdyhms((1\2\3), 1, 1960, 0, 0, 0)
tovi mdyhms(1, 1, 1960, 0, 0, (0, 1, 2))
tovi Cdhms(mdy(12, 31, 2016), 23, 59, 60.5) - Cofd(mdy(12, 31, 2016)), Cdhms(mdy(12, 30, 2016), 23, 59, 60.5)
tovi ssC(Cdhms(mdy(12, 31, 2016), 23, 59, 60.5)), ss(Cdhms(mdy(12, 31, 2016), 23, 59, 60.5))
display ssC(Cdhms(mdy(12, 31, 2016), 23, 59, 60.5))
tovi Cofc(cofd(mdy(1, 1, 2017))) - cofd(mdy(1, 1, 2017)), cofC(Cofd(mdy(1, 1, 2017))) == cofd(mdy(1, 1, 2017))
tovi hh(48600000), mm(48600000), dofc(1489585510500), dofm(566), dofq(120), dofw(2495), dofh(1), dofy(2007)
capture noisily tovi mdyhms(1, 1, 1960, 0, 0, "0")
display _rc
capture noisily tovi mdy("1", 1, 1960)
display _rc
capture noisily tovi mdy((1, 2), (1\2\3), (1, 2, 3))
display _rc
