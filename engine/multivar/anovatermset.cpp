// Term sets of anova tests and their hypothesis matrix.
#include "engine/multivar/anovatermset.h"

#include <algorithm>
#include <new>

#include "engine/core/errors.h"
#include "engine/core/recordlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/multivar/anova.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Matches the terms a test names with the terms of a model by their variables, and builds the
// hypothesis matrix from rows of "L". anova_termset_prepare has to run first, because the resolve
// step and the hypothesis both read the sorted copies it makes. Resolving then rewrites elem and
// joiner in the model's order, which leaves those copies valid. anova_hypothesis splits the
// model's level rows into tested rows and rows of containing terms, and anova_hyp_rows removes the
// second from the first and stores the result.
std::vector<int16_t> model_sorted(const unsigned char *t) {
  std::vector<int16_t> s;
  for (int i = 0; i < term_n(t); ++i) s.push_back((int16_t)term_var(t, i));
  std::sort(s.begin(), s.end());
  return s;
}

// term_end is cumulative, so term t starts where term t-1 ends: with term_end {2, 3}, term 0 is
// elements 0 and 1 and term 1 is element 2.
std::vector<int16_t> set_term_sorted(const AnovaTermSet *s, int t) {
  const int32_t a = t ? s->term_end[(size_t)t - 1] : 0, b = s->term_end[(size_t)t];
  return std::vector<int16_t>(s->sorted.begin() + a, s->sorted.begin() + b);
}

}  // namespace

AnovaTermSet *anova_termset_new(const AnovaDesign *) {
  auto *s = new (std::nothrow) AnovaTermSet;
  if (!s) return nullptr;
  s->term_end.reserve((size_t)matsize);
  s->elem.reserve((size_t)matsize);
  return s;
}

void anova_termset_free(AnovaTermSet *s) { delete s; }

// sorted keeps the offsets of elem, so term_end serves both. Elements 3 1 and 2 with term_end {2,
// 3} give sorted 1 3 2 and distinct 1 2 3.
void anova_termset_prepare(AnovaTermSet *s) {
  s->sorted = s->elem;
  for (int t = 0; t < s->n_terms; ++t) {
    const int32_t a = t ? s->term_end[(size_t)t - 1] : 0, b = s->term_end[(size_t)t];
    std::sort(s->sorted.begin() + a, s->sorted.begin() + b);
  }
  s->distinct = s->elem;
  std::sort(s->distinct.begin(), s->distinct.end());
  s->distinct.erase(std::unique(s->distinct.begin(), s->distinct.end()), s->distinct.end());
}

// Variables are compared with their repeats, so a term 1 1 does not match a model term 1. The
// first match in the list wins. On 147 the terms before the failing one have already been
// rewritten.
int anova_termset_resolve_in(const RecordList *terms, AnovaTermSet *s) {
  for (int t = 0; t < s->n_terms; ++t) {
    const std::vector<int16_t> want = set_term_sorted(s, t);
    const unsigned char *found = nullptr;
    for (int32_t at = reclist_next(terms, -1); at >= 0 && !found; at = reclist_next(terms, at))
      if (model_sorted(terms->data + at) == want) found = terms->data + at;
    if (!found) return err_report(147);
    const int32_t a = t ? s->term_end[(size_t)t - 1] : 0;
    // A match has the same number of elements, so the overwrite fits the term's slots and term_end
    // stays as it is.
    for (int i = 0; i < term_n(found); ++i) {
      s->elem[(size_t)(a + i)] = (int16_t)term_var(found, i);
      s->joiner[(size_t)(a + i)] = (uint8_t)term_op(found, i);
    }
  }
  return 0;
}

int anova_termset_check(const AnovaDesign *d, AnovaTermSet *s) {
  return anova_termset_resolve_in(&d->terms, s);
}

