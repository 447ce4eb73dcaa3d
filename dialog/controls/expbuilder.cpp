// The Expression builder of EXP controls: its function table, its windows
// and their layout, the editing rules of its pads and lists, and the loop
// of the engine's wait that runs it while the main window is disabled.
#include "dialog/controls/expbuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "dialog/controls/dlgcontrol.h"
#include "dialog/controls/dlgctls.h"
#include "dialog/lang/dlgread.h"
#include "dialog/objects/dlgmember.h"
#include "dialog/runtime/dlgsvc.h"
#include "dialog/runtime/dlgwindow.h"
#include "engine/class/clsobject.h"
#include "engine/core/text.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/msgbox.h"
#include "w/uicontrols.h"
#include "w/varclick.h"

// Rows are grouped by position: a row with a label and an empty syntax opens a category, the rows
// after it are its items, and the last row, with an empty label, ends every scan. Items are found
// by their distance from the category row, so a new item must go inside its group with a non-empty
// syntax. Labels may repeat, as round() does with one and two arguments. The syntax column is also
// the text that gets inserted, character for character.
const exp_row exp_function_table[EXP_TABLE_ROWS + 1] = {
    {"Mathematical", "", ""},
    {"abs()", "abs(x)", "Returns the absolute value of x."},
    {"acos()", "acos(x)", "Returns the radian value of the arccosine of x."},
    {"asin()", "asin(x)", "Returns the radian value of the arcsine of x."},
    {"atan()", "atan(x)", "Returns the radian value of the arctangent of x."},
    {"atan2()", "atan2(y,x)", "Returns the radian value of the arctangent of y/x, using the signs of both to choose the quadrant."},
    {"atanh()", "atanh(x)", "Returns the inverse hyperbolic tangent of x."},
    {"ceil()", "ceil(x)", "Returns the smallest integer greater than or equal to x."},
    {"cloglog()", "cloglog(x)", "Returns the complementary log-log of x, ln(-ln(1-x))."},
    {"comb()", "comb(n,k)", "Returns the number of ways of choosing k things from n, the binomial coefficient."},
    {"cos()", "cos(x)", "Returns the cosine of x, x in radians."},
    {"digamma()", "digamma(x)", "Returns the derivative of lngamma(x)."},
    {"exp()", "exp(x)", "Returns the exponential function of x, the inverse of ln(x)."},
    {"floor()", "floor(x)", "Returns the largest integer less than or equal to x."},
    {"int()", "int(x)", "Returns the integer obtained by truncating x toward zero."},
    {"invcloglog()", "invcloglog(x)", "Returns the inverse of the complementary log-log function, 1-exp(-exp(x))."},
    {"invlogit()", "invlogit(x)", "Returns the inverse of the logit function, exp(x)/(1+exp(x))."},
    {"ln()", "ln(x)", "Returns the natural logarithm of x."},
    {"lnfactorial()", "lnfactorial(n)", "Returns the natural logarithm of n factorial."},
    {"lngamma()", "lngamma(x)", "Returns the natural logarithm of the gamma function of x."},
    {"log()", "log(x)", "Returns the natural logarithm of x, a synonym for ln(x)."},
    {"log10()", "log10(x)", "Returns the base-10 logarithm of x."},
    {"logit()", "logit(x)", "Returns the log of the odds ratio of x, ln(x/(1-x))."},
    {"max()", "max(x1,x2,...,xn)", "Returns the maximum of the values, ignoring missing values."},
    {"min()", "min(x1,x2,...,xn)", "Returns the minimum of the values, ignoring missing values."},
    {"mod()", "mod(x,y)", "Returns the modulus of x with respect to y, x - y*floor(x/y)."},
    {"reldif()", "reldif(x,y)", "Returns the relative difference |x-y|/(|y|+1)."},
    {"round()", "round(x)", "x rounded to the nearest integer."},
    {"round()", "round(x,y)", "x rounded to units of y."},
    {"sign()", "sign(x)", "Returns the sign of x: -1 when negative, 0 when zero, 1 when positive."},
    {"sin()", "sin(x)", "Returns the sine of x, x in radians."},
    {"sqrt()", "sqrt(x)", "Returns the square root of x."},
    {"sum()", "sum(x)", "Returns the running sum of x, treating missing values as zero."},
    {"tan()", "tan(x)", "Returns the tangent of x, x in radians."},
    {"tanh()", "tanh(x)", "Returns the hyperbolic tangent of x."},
    {"trigamma()", "trigamma(x)", "Returns the second derivative of lngamma(x)."},
    {"Probability", "", ""},
    {"betaden()", "betaden(a,b,x)", "Returns the probability density of the beta distribution with shape parameters a and b at x."},
    {"binomial()", "binomial(n,k,p)", "Returns the probability of observing k or fewer successes in n trials when the probability of a success on one trial is p."},
    {"binomialtail()", "binomialtail(n,k,p)", "Returns the probability of observing k or more successes in n trials when the probability of a success on one trial is p."},
    {"binormal()", "binormal(h,k,r)", "Returns the joint cumulative distribution of the bivariate normal with correlation r."},
    {"chi2()", "chi2(n,x)", "Returns the cumulative chi-squared distribution with n degrees of freedom."},
    {"chi2tail()", "chi2tail(n,x)", "Returns the reverse cumulative (upper-tail) chi-squared distribution with n degrees of freedom."},
    {"dgammapda()", "dgammapda(a,x)", "Returns the partial derivative of the cumulative gamma distribution gammap(a,x) with respect to a."},
    {"dgammapdx()", "dgammapdx(a,x)", "Returns the partial derivative of the cumulative gamma distribution gammap(a,x) with respect to x."},
    {"dgammapdada()", "dgammapdada(a,x)", "Returns the second partial derivative of gammap(a,x) with respect to a."},
    {"dgammapdadx()", "dgammapdadx(a,x)", "Returns the second partial derivative of gammap(a,x) with respect to a and x."},
    {"dgammapdxdx()", "dgammapdxdx(a,x)", "Returns the second partial derivative of gammap(a,x) with respect to x."},
    {"F()", "F(n1,n2,f)", "Returns the cumulative F distribution with n1 numerator and n2 denominator degrees of freedom."},
    {"Fden()", "Fden(n1,n2,f)", "Returns the probability density of the F distribution with n1 numerator and n2 denominator degrees of freedom."},
    {"Ftail()", " Ftail(n1,n2,f)", "Returns the reverse cumulative (upper-tail) F distribution with n1 numerator and n2 denominator degrees of freedom."},
    {"gammaden()", "gammaden(a,b,g,x)", "Returns the probability density of the gamma distribution with shape a, scale b and location g."},
    {"gammap()", "gammap(a,x)", "Returns the cumulative gamma distribution with shape a, the incomplete gamma function P(a,x)."},
    {"gammaptail()", "gammaptail(a,x)", "Returns the reverse cumulative (upper-tail) gamma distribution with shape a."},
    {"ibeta()", "ibeta(a,b,x)", "Returns the cumulative beta distribution, the incomplete beta function."},
    {"ibetatail()", "ibetatail(a,b,x)", "Returns the reverse cumulative (upper-tail) beta distribution."},
    {"invbinomial()", "invbinomial(n,k,P)", "Returns the probability of success on one trial such that the probability of observing k or fewer successes in n trials is P."},
    {"invbinomialtail()", "invbinomialtail(n,k,P)", "Returns the probability of success on one trial such that the probability of observing k or more successes in n trials is P."},
    {"invchi2()", "invchi2(n,p)", "Returns the inverse of chi2(): the x for which chi2(n,x) = p."},
    {"invchi2tail()", "invchi2tail(n,p)", "Returns the inverse of chi2tail(): the x for which chi2tail(n,x) = p."},
    {"invF()", "invF(n1,n2,p)", "Returns the inverse cumulative F distribution: the f for which F(n1,n2,f) = p."},
    {"invFtail()", "invFtail(n1,n2,p)", "Returns the inverse reverse cumulative F distribution: the f for which Ftail(n1,n2,f) = p."},
    {"invgammap()", "invgammap(a,p)", "Returns the inverse cumulative gamma distribution: the x for which gammap(a,x) = p."},
    {"invgammaptail()", "invgammaptail(a,p)", "Returns the inverse reverse cumulative gamma distribution: the x for which gammaptail(a,x) = p."},
    {"invibeta()", "invibeta(a,b,p)", "Returns the inverse cumulative beta distribution: the x for which ibeta(a,b,x) = p."},
    {"invibetatail()", "invibetatail(a,b,p)", "Returns the inverse reverse cumulative beta distribution: the x for which ibetatail(a,b,x) = p."},
    {"invnchi2()", "invnchi2(n,L,p)", "Returns the inverse cumulative noncentral chi-squared distribution with noncentrality L."},
    {"invnFtail()", "invnFtail(n1,n2,L,p)", "Returns the inverse reverse cumulative noncentral F distribution with noncentrality L."},
    {"invnibeta()", "invnibeta(a,b,L,p)", "Returns the inverse cumulative noncentral beta distribution with noncentrality L."},
    {"invnormal()", "invnormal(p)", "Returns the inverse cumulative standard normal distribution: the z for which normal(z) = p."},
    {"invttail()", "invttail(n,p)", "Returns the inverse reverse cumulative Student's t distribution: the t for which ttail(n,t) = p."},
    {"lnnormal()", "lnnormal(z)", "Returns the natural logarithm of the cumulative standard normal distribution."},
    {"lnnormalden()", "lnnormalden(z)", "Returns the natural logarithm of the standard normal density."},
    {"lnnormalden()", "lnnormalden(z,s)", "Returns the natural logarithm of the normal density with mean zero and standard deviation s."},
    {"lnnormalden()", "lnnormalden(x,m,s)", "Returns the natural logarithm of the normal density with mean m and standard deviation s."},
    {"nbetaden()", "nbetaden(a,b,L,x)", "Returns the probability density of the noncentral beta distribution with noncentrality L."},
    {"nchi2()", "nchi2(n,L,x)", "Returns the cumulative noncentral chi-squared distribution with n degrees of freedom and noncentrality L."},
    {"nFden()", "nFden(n1,n2,L,x)", "Returns the probability density of the noncentral F distribution with noncentrality L."},
    {"nFtail()", "nFtail(n1,n2,L,x)", "Returns the reverse cumulative (upper-tail) noncentral F distribution with noncentrality L."},
    {"nibeta()", "nibeta(a,b,L,x)", "Returns the cumulative noncentral beta distribution with noncentrality L."},
    {"normal()", "normal(z)", "Returns the cumulative standard normal distribution."},
    {"normalden()", "normalden(z)", "Returns the standard normal density."},
    {"normalden()", "normalden(z,s)", "Returns the normal density with mean zero and standard deviation s."},
    {"normalden()", "normalden(x,m,s)", "Returns the normal density with mean m and standard deviation s."},
    {"npnchi2()", "npnchi2(n,x,p)", "Returns the noncentrality L for which nchi2(n,L,x) = p."},
    {"tden()", "tden(n,t)", "Returns the probability density of Student's t distribution with n degrees of freedom."},
    {"ttail()", "ttail(n,t)", "Returns the reverse cumulative (upper-tail) Student's t distribution with n degrees of freedom."},
    {"Random numbers", "", ""},
    {"uniform()", "uniform()", "Uniformly distributed pseudorandom numbers on the interval [0,1)."},
    {"invnormal(uniform())", "invnormal(uniform())", "Normally distributed random numbers with mean zero and standard deviation one."},
    {"String", "", ""},
    {"abbrev()", "abbrev(s,n)", "Returns the name s abbreviated to n characters."},
    {"char()", "char(n)", "Returns the character whose code is n."},
    {"indexnot()", "indexnot(s1,s2)", "Returns the position in s1 of the first character not found in s2, or 0."},
    {"itrim()", "itrim(s)", "Returns s with runs of internal blanks collapsed to one blank."},
    {"length()", "length(s)", "Returns the length of s."},
    {"lower()", "lower(s)", "Returns s in lowercase."},
    {"ltrim()", "ltrim(s)", "Returns s without its leading blanks."},
    {"plural()", "plural(n,s)", "Returns the plural of s when n is not 1, adding an s."},
    {"plural()", "plural(n,s1,s2)", "Returns the plural of s1 when n is not 1, formed by the rule in s2."},
    {"proper()", "proper(s)", "Returns s with the first letter of each word capitalized."},
    {"real()", "real(s)", "Returns s converted to a number, or missing."},
    {"regexm()", "regexm(s,re)", "Returns 1 when the regular expression re matches s, else 0."},
    {"regexr()", "regexr(s1,re,s2)", "Returns s1 with the first match of the regular expression re replaced by s2."},
    {"regexs()", "regexs(n)", "Returns subexpression n of the last regexm() match; 0 gives the whole match."},
    {"reverse()", "reverse(s)", "Returns s reversed."},
    {"rtrim()", "rtrim(s)", "Returns s without its trailing blanks."},
    {"string()", "string(n)", "Returns n converted to a string."},
    {"string()", "string(n,\"\\%fmt\")", "Returns n converted to a string using the display format %fmt."},
    {"strmatch()", "strmatch(s1,s2)", "Returns 1 when s1 matches the pattern s2, in which * and ? are wildcards, else 0."},
    {"strpos()", "strpos(s1,s2)", "Returns the position in s1 at which s2 is first found, or 0."},
    {"subinstr()", "subinstr(s1,s2,s3,n)", "Returns s1 with the first n occurrences of s2 replaced by s3; n missing replaces all."},
    {"subinword()", "subinword(s1,s2,s3,n)", "Returns s1 with the first n occurrences of the word s2 replaced by s3; n missing replaces all."},
    {"substr()", "substr(s,n1,n2)", "Returns the substring of s starting at n1 for a length of n2."},
    {"trim()", "trim(s)", "Returns s without its leading and trailing blanks."},
    {"upper()", "upper(s)", "Returns s in uppercase."},
    {"word()", "word(s,n)", "Returns word n of s; a negative n counts from the end."},
    {"wordcount()", "wordcount(s)", "Returns the number of words in s."},
    {"Programming", "", ""},
    {"autocode()", "autocode(x,n,xmin,xmax)", "Partitions the interval from xmin to xmax into n equal parts and returns the upper end of the part that contains x."},
    {"byteorder()", "byteorder()", "Returns 1 when the computer stores numbers with the most significant byte first, 2 otherwise."},
    {"_caller()", "_caller()", "Returns the version of the program or session that called the current program."},
    {"c()", "c(name)", "Returns the value of the system value c(name)."},
    {"chop()", "chop(x,tol)", "Returns round(x) when x is within tol of it, else x."},
    {"clip()", "clip(x,a,b)", "Returns x when a < x < b, b when x >= b, a when x <= a."},
    {"cond()", "cond(x,a,b)", "Returns a when x is true (nonzero) and b when x is false (zero)."},
    {"cond()", "cond(x,a,b,c)", "Returns a when x is true, b when x is false and c when x is missing."},
    {"e()", "e(name)", "Returns the value of the stored estimation result e(name)."},
    {"e()", "e(sample)", "Returns 1 when the observation is in the estimation sample, else 0."},
    {"epsdouble()", "epsdouble()", "Returns the machine precision of a double-precision number."},
    {"epsfloat()", "epsfloat()", "Returns the machine precision of a single-precision number."},
    {"float()", "float(x)", "Returns x rounded to single precision."},
    {"fmtwidth()", "fmtwidth(fmtstr)", "Returns the width of the display format fmtstr."},
    {"group()", "group(x)", "Creates a categorical variable that divides the data into x groups of nearly equal size."},
    {"has_eprop()", "has_eprop(name)", "Returns 1 when name appears as a word in e(properties), else 0."},
    {"inlist()", "inlist(z,a,b,...)", "Returns 1 when z equals any of the remaining arguments, else 0."},
    {"inrange()", "inrange(z,a,b)", "Returns 1 when a <= z <= b, else 0."},
    {"irecode()", "irecode(x,x1,x2,...,xn)", "Returns 0 when x <= x1, 1 when x1 < x <= x2, and so on."},
    {"matrix()", "matrix(exp)", "Restricts name interpretation to scalars and matrices while evaluating exp."},
    {"maxbyte()", "maxbyte()", "Returns the largest value that can be stored in a byte."},
    {"maxdouble()", "maxdouble()", "Returns the largest value that can be stored in a double."},
    {"maxfloat()", "maxfloat()", "Returns the largest value that can be stored in a float."},
    {"maxint()", "maxint()", "Returns the largest value that can be stored in an int."},
    {"maxlong()", "maxlong()", "Returns the largest value that can be stored in a long."},
    {"mi()", "mi(x1,x2,...,xn)", "A synonym for missing(x1,x2,...,xn)."},
    {"minbyte()", "minbyte()", "Returns the smallest value that can be stored in a byte."},
    {"mindouble()", "mindouble()", "Returns the smallest value that can be stored in a double."},
    {"minfloat()", "minfloat()", "Returns the smallest value that can be stored in a float."},
    {"minint()", "minint()", "Returns the smallest value that can be stored in an int."},
    {"minlong()", "minlong()", "Returns the smallest value that can be stored in a long."},
    {"missing()", "missing(x1,x2,...,xn)", "Returns 1 when any of the arguments is missing, else 0."},
    {"r()", "r(name)", "Returns the value of the stored result r(name)."},
    {"recode()", "recode(x,x1,x2,...,xn)", "Returns missing when x is missing, x1 when x <= x1, x2 when x <= x2, and so on."},
    {"replay()", "replay()", "Returns 1 when the first nonblank character of the command's arguments is a comma or there are none, else 0."},
    {"return()", "return(name)", "Returns the value of the result return(name) that the running program has set."},
    {"s()", "s(name)", "Returns the value of the stored result s(name)."},
    {"scalar()", "scalar(exp)", "Restricts name interpretation to scalars while evaluating exp."},
    {"Dates and times", "", ""},
    {"Cdhms()", "Cdhms(e,h,m,s)", "Returns the datetime with leap seconds for the date e and the time h:m:s."},
    {"Chms()", "Chms(h,m,s)", "Returns the datetime with leap seconds for 01jan1960 at h:m:s."},
    {"Clock()", "Clock(s1,s2[,Y])", "Returns the datetime with leap seconds that the string s1 gives under the mask s2."},
    {"clock()", "clock(s1,s2[,Y])", "Returns the datetime that the string s1 gives under the mask s2."},
    {"Cmdyhms()", "Cmdyhms(M,D,Y,h,m,s)", "Returns the datetime with leap seconds for the month, day, year and time."},
    {"Cofc()", "Cofc(e)", "Converts a datetime to a datetime with leap seconds."},
    {"cofC()", "cofC(e)", "Converts a datetime with leap seconds to a datetime."},
    {"Cofd()", "Cofd(e)", "Converts a date to a datetime with leap seconds at midnight."},
    {"cofd()", "cofd(e)", "Converts a date to a datetime at midnight."},
    {"date()", "date(s1,s2)", "Returns the date that the string s1 gives under the mask s2."},
    {"date()", "date(s1,s2,Y)", "Returns the date that the string s1 gives under the mask s2, two-digit years taken before Y."},
    {"day()", "day(e)", "Returns the day of the month of the date e."},
    {"dhms()", "dhms(e,h,m,s)", "Returns the datetime for the date e and the time h:m:s."},
    {"dofC()", "dofC(e)", "Converts a datetime with leap seconds to a date."},
    {"dofc()", "dofc(e)", "Converts a datetime to a date."},
    {"dofh()", "dofh(h)", "Converts a half-year to the date of its first day."},
    {"dofm()", "dofm(m)", "Converts a month to the date of its first day."},
    {"dofq()", "dofq(q)", "Converts a quarter to the date of its first day."},
    {"dofw()", "dofw(w)", "Converts a week to the date of its first day."},
    {"dofy()", "dofy(y)", "Converts a year to the date of its first day."},
    {"dow()", "dow(e)", "Returns the day of the week of the date e, 0 for Sunday."},
    {"doy()", "doy(e)", "Returns the day of the year of the date e."},
    {"halfyear()", "halfyear(e)", "Returns the half of the year of the date e."},
    {"halfyearly()", "halfyearly(s1,s2 [,Y])", "Returns the half-year that the string s1 gives under the mask s2."},
    {"hh()", "hh(e)", "Returns the hour of the datetime e."},
    {"hhC()", "hhC(e)", "Returns the hour of the datetime with leap seconds e."},
    {"hms()", "hms(h,m,s)", "Returns the datetime for 01jan1960 at h:m:s."},
    {"hofd()", "hofd(e)", "Converts a date to a half-year."},
    {"hours()", "hours(ms)", "Converts milliseconds to hours."},
    {"mdy()", "mdy(M,D,Y)", "Returns the date for the month, day and year."},
    {"mdyhms()", "mdyhms(M,D,Y,h,m,s)", "Returns the datetime for the month, day, year and time."},
    {"minutes()", "minutes(ms)", "Converts milliseconds to minutes."},
    {"mm()", "mm(e)", "Returns the minute of the datetime e."},
    {"mmC()", "mmC(e)", "Returns the minute of the datetime with leap seconds e."},
    {"mofd()", "mofd(e)", "Converts a date to a month."},
    {"month()", "month(e)", "Returns the month of the date e."},
    {"monthly()", "monthly(s1,s2 [,Y])", "Returns the month that the string s1 gives under the mask s2."},
    {"msofhours()", "msofhours(h)", "Converts hours to milliseconds."},
    {"msofminutes()", "msofminutes(m)", "Converts minutes to milliseconds."},
    {"qofd()", "qofd(e)", "Converts a date to a quarter."},
    {"quarter()", "quarter(e)", "Returns the quarter of the year of the date e."},
    {"quarterly()", "quarterly(s1,s2 [,Y])", "Returns the quarter that the string s1 gives under the mask s2."},
    {"seconds()", "seconds(ms)", "Converts milliseconds to seconds."},
    {"ss()", "ss(e)", "Returns the second of the datetime e."},
    {"ssC()", "ssC(e)", "Returns the second of the datetime with leap seconds e."},
    {"tC()", "tC(l)", "Returns the datetime with leap seconds that the literal l gives."},
    {"tc()", "tc(l)", "Returns the datetime that the literal l gives."},
    {"td()", "td(l)", "Returns the date that the literal l gives."},
    {"th()", "th(l)", "Returns the half-year that the literal l gives."},
    {"tm()", "tm(l)", "Returns the month that the literal l gives."},
    {"tq()", "tq(l)", "Returns the quarter that the literal l gives."},
    {"tw()", "tw(l)", "Returns the week that the literal l gives."},
    {"week()", "week(e)", "Returns the week of the year of the date e."},
    {"weekly()", "weekly(s1,s2 [,Y])", "Returns the week that the string s1 gives under the mask s2."},
    {"wofd()", "wofd(e)", "Converts a date to a week."},
    {"year()", "year(e)", "Returns the year of the date e."},
    {"yearly()", "yearly(s1,s2 [,Y])", "Returns the year that the string s1 gives under the mask s2."},
    {"yh()", "yh(Y,H)", "Returns the half-year for the year Y and half H."},
    {"ym()", "ym(Y,M)", "Returns the month for the year Y and month M."},
    {"yofd()", "yofd(e)", "Converts a date to a year."},
    {"yq()", "yq(Y,Q)", "Returns the quarter for the year Y and quarter Q."},
    {"yw()", "yw(Y,W)", "Returns the week for the year Y and week W."},
    {"Time spans", "", ""},
    {"tin()", "tin(d1,d2)", "Returns 1 when the time variable lies from d1 to d2, else 0."},
    {"twithin()", "twithin(d1,d2)", "Returns 1 when the time variable lies strictly between d1 and d2, else 0."},
    {"Matrix", "", ""},
    {"colnumb()", "colnumb(M,s)", "Returns the number of the column of M named s, or missing."},
    {"colsof()", "colsof(M)", "Returns the number of columns of M."},
    {"det()", "det(M)", "Returns the determinant of M."},
    {"diag0cnt()", "diag0cnt(M)", "Returns the number of zeros on the diagonal of M."},
    {"el()", "el(M,i,j)", "Returns the element in row i and column j of M."},
    {"issymmetric()", "issymmetric(M)", "Returns 1 when M is symmetric, else 0."},
    {"matmissing()", "matmissing(M)", "Returns 1 when any element of M is missing, else 0."},
    {"mreldif()", "mreldif(X,Y)", "Returns the largest relative difference between the elements of X and Y."},
    {"rownumb()", "rownumb(M,s)", "Returns the number of the row of M named s, or missing."},
    {"rowsof()", "rowsof(M)", "Returns the number of rows of M."},
    {"trace()", "trace(M)", "Returns the trace of M, the sum of its diagonal."},
    {"Operators", "", ""},
    {">", ">", "Greater than"},
    {"<", "<", "Less than"},
    {">=", ">=", "Greater than or equal"},
    {"<=", "<=", "Less than or equal"},
    {"==", "==", "Equal"},
    {"!=", "!=", "Not equal"},
    {"&", "&", "And"},
    {"|", "|", "Or"},
    {"!", "!", "Not"},
    {"(", "(", "Open parenthesis"},
    {")", ")", "Close parenthesis"},
    {"=", "=", "Assignment"},
    {"", "", ""},
};

