// The coefficient names of an anova or manova result: each posted
// coefficient is named from the stored design (anova_col_name,
// manova_col_label), and a name a user types is matched against those
// names term by term.
#include "engine/matrix/anovanames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/designs.h"

namespace {

// One variable of a term and its level; -1 when no level is written.
struct NamePart {
  std::string name;
  long level = -1;
};

bool name_char(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// Splits "a[2]*b*x[10]" into its parts; false when the text is not such a
// list (an empty name, a level of no or more than 9 digits, anything after
// a level but "*").
bool split_parts(const char *text, std::vector<NamePart> *parts) {
  parts->clear();
  const char *p = text;
  for (;;) {
    while (*p == ' ') ++p;
    NamePart part;
    while (name_char(*p)) part.name += *p++;
    if (part.name.empty()) return false;
    if (*p == '[') {
      const char *digits = ++p;
      while (std::isdigit((unsigned char)*p)) ++p;
      const size_t n = (size_t)(p - digits);
      if (n == 0 || n > 9 || *p != ']') return false;
      part.level = std::stol(std::string(digits, n));
      ++p;
    }
    while (*p == ' ') ++p;
    parts->push_back(part);
    if (!*p) return true;
    if (*p++ != '*') return false;
  }
}

// The design's variable name that name stands for: exact, else a unique
// abbreviation; "_cons" stands for itself when the design has a constant.
int resolve_name(const StripeElement *vn, int32_t nv, bool constant, std::string *name) {
  if (constant && *name == "_cons") return 0;
  int32_t found = -1;
  bool ambiguous = false;
  char buf[48];
  for (int32_t i = 0; i < nv; ++i) {
    const char *v = stripe_name(vn, i, buf);
    if (*name == v) {
      found = i;
      ambiguous = false;
      break;
    }
    if (strncmp(v, name->c_str(), name->size()) == 0) {
      ambiguous = found >= 0;
      found = i;
    }
  }
  if (ambiguous) return err_name(4, name->c_str());
  if (found < 0) return err_regnotfound(name->c_str());
  *name = stripe_name(vn, found, buf);
  return 0;
}

// Whether the typed parts name the coefficient whose parts are coef: the
// same variables in any order, and each stored level either 0 (a
// continuous variable, written without one) or the level typed.
bool parts_match(const std::vector<NamePart> &typed, const std::vector<NamePart> &coef) {
  if (typed.size() != coef.size()) return false;
  return std::all_of(coef.begin(), coef.end(), [&](const NamePart &c) {
    return std::any_of(typed.begin(), typed.end(), [&](const NamePart &t) {
      return t.name == c.name && (c.level < 0 || t.level == c.level);
    });
  });
}

struct LoadedDesign {
  AnovaDesign *d;
  explicit LoadedDesign(const void *payload) : d(anova_design_load(payload)) {}
  ~LoadedDesign() { anova_design_free(d); }
};

}  // namespace

std::vector<std::string> est_anova_coef_names(const void *payload, int32_t k) {
  std::vector<std::string> names;
  LoadedDesign ld(payload);
  if (!ld.d) return names;
  char name[400];
  for (int32_t j = 0; j < k; ++j) {
    anova_col_name(ld.d, j, name, sizeof name);
    names.emplace_back(name);
  }
  return names;
}

namespace {

// The coefficient among names whose term and levels the typed parts name,
// the variables resolved against the design's names in the stripe
// stripe_name; *col -1 when none.
int match_coef(std::vector<NamePart> &typed, const std::vector<std::string> &names,
               const char *stripe_name_, int32_t *col) {
  const auto *vn = static_cast<StripeElement *>(obj_lookup(stripe_name_, EST_STRIPE_OBJTYPE));
  const int32_t nv =
      vn ? (int32_t)(obj_head(const_cast<StripeElement *>(vn))->size / sizeof(StripeElement)) : 0;
  const bool constant = !names.empty() && names[0] == "_cons";
  for (NamePart &t : typed)
    if (int rc = resolve_name(vn, nv, constant, &t.name)) return rc;
  std::vector<NamePart> coef;
  for (size_t j = 0; j < names.size(); ++j)
    if (split_parts(names[j].c_str(), &coef) && parts_match(typed, coef))
      return *col = (int32_t)j, 0;
  return 0;
}

}  // namespace

int est_anova_coef_col(const char *spec, int32_t *col) {
  *col = -1;
  std::vector<NamePart> typed;
  if (!split_parts(spec, &typed)) return err_report(198);
  void *stored = obj_lookup("anova", EST_POSTED_OBJTYPE);
  if (!stored) return err_report(301);
  const int32_t k = obj_head(stored)->attr1;
  const std::vector<std::string> names = est_anova_coef_names(stored, k);
  if (names.empty() && k > 0) return err_report(909);
  return match_coef(typed, names, "vn", col);
}

int est_manova_coef_col(const char *spec, int32_t *col, int32_t *neq) {
  *col = -1;
  *neq = 0;
  std::vector<NamePart> typed;
  if (!split_parts(spec, &typed)) return err_report(198);
  void *stored = obj_lookup("manova", EST_POSTED_OBJTYPE);
  if (!stored) return err_report(301);
  ManovaDesign *d = manova_design_load(stored);
  if (!d) return err_report(909);
  const int32_t k = obj_head(stored)->attr1;
  const auto *mvn = static_cast<const StripeElement *>(obj_lookup("mvn", EST_STRIPE_OBJTYPE));
  std::vector<std::string> names;
  char name[400];
  for (int32_t j = 0; j < k; ++j) {
    manova_col_label(d, j, mvn, name, sizeof name);
    names.emplace_back(name);
  }
  *neq = d->q;
  manova_design_free(d);
  return match_coef(typed, names, "mvn", col);
}
