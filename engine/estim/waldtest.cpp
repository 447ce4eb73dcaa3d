// Specifications of tests and constraints: classifying one text, and the
// rows of the list and equation forms, one restriction per row over the k
// posted coefficients with a right-hand side of 0.
#include "engine/estim/waldtest.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/estim/eqindex.h"
#include "engine/estim/testrequest.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/cnsrows.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

namespace {

// The work array, given back on every path.
struct Work {
  // Null when the allocation fails; the user must test it before calling row().
  double *w = mat_work_alloc();
  ~Work() {
    if (w) mat_work_free(w);
  }
  // Rows lie matsize elements apart whatever k is; the cast keeps the product out of 32-bit
  // arithmetic.
  double *row(int32_t r) const { return w + (size_t)r * matsize; }
};

// The tokenizer's current token, kept because later reads overwrite tok_buf.
struct Cursor {
  std::string tok;
  // The reference returned is to tok itself, so the following next() changes what it refers to.
  const std::string &next() { return tok = tok_next(tok_chars_std); }
};

// Class 7 counts the stripe elements stored in _bn, one per equation; other classes count the rows
// of _b. Without the object or matrix the answer is 0.
int32_t eq_count_of_class(int cls, const MatrixView *b) {
  if (cls == 7) {
    void *o = obj_lookup("_bn", EST_STRIPE_OBJTYPE);
    return o ? (int32_t)(obj_head(o)->size / sizeof(StripeElement)) : 0;
  }
  return b->el ? b->rows : 0;
}

// One equation reference: 0 and its index, or 198 / 303 after the message.
int eq_name(Cursor *cur, int32_t *index) {
  // Reads straight from the tokenizer with the name character set and leaves cur->tok at the token
  // before the name, so callers must call next() afterwards.
  std::string t = tok_next(tok_chars_name);
  if (t.empty()) return err_report(198);
  // A "#" arriving as its own token is joined to what follows, so "#" and "2" are looked up as
  // "#2".
  if (t == "#") t += tok_next(tok_chars_name);
  if (t[0] == '"') t.erase(0, 1);
  const int e = est_outcome_index(t.c_str());
  if (e < 0 || e == EST_LAST_OUTCOME) {
    const unsigned char cls = out_class;
    out_class = OUT_ERROR;
    const int rc = err_eqnotfound(t.c_str());
    out_class = cls;
    return rc;
  }
  *index = e;
  (void)cur;
  return 0;
}

// [eq] or, with *eq2 not -1, [eq1 = eq2], the current token "[".
int eq_brackets(Cursor *cur, int32_t *eq1, int32_t *eq2) {
  *eq1 = -1;
  // On entry *eq2 is a switch: -1 makes the brackets optional and allows one equation, anything
  // else demands a pair. Without brackets *eq1 stays -1, meaning no equation was named.
  if (cur->tok != "[") return *eq2 == -1 ? 0 : err_report(198);
  if (int rc = eq_name(cur, eq1)) return rc;
  cur->next();
  if (*eq2 != -1) {
    if (cur->tok != "=") return err_report(198);
    if (int rc = eq_name(cur, eq2)) return rc;
    cur->next();
  }
  if (cur->tok != "]") return err_report(198);
  cur->next();
  // Steps over the prefix of the "[eq]_b[x]" spelling, leaving the cursor on the second "[" for
  // coef_parse.
  if (*eq2 == -1 && (cur->tok == "_b" || cur->tok == "_coef")) cur->next();
  return 0;
}

// One list element: its name's index in the names, its own equation in
// *eq when it may carry one (*eq not -1 on entry); minus a code on failure.
int32_t coef_parse(Cursor *cur, int32_t *eq, const TestRequest *req) {
  bool bracket = false;
  if (*eq != -1) {
    int32_t none = -1;
    if (int rc = eq_brackets(cur, eq, &none)) return -rc;
    // For "[eq]_b[x]" the cursor now stands on the inner "[", so the name is the next token and a
    // closing "]" becomes compulsory. For "[eq]x" the cursor is already on the name.
    if (*eq >= 0 && cur->tok == "[") {
      cur->next();
      bracket = true;
    }
  }
  int32_t idx = -1;
  // Codes come back negated because 0 and up are valid indexes. On success the cursor stays on the
  // element's last token, and the caller advances it.
  if (int rc = stripe_find(req->names, req->name_count, cur->tok.c_str(), 1, false, &idx))
    return -rc;
  if (idx < 0) return -err_report(198);
  if (bracket && cur->next() != "]") return -err_report(198);
  return idx;
}

// The end of the text also ends a list.
bool ends_list(const std::string &tok) { return tok.empty() || is_clause_word(tok.c_str()); }

}  // namespace

