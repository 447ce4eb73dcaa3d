* externals, timers and the environment: globals made, found, copied, listed and removed while a pointer holds one, functions found by name, timers shared with the timer command, the version setting's range, paging, Break allowed and held within one run, the reordering hooks, and more() with paging off
tovi p = crexternal("g"); rows(*p), cols(*p), eltype(*p) == "real"; crexternal("g") == NULL
tovi *p = (1, 2); q = valofexternal("g"); q[1] = 9; valofexternal("g"); rows(valofexternal("none"))
tovi nameexternal(p), "[" + nameexternal(NULL) + "]"
tovi findexternal("g") == p, findexternal("none") == NULL
tovi h = crexternal("h2"); direxternal("h*"); rows(direxternal("*"))
tovi rmexternal("g"); rmexternal("none"); findexternal("g") == NULL, nameexternal(p) == ""; *p
capture noisily tovi findexternal(33 * "a")
capture noisily tovi crexternal("1x")
capture noisily tovi valofexternal(("a", "b"))
capture noisily tovi direxternal(1)
capture noisily tovi nameexternal(1)
tovi real scalar myf(real scalar x) return(x + 1)
tovi f = findexternal("myf()"); (*f)(1); nameexternal(f); findexternal("myf") == NULL; findexternal("nofn()") == NULL
tovi timer_value(1)
tovi timer_on(3); timer_on(3); timer_off(3); timer_off(3); timer_value(3)[2]
tovi timer_on(4); timer_value(4); timer_off(4)
tovi timer_clear(.); timer_value(3), timer_value(4)
capture noisily tovi timer_on(.)
capture noisily tovi timer_on(0)
capture noisily tovi timer_on(101)
capture noisily tovi timer_on(100.5)
capture noisily tovi timer_value("1")
tovi timer_on(1.9); timer_off(1); timer_value(1)[2]; timer_clear(1); timer_value(1)[2]
timer on 7
tovi timer_off(7); timer_value(7)[2]
quietly timer list 7
display r(nt7)
tovi timer_clear()
tovi byteorder(), nuvraversion(), nuvrasetversion()
tovi nuvrasetversion(99.6); nuvrasetversion(); nuvrasetversion(1000.4); nuvrasetversion()
capture noisily tovi nuvrasetversion(1000.6)
capture noisily tovi nuvrasetversion(99)
tovi nuvrasetversion(750); nuvrasetversion(); nuvrasetversion(1000)
tovi setmore(1); setmore(); setmore(0); setmore()
tovi { a = setbreakintr(0); b = querybreakintr(); c = breakkey(); d = setbreakintr(1); e = querybreakintr(); }
tovi (a, b, c, d, e)
tovi X = (1, 2, 3 \ 4, 5, 6); _testflopin(X); X; _testflopout(X); X
tovi Z = (1 + 2i, 3 \ 4, 5i); W = Z; _testflopin(Z); rows(Z), cols(Z); _testflopout(Z); Z == W
tovi S = ("a", "b")
capture noisily tovi _testflopin(S)
tovi S
tovi more()
tovi m = sys_memory(); rows(m), cols(m), m[5, 1], m[5, 2] == 68 * (m[1, 1] + m[2, 1] + m[3, 1] + m[4, 1])
tovi isfleeting(X), isfleeting(J(2, 2, 0))
