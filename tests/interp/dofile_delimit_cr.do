* #delimit cr ends at its own line end in semicolon mode#delimit ;
#delimit cr
fo
