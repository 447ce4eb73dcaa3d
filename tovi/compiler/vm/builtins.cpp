// The built-in table of Tovi and the handlers behind its opcodes.  The
// opcodes are a stored format: code in object files and libraries calls
// built-ins by them.  Built-ins not written yet stand in with a handler
// that names itself and stops with status 3996 (built-in unallocated).
#include "tovi/compiler/vm/builtins.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/session/settings.h"
// The dataset built-ins.
#include "tovi/system/dataset.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/numeric/cholesky.h"
#include "tovi/numeric/complexparts.h"
#include "tovi/numeric/construct.h"
#include "tovi/numeric/cross.h"
#include "tovi/numeric/dates.h"
#include "tovi/numeric/distrib.h"
#include "tovi/numeric/eigen.h"
#include "tovi/numeric/extremes.h"
#include "tovi/numeric/fft.h"
#include "tovi/numeric/ghk.h"
#include "tovi/numeric/inplace.h"
#include "tovi/numeric/inspect.h"
#include "tovi/numeric/invsym.h"
#include "tovi/numeric/lu.h"
#include "tovi/numeric/mathfns.h"
#include "tovi/numeric/order.h"
#include "tovi/numeric/qr.h"
#include "tovi/numeric/reductions.h"
#include "tovi/numeric/reldif.h"
#include "tovi/numeric/select.h"
#include "tovi/numeric/stopping.h"
#include "tovi/numeric/strdates.h"
#include "tovi/numeric/sums.h"
#include "tovi/numeric/survey.h"
#include "tovi/numeric/svd.h"
#include "tovi/numeric/traces.h"
#include "tovi/numeric/xtdpd_accum.h"
#include "tovi/numeric/xtdpd_inst.h"
#include "tovi/numeric/xtdpd_sys.h"
#include "tovi/numeric/xtgm_design.h"
#include "tovi/numeric/xtgm_work.h"
#include "tovi/numeric/uniform.h"
#include "tovi/system/environment.h"
// Texts, patterns, tokens, output and byte buffers.
#include "tovi/numeric/bufio.h"
#include "tovi/numeric/output.h"
#include "tovi/numeric/patterns.h"
#include "tovi/numeric/strings.h"
#include "tovi/numeric/tokens.h"
// Files, paths, directories, externals, timers and the environment.
#include "tovi/system/dirs.h"
// Engine objects and command lines.
#include "tovi/system/engineobjs.h"
// Saved estimation objects, variable metadata and value labels.
#include "tovi/system/estobjs.h"
#include "tovi/system/varmeta.h"
#include "tovi/system/externals.h"
#include "tovi/system/files.h"
#include "tovi/system/paths.h"
#include "tovi/system/timers.h"

