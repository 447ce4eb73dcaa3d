* the forms of the tovi command: several statements on a line, continuation, interactive blocks, tovi:, skipped blocks, preprocessor lines and exit codes
capture noisily tovi a = 1; a = a + 1; a = (1,2)+1; a = 10
display _rc
tovi a
tovi b = 1; b = b + 1; b
capture noisily tovi: 1 + (2
display _rc
tovi 1 + (2
+ 3)
tovi
x = 2
x * 3
end
tovi
y = (1,2)+1
y = 4
y
end
capture noisily tovi:
z = (1,2)+1
z = 4
z
end
display _rc
capture noisily tovi:
z = 1 + (2
end
end
display _rc
tovi:
w = 3

w + 1
end
if 0 {
tovi
x = 1
end
}
if 0 {
tovi
x = 1
x = 2
end
}
tovi
1 + (2
+ 4)
x = 1 +
end
end
tovi
tovi dr
tovi query x
tovi query
tovi set more off
tovi set tovistrict on
tovi d
tovi nuvra display 7
tovi nuvra
end
query tovi
set tovistrict off
capture noisily tovi exit(5)
display _rc
capture noisily tovi exit(0)
display _rc
capture noisily tovi exit()
display _rc
tovi function e3(x) exit(x)
tovi function e2(x) return(e3(x))
tovi function e1(x) return(e2(x))
capture noisily tovi e1(3)
display _rc
local k 4
tovi
m = `k' * 2
m
end
program define tp
tovi 1 + `1'
tovi: (1, `1')
end
tp 5
set obs 2
tovi
tovi nuvra generate z = 1
end
display z[2]
set tovidebug on
tovi 1 + 1
set tovidebug off
forvalues i = 1/2 {
tovi `i' * 10
}
tovi
x = 9