// Gives the index in the whole table, not the place among the categories: "Mathematical" gives 0
// and "Probability" 36, since 35 items lie between them. An unknown name gives -1.
int expdlg_find_category(const char *name) {
  // The empty label of the end row stops the loop. An item with the name asked for would not
  // match, because its syntax is not empty.
  for (int i = 0; exp_function_table[i].label[0]; ++i)
    if (!exp_function_table[i].syntax[0] && !strcmp(exp_function_table[i].label, name)) return i;
  return -1;
}

// Offsets the builder from the main window's corner by a whole percentage of that window's width
// and height. For a main window 1000 wide and 800 high, mx is 304 and my 267; 1000/304 is 3 and
// 100/3 is 33, so x moves by 330; 800/267 is 2 and 100/2 is 50, so y moves by 400.
void expdlg_place(UiRect r, int32_t *x, int32_t *y) {
  *x = r.x, *y = r.y;
  // The corner is stored first, so the early return below still leaves a usable position in x and
  // y.
  const int32_t W = r.cx, H = r.cy;
  // Half the room left around an area of 392 by 266. A width of 392 or 393 gives 0 here, and a
  // narrower window gives a negative value.
  const int32_t mx = (W - 392) / 2, my = (H - 266) / 2;
  // A zero divisor leaves the builder at the main window's corner.
  if (mx == 0 || my == 0 || W / mx == 0 || H / my == 0) return;
  // Both divisions inside the casts are integer divisions and drop their remainders, which is what
  // makes the fraction a whole percent. The test above has ruled out a zero in W / mx and H / my,
  // so neither line divides by zero.
  const float fx = (float)(100 / (W / mx)) / 100.0f, fy = (float)(100 / (H / my)) / 100.0f;
  *x = r.x + (int32_t)std::trunc((float)W * fx);
  *y = r.y + (int32_t)std::trunc((float)H * fy);
}