extern constexpr tovi_builtin_row tovi_builtins[TOVI_BUILTIN_ROWS + 1] = {
    {"rows", 1, 1, 1, {0, 0}, 1, 1},
    {"cols", 2, 1, 1, {0, 0}, 1, 1},
    {"sizeof", 3, 1, 1, {0, 0}, 1, 1},
    {"exit", 5, 0, 0, {0, 0}, 0, 1},
    {"_error", 6, 0, 0, {0, 0}, 1, 2},
    {"I", 7, 1, 0, {0, 0}, 1, 2},
    {"J", 8, 0, 0, {0, 0}, 3, 3},
    {"rowshape", 9, 0, 0, {0, 0}, 2, 2},
    {"isreal", 10, 1, 1, {0, 0}, 1, 1},
    {"isstring", 11, 1, 1, {0, 0}, 1, 1},
    {"abs", 12, 1, 0, {0, 0}, 1, 1},
    {"sqrt", 13, 4, 0, {0, 0}, 1, 1},
    {"log", 14, 4, 0, {0, 0}, 1, 1},
    {"ln", 14, 4, 0, {0, 0}, 1, 1},
    {"exp", 15, 4, 0, {0, 0}, 1, 1},
    {"uniform", 16, 1, 0, {0, 0}, 2, 2},
    {"_svd_2", 17, 0, 0, {0, 0}, 3, 3},
    {"ginvr", 18, 1, 0, {0, 0}, 1, 1},
    {"nv_rclear", 19, 0, 0, {0, 0}, 0, 0},
    {"nv_eclear", 20, 0, 0, {0, 0}, 0, 0},
    {"nv_sclear", 21, 0, 0, {0, 0}, 0, 0},
    {"errprintf", 22, 0, 0, {0, 0}, 1, 200},
    {"printf", 23, 0, 0, {0, 0}, 1, 200},
    {"fopen", 24, 1, 1, {0, 0}, 2, 3},
    {"_fopen", 25, 1, 1, {0, 0}, 2, 3},
    {"fclose", 26, 0, 0, {0, 0}, 1, 1},
    {"_fclose", 27, 1, 1, {0, 0}, 1, 1},
    {"fstatus", 28, 1, 1, {0, 0}, 1, 1},
    {"callersversion", 29, 1, 1, {0, 0}, 0, 0},
    {"factorial", 30, 1, 0, {0, 0}, 1, 1},
    {"sin", 31, 4, 0, {0, 0}, 1, 1},
    {"cos", 32, 4, 0, {0, 0}, 1, 1},
    {"tan", 33, 4, 0, {0, 0}, 1, 1},
    {"asinr", 34, 1, 0, {0, 0}, 1, 1},
    {"acosr", 35, 1, 0, {0, 0}, 1, 1},
    {"atanr", 36, 1, 0, {0, 0}, 1, 1},
    {"lngamma", 37, 4, 0, {0, 0}, 1, 1},
    {"trunc", 38, 1, 0, {0, 0}, 1, 1},
    {"round", 39, 1, 0, {0, 0}, 1, 2},
    {"lnfactorial", 40, 1, 0, {0, 0}, 1, 1},
    {"chebyeval", 41, 1, 0, {0, 0}, 4, 4},
    {"order", 42, 1, 4, {0, 0}, 2, 2},
    {"_collate", 43, 0, 0, {0, 0}, 2, 2},
    {"eltype", 44, 2, 1, {0, 0}, 1, 1},
    {"rowmissing", 45, 1, 4, {0, 0}, 1, 1},
    {"rownonmissing", 46, 1, 4, {0, 0}, 1, 1},
    {"colmissing", 47, 1, 3, {0, 0}, 1, 1},
    {"colnonmissing", 48, 1, 3, {0, 0}, 1, 1},
    {"rowsum", 49, 4, 4, {0, 0}, 1, 2},
    {"colsum", 50, 4, 3, {0, 0}, 1, 2},
    {"floor", 51, 1, 0, {0, 0}, 1, 1},
    {"ceil", 52, 1, 0, {0, 0}, 1, 1},
    {"valofexternal", 53, 0, 0, {0, 0}, 1, 1},
    {"strreverse", 54, 2, 0, {0, 0}, 1, 1},
    {"_makesymmetric", 55, 0, 0, {0, 0}, 1, 1},
    {"direxists", 56, 1, 1, {0, 0}, 1, 1},
    {"more", 57, 0, 0, {0, 0}, 0, 0},
    {"nv_local", 58, 0, 0, {0, 0}, 1, 2},
    {"nv_global", 59, 0, 0, {0, 0}, 1, 2},
    {"nv_numscalar", 60, 0, 0, {0, 0}, 1, 2},
    {"nv_strscalar", 61, 0, 0, {0, 0}, 1, 2},
    {"nv_matrix", 62, 0, 0, {0, 0}, 1, 2},
    {"nv_matrixrowstripe", 63, 0, 0, {0, 0}, 1, 2},
    {"nv_matrixcolstripe", 64, 0, 0, {0, 0}, 1, 2},
    {"nv_dir", 65, 2, 4, {0, 0}, 3, 4},
    {"Re", 66, 1, 0, {0, 0}, 1, 1},
    {"Im", 67, 1, 0, {0, 0}, 1, 1},
    {"C", 68, 3, 0, {0, 0}, 1, 2},
    {"issymmetriconly", 69, 1, 1, {0, 0}, 1, 1},
    {"conj", 70, 4, 0, {0, 0}, 1, 1},
    {"arg", 71, 1, 0, {0, 0}, 1, 1},
    {"iscomplex", 72, 1, 1, {0, 0}, 1, 1},
    {"epsilon", 73, 1, 1, {0, 0}, 1, 1},
    {"_fft", 74, 0, 0, {0, 0}, 1, 1},
    {"_invfft", 75, 0, 0, {0, 0}, 1, 1},
    {"all", 76, 1, 1, {0, 0}, 1, 1},
    {"any", 77, 1, 1, {0, 0}, 1, 1},
    {"allof", 78, 1, 1, {0, 0}, 2, 2},
    {"anyof", 79, 1, 1, {0, 0}, 2, 2},
    {"_nv_store", 80, 0, 0, {0, 0}, 3, 3},
    {"_chdir", 81, 1, 1, {0, 0}, 1, 1},
    {"pwd", 82, 2, 1, {0, 0}, 0, 0},
    {"length", 83, 1, 1, {0, 0}, 1, 1},
    {"nv_nvar", 84, 1, 1, {0, 0}, 0, 0},
    {"nv_nobs", 85, 1, 1, {0, 0}, 0, 0},
    {"_nv_data", 86, 1, 1, {0, 0}, 2, 2},
    {"nv_data", 87, 1, 0, {0, 0}, 2, 3},
    {"displayas", 88, 0, 0, {0, 0}, 1, 1},
    {"strlen", 89, 1, 0, {0, 0}, 1, 1},
    {"substr", 90, 2, 0, {0, 0}, 2, 3},
    {"ascii", 91, 1, 3, {0, 0}, 1, 1},
    {"char", 92, 2, 1, {0, 0}, 1, 1},
    {"strpos", 93, 1, 0, {0, 0}, 2, 2},
    {"indexnot", 94, 1, 0, {0, 0}, 2, 2},
    {"strlower", 95, 2, 0, {0, 0}, 1, 1},
    {"strupper", 96, 2, 0, {0, 0}, 1, 1},
    {"strltrim", 97, 2, 0, {0, 0}, 1, 1},
    {"strrtrim", 98, 2, 0, {0, 0}, 1, 1},
    {"strtrim", 99, 2, 0, {0, 0}, 1, 1},
    {"strmatch", 100, 1, 0, {0, 0}, 2, 2},
    {"strproper", 101, 2, 0, {0, 0}, 1, 1},
    {"bufsub", 102, 0, 0, {0, 0}, 3, 3},
    {"rowmaxabs", 103, 1, 4, {0, 0}, 1, 1},
    {"colmaxabs", 104, 1, 3, {0, 0}, 1, 1},
    {"_editmissing", 105, 0, 0, {0, 0}, 2, 2},
    {"isfleeting", 106, 1, 1, {0, 0}, 1, 1},
    {"reldif", 107, 1, 0, {0, 0}, 2, 2},
    {"mreldif", 108, 1, 1, {0, 0}, 2, 2},
    {"uniformseed", 109, 0, 0, {0, 0}, 0, 1},
    {"_transposeonly", 110, 0, 0, {0, 0}, 1, 1},
    {"nv_varindex", 111, 1, 3, {0, 0}, 1, 2},
    {"_nv_varindex", 112, 1, 3, {0, 0}, 1, 2},
    {"J2", 113, 0, 0, {0, 0}, 3, 3},
    {"nv_sdata", 114, 2, 0, {0, 0}, 2, 3},
    {"_nv_sdata", 115, 2, 1, {0, 0}, 2, 2},
    {"_nv_sstore", 116, 0, 0, {0, 0}, 3, 3},
    {"nv_store", 117, 0, 0, {0, 0}, 3, 4},
    {"nv_sstore", 118, 0, 0, {0, 0}, 3, 4},
    {"error", 119, 1, 1, {0, 0}, 1, 1},
    {"mreldifsym", 120, 1, 1, {0, 0}, 1, 1},
    {"orgtype", 121, 2, 1, {0, 0}, 1, 1},
    {"nv_view", 122, 0, 0, {0, 0}, 3, 4},
    {"nv_sview", 123, 0, 0, {0, 0}, 3, 4},
    {"tovi_representation", 124, 2, 1, {0, 0}, 1, 1},
    {"nv_replacematrix", 125, 0, 0, {0, 0}, 2, 2},
    {"_invsym", 126, 0, 0, {0, 0}, 1, 2},
    {"invsym", 127, 1, 0, {0, 0}, 1, 2},
    {"cross", 128, 1, 0, {0, 0}, 2, 5},
    {"crossdev", 129, 1, 0, {0, 0}, 4, 7},
    {"nv_subview", 130, 0, 0, {0, 0}, 4, 4},
    {"quadcross", 131, 1, 0, {0, 0}, 2, 5},
    {"quadcrossdev", 132, 1, 0, {0, 0}, 4, 7},
    {"sum", 133, 4, 1, {0, 0}, 1, 2},
    {"quadrowsum", 134, 4, 4, {0, 0}, 1, 2},
    {"quadcolsum", 135, 4, 3, {0, 0}, 1, 2},
    {"quadsum", 136, 4, 1, {0, 0}, 1, 2},
    {"rowminmax", 137, 1, 0, {0, 0}, 1, 2},
    {"colminmax", 138, 1, 0, {0, 0}, 1, 2},
    {"minmax", 139, 1, 3, {0, 0}, 1, 2},
    {"missing", 140, 1, 1, {0, 0}, 1, 1},
    {"nonmissing", 141, 1, 1, {0, 0}, 1, 1},
    {"nv_viewvars", 142, 1, 3, {0, 0}, 1, 1},
    {"nv_viewobs", 143, 1, 0, {0, 0}, 1, 1},
    {"nv_varname", 144, 2, 3, {0, 0}, 1, 2},
    {"tokens", 145, 2, 3, {0, 0}, 1, 2},
    {"nv_tsrevar", 146, 1, 3, {0, 0}, 1, 1},
    {"nuvra", 147, 0, 0, {0, 0}, 1, 3},
    {"_nuvra", 148, 1, 1, {0, 0}, 1, 3},
    {"nv_macroexpand", 149, 2, 1, {0, 0}, 1, 1},
    {"_nv_macroexpand", 150, 1, 1, {0, 0}, 2, 2},
    {"findexternal", 151, 5, 1, {0, 0}, 1, 1},
    {"crexternal", 152, 5, 1, {0, 0}, 1, 1},
    {"rmexternal", 153, 0, 0, {0, 0}, 1, 1},
    {"display", 154, 0, 0, {0, 0}, 1, 2},
    {"sprintf", 155, 2, 1, {0, 0}, 1, 200},
    {"displayflush", 156, 0, 0, {0, 0}, 0, 0},
    {"fgetnl", 157, 2, 0, {0, 0}, 1, 1},
    {"_fgetnl", 158, 2, 0, {0, 0}, 1, 1},
    {"fget", 159, 2, 0, {0, 0}, 1, 1},
    {"_fget", 160, 2, 0, {0, 0}, 1, 1},
    {"fread", 161, 2, 0, {0, 0}, 2, 2},
    {"_fread", 162, 2, 0, {0, 0}, 2, 2},
    {"fwrite", 163, 0, 0, {0, 0}, 2, 2},
    {"_fwrite", 164, 1, 1, {0, 0}, 2, 2},
    {"fput", 165, 0, 0, {0, 0}, 2, 2},
    {"_fput", 166, 1, 1, {0, 0}, 2, 2},
    {"fseek", 167, 0, 0, {0, 0}, 3, 3},
    {"_fseek", 168, 1, 1, {0, 0}, 3, 3},
    {"ftruncate", 169, 0, 0, {0, 0}, 1, 1},
    {"_ftruncate", 170, 1, 1, {0, 0}, 1, 1},
    {"tmpfilename", 171, 2, 1, {0, 0}, 0, 0},
    {"unlink", 172, 0, 0, {0, 0}, 1, 1},
    {"_unlink", 173, 1, 1, {0, 0}, 1, 1},
    {"fputmatrix", 174, 0, 0, {0, 0}, 2, 2},
    {"_fputmatrix", 175, 1, 1, {0, 0}, 2, 2},
    {"fgetmatrix", 176, 0, 0, {0, 0}, 1, 1},
    {"_fgetmatrix", 177, 0, 0, {0, 0}, 1, 1},
    {"betaden", 178, 1, 0, {0, 0}, 3, 3},
    {"Binomial", 179, 1, 0, {0, 0}, 3, 3},
    {"binormal", 180, 1, 0, {0, 0}, 3, 3},
    {"chi2", 181, 1, 0, {0, 0}, 2, 2},
    {"chi2tail", 182, 1, 0, {0, 0}, 2, 2},
    {"dgammapda", 183, 1, 0, {0, 0}, 2, 2},
    {"dgammapdx", 184, 1, 0, {0, 0}, 2, 2},
    {"dgammapdada", 185, 1, 0, {0, 0}, 2, 2},
    {"dgammapdadx", 186, 1, 0, {0, 0}, 2, 2},
    {"dgammapdxdx", 187, 1, 0, {0, 0}, 2, 2},
    {"F", 188, 1, 0, {0, 0}, 3, 3},
    {"Fden", 189, 1, 0, {0, 0}, 3, 3},
    {"Ftail", 190, 1, 0, {0, 0}, 3, 3},
    {"gammaden", 191, 1, 0, {0, 0}, 4, 4},
    {"gammap", 192, 1, 0, {0, 0}, 2, 2},
    {"ibeta", 193, 1, 0, {0, 0}, 3, 3},
    {"invbinomial", 194, 1, 0, {0, 0}, 3, 3},
    {"invchi2", 195, 1, 0, {0, 0}, 2, 2},
    {"invchi2tail", 196, 1, 0, {0, 0}, 2, 2},
    {"invF", 197, 1, 0, {0, 0}, 3, 3},
    {"invFtail", 198, 1, 0, {0, 0}, 3, 3},
    {"invgammap", 199, 1, 0, {0, 0}, 2, 2},
    {"invibeta", 200, 1, 0, {0, 0}, 3, 3},
    {"invnchi2", 201, 1, 0, {0, 0}, 3, 3},
    {"invnFtail", 202, 1, 0, {0, 0}, 4, 4},
    {"invnibeta", 203, 1, 0, {0, 0}, 4, 4},
    {"invnormal", 204, 1, 0, {0, 0}, 1, 1},
    {"invttail", 205, 1, 0, {0, 0}, 2, 2},
    {"nbetaden", 206, 1, 0, {0, 0}, 4, 4},
    {"nchi2", 207, 1, 0, {0, 0}, 3, 3},
    {"nFden", 208, 1, 0, {0, 0}, 4, 4},
    {"nFtail", 209, 1, 0, {0, 0}, 4, 4},
    {"nibeta", 210, 1, 0, {0, 0}, 4, 4},
    {"normal", 211, 1, 0, {0, 0}, 1, 1},
    {"normalden", 212, 1, 0, {0, 0}, 1, 3},
    {"npnchi2", 213, 1, 0, {0, 0}, 3, 3},
    {"tden", 214, 1, 0, {0, 0}, 2, 2},
    {"ttail", 215, 1, 0, {0, 0}, 2, 2},
    {"atan2", 216, 1, 0, {0, 0}, 2, 2},
    {"mod", 217, 1, 0, {0, 0}, 2, 2},
    {"comb", 218, 1, 0, {0, 0}, 2, 2},
    {"digamma", 219, 1, 0, {0, 0}, 1, 1},
    {"trigamma", 220, 1, 0, {0, 0}, 1, 1},
    {"ispointer", 221, 1, 1, {0, 0}, 1, 1},
    {"_lud2_la", 222, 0, 0, {0, 0}, 3, 3},
    {"_luinv_la", 223, 1, 1, {0, 0}, 2, 3},
    {"_lusolve_la", 224, 1, 1, {0, 0}, 2, 3},
    {"_hqrdp_la", 225, 0, 0, {0, 0}, 3, 3},
    {"_hqrdmult", 226, 0, 0, {0, 0}, 4, 4},
    {"_hqrdq1", 227, 0, 0, {0, 0}, 2, 2},
    {"args", 228, 1, 1, {0, 0}, 0, 0},
    {"swap", 231, 0, 0, {0, 0}, 2, 2},
    {"setbreakintr", 232, 1, 1, {0, 0}, 1, 1},
    {"querybreakintr", 233, 1, 1, {0, 0}, 0, 0},
    {"breakkey", 234, 1, 1, {0, 0}, 0, 0},
    {"breakkeyreset", 235, 0, 0, {0, 0}, 0, 0},
    {"_transpose", 236, 0, 0, {0, 0}, 1, 1},
    {"_conj", 237, 0, 0, {0, 0}, 1, 1},
    {"mindouble", 238, 1, 1, {0, 0}, 0, 0},
    {"maxdouble", 239, 1, 1, {0, 0}, 0, 0},
    {"smallestdouble", 240, 1, 1, {0, 0}, 0, 0},
    {"dir", 241, 2, 4, {0, 0}, 3, 4},
    {"isview", 242, 1, 1, {0, 0}, 1, 1},
    {"nv_addobs", 243, 0, 0, {0, 0}, 1, 2},
    {"_nv_addobs", 244, 1, 1, {0, 0}, 1, 2},
    {"nv_addvar", 245, 1, 3, {0, 0}, 2, 3},
    {"_nv_addvar", 246, 1, 3, {0, 0}, 2, 3},
    {"nv_tempname", 247, 2, 3, {0, 0}, 0, 1},
    {"nv_tempfilename", 248, 2, 3, {0, 0}, 0, 1},
    {"nv_dropvar", 249, 0, 0, {0, 0}, 1, 1},
    {"nv_keepvar", 250, 0, 0, {0, 0}, 1, 1},
    {"nv_dropobsin", 251, 0, 0, {0, 0}, 1, 1},
    {"nv_dropobsif", 252, 0, 0, {0, 0}, 1, 1},
    {"nv_keepobsin", 253, 0, 0, {0, 0}, 1, 1},
    {"nv_keepobsif", 254, 0, 0, {0, 0}, 1, 1},
    {"nv_updata", 255, 0, 0, {0, 0}, 0, 1},
    {"nv_vartype", 256, 2, 1, {0, 0}, 1, 1},
    {"nv_isnumvar", 257, 1, 1, {0, 0}, 1, 1},
    {"nv_isstrvar", 258, 1, 1, {0, 0}, 1, 1},
    {"nv_varrename", 259, 0, 0, {0, 0}, 2, 2},
    {"nv_varformat", 260, 0, 0, {0, 0}, 1, 2},
    {"nv_isfmt", 261, 1, 1, {0, 0}, 1, 1},
    {"nv_isnumfmt", 262, 1, 1, {0, 0}, 1, 1},
    {"nv_isstrfmt", 263, 1, 1, {0, 0}, 1, 1},
    {"nv_isname", 264, 1, 1, {0, 0}, 1, 1},
    {"nv_varlabel", 265, 0, 0, {0, 0}, 1, 2},
    {"nv_varvaluelabel", 266, 0, 0, {0, 0}, 1, 2},
    {"nv_vlexists", 267, 1, 1, {0, 0}, 1, 1},
    {"nv_vldrop", 268, 0, 0, {0, 0}, 1, 1},
    {"nv_vlmap", 269, 2, 0, {0, 0}, 2, 2},
    {"nv_vlsearch", 270, 1, 0, {0, 0}, 2, 2},
    {"nv_vlload", 271, 0, 0, {0, 0}, 3, 3},
    {"nv_vlmodify", 272, 0, 0, {0, 0}, 3, 3},
    {"opcount", 273, 1, 4, {0, 0}, 0, 0},
    {"c", 274, 0, 1, {0, 0}, 1, 1},
    {"pathisurl", 275, 1, 1, {0, 0}, 1, 1},
    {"pathisabs", 276, 1, 1, {0, 0}, 1, 1},
    {"pathasciisuffix", 277, 1, 1, {0, 0}, 1, 1},
    {"pathnuvrasuffix", 278, 1, 1, {0, 0}, 1, 1},
    {"pathsuffix", 279, 2, 1, {0, 0}, 1, 1},
    {"pathrmsuffix", 280, 2, 1, {0, 0}, 1, 1},
    {"pathbasename", 281, 2, 1, {0, 0}, 1, 1},
    {"pathjoin", 282, 2, 1, {0, 0}, 2, 2},
    {"adosubdir", 283, 2, 1, {0, 0}, 1, 1},
    {"_svd_la", 284, 1, 1, {0, 0}, 2, 4},
    {"_testflopin", 285, 0, 0, {0, 0}, 1, 1},
    {"_testflopout", 286, 0, 0, {0, 0}, 1, 1},
    {"_cholesky", 287, 0, 0, {0, 0}, 1, 1},
    {"_editvalue", 288, 0, 0, {0, 0}, 3, 3},
    {"_mkdir", 289, 1, 1, {0, 0}, 1, 2},
    {"missingof", 290, 0, 1, {0, 0}, 1, 1},
    {"direxternal", 291, 2, 4, {0, 0}, 1, 1},
    {"_rmdir", 292, 1, 1, {0, 0}, 1, 1},
    {"_eigen_la", 293, 1, 1, {0, 0}, 6, 6},
    {"_symeigen_la", 294, 1, 1, {0, 0}, 4, 4},
    {"issymmetric", 295, 1, 1, {0, 0}, 1, 1},
    {"isrealvalues", 296, 1, 1, {0, 0}, 1, 1},
    {"_ghk", 297, 5, 3, {0, 0}, 3, 4},
    {"favorspeed", 298, 1, 1, {0, 0}, 0, 0},
    {"_fillmissing", 299, 0, 0, {0, 0}, 1, 1},
    {"sys_linkcount", 300, 1, 1, {0, 0}, 1, 1},
    {"mreldifre", 301, 1, 1, {0, 0}, 1, 1},
    {"diagonal", 302, 4, 4, {0, 0}, 1, 1},
    {"subinstr", 303, 2, 0, {0, 0}, 3, 4},
    {"subinword", 304, 2, 0, {0, 0}, 3, 4},
    {"strofreal", 305, 2, 0, {0, 0}, 1, 2},
    {"byteorder", 306, 1, 1, {0, 0}, 0, 0},
    {"nuvraversion", 307, 1, 1, {0, 0}, 0, 0},
    {"nuvrasetversion", 308, 0, 0, {0, 0}, 0, 1},
    {"_strtoreal", 309, 1, 1, {0, 0}, 2, 2},
    {"bufput", 310, 0, 0, {0, 0}, 5, 5},
    {"bufget", 311, 0, 0, {0, 0}, 4, 6},
    {"bufbfmtlen", 312, 1, 1, {0, 0}, 1, 1},
    {"bufbfmtisnum", 313, 1, 1, {0, 0}, 1, 1},
    {"stritrim", 314, 2, 0, {0, 0}, 1, 1},
    {"regexm", 315, 1, 0, {0, 0}, 2, 2},
    {"regexr", 316, 2, 0, {0, 0}, 3, 3},
    {"regexs", 317, 2, 0, {0, 0}, 0, 1},
    {"_svy", 318, 0, 0, {0, 0}, 29, 29},
    {"_robust", 319, 0, 0, {0, 0}, 23, 23},
    {"lnnormal", 320, 1, 0, {0, 0}, 1, 1},
    {"lnnormalden", 321, 1, 0, {0, 0}, 1, 3},
    {"ghalton", 322, 1, 4, {0, 0}, 3, 3},
    {"sys_memory", 323, 1, 0, {0, 0}, 0, 0},
    {"yearly", 325, 1, 0, {0, 0}, 2, 3},
    {"halfyearly", 326, 1, 0, {0, 0}, 2, 3},
    {"quarterly", 327, 1, 0, {0, 0}, 2, 3},
    {"monthly", 328, 1, 0, {0, 0}, 2, 3},
    {"weekly", 329, 1, 0, {0, 0}, 2, 3},
    {"month", 330, 1, 0, {0, 0}, 1, 1},
    {"day", 331, 1, 0, {0, 0}, 1, 1},
    {"year", 332, 1, 0, {0, 0}, 1, 1},
    {"yofd", 332, 1, 0, {0, 0}, 1, 1},
    {"dow", 333, 1, 0, {0, 0}, 1, 1},
    {"dofy", 334, 1, 0, {0, 0}, 1, 1},
    {"dofh", 335, 1, 0, {0, 0}, 1, 1},
    {"dofq", 336, 1, 0, {0, 0}, 1, 1},
    {"dofm", 337, 1, 0, {0, 0}, 1, 1},
    {"dofw", 338, 1, 0, {0, 0}, 1, 1},
    {"dofd", 339, 1, 0, {0, 0}, 1, 1},
    {"hofd", 340, 1, 0, {0, 0}, 1, 1},
    {"qofd", 341, 1, 0, {0, 0}, 1, 1},
    {"mofd", 342, 1, 0, {0, 0}, 1, 1},
    {"wofd", 343, 1, 0, {0, 0}, 1, 1},
    {"halfyear", 344, 1, 0, {0, 0}, 1, 1},
    {"quarter", 345, 1, 0, {0, 0}, 1, 1},
    {"week", 346, 1, 0, {0, 0}, 1, 1},
    {"doy", 347, 1, 0, {0, 0}, 1, 1},
    {"yw", 348, 1, 0, {0, 0}, 2, 2},
    {"ym", 349, 1, 0, {0, 0}, 2, 2},
    {"yq", 350, 1, 0, {0, 0}, 2, 2},
    {"yh", 351, 1, 0, {0, 0}, 2, 2},
    {"mdy", 352, 1, 0, {0, 0}, 3, 3},
    {"select", 353, 0, 0, {0, 0}, 2, 2},
    {"nv_select", 354, 0, 0, {0, 0}, 3, 3},
    {"timer_clear", 355, 0, 0, {0, 0}, 0, 1},
    {"timer_on", 356, 0, 0, {0, 0}, 1, 1},
    {"timer_off", 357, 0, 0, {0, 0}, 1, 1},
    {"timer_value", 358, 1, 3, {0, 0}, 1, 1},
    {"colshape", 359, 0, 0, {0, 0}, 2, 2},
    {"minindex", 360, 0, 0, {0, 0}, 4, 4},
    {"trace_AVBV", 361, 1, 1, {0, 0}, 3, 3},
    {"_diag", 362, 0, 0, {0, 0}, 2, 2},
    {"trace_ABBAV", 363, 1, 1, {0, 0}, 3, 3},
    {"Cofc", 364, 1, 0, {0, 0}, 1, 1},
    {"cofC", 365, 1, 0, {0, 0}, 1, 1},
    {"clock", 366, 1, 0, {0, 0}, 2, 3},
    {"Clock", 367, 1, 0, {0, 0}, 2, 3},
    {"date", 368, 1, 0, {0, 0}, 2, 3},
    {"date", 324, 1, 0, {0, 0}, 2, 3},
    {"hours", 369, 1, 0, {0, 0}, 1, 1},
    {"minutes", 370, 1, 0, {0, 0}, 1, 1},
    {"seconds", 371, 1, 0, {0, 0}, 1, 1},
    {"hh", 372, 1, 0, {0, 0}, 1, 1},
    {"hhC", 373, 1, 0, {0, 0}, 1, 1},
    {"mm", 374, 1, 0, {0, 0}, 1, 1},
    {"mmC", 375, 1, 0, {0, 0}, 1, 1},
    {"ss", 376, 1, 0, {0, 0}, 1, 1},
    {"ssC", 377, 1, 0, {0, 0}, 1, 1},
    {"dofc", 378, 1, 0, {0, 0}, 1, 1},
    {"dofC", 379, 1, 0, {0, 0}, 1, 1},
    {"cofd", 380, 1, 0, {0, 0}, 1, 1},
    {"Cofd", 381, 1, 0, {0, 0}, 1, 1},
    {"fmtwidth", 382, 1, 0, {0, 0}, 1, 1},
    {"gammaptail", 383, 1, 0, {0, 0}, 2, 2},
    {"invgammaptail", 384, 1, 0, {0, 0}, 2, 2},
    {"nameexternal", 385, 2, 1, {0, 0}, 1, 1},
    {"msofhours", 386, 1, 0, {0, 0}, 1, 1},
    {"msofminutes", 387, 1, 0, {0, 0}, 1, 1},
    {"msofseconds", 388, 1, 0, {0, 0}, 1, 1},
    {"dhms", 389, 1, 0, {0, 0}, 4, 4},
    {"Cdhms", 390, 1, 0, {0, 0}, 4, 4},
    {"mdyhms", 391, 1, 0, {0, 0}, 6, 6},
    {"Cmdyhms", 392, 1, 0, {0, 0}, 6, 6},
    {"ibetatail", 393, 1, 0, {0, 0}, 3, 3},
    {"invibetatail", 394, 1, 0, {0, 0}, 3, 3},
    {"binomialtail", 395, 1, 0, {0, 0}, 3, 3},
    {"binomial", 396, 1, 0, {0, 0}, 3, 3},
    {"invbinomialtail", 397, 1, 0, {0, 0}, 3, 3},
    {"_tokenget", 398, 2, 1, {0, 0}, 7, 7},
    {"runningsum", 399, 4, 2, {0, 0}, 1, 2},
    {"_runningsum", 400, 0, 0, {0, 0}, 2, 3},
    {"quadrunningsum", 401, 4, 2, {0, 0}, 1, 2},
    {"_quadrunningsum", 402, 0, 0, {0, 0}, 2, 3},
    {"_substr", 403, 0, 0, {0, 0}, 3, 3},
    {"floatround", 404, 1, 0, {0, 0}, 1, 1},
    {"hms", 405, 1, 0, {0, 0}, 3, 3},
    {"Chms", 406, 1, 0, {0, 0}, 3, 3},
    {"setmore", 407, 0, 0, {0, 0}, 0, 1},
    {"setmoreonexit", 408, 0, 0, {0, 0}, 1, 1},
    {"nv_estversion", 409, 1, 1, {0, 0}, 0, 0},
    {"nv_sys_getusb", 410, 0, 0, {0, 0}, 3, 3},
    {"nv_sys_putusb", 411, 0, 0, {0, 0}, 3, 3},
    {"nv_sys_getusbstripe", 412, 0, 0, {0, 0}, 3, 3},
    {"nv_sys_putusbstripe", 413, 0, 0, {0, 0}, 3, 3},
    {"nv_sys_getematrix", 414, 0, 0, {0, 0}, 3, 3},
    {"nv_sys_putematrix", 415, 0, 0, {0, 0}, 3, 3},
    {"nv_sys_lastest", 416, 0, 0, {0, 0}, 0, 2},
    {"fautoclose", 417, 0, 0, {0, 0}, 1, 1},
    {"i_xtgm_get_G", 418, 1, 1, {0, 0}, 11, 11},
    {"i_xtgm_update_Zgamma", 419, 0, 0, {0, 0}, 10, 10},
    {"i_xtgm_get_gamma", 420, 1, 4, {0, 0}, 7, 7},
    {"i_xtgm_increment_index", 421, 1, 1, {0, 0}, 6, 6},
    {"_xtdpd_mkzi", 422, 0, 0, {0, 0}, 7, 7},
    {"_xtdpd_glsaccum3i", 423, 0, 0, {0, 0}, 8, 8},
    {"_xtdpd_getpinfoi", 424, 0, 0, {0, 0}, 4, 4},
    {"_xtdpd_inmult3i", 425, 0, 0, {0, 0}, 18, 18},
    {"_xtdpd_inmult4i", 426, 0, 0, {0, 0}, 10, 10},
    {"_xtdpd_update_tinfoi", 427, 0, 0, {0, 0}, 7, 7},
    {"_xtdpd_level_mka2i", 428, 0, 0, {0, 0}, 13, 13},
    {"_xtdpd_mka3ji", 429, 0, 0, {0, 0}, 10, 10},
    {"_xtdpd_mka3j_zL0i", 430, 0, 0, {0, 0}, 16, 16},
    {"_xtdpd_mka3j_sysi", 431, 0, 0, {0, 0}, 17, 17},
    {"_xtdpd_mkzlev_infoi", 432, 0, 0, {0, 0}, 2, 2},
    {"i_xtgm_get_mu_and_V", 433, 1, 1, {0, 0}, 8, 8},
    {"_2x2", 434, 1, 0, {0, 0}, 4, 4},
    {"i_xtgm_bbsetup", 435, 0, 0, {0, 0}, 6, 6},
    {"i_xtgm_setZaugZb", 436, 0, 0, {0, 0}, 8, 8},
    {"i_xtgm_finishZaug", 437, 0, 0, {0, 0}, 7, 7},
    {"i_xtgm_cpyin", 438, 0, 0, {0, 0}, 4, 4},
    {"", 0, 0, 0, {0, 0}, 0, 0},
};

