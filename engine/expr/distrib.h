// The probability distributions and special functions of the expression
// language, in each routine's own argument order (which other subsystems
// call directly).  Every routine takes doubles and returns a double: missing
// in gives missing out, and a domain error, a failed series or a Break
// during a search gives the system missing value.  Nothing allocates or
// prints.
#pragma once

// sqrt(2 pi) as the densities divide by it: one unit in the last place
// above the double nearest to it.
constexpr double DIST_K = 0x1.40d931ff62706p+1;

// The normal distribution.
double fn_invnormal(double p);
double fn_normal(double z);
double fn_lnnormal(double z);
double fn_normalden(double z);
double fn_lnnormalden(double z);
double fn_normalden_ms(double x, double m, double s);
double fn_lnnormalden_ms(double x, double m, double s);
// ln(1 + y) by its series, summed until a term no longer changes the sum.
double math_log1p_series(double y);

// Log-gamma, log-factorial, digamma, trigamma.
double fn_lngamma(double x);
double lngamma_core(double x);
double math_lnfactorial(double n);
double math_lnfactorial_int(double x);
double fn_digamma(double x);
double fn_trigamma(double x);

// The gamma and chi-squared distributions.
double fn_gammap(double a, double x);
double fn_gammaptail(double a, double x);
double fn_chi2(double x, double df);
double fn_chi2tail(double x, double df);
double fn_invgammap(double a, double p);
double fn_invgammaptail(double a, double q);
double fn_invchi2(double df, double p);
double fn_invchi2tail(double df, double q);
double fn_invchi(double df, double q);
double fn_gammaden(double a, double b, double g, double x);

// The beta, F, t and binomial distributions, their densities and inverses.
double fn_ibeta(double a, double b, double x);
double fn_ibetatail(double a, double b, double x);
double fn_F(double f, double df1, double df2);
double fn_Ftail(double f, double df1, double df2);
double fn_ttail(double t, double df);
double fn_tprob(double t, double df);
double fn_Binomial(double n, double k, double p);
double fn_binomial(double n, double k, double p);
double fn_betaden(double a, double b, double x);
double fn_Fden(double df1, double df2, double f);
double fn_tden(double df, double t);
double fn_invibeta(double a, double b, double p);
double fn_invibetatail(double a, double b, double q);
double fn_invF(double df1, double df2, double p);
double fn_invFtail(double df1, double df2, double q);
double fn_invttail(double q, double df);
double fn_invt(double p, double df);
double fn_invbinomial(double n, double k, double P);
double fn_invbinomialtail(double n, double k, double P);
double fn_invbinomial_pre10(double n, double k, double P);
// The inverse of the earlier releases' invbinomial on n and k already made
// whole: the p with P(K >= k) = P, or with P(K >= k + 1) = P when P > 0.5,
// searched by the given inverse beta; bounded refuses n above 1e17.
double invbinomial_by_lower_tail(double n, double k, double P, bool bounded,
                                 double (*invibeta)(double, double, double));

// The legacy gamma and chi-squared functions and the derivatives of the
// incomplete gamma integral (with its two kernels; which selects dP/dx,
// d2P/dx2, d2P/(da dx), dP/da, d2P/da2, or P from the series and Q from the
// fraction).
double gam_series_deriv(double a, double x, double lg, int which);
double gam_cf_deriv(double a, double x, double lg, int which);
double fn_gammap_old(double a, double x);
double gam_q_old(double a, double x);
double fn_chi2_old(double x, double df);
double fn_chi2tail_old(double x, double df);
double fn_dgammapdx(double a, double x);
double fn_dgammapdxdx(double a, double x);
double fn_dgammapdadx(double a, double x);
double fn_dgammapda(double a, double x);
double fn_dgammapdada(double a, double x);

// The legacy beta family and the legacy inverses.
double fn_ibeta_old(double a, double b, double x);
double fn_Ftail_old(double f, double df1, double df2);
double fn_F_old(double f, double df1, double df2);
double fn_ttail_old(double t, double df);
double fn_Binomial_old(double n, double k, double p);
double fn_invgammap_old(double a, double p);
double gam_invq_old(double a, double q);
double fn_invchi2_old(double df, double p);
double fn_invchi2tail_old(double df, double q);
double fn_invFtail_old(double df1, double df2, double q);
double fn_invF_old(double df1, double df2, double p);
double fn_invttail_old(double q, double df);
double fn_invibeta_old(double a, double b, double p);
double fn_invbinomial_old(double n, double k, double P);

// Noncentral chi-squared, beta and F (arguments in the language's order).
double fn_nchi2(double df, double lambda, double x);
double fn_invnchi2(double df, double lambda, double p);
double fn_invnchi2_old(double df, double lambda, double p);
double fn_npnchi2(double df, double x, double p);
double fn_npnchi2_old(double df, double x, double p);
double fn_nibeta(double a, double b, double lambda, double x);
double fn_nbetaden(double a, double b, double lambda, double x);
double fn_invnibeta(double a, double b, double lambda, double p);
double fn_invnibeta_old(double a, double b, double lambda, double p);
double fn_nFtail(double df1, double df2, double lambda, double f);
double fn_nFden(double df1, double df2, double lambda, double f);
double fn_invnFtail(double df1, double df2, double lambda, double p);
double fn_invnFtail_old(double df1, double df2, double lambda, double p);

// The hypergeometric function, and Gamma(x) with its sign from lngamma.
double math_gamma(double x);
double math_hyp2f1(double a, double b, double c, double x);
double fn_hyp2f1(double x);

// Bessel polynomials, expected reciprocal counts, absolute normal moments.
double fn_lnbk(double c, double n);
double fn_dibk(double c, double n);
double fn_tribk(double c, double n);
double fn_E1overkBin(double N, double M, double n);
double fn_E1overkHyp(double N, double M, double n);
double fn_normal_absmoment(double mu, double sigma, double k);

// How many times the distribution function was evaluated by the searches
// since the count was last set to 0 (for the benchmarks).
extern long dist_search_evaluations;
