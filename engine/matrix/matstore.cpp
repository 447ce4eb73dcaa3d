// Least form of the matrix store: no command makes matrices yet, so no
// object is one and the matrix forms of return and ereturn are refused.
#include "engine/matrix/matstore.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"

bool mat_dims(const void *object, int32_t *rows, int32_t *cols) {
  (void)object;
  *rows = *cols = 0;
  return false;
}

int ret_matrix_cmd(int mode) { return cmd_not_yet(mode ? "ereturn matrix" : "return matrix"); }

int matref_parse(char *ref, int mode) {
  (void)mode;
  tok_skip_blanks();
  const char *p = tok_rest();
  size_t len = strcspn(p, " \t");
  std::string word(p, len);
  tok_set(p + len);
  ref[0] = 0;
  char code = 'm';
  std::string name = word;
  static constexpr struct {
    const char *open;
    char code;
  } spaces[] = {{"r(", 'r'}, {"e(", 'e'}, {"return(", 'p'}};
  for (const auto &s : spaces) {
    const size_t n = strlen(s.open);
    if (word.compare(0, n, s.open) == 0) {
      if (word.size() < n + 1 || word.back() != ')') return err_report(198);
      name = word.substr(n, word.size() - n - 1);
      code = s.code;
    }
  }
  if (name_check(name.c_str(), true)) return 198;
  snprintf(ref, MATREF_SIZE, "%c%s", code, name.c_str());
  return 0;
}

int matns_type(const char *ref) {
  switch (ref[0]) {
    case 'e': return RES_EMAT;
    case 'r': return RES_RMAT;
    case 'p': return local_level + RETPEND_MAT;
    default: return 9;
  }
}

void mat_open(const char *name, int ns, MatrixView *view) {
  *view = MatrixView{};
  const void *obj = obj_lookup(name, ns);
  int32_t rows = 0, cols = 0;
  if (obj && mat_dims(obj, &rows, &cols)) {
    view->payload = obj;
    view->rows = rows;
    view->cols = cols;
  }
}

// The reference written as the user wrote it.
static std::string matref_text(const char *ref) {
  switch (ref[0]) {
    case 'e': return std::string("e(") + (ref + 1) + ")";
    case 'r': return std::string("r(") + (ref + 1) + ")";
    case 'p': return std::string("return(") + (ref + 1) + ")";
    default: return ref + 1;
  }
}

int matref_notfound(const char *ref) { return err_matnotfound(matref_text(ref).c_str()); }

int scalref_notfound(const char *ref) {
  err_what("scalar");
  return err_notfound(matref_text(ref).c_str());
}