// Builds the text for a chosen item and the range to select once it stands at offset p. For
// "atan2(y,x)" and p 0 the text is " atan2(y,x) ", the parenthesis is at 6 and the comma at 8, so
// 7 to 8 is selected, which is the y.
exp_insertion expdlg_item_insertion(const char *syntax, int p) {
  // The blanks on both sides keep the item apart from what already stands before and after it in
  // the expression.
  exp_insertion in{" " + std::string(syntax) + " ", 0, 0};
  // The default is an empty selection, a caret after the closing blank. The returns below that
  // find no argument keep it.
  in.sel_start = in.sel_end = p + (int)in.text.size();
  // This item is complete as it stands. The search below would take the first closing parenthesis,
  // the inner one, and select "uniform(" out of it.
  if (!strcmp(syntax, "invnormal(uniform())")) return in;
  // Operators such as ">=" have no parenthesis and keep the caret at the end.
  const size_t a = in.text.find('(');
  if (a == std::string::npos) return in;
  // The first argument ends at the first comma, or at the closing parenthesis when there is just
  // one argument. The lone "(" operator has neither, so b stays npos and the caret stays at the
  // end. With "uniform()" b is a + 1, an empty argument, and nothing is selected.
  size_t b = in.text.find(',', a);
  if (b == std::string::npos) b = in.text.find(')', a);
  // The first argument is selected, so that typing replaces it.
  if (b != std::string::npos && b > a + 1)
    in.sel_start = p + (int)a + 1, in.sel_end = p + (int)b;
  // Both offsets already include p, so the caller can hand them to the field unchanged when p is
  // the real place of the text.
  return in;
}

