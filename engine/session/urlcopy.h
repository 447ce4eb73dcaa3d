// Copies of URLs and local files into local files, and the verification of
// a downloaded copy against the ".sum" checksum file beside its source.
#pragma once

// Copies src (a URL over HTTP, or a local file) into the local file dst: 0
// or a return code, after its message unless flags hold FO_QUIET.  A
// download is retried only for the package archive's host and only after a
// failed receive; a redirection is reported, not followed.
[[nodiscard]] int url_fetch(const char *src, const char *dst, int flags);
// url_fetch, then, for a URL under `set checksum on` without FO_NOCHECK,
// the ".sum" verification; on its failure the source and " not copied" are
// printed and dst deleted.
[[nodiscard]] int url_copy_checked(const char *src, const char *dst, int flags);
// Verifies a downloaded copy against src's ".sum" file: 0 (also when there
// is no such file, or src is itself a ".sum" file), 616 (not three
// numbers), 639 (they differ) or 692 (the ".sum" file cannot be read), with
// the message when noisy.
[[nodiscard]] int checksum_verify(const char *src, const char *copy, bool noisy);
// One HTTP attempt: the URL taken apart, dst created (new, mode 0600, never
// through a symbolic link), the body written into it, dst deleted on
// failure.  The HTTP client's code, or a negated return code already
// reported.
[[nodiscard]] int url_fetch_http(const char *url, const char *dst, int flags);
// Copies a local file in blocks of 1024 bytes, each counted towards the
// poll: 0, the file layer's codes from opening, 603 (a read failed), 699 (a
// write failed) or 1 (Break); after a failure nothing of the copy is left.
[[nodiscard]] int file_copy(const char *src, const char *dst, int flags);
