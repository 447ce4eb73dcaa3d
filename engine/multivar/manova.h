// Multivariate analysis of variance: the manova command and its fit, the
// multivariate tests with the MANOVA table, and manovatest.  The design
// record and its term list are in engine/multivar/designs.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ManovaDesign;
struct AnovaTermSet;

[[nodiscard]] int manova_cmd();
[[nodiscard]] int manovatest_cmd();

// ---- tests shared by manova and manovatest (engine/multivar/manovatests.cpp) ----
// What a hypothesis test leaves: degrees of freedom of the hypothesis and
// of the error, the eigenvalues used (s of them, largest first) and the
// rank of H + E.
struct ManovaHyp {
  int df = 0, dfe = 0, s = 0, rank = 0;
  std::vector<double> eig;
};

// The hypothesis matrix "mH" of a term set from "mL": the rows of the
// matching terms made orthogonal to those of the terms containing them;
// none when every row vanishes.  908, 909, 950.
[[nodiscard]] int manova_build_mh(const ManovaDesign *d, const AnovaTermSet *s);
// H = (mH B)' (mH G mH')^- (mH B) posted as hname in the namespace of
// matrix type ns (after the work transformation "ytransform" when there is
// one), and with test its eigenvalues against E.  note prints each dropped
// constraint.  0 with df 0 when nothing is tested; 506, 9322, 9323, 9329,
// 1 on Break.
[[nodiscard]] int manova_hyp_test(const ManovaDesign *d, ManovaHyp *h, const char *hname, int ns,
                                  bool test, bool note);
// The same against the SSCP of the error terms' matrix "mH2", stored as
// ename when given.  506, 9320, 9324, 9330.
[[nodiscard]] int manova_hyp_test_err(const ManovaDesign *d, ManovaHyp *h, const char *hname,
                                      const char *ename, int ns);
// The 4 x 6 statistics and 3 x 1 auxiliary matrices in namespace ns.
[[nodiscard]] int manova_stats(const char *stat, const char *aux, int ns, int h,
                               const std::vector<double> &eig, int s, int p, double nu);
// e(N), e(df_m), e(df_r), e(k_eq), the overall and term tests into e().
[[nodiscard]] int manova_tests(ManovaDesign *d);
// Rows and columns of the n x n matrix name (type ns) named after the first
// n dependent variables; 950.
[[nodiscard]] int manova_name_sq(const char *name, int ns, int32_t n);
// The MANOVA table of the posted fit.
[[nodiscard]] int manova_table(const ManovaDesign *d);
// Pieces of the table: the head, a row (statistics from the 4 x 6 matrix
// stat of type ns, or df only), the lines under rows (kind 0 the separator,
// 1 the "{c LT}" line, 2 the bottom) and the footnote.
void manova_table_head(int w);
void manova_table_row(const char *stat, int ns, const std::vector<std::string> &label, int df,
                      bool stats);
void manova_table_line(int w, int kind);
void manova_table_foot();
// Label lines of a term (width 24) and of a term set (width 25).
std::vector<std::string> manova_term_label(const ManovaDesign *d, const unsigned char *t);
std::vector<std::string> manova_termset_label(const ManovaDesign *d, const AnovaTermSet *s);
// The term's full variable names joined by its operators.
std::string manova_term_text(const ManovaDesign *d, const unsigned char *t);
// A design variable's name: the stripe "mvn", else the dataset's.
const char *manova_var_name(const ManovaDesign *d, int i, char *buf);
// A dependent variable's name from the stripe "_bn", else the dataset's.
const char *manova_dep_name(const ManovaDesign *d, int i, char *buf);