int anova_hypothesis(const AnovaDesign *d, const AnovaTermSet *s, std::vector<int32_t> *numbers) {
  mat_cur_type = EST_POSTED_OBJTYPE;
  // The old "H" goes before anything can fail, so an error never leaves an earlier test's matrix
  // behind.
  mat_drop_ns("H", EST_POSTED_OBJTYPE);
  MatrixView Lv;
  mat_open("L", &Lv);
  if (!Lv.hdr) return err_report(301);
  // Turns a level's column number into a zero-based row of L: level_col 3 becomes row 2 with a
  // constant and row 1 without.
  const int shift = d->h.constant ? 1 : 2;
  std::vector<int32_t> T, C;
  for (int key = 0; key < d->h.nterms; ++key) {
    const int32_t at = reclist_find(&d->terms, key);
    if (at < 0) continue;
    const unsigned char *t = d->terms.data + at;
    const std::vector<int16_t> vars = model_sorted(t);
    bool match = false;
    for (int st = 0; st < s->n_terms && !match; ++st) match = vars == set_term_sorted(s, st);
    // Repeated variables count once for containment; the exact match above still uses them.
    std::vector<int16_t> dv = vars;
    dv.erase(std::unique(dv.begin(), dv.end()), dv.end());
    // Containment is judged against the union of all the set's terms, not term by term. With
    // distinct {1, 2}, a term on {1, 2, 3} qualifies, while {1, 3} and {1, 2} do not.
    bool contains = !match && dv.size() > s->distinct.size() &&
                    std::includes(dv.begin(), dv.end(), s->distinct.begin(), s->distinct.end());
    // Each extra variable must be categorical; one that is not takes the term out of C, so its
    // rows are not projected out.
    for (int16_t v : dv)
      if (contains && !std::binary_search(s->distinct.begin(), s->distinct.end(), v) &&
          d->kind[v] != AV_CATEGORICAL)
        contains = false;
    if (!match && !contains) continue;
    for (int lv = 0; lv < term_L(t); ++lv) (match ? T : C).push_back(level_col(term_level(t, lv)) - shift);
  }
  return anova_hyp_rows(&Lv, T, C, "H", numbers);
}

int anova_hyp_rows(const MatrixView *Lm, std::vector<int32_t> T, std::vector<int32_t> C,
                   const char *name, std::vector<int32_t> *kept) {
  const MatrixView &Lv = *Lm;
  const int k = Lv.cols;
  auto l = [&](int i, int j) { return mat_el(&Lv, i, j); };
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_drop_ns(name, EST_POSTED_OBJTYPE);
  // The range test comes first so that L is never read outside its rows; a number out of range
  // counts as a vanished row.
  auto zero_row = [&](int32_t i) {
    if (i < 0 || i >= Lv.rows) return true;
    for (int j = 0; j < k; ++j)
      if (l(i, j) != 0) return false;
    return true;
  };
  std::erase_if(T, zero_row);
  std::erase_if(C, zero_row);
  // Taken after the filter, so entry i of kept belongs to row i of H. It is set even when it is
  // empty and nothing is stored.
  if (kept) *kept = T;
  const int nt = (int)T.size(), nc = (int)C.size();
  if (nt == 0) return 0;
  if (nt > matsize || nc > matsize) return err_report(908);
  std::vector<double> H((size_t)nt * k);
  for (int a = 0; a < nt; ++a)
    for (int j = 0; j < k; ++j) H[(size_t)a * k + j] = l(T[(size_t)a], j);
  if (nc > 0) {
    // H = L_T - L_T L_C' (L_C L_C')^- L_C
    double *w = mat_work_alloc();
    if (!w) return err_report(909);
    const size_t ms = (size_t)matsize;
    // The product is laid out with a row stride of matsize, not nc, which is why nc was checked
    // against matsize above.
    for (int a = 0; a < nc; ++a)
      for (int c = 0; c < nc; ++c) {
        long double t = 0;
        for (int j = 0; j < k; ++j) t += (long double)l(C[(size_t)a], j) * l(C[(size_t)c], j);
        w[(size_t)a * ms + c] = (double)t;
      }
    const int rc = mat_invsym(w, 0, nc - 1, -1);
    if (rc) {
      mat_work_free(w);
      return rc;
    }
    // Ac is L_T L_C' and Cc is the inverse times L_C, so no k by k matrix is ever formed.
    std::vector<double> Ac((size_t)nt * nc, 0), Cc((size_t)nc * k, 0);
    for (int a = 0; a < nt; ++a)
      for (int c = 0; c < nc; ++c) {
        long double t = 0;
        for (int j = 0; j < k; ++j) t += (long double)l(T[(size_t)a], j) * l(C[(size_t)c], j);
        Ac[(size_t)a * nc + c] = (double)t;
      }
    for (int a = 0; a < nc; ++a)
      for (int j = 0; j < k; ++j) {
        long double t = 0;
        for (int c = 0; c < nc; ++c) t += (long double)w[(size_t)a * ms + c] * l(C[(size_t)c], j);
        Cc[(size_t)a * k + j] = (double)t;
      }
    mat_work_free(w);
    // With L_T = (1, 1) and L_C = (0, 2), the inverse is 0.25, Ac is 2 and Cc is (0, 0.5), so H
    // becomes (1, 0), orthogonal to L_C.
    for (int a = 0; a < nt; ++a)
      for (int j = 0; j < k; ++j) {
        long double t = 0;
        for (int c = 0; c < nc; ++c) t += (long double)Ac[(size_t)a * nc + c] * Cc[(size_t)c * k + j];
        H[(size_t)a * k + j] -= (double)t;
      }
  }
  mat_cur_type = EST_POSTED_OBJTYPE;
  if (!mat_store(name, MAT_DENSE, H.data(), k, 0, nt - 1, 0, k - 1)) return break_pending ? 1 : 950;
  return 0;
}
