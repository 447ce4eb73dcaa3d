* writing Tovi files: CR LF after each fput(), writes and seeks refused by the mode, seek and truncation positions (past 2 GiB too), a failed write that fails every later transfer, handles closed with the statement or by tovi clear, the matrix stream of each kind of value, unlink() of a link, and tmpfilename()
tovi fh = fopen("out.txt", "w"); fput(fh, "ab"); fput(fh, ""); fwrite(fh, "c" + char(0)); fclose(fh)
tovi fh = fopen("out.txt", "r"); ascii(fread(fh, 100)); fclose(fh)
tovi fh = fopen("text.txt", "r"); fget(fh); fstatus(fh); _fput(fh, "x"); fstatus(fh); _fwrite(fh, "x"); _ftruncate(fh)
capture noisily tovi fput(fh, "x")
capture noisily tovi ftruncate(fh)
capture noisily tovi fputmatrix(fh, 1)
capture noisily tovi fseek(fh, 1.5, -1)
capture noisily tovi fseek(fh, 0, 2)
tovi _fseek(fh, 0, 1); _fseek(fh, 1, -1); fget(fh); _fseek(fh, -2, 1); fget(fh); fclose(fh)
tovi fh = fopen("text.txt", "a"); _fseek(fh, 0, -1); fput(fh, "more"); fclose(fh)
capture noisily tovi fh = fopen("text.txt", "a"); fseek(fh, 0, 1)
tovi fclose(fh)
tovi fh = fopen("text.txt", "rw"); fget(fh); _ftruncate(fh); _fseek(fh, 0, 1); rows(fget(fh)); fclose(fh)
tovi fh = fopen("big.bin", "rw"); _fseek(fh, 0, 1); _fseek(fh, 2^31 + 5, -1); ascii(fread(fh, 1)); fwrite(fh, "x"); _fseek(fh, -1, 0); ascii(fread(fh, 1)); _ftruncate(fh); _fseek(fh, 0, 1); fclose(fh)
tovi fh = fopen("/dev/full", "rw"); _fput(fh, "x"); fstatus(fh)
tovi _fwrite(fh, "y"), _fseek(fh, 0, -1), _ftruncate(fh), _fputmatrix(fh, 1), rows(_fread(fh, 1)), rows(_fget(fh)), fstatus(fh)
capture noisily tovi fwrite(fh, "y")
tovi fclose(fh)
tovi { fh = fopen("text.txt", "r"); fautoclose(fh); s = fget(fh); }
tovi s
capture noisily tovi fget(fh)
tovi g = fopen("text.txt", "r")
tovi fget(g)
tovi_clear
tovi _fopen("text.txt", "r")
tovi_clear
tovi:
struct pt {
  real scalar x
  string scalar s
}
struct pt scalar mkpt()
{
  struct pt scalar p
  p.x = 2
  p.s = "q"
  return(p)
}
real scalar same(struct pt scalar a, struct pt scalar b) return(a.x == b.x & a.s == b.s)
end
tovi R = (1, 2 \ 3, .a); Z = (1 + 2i, -3i); S = ("a", "" \ "b" + char(0) + "c", "d"); P = mkpt()
tovi fh = fopen("m.bin", "w"); fputmatrix(fh, R); fputmatrix(fh, Z); fputmatrix(fh, S); fputmatrix(fh, P); fclose(fh)
tovi fh = fopen("m.bin", "r"); fgetmatrix(fh) == R, fgetmatrix(fh) == Z, fgetmatrix(fh) == S, same(fgetmatrix(fh), P)
tovi e = fgetmatrix(fh); rows(e), cols(e), eltype(e) == "real", fstatus(fh); fclose(fh)
tovi fh = fopen("text.txt", "r"); rows(_fgetmatrix(fh)), fstatus(fh)
tovi _fseek(fh, 0, -1)
capture noisily tovi fgetmatrix(fh)
tovi fclose(fh)
tovi _unlink("missing.txt"), _unlink("http://x"), _unlink("")
capture noisily tovi unlink("http://x")
tovi unlink("link.txt"); _fopen("target.txt", "r") >= 0, _fopen("link.txt", "r")
tovi t = tmpfilename(); pathisabs(t), substr(t, 1, strlen(pwd()) + 4) == pwd() + "tmp/", _fopen(t, "r"), t != tmpfilename()
