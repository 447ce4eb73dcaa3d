// The LAPACK error bridge.  OpenBLAS code cannot be jumped out of safely,
// so the bridge records what the library reports and the caller decides
// after the call; Break is polled before and after it.
#include "tovi/numeric/lapackbridge.h"

#include <string>

#include "engine/output/output.h"

extern "C" void openblas_set_num_threads(int n);

int lapack_errcode = 0;
int lapack_abort_code = 0;

void lapack_init() {
  static bool done = false;
  if (done) return;
  openblas_set_num_threads(1);
  done = true;
}

void lapack_print(const char *text) {
  if (!text) return;
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  std::string s = std::string("lapack: ") + text;
  size_t at = 0;
  for (size_t nl; (nl = s.find('\n', at)) != std::string::npos; at = nl + 1) {
    (void)out_text(s.substr(at, nl - at).c_str());
    out_newline();
  }
  if (at < s.size()) (void)out_text(s.substr(at).c_str());
  out_class = saved;
}

void lapack_warn(int code, const char *text) {
  lapack_print(text);
  lapack_errcode = code;
}

void lapack_abort(int code) { lapack_abort_code = code == 0 ? -9999 : code; }