int test_spec_kind(char *text) {
  char *p = text;
  while (*p == ' ') ++p;
  // Edits the caller's text in place without changing its length, so "a==b" becomes "a= b".
  for (char *q = p; *q; ++q)
    if (q[0] == '=' && q[1] == '=') q[1] = ' ';
  if (!*p || *p == ',') return 7;
  const bool bracketed = *p == '[';
  bool pair = false;
  // Moves p to the closing "]", so the "=" inside a pair is not taken for an equation's: "[a=b]:
  // x" gives 6, "[a]x = 3" gives 1 and "[a]x" gives 2.
  if (bracketed) {
    while (*p && *p != ']' && *p != '=') ++p;
    if (*p == '=') {
      pair = true;
      while (*p && *p != ']') ++p;
    }
    if (!*p) return 0;
  }
  if (strchr(p, '=')) return 1;
  if (!bracketed) return 2;
  ++p;
  while (*p == ' ') ++p;
  if (*p == ':') return pair ? 6 : 4;
  if (!*p || *p == ',') return pair ? 5 : 3;
  return 2;
}

char *test_spec_equals(char *text) {
  char *from = text;
  if (*text == '[') from = strchr(text, ']');
  return strchr(from ? from : text, '=');
}

int32_t test_coef_column(int32_t e, int32_t j, const MatrixView *b, const TestRequest *req,
                         bool complain) {
  // Outside class 7 the coefficients are numbered equation by equation: with 3 columns,
  // coefficient 2 of equation 1 is column 5. Class 7 instead puts the equation's name on a copy of
  // the element and searches the names for it, so an equation may lack the coefficient.
  if (req->result_class != 7) return e * (b->el ? b->cols : 0) + j;
  StripeElement want = req->names[j];
  char eqname[64];
  est_outcome_name(e, eqname, sizeof eqname);
  stripe_elem_set_eq(&want, eqname);
  for (int32_t i = 0; i < req->name_count; ++i)
    if (stripe_elem_compare(&req->names[i], &want, 0, false) == 0) return i;
  if (complain) {
    char buf[160];
    if (stripe_names_text(&want, 1, 2, true, false, sizeof buf, buf) == 0) {
      const unsigned char cls = out_class;
      out_class = OUT_ERROR;
      (void)err_notfound(buf);
      out_class = cls;
    }
  }
  return -1;
}