namespace {
// The stored format's own checks: every row named, the zero row last, each
// opcode from 1 to 438 but the three unused ones present.
constexpr bool rows_sound() {
  // Walks the named rows only. An empty name among them would end both lookups early and hide
  // every row behind it, so it fails the check. The row count is tested along the way: if the
  // constant exceeds the rows written out, the walk meets a row without a name.
  for (int i = 0; i < TOVI_BUILTIN_ROWS; ++i) {
    // An opcode may appear in more than one row, which is how aliases are made: log and ln are
    // both 14, year and yofd both 332. The loop therefore does not look for repeats.
    const int op = tovi_builtins[i].opcode;
    // The range matters beyond the stored format, because display_name uses the opcode of each row
    // as an array index without testing it again. Zero is kept for the closing row, so a named row
    // may not use it.
    if (!tovi_builtins[i].name[0] || op < 1 || op > TOVI_BUILTIN_OPCODE_MAX || op == 4 ||
        op == 229 || op == 230)
      return false;
  }
  // The opposite direction: having shown that each row has a permitted opcode, this shows that
  // each permitted opcode has a row. Together they pin the maximum. The last named row holds 438,
  // so a constant of 437 fails the first loop, and one of 439 fails here for want of a row.
  for (int op = 1; op <= TOVI_BUILTIN_OPCODE_MAX; ++op) {
    // The unused opcodes start out as found, so the search below is skipped for them. An opcode
    // that is retired or brought into use has to be changed both here and in the test of the first
    // loop.
    bool found = op == 4 || op == 229 || op == 230;
    // A full scan for each opcode is quadratic, but the function is only evaluated by the
    // compiler, so it costs nothing at run time. The rows cannot be assumed to be in opcode order:
    // 324 stands after 368.
    for (int i = 0; i < TOVI_BUILTIN_ROWS && !found; ++i) found = tovi_builtins[i].opcode == op;
    if (!found) return false;
  }
  // Both the linear lookup and the building of the index stop at an empty name and not at a count,
  // so without this closing row they would run past the end of the array. The row also makes it
  // valid to read one row beyond the last named one.
  return tovi_builtins[TOVI_BUILTIN_ROWS].name[0] == 0 && tovi_builtins[TOVI_BUILTIN_ROWS].opcode == 0;
}
// Adding a built-in thus means adding its row ahead of the closing one and raising the row count,
// and the opcode maximum too if the opcode is a new highest one. Forgetting any of these is caught
// here, before any code can call through the wrong opcode.
static_assert(rows_sound(), "the built-in table must hold every opcode once named");

// The two opcodes that share the name date. Both stay in the table because stored code calls by
// opcode and may hold either one; the choice between them is made only when a name is looked up.
constexpr int DATE_NEW = 368, DATE_OLD = 324;

// Takes the row found for a name and returns the row to use, which differs only for date. Both
// lookups pass their result through it, so they agree on the answer. A negative row comes back
// unchanged.
int date_rule(int row) {
  // With version at 999 the name date gives the row of opcode 324, and at 1000 or above the row of
  // 368. The older row must directly follow the newer one in the table; if another row came
  // between them, the last test would fail and the newer opcode would be used for every version.
  // Reading row + 1 stays in bounds because the closing row follows the last named one.
  if (row >= 0 && tovi_builtins[row].opcode == DATE_NEW && version < 1000 &&
      tovi_builtins[row + 1].opcode == DATE_OLD)
    return row + 1;
  return row;
}
}  // namespace

