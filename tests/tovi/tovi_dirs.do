* directory built-ins: blanks and final separators and periods of each path, codes of refusals, pwd() ending in "/" and whole past 498 characters, listings by kind without "." and "..", names compared as stored, and the folder put before each name
tovi _mkdir(" d "), _mkdir("d"), _mkdir("e/"), _mkdir("f", 1), direxists("d"), direxists("e"), direxists("f")
tovi _rmdir(" e "), _rmdir("e"), direxists("e"), _rmdir("e")
tovi fh = fopen("d/A.txt", "w"); fclose(fh); fh = fopen("d/b.txt", "w"); fclose(fh); fh = fopen("d/c.TXT", "w"); fclose(fh)
tovi _mkdir("d/sub"); _rmdir("d"), direxists("d/b.txt"), direxists("nope"), direxists("")
tovi rows(dir("d", "files", "*.txt")), rows(dir("d", "files", "*")), rows(dir("d", "files", "a*")); dir("d", "files", "A*")
tovi dir("d", "files", "*.TXT"); dir("d", "dirs", "*"); dir("d", "dirs", "", 1)
tovi dir("d/", "files", "?.TXT", 1); dir("d", "files", "b.*", 1)
tovi rows(dir("d", "other", "*")), cols(dir("d", "other", "*")), rows(dir("d", "file", "*")), rows(dir("nope", "files", "*"))
capture noisily tovi dir("d", "files", 1)
capture noisily tovi dir("d", "files", "*", "1")
tovi p = pwd(); substr(p, strlen(p), 1); _chdir("d."); pwd() == p + "d/"; _chdir(".."); pwd() == p; _chdir("nope"); _chdir(" d ")
tovi _chdir(".."); pwd() == p
tovi for (i = 1; i <= 60; i++) { if (_mkdir(10 * "n")) break; if (_chdir(10 * "n")) break; }; i
tovi strlen(pwd()) - strlen(p), direxists(pwd()), rows(dir(pwd(), "files", "*")), pwd() == p + 60 * (10 * "n" + "/"); substr(pwd(), strlen(pwd()) - 11, 12)
tovi fh = fopen("deep.txt", "w"); fclose(fh); dir(pwd(), "files", "*", 1) == pwd() + "deep.txt"; _unlink("deep.txt")
tovi for (i = 1; i <= 60; i++) if (_chdir("..")) break; pwd() == p
tovi _chdir("/"); pwd(); _chdir(p)