int wald_test_run(const TestRequest *req, char *text) {
  Work work;
  if (!work.w) return err_report(909);
  const int32_t k = req->k;
  // A row needs k coefficients plus the right-hand side, k + 1 cells in all, and must fit the
  // matsize stride.
  if (k > matsize - 1) return err_report(908);
  const int target_type = mat_cur_type;
  const int cls = req->result_class;
  const int form = req->form;
  const bool pair = form == 5 || form == 6;
  // Form 2 may also start with "[", but there the brackets belong to a single element and
  // coef_parse reads them.
  const bool bracketed = form >= 3 && form <= 6;
  int32_t rows = 0;
  MatrixView t;
  mat_cur_type = target_type;
  mat_open(req->target, &t);
  if (req->accumulate && t.hdr) {
    // Existing rows are loaded to the front of the work array and new ones follow, so the final
    // store writes the whole block back.
    rows = t.rows;
    if (t.cols != k + 1) return err_report(503);
    mat_cur_type = target_type;
    if (rows > matsize || mat_load_work(req->target, work.w)) return err_report(908);
  }
  bool added = false;
  // Clears the row at index rows but does not count it. The caller increments rows once the row is
  // complete; until then another call hands out the same row again.
  auto new_row = [&](double **out) {
    if (rows >= matsize) return err_report(908);
    *out = work.row(rows);
    for (int32_t j = 0; j <= k; ++j) (*out)[j] = 0.0;
    return 0;
  };
  // Form 7 builds nothing: with accumulate it can still show the existing rows, otherwise it ends
  // in 302 below.
  if (form != 7) {
    MatrixView b;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("_b", &b);
    Cursor cur;
    int32_t eq1 = -1, eq2 = -1;
    cur.next();
    if (bracketed) {
      // Any value but -1 tells eq_brackets to require the "=" and a second equation.
      if (pair) eq2 = 0;
      if (int rc = eq_brackets(&cur, &eq1, &eq2)) return rc;
      if ((form == 4 || form == 6) && cur.tok == ":") cur.next();
    }
    if (form == 3 || form == 5) {
      if (!ends_list(cur.tok)) return err_report(198);
      // Outside class 7 the equations share one list of names, so the whole list is walked; class
      // 7 narrows it to the first equation's own range.
      int32_t first = 0, last = req->name_count;
      if (cls == 7) {
        if (est_eq_cols(eq1, &first, &last)) return err_report(303);
        int32_t f2 = 0, l2 = 0;
        if (form == 5 && est_eq_cols(eq2, &f2, &l2)) return err_report(303);
        if (form == 5 && l2 - f2 != last - first && version >= 800 && !req->common) {
          const unsigned char oc = out_class;
          out_class = OUT_ERROR;
          out_qtag("{p}variables differ between equations{break}\n");
          out_qtag("(to test equality of coefficients in common, specify option -common-)\n");
          out_qtag("{p_end}\n");
          out_class = oc;
          return 111;
        }
      }
      int32_t skip = -1;
      if (!req->constant) {
        // The position found is relative to first, hence the shift back to an index in the names.
        const int32_t c = stripe_find_cons(req->names + first, last - first);
        if (c >= 0) skip = first + c;
      }
      for (int32_t j = first; j < last; ++j) {
        if (j == skip) continue;
        const int32_t c1 = test_coef_column(eq1, j, &b, req, true);
        if (c1 < 0) return 111;
        double *r = nullptr;
        if (int rc = new_row(&r)) return rc;
        if (form == 3) {
          r[c1] = 1.0;
        } else {
          const int32_t c2 = test_coef_column(eq2, j, &b, req, !req->common);
          if (c2 < 0) {
            if (!req->common || version < 800) return 111;
            // With common, a coefficient the second equation lacks is dropped; its row was never
            // counted, so the next new_row clears and reuses it.
            continue;
          }
          // Adding and subtracting, rather than assigning, lets the two entries cancel to 0 when
          // both equations are the same.
          r[c1] += 1.0;
          r[c2] -= 1.0;
        }
        ++rows;
        added = true;
      }
    } else {
      while (!ends_list(cur.tok)) {
        // Inside a bracketed form the equation is already fixed, so -1 stops coef_parse from
        // accepting another; 0 permits one per element.
        int32_t own = bracketed ? -1 : 0;
        const int32_t s = coef_parse(&cur, &own, req);
        if (s < 0) return -s;
        int32_t e_first, e_last;
        bool complain = true;
        if (bracketed) {
          e_first = e_last = eq1;
        } else if (own >= 0) {
          e_first = e_last = own;
        } else {
          // A bare name is restricted in every equation: with 3 equations outside class 7, "x1"
          // adds 3 rows. In class 7, equations without that coefficient are passed over silently.
          e_first = 0;
          e_last = eq_count_of_class(cls, &b) - 1;
          if (e_last < 0) e_last = 0;
          complain = cls != 7;
        }
        for (int32_t e = e_first; e <= e_last; ++e) {
          const int32_t col = test_coef_column(e, s, &b, req, complain);
          if (col < 0) {
            if (complain) return 111;
            continue;
          }
          double *r = nullptr;
          if (int rc = new_row(&r)) return rc;
          r[col] = 1.0;
          if (form == 6) {
            const int32_t col2 = test_coef_column(eq2, s, &b, req, true);
            if (col2 < 0) return 111;
            r[col2] = -1.0;
          }
          ++rows;
          added = true;
        }
        cur.next();
      }
    }
  }
  if (rows == 0) return err_report(302);
  if (added) {
    mat_cur_type = target_type;
    // The target is written only here, after every row has been built, so an error in a later
    // element cannot leave it half extended.
    if (!mat_store_block(req->target, MAT_DENSE, work.w, 0, rows - 1, 0, k)) return 950;
  }
  mat_cur_type = target_type;
  if (req->show) return constraint_rows_show(work.w, rows, req, text);
  return 0;
}