namespace {

// The captions of the keypad by i (none at 9) and of the operator pad.
constexpr const char *KEYPAD[15] = {"7", "8", "9", "4", "5", "6", "1", "2",
                                    "3", nullptr, "0", ".", "|", "&&", "!"};
// Listed row by row for a pad of two columns, so an even index is a left button and an odd one a
// right button. The blank in "( )" is the place that command() selects for typing.
constexpr const char *OPERATORS[12] = {"/", "==", "*", ">", "-", "<",
                                       "+", ">=", "^", "<=", "( )", "!="};

// The state of the one builder there can be. Its members are filled while the windows are made and
// emptied again by destroy_builder().
exp_builder rec;
// Points to rec from just after the builder window is made until it has been destroyed, and is
// null otherwise. The entry points below test it before they use rec.
exp_builder *guard = nullptr;
// True while exp_dialog() waits. Handlers that run inside the wait end the builder by clearing it
// and leave the windows alone.
bool looping = false;
// The control whose value OK sets. It is kept here because command() is called without the
// control's context.
cls_key target_object = CLS_NULL;
// An index in the category list, not a row of the function table; category_changed() compares with
// it to ignore a repeated choice.
int shown_category = 0;
std::vector<std::pair<int, UiId>> buttons;  // identifier and window of each button

// May be null when the backend has no control operations. exp_dialog() refuses to open without
// them, so the helpers that run while the builder is open use the result directly.
const UiControlOps *ops() { return ui().controls; }

// The layout below is written in unscaled units and each length is scaled by itself, its fraction
// dropped. At a scale of 1.5 a width of 21 gives 31, not 32.
int32_t sx(int32_t units) { return (int32_t)std::trunc(units * dlg_dpi_scale_x()); }
int32_t sy(int32_t units) { return (int32_t)std::trunc(units * dlg_dpi_scale_y()); }
UiRect scaled(int32_t x, int32_t y, int32_t cx, int32_t cy) { return {sx(x), sy(y), sx(cx), sy(cy)}; }

// Tells whether w is one of the builder's child windows. The builder window itself is not among
// them; expdlg_close_box() checks for that one.
bool ours(UiId w) {
  // A zero w has to be refused here: while the builder is being made, members of rec are still
  // zero and would match it.
  if (!guard || !w) return false;
  for (UiId x : {rec.exp_field, rec.category_list, rec.item_list, rec.description_field,
                 rec.category_label})
    if (w == x) return true;
  for (const auto &b : buttons)
    if (b.second == w) return true;
  return false;
}

// Called after a button or list action, so that the user can go on typing in the expression
// without clicking back into it.
void focus_field() {
  if (ui().window_focus) ui().window_focus(rec.exp_field);
}

// The range runs from s up to but not including e; equal values place the caret.
void select(UiId field, int s, int e) {
  if (ops()->edit_set_selection) ops()->edit_set_selection(field, s, e);
}

// Gives the offset where the text went, or -1 when the field would pass its capacity. Callers must
// test for -1 before they compute a selection from it.
int replace_selection(UiId field, const std::string &text) {
  return dlg_field_replace_selection(field, text, EXPDLG_CAPACITY);
}

// A name clicked in the Variables window goes at the selection of the
// builder's field.
void varclick_insert(const char *text, UiId window) {
  // The window comes from the click target and not from rec, so the call has to check for itself
  // that there is a field and a backend to work on.
  if (!window || !ops()) return;
  (void)replace_selection(window, text ? text : "");
  // The click took place in another window; the focus goes back so that typing continues behind
  // the inserted name.
  if (ui().window_focus) ui().window_focus(window);
}

// Makes the field the place where names clicked in the Variables window go. expdlg_event() calls
// this each time the field gets the focus.
void set_click_target(UiId field) {
  VarClickTarget t;
  // Cleared first, so that members not set below hold no stray stack contents.
  gui_clear_varclick_target(&t);
  txt_lcopy(t.title, "Expression builder", sizeof t.title);
  t.insert = varclick_insert;
  t.window = field;
  gui_set_varclick_target(&t);
}

// The row of the item selected, -1 without one.
int selected_row() {
  // A list without a selection, or a backend without this operation, gives -1, and both lists must
  // have a current line for there to be a row.
  const int e = ops()->list_current ? ops()->list_current(rec.item_list) : -1;
  const int c = ops()->list_current ? ops()->list_current(rec.category_list) : -1;
  if (e < 0 || c < 0) return -1;
  std::string name;
  if (!ops()->list_item || !ops()->list_item(rec.category_list, c, &name)) return -1;
  // The list index counts categories alone, so the way to a table row goes through the category's
  // name.
  const int row = expdlg_find_category(name.c_str());
  // Item e stands e + 1 rows below its category because fill_items() adds the rows in table order.
  // Item 26 of "Mathematical" is row 27, round(x), and item 27 is row 28, round(x,y); their equal
  // labels could not tell them apart. An empty syntax means that the index has run into the next
  // category or the end row.
  if (row < 0 || row + e + 1 >= (int)EXP_TABLE_ROWS || !exp_function_table[row + e + 1].syntax[0])
    return -1;
  // The same sum that was checked above, an index in the whole table.
  return row + e + 1;
}

// Shows the selected item as its syntax, a colon, two blanks and its description. Without a
// selection the old text stays and the focus does not move.
void show_item() {
  const int row = selected_row();
  if (row < 0) return;
  const exp_row &r = exp_function_table[row];
  ops()->set_text(rec.description_field, (std::string(r.syntax) + ":  " + r.description).c_str());
  focus_field();
}

// Takes a row of the function table, not a list index, and expects a category row there; -1 from a
// failed search gives false. Neither caller gets the description from here: both follow a success
// with show_item().
bool fill_items(int category) {
  if (category < 0) return false;
  // Lines left from the former category would shift the indexes on which selected_row() relies.
  ops()->list_reset(rec.item_list);
  // Must follow the check for a negative category, which would read before the table.
  ops()->set_text(rec.category_label,
                  (std::string("Category:  ") + exp_function_table[category].label).c_str());
  // Ends at the next category, whose syntax is empty, or at the end row, whose label is empty. The
  // list must keep the order in which lines are added, since selected_row() counts on it.
  for (int i = category + 1; exp_function_table[i].label[0] && exp_function_table[i].syntax[0]; ++i)
    if (ops()->list_add(rec.item_list, exp_function_table[i].label) < 0) return false;
  (void)ops()->list_set_current(rec.item_list, 0);
  // The first item is now current, so selected_row() finds a row at once.
  return true;
}

// Refills the item list when another category is chosen. A notice for the category already shown
// is dropped, so that clicking it again does not throw the user's item back to the first one.
void category_changed() {
  const int index = ops()->list_current(rec.category_list);
  if (index < 0 || index == shown_category) return;
  (void)ops()->list_set_current(rec.category_list, index);
  // Recorded before the list is filled, so a failed fill is not tried again until a different
  // category has been chosen.
  shown_category = index;
  std::string name;
  if (!ops()->list_item(rec.category_list, index, &name)) return;
  // An unknown name becomes -1, which fill_items() turns into false, and the description is then
  // left as it was.
  if (fill_items(expdlg_find_category(name.c_str()))) show_item();
}

// Puts the selected item into the expression in place of the field's selection. When "abs(x)"
// lands at offset 4, its relative selection of 5 to 6 becomes 9 to 10, the x.
void insert_item() {
  const int row = selected_row();
  if (row < 0) return;
  // The insertion's text does not depend on where it goes; its selection
  // is taken from the place the field gave it.
  const exp_insertion at0 = expdlg_item_insertion(exp_function_table[row].syntax, 0);
  // The place is known only after the insertion, hence the item is built for offset 0 and shifted
  // afterwards.
  const int p = replace_selection(rec.exp_field, at0.text);
  // With -1 nothing was inserted, and the field's selection stays as it is.
  if (p >= 0) select(rec.exp_field, p + at0.sel_start, p + at0.sel_end);
  focus_field();
}

// Carries out a click on one of the builder's buttons. OK and Cancel are told by their
// identifiers; for the keypad and operator buttons the caption itself is the text to insert, so a
// new key needs no case here.
void command(int id, UiId button) {
  if (id == EXPDLG_ID_OK) {
    // The whole expression goes into the control's field and its value.
    const std::string text = dlg_window_text(rec.exp_field);
    // The text is read while the builder's field still exists, and the control's own field shows
    // it even if the object has no value member.
    dlg_show_text(rec.target, text.c_str());
    // The member is looked up first, so an object without one is not written to.
    if (target_object && cls_member_key(target_object, "value"))
      (void)dlg_set_str(target_object, "value", text.c_str());
    // Ends the wait without destroying anything: this code runs on a button's notice, inside
    // pump(), and the windows go after pump() has returned.
    looping = false;
    return;
  }
  if (id == EXPDLG_ID_CANCEL) {
    // Neither the control's field nor its value has been touched by the editing, so there is
    // nothing to restore.
    looping = false;
    return;
  }
  // A button's own window supplies the text, which is why the caption arrays and the expression
  // syntax have to agree.
  std::string caption = dlg_window_text(button);
  // In a button caption a single ampersand marks a shortcut letter, so the key is labelled with
  // two; the expression gets one.
  if (caption == "&&") caption = "&";
  // Unlike list items, keys are inserted without blanks around them, so that pressing 1 and then 2
  // gives 12.
  const int p = replace_selection(rec.exp_field, caption);
  // Typing replaces the blank between the parentheses.
  if (p >= 0 && caption == "( )") select(rec.exp_field, p + 1, p + 2);
  // The focus moved to the button with the click; it goes back to the field even when nothing
  // could be inserted.
  focus_field();
}

// Makes the fields and lists and fills them, with text as the starting expression. On false some
// windows may exist already; exp_dialog() then calls destroy_builder().
bool create_fields(const std::string &text) {
  const UiId b = rec.builder_window;
  // Coordinates are unscaled units inside the builder window; scaled() converts them.
  rec.exp_field = ctl_make_window(b, UI_DLG_MEMO, scaled(10, 10, 286, 59), "", EXPDLG_ID_FIELD, 0);
  if (!rec.exp_field) return false;
  if (ops()->edit_limit) ops()->edit_limit(rec.exp_field, (int)EXPDLG_CAPACITY);
  // The text is cut here as well, because a field's limit commonly governs typing and not text set
  // by the program, and the limit is skipped when the backend lacks it.
  ops()->set_text(rec.exp_field, text.substr(0, EXPDLG_CAPACITY).c_str());
  // expdlg_event() depends on hearing of the field's focus, which a plain widget would keep to
  // itself. A missing hook is tolerated.
  if (dlg_subclass_window) (void)dlg_subclass_window(rec.exp_field, 0);
  // Starts with a bare caption; fill_items() completes it with the category's name.
  rec.category_label = ctl_make_window(b, UI_DLG_STATIC, scaled(10, 79, 376, 14), "Category:", 0, 0);
  rec.category_list = ctl_make_window(b, UI_DLG_LIST, scaled(10, 95, 110, 134), "", EXPDLG_ID_CATEGORIES, 0);
  rec.item_list = ctl_make_window(b, UI_DLG_LIST, scaled(128, 95, 130, 134), "", EXPDLG_ID_ITEMS, 0);
  rec.description_field =
      ctl_make_window(b, UI_DLG_TEXTBOX, scaled(10, 239, 376, 40), "", EXPDLG_ID_DESCRIPTION, 0);
  // One check for the four windows, made before any of them is used.
  if (!rec.category_label || !rec.category_list || !rec.item_list || !rec.description_field)
    return false;
  // The variable outlives a builder, so the value from the last one must be reset to match the
  // first line selected below.
  shown_category = 0;
  // Walks the whole table and adds the rows with an empty syntax, the category rows, in table
  // order.
  for (int i = 0; exp_function_table[i].label[0]; ++i)
    if (!exp_function_table[i].syntax[0] && ops()->list_add(rec.category_list, exp_function_table[i].label) < 0)
      return false;
  (void)ops()->list_set_current(rec.category_list, 0);
  if (!fill_items(0)) return false;
  show_item();
  return true;
}

// Takes its rectangle in unscaled units. A button is recorded once its window exists, and without
// that record ours() would not know it and its clicks would have no effect.
bool create_button(const char *caption, int id, UiRect units) {
  const UiId w = ctl_make_window(rec.builder_window, UI_DLG_BUTTON,
                                 scaled(units.x, units.y, units.cx, units.cy), caption, id, 0);
  if (!w) return false;
  buttons.push_back({id, w});
  return true;
}

// Lays out the keypad on the left, OK and Cancel above, and the operators on the right. It stops
// at the first button that cannot be made.
bool create_buttons() {
  // Keys are 21 wide and 24 apart, with rows 27 apart, so the keypad's columns begin at 268, 292
  // and 316.
  int32_t x = 268, y = 96, cx = 21;
  for (int i = 0; i < 15; ++i) {
    // The empty slot is skipped but still counted, so the row tests below and the identifiers go
    // by the array index.
    if (!KEYPAD[i]) continue;
    // Keypad identifiers run 10001, 10005 and on; the operators below use 10026, 10030 and on.
    // Both step by 4 from starts that differ by 25, so the two series cannot meet.
    if (!create_button(KEYPAD[i], 10001 + 4 * i, {x, y, cx, 24})) return false;
    // These are the last keys of the first four rows. After each the position returns to the left
    // edge, one row lower.
    if (i == 2 || i == 5 || i == 8 || i == 11) {
      // The rows begin at 96, 123, 150, 177 and 204.
      y += 27, x = 268;
      if (i == 8) cx = 45;  // "0" spans two columns
    } else if (i == 10) {
      // Past the wide "0", which covers 268 to 313: two columns of 24 bring the next key to 316,
      // at the normal width again.
      x += 48, cx = 21;
    } else {
      x += 24;
    }
  }
  // The right edge, 306 + 80, is 386, the same as that of the second operator column and of the
  // description.
  if (!create_button("OK", EXPDLG_ID_OK, {306, 14, 80, 20})) return false;
  if (!create_button("Cancel", EXPDLG_ID_CANCEL, {306, 44, 80, 20})) return false;
  // The operator pad starts level with the keypad, its columns at 342 and 365.
  x = 342, y = 96;
  for (int i = 0; i < 12; ++i) {
    // Rows are 22 apart, so the sixth begins at 206. Its buttons are 22 high instead of 20 and end
    // at 228, level with the last keypad row, 204 + 24.
    if (!create_button(OPERATORS[i], 10026 + 4 * i, {x, y, 21, i >= 10 ? 22 : 20})) return false;
    // An odd index was the right column, so the next button starts a new row.
    if (i % 2) y += 22, x = 342;
    else x += 23;
  }
  return true;
}

// The main window is disabled from the builder's making until it has gone,
// whatever became of it.
struct main_lock {
  // Read once when the lock is made, so that the window enabled at the end is the one that was
  // disabled.
  UiId main = console_windows.main;
  main_lock() {
    if (main && ui().control_set_enabled) ui().control_set_enabled(main, false);
  }
  // Runs on every way out of exp_dialog() after the lock is made, including the failures to create
  // windows.
  ~main_lock() {
    if (main && ui().control_set_enabled) ui().control_set_enabled(main, true);
  }
};

// Used both after a failed build and at the normal end. The window goes first, while rec still
// holds its identifier and guard is set, so notices sent during the destruction are still
// recognised as the builder's.
void destroy_builder() {
  if (ui().dialog && ui().dialog->destroy) ui().dialog->destroy(rec.builder_window);
  guard = nullptr;
  // Old window identifiers must not survive: the next builder, or a window given the same
  // identifier, could otherwise be mistaken for this one.
  rec = exp_builder{};
  buttons.clear();
  target_object = CLS_NULL;
  looping = false;
}

}  // namespace

