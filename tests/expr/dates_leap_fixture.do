* the leap-second table is read in any order: lines sorted before use, a bad word reported and skipped
global S_ADO "dates_leap_fixture.ado"
display Cofc(clock("01jan1990 00:00:00","DMYhms")) - clock("01jan1990 00:00:00","DMYhms")
display Cofc(clock("01jan2000 00:00:00","DMYhms")) - clock("01jan2000 00:00:00","DMYhms")
