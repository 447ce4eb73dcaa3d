// Matrices by reference: the text is a name with a namespace; a matrix of
// that namespace is read in place, and e(b) or e(V) without such a matrix
// is read from the posted results through the scratch matrix "<mat1>",
// which is gone again before the reader returns.
#include "engine/matrix/matref.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"

namespace {

// The prefixed name of text ('m', 'r', 'e' or 'R' and the name), without
// messages; false when it is no such name.
bool parse_ref(const char *text, std::string *prefixed) {
  static constexpr struct {
    const char *open;
    char letter;
  } spaces[] = {{"r(", 'r'}, {"e(", 'e'}, {"return(", 'R'}};
  std::string name = text, letter = "m";
  for (const auto &s : spaces) {
    const size_t n = strlen(s.open);
    if (name.compare(0, n, s.open) == 0) {
      if (name.size() < n + 2 || name.back() != ')') return false;
      name = name.substr(n, name.size() - n - 1);
      letter = std::string(1, s.letter);
      break;
    }
  }
  if (name.empty() || name_check(name.c_str(), false)) return false;
  *prefixed = letter + name;
  return true;
}

// Opens the matrix of text, fetching e(b) or e(V) into "<mat1>" when need
// be; false when it cannot be found.  *scratch says "<mat1>" was made.
bool open_ref(const char *text, MatrixView *v, bool *scratch) {
  *scratch = false;
  std::string pre;
  if (!parse_ref(text, &pre)) return false;
  const int type = matns_type(pre.c_str());
  mat_cur_type = type;
  mat_open(pre.c_str() + 1, v);
  if (v->hdr) return true;
  if (pre[0] != 'e' || (pre != "eb" && pre != "eV")) return false;
  double *work = mat_work_alloc();
  if (!work) return false;
  // A reader by reference says nothing: the fetch's messages are dropped.
  const unsigned char saved = out_threshold;
  out_threshold = 255;
  const int rc = est_matrix_fetch(pre == "eb" ? "_b" : "VCE", work);
  out_threshold = saved;
  mat_work_free(work);
  *scratch = true;
  if (rc) {
    mat_drop_user("<mat1>");
    return false;
  }
  mat_cur_type = MAT_USER_TYPE;
  mat_open("<mat1>", v);
  return v->hdr != nullptr;
}

}  // namespace

int mat_ref_dims(const char *text, int64_t *count, int which) {
  MatrixView v;
  bool scratch;
  *count = -1;
  if (!open_ref(text, &v, &scratch)) {
    if (scratch) mat_drop_user("<mat1>");
    return 1;
  }
  *count = which == 1 ? v.rows : which == 2 ? v.cols : (int64_t)v.rows * v.cols;
  if (scratch) mat_drop_user("<mat1>");
  return 0;
}

int mat_ref_values(const char *text, double *values) {
  MatrixView v;
  bool scratch;
  if (!open_ref(text, &v, &scratch)) {
    if (scratch) mat_drop_user("<mat1>");
    return 1;
  }
  mat_copy_view(&v, values);
  if (scratch) mat_drop_user("<mat1>");
  return 0;
}

int mat_ref_names(const char *text, const char **names, int64_t count, char *buf, size_t size,
                  bool columns, int form) {
  int64_t n = 0;
  if (mat_ref_dims(text, &n, columns ? 2 : 1) != 0) return 1;
  int32_t written = 0;
  return mat_names_list(text, names, (int32_t)std::min(count, n), buf, size, columns, form,
                        &written);
}

bool eb_ev_posted(int type, char letter) {
  if (type != RES_EMAT) return false;
  if (letter == 'b') return est_posted_b() != nullptr;
  if (letter == 'V') return est_posted_V() != nullptr;
  return false;
}