// Null when no builder is open. The pointer leads to the shared state, which is emptied on
// closing, so it should not be kept past that.
const exp_builder *expdlg_open_builder() { return guard; }

// Runs the builder for a control and returns when it has closed. The result is true after OK,
// Cancel and the close box alike, and false when the builder could not open or the owning dialog
// has gone; whether the expression changed shows in the control, not here.
bool exp_dialog(const ctrlinfo *ctx) {
  // The state exists once, and handlers run inside the wait below, so a second call can arrive
  // while the first is still waiting.
  if (guard) {
    (void)stopbox(BOX_STOP, "Only one expression builder may be open at a time.");
    return false;
  }
  // The control's text field, which supplies the starting expression and receives the result of
  // OK.
  const UiId target = dlg_get_id(ctx->cck, "cwnd2");
  if (!target) {
    dlg_debug_msg("exp_dialog target not found");
    return false;
  }
  // The operations the builder cannot do without are checked before any window is disabled or any
  // state changed, so these returns need no cleanup.
  const UiDialogOps *d = ui().dialog;
  UiRect main{0, 0, 0, 0};
  if (!d || !d->window_create || !ops() || !ops()->create || !d->window_rect ||
      !d->window_rect(0, &main))
    return false;
  int32_t x = 0, y = 0;
  expdlg_place(main, &x, &y);
  // Kept in a local because the owner is tested again after the wait, during which its dialog may
  // go.
  const UiId owner = ctx->hr;
  // Declared before the builder is made, so its destructor runs after destroy_builder() on the
  // ways out below.
  const main_lock lock;
  const UiId w = d->window_create(owner, {x, y, sx(400), sy(312)}, "Expression builder", false);
  if (!w) return false;
  // The state must be filled before the create routines run, as they take the parent window from
  // rec and record their own windows there.
  rec = exp_builder{};
  rec.builder_window = w;
  rec.target = target;
  target_object = ctx->cck;
  // Set before the fields are made, so that notices arriving during their creation are taken as
  // the builder's.
  guard = &rec;
  // The control's present text becomes the starting expression. The buttons are not tried when the
  // fields failed.
  if (!create_fields(dlg_window_text(target)) || !create_buttons()) {
    (void)stopbox(BOX_STOP, "Unable to create expression builder dialog");
    destroy_builder();
    return false;
  }
  // Shown once its contents are complete, and focused after that.
  if (d->show) d->show(w, true);
  focus_field();
  // The builder's own loop over the engine's wait: it ends with OK, Cancel,
  // the close box, the end of the input, or its dialog going.
  looping = true;
  while (looping) {
    // Clicks, list choices and the close box are handled inside this call, and they may have
    // cleared looping by the time it returns.
    ui().pump(true);
    // After OK, Cancel or the close box the tests below have nothing to add.
    if (!looping) break;
    // Without the first test the loop would wait for input that no longer comes; without the
    // second the builder would stay open for a dialog that is gone.
    if ((ui().input_ended && ui().input_ended()) || (owner && !dlg_is_dialog_window(owner))) break;
  }
  destroy_builder();
  // Tells the caller whether its dialog still exists, so that it does not go on working with a
  // closed one. A builder without an owner counts as a success.
  return !owner || dlg_is_dialog_window(owner);
}

