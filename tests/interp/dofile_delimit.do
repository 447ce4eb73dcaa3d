* in semicolon mode a statement runs over lines up to its ";"
#delimit ;
fo
o;
bar;
