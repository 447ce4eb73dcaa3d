// Copies of URLs into local files, and their verification against the
// ".sum" checksum file beside the source.
#pragma once

// Copies src (a URL) into the local file dst: 0 or a return code, after its
// message unless flags hold FO_QUIET.  The network client is not built yet:
// every host is unreachable (631 "host not found"), and nothing is written.
[[nodiscard]] int url_fetch(const char *src, const char *dst, int flags);
// Verifies a downloaded copy against src's ".sum" file: 0 or a return code
// (639 when they differ), with its message when noisy.  Until checksum
// files can be fetched no copy verifies.
[[nodiscard]] int checksum_verify(const char *src, const char *copy, bool noisy);