// Handles a notice from one of the builder's windows. True means that the window is the builder's,
// even when the code asks for nothing, so the caller can leave such notices alone.
bool expdlg_notice(UiId w, int code) {
  if (!ours(w)) return false;
  // The window is settled before the code, because code values overlap: 1 is a changed selection
  // for a list box as well as for a combo box.
  if (w == rec.category_list) {
    if (code == DLG_LBN_SELCHANGE) category_changed();
    return true;
  }
  if (w == rec.item_list) {
    // A single selection describes the item; a double click inserts it.
    if (code == DLG_LBN_SELCHANGE) show_item();
    if (code == DLG_LBN_DBLCLK) insert_item();
    return true;
  }
  // Notices from the fields and the label come this far too, match no button and are simply
  // consumed.
  if (code == DLG_BN_CLICKED)
    for (const auto &b : buttons)
      if (b.second == w) {
        // The identifier chooses the action, and the window supplies the caption to insert.
        command(b.first, w);
        break;
      }
  return true;
}

// Watches the expression field's events without consuming them: each path returns false, so the
// widget still gets its focus and keys.
bool expdlg_event(UiId w, int event) {
  if (!guard || w != rec.exp_field) return false;
  if (event == DLG_EV_FOCUS_IN) set_click_target(w);
  return false;
}

// Closing has the effect of Cancel. The loop is told to end and true is returned;
// destroy_builder() removes the window once the wait is over.
bool expdlg_close_box(UiId w) {
  if (!guard || w != rec.builder_window) return false;
  looping = false;
  return true;
}