// Scans the table from the top and needs no storage of its own, at the cost of up to one
// comparison per row. It gives the same results as the indexed lookup, including -1 for an unknown
// name. Names are compared exactly, so the case of letters counts: hhc does not find hhC.
int tovi_builtin_lookup_linear(const char *name) {
  // The first match ends the search. For date that is the row of opcode 368, the only one
  // date_rule acts on, so the row of 324 is never returned except through the rule.
  for (int i = 0; tovi_builtins[i].name[0]; ++i)
    if (strcmp(tovi_builtins[i].name, name) == 0) return date_rule(i);
  return -1;
}

// Same contract as the linear lookup, but through a hash index built on the first call and kept
// for the rest of the run. The name must be a non-null, zero-terminated string, since a
// string_view is made from it. The result is a row index and not an opcode: exit is in row 3 but
// has opcode 5.
int tovi_builtin_lookup(const char *name) {
  // The first row of each name, indexed once.
  static const std::unordered_map<std::string_view, int> index = [] {
    // The keys are views and own no text. That is sound because they point at names in the table,
    // which lives as long as the program.
    std::unordered_map<std::string_view, int> m;
    // emplace leaves an existing key alone, so the first of two equal names wins, as in the linear
    // scan. Assigning through the subscript operator would keep the last one instead: date would
    // then map to the row of 324, which date_rule passes through, and 368 could no longer be
    // reached by name.
    for (int i = 0; tovi_builtins[i].name[0]; ++i) m.emplace(tovi_builtins[i].name, i);
    return m;
  }();
  const auto it = index.find(name);
  // The version rule is applied on each call and not stored in the index. The index is built once,
  // whereas version is a setting, so a stored choice would go on answering for the version in
  // force at the first lookup.
  return it == index.end() ? -1 : date_rule(it->second);
}

// ---- handlers -------------------------------------------------------------------------

namespace {

// "name()" of the first row of each opcode.
const char *display_name(int k) {
  // Static, so that the pointers handed out stay valid after the return; stand_in stores one in
  // vm_builtin_name. Each slot has room for a name of 37 characters, the two brackets and the
  // closing zero, and snprintf would cut a longer one. Slots of opcodes without a row, 0 among
  // them, stay empty strings.
  static char names[TOVI_BUILTIN_OPCODE_MAX + 1][40];
  static bool filled = false;
  if (!filled) {
    // Runs from the last row to the first so that, where rows share an opcode, the earliest is
    // written last and remains. For opcode 14 the slot first receives ln() and then log(), so the
    // built-in is reported as log().
    for (int i = TOVI_BUILTIN_ROWS - 1; i >= 0; --i)
      snprintf(names[tovi_builtins[i].opcode], sizeof names[0], "%s()", tovi_builtins[i].name);
    // Set only after the loop, so later calls go straight to the finished texts.
    filled = true;
  }
  return names[k];
}

// One function is generated for each opcode. A handler receives a single int, which does not tell
// it the opcode it was called by, so the number is fixed in the template argument instead. The int
// is ignored here, and no result is pushed: the call ends with the error status set.
template <int K>
void stand_in(int) {
  // The name goes with the status, so that whoever reports 3996 can tell which built-in was
  // called. It is fetched at the time of the call, which is also when the texts are first made.
  vm_builtin_name = display_name(K);
  vm_status = 3996;
}

// opcount(): no count is kept; the empty result.
void bi_opcount(int) {
  vm_builtin_name = "opcount()";
  // The name is set before the push and cleared only if the push returns nonzero. After a zero
  // return it is therefore still in place and says which built-in was running.
  if (tovi_push_empty()) vm_builtin_name = nullptr;
}

// Builds an array whose element K is stand_in<K>. The sequence must start at 0 and have no gaps
// for position and opcode to agree, which make_index_sequence guarantees.
template <size_t... K>
constexpr std::array<tovi_builtin_fn, sizeof...(K)> stand_ins(std::index_sequence<K...>) {
  // For the sequence 0, 1, 2 this expands to stand_in<0>, stand_in<1>, stand_in<2>. The cast is
  // needed because the sequence holds size_t and the template takes an int.
  return {stand_in<(int)K>...};
}

// The handlers written so far, each family's list by opcode; every other
// opcode keeps its stand-in.
constexpr tovi_builtin_reg machine_builtins[] = {
    {29, tovi_bi_callersversion},
    {273, bi_opcount},
    {408, tovi_bi_setmoreonexit},
};
// A family's handlers take effect only when its list is named here; until then its opcodes keep
// answering with 3996. The order of the lists does not matter, because no opcode may occur twice
// and so no list can override another. The spans only refer to the lists, which must therefore be
// constants usable at compile time.
constexpr std::span<const tovi_builtin_reg> registrations[] = {
    machine_builtins,
    // The dataset built-ins.
    tovi_dataset_builtins,
    tovi_stopping_builtins,
    tovi_inspect_builtins,
    tovi_construct_builtins,
    tovi_mathfns_builtins,
    tovi_complexparts_builtins,
    tovi_reductions_builtins,
    tovi_inplace_builtins,
    tovi_sums_builtins,
    tovi_reldif_builtins,
    tovi_uniform_builtins,
    tovi_traces_builtins,
    tovi_extremes_builtins,
    tovi_distrib_builtins,
    tovi_dates_builtins,
    tovi_strdates_builtins,
    tovi_select_builtins,
    tovi_order_builtins,
    tovi_cholesky_builtins,
    tovi_lu_builtins,
    // Texts, patterns, tokens, output and byte buffers.
    tovi_strings_builtins,
    tovi_patterns_builtins,
    tovi_tokens_builtins,
    tovi_output_builtins,
    tovi_bufio_builtins,
    // Linear algebra.
    tovi_invsym_builtins,
    tovi_qr_builtins,
    tovi_eigen_builtins,
    tovi_svd_builtins,
    tovi_cross_builtins,
    tovi_fft_builtins,
    // Survey variances.
    tovi_survey_builtins,
    tovi_ghk_builtins,
    tovi_xtdpd_accum_builtins,
    tovi_xtdpd_inst_builtins,
    tovi_xtdpd_sys_builtins,
    tovi_xtgm_design_builtins,
    tovi_xtgm_work_builtins,
    // Files, paths, directories, externals, timers and the environment.
    tovi_files_builtins,
    tovi_paths_builtins,
    tovi_dirs_builtins,
    tovi_externals_builtins,
    tovi_timers_builtins,
    tovi_environment_builtins,
    // Engine objects and command lines.
    tovi_engineobj_builtins,
    // Saved estimation objects, variable metadata and value labels.
    tovi_estobj_builtins,
    tovi_varmeta_builtins,
};

// Each opcode listed is one of the built-in table's, given once.
constexpr bool registrations_sound() {
  // One flag per opcode, all false at the start. Index 0 exists only so that opcodes can be used
  // directly as positions.
  std::array<bool, TOVI_BUILTIN_OPCODE_MAX + 1> given{};
  for (std::span<const tovi_builtin_reg> list : registrations)
    for (const tovi_builtin_reg &r : list) {
      // The two range tests come first, so the flag is read only for an opcode inside the array.
      // The same range makes the writes in make_entries valid, since that function does not test
      // again. A repeat is refused because the later handler would silently replace the earlier
      // one: registering 29 again in some family's list would displace tovi_bi_callersversion.
      if (r.opcode < 1 || r.opcode > TOVI_BUILTIN_OPCODE_MAX || given[(size_t)r.opcode]) return false;
      given[(size_t)r.opcode] = true;
    }
  return true;
}
// Evaluated while compiling, so two families claiming the same opcode cannot be built into one
// program, and nothing has to be checked when it starts.
static_assert(registrations_sound(), "every registered opcode is a built-in's, given once");

constexpr std::array<tovi_builtin_fn, TOVI_BUILTIN_OPCODE_MAX + 1> stand_in_entries =
    stand_ins(std::make_index_sequence<TOVI_BUILTIN_OPCODE_MAX + 1>{});

constexpr std::array<tovi_builtin_fn, TOVI_BUILTIN_OPCODE_MAX + 1> make_entries() {
  auto t = stand_in_entries;
  // Slot 273, for example, changes from stand_in<273> to bi_opcount, while an opcode found in no
  // list keeps what it had.
  for (std::span<const tovi_builtin_reg> list : registrations)
    for (const tovi_builtin_reg &r : list) t[(size_t)r.opcode] = r.handler;
  return t;
}
// Not const: a test may put a handler of its own in for its duration.
constinit std::array<tovi_builtin_fn, TOVI_BUILTIN_OPCODE_MAX + 1> entries = make_entries();
}  // namespace

bool vm_builtin_is_stand_in(int k) { return entries[(size_t)k] == stand_in_entries[(size_t)k]; }

// Puts in the new handler and returns the old one in a single step. The caller has to keep the
// returned pointer and pass it back to restore the slot, since the previous handler is recorded
// nowhere else. The change holds for every later call by that opcode, and so for all names that
// share it: replacing 14 affects both log and ln.
tovi_builtin_fn vm_builtin_replace(int k, tovi_builtin_fn handler) {
  return std::exchange(entries[(size_t)k], handler);
}

tovi_builtin_fn vm_builtin_entry(int k) { return entries[(size_t)k]; }
