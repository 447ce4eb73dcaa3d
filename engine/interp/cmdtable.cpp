// The built-in command table as data: every command word with its minimum
// abbreviation and version bounds, grouped by first character, in the
// order in which the dispatcher tests them.  A null handler is a command
// not written yet.
#include <array>
#include <cstddef>

#include "dialog/builtin/builtincmd.h"
#include "dialog/builtin/wdlg.h"
#include "engine/class/clscmd.h"
#include "engine/class/clsdot.h"
#include "engine/core/confirm.h"
#include "engine/core/debugcmd.h"
#include "engine/core/fvinfo.h"
#include "engine/core/memorycmd.h"
#include "engine/core/outfile.h"
#include "engine/core/postfile.h"
#include "engine/core/preserve.h"
#include "engine/core/rename.h"
#include "engine/core/sortcmd.h"
#include "engine/core/usesave.h"
#include "engine/datacmd/charcmd.h"
#include "engine/datacmd/clist.h"
#include "engine/datacmd/checksum.h"
#include "engine/datacmd/compress.h"
#include "engine/datacmd/dirls.h"
#include "engine/datacmd/filefilter.h"
#include "engine/datacmd/countorder.h"
#include "engine/datacmd/encode.h"
#include "engine/datacmd/labelcmd.h"
#include "engine/datacmd/mergeappend.h"
#include "engine/datacmd/datatimer.h"
#include "engine/datacmd/expand.h"
#include "engine/datacmd/inspect.h"
#include "engine/datacmd/dictionary.h"
#include "engine/datacmd/infile.h"
#include "engine/datacmd/input.h"
#include "engine/datacmd/insheet.h"
#include "engine/datacmd/datasignature.h"
#include "engine/datacmd/describe.h"
#include "engine/datacmd/dropkeep.h"
#include "dialog/runtime/dlgopen.h"
#include "editors/dedit.h"
#include "graphics/export/gexpsettings.h"
#include "graphwin/gprefsdlg.h"
#include "engine/datacmd/generate.h"
#include "engine/datacmd/list.h"
#include "engine/interchange/haver/haver.h"
#include "engine/interchange/xml/xmlsave.h"
#include "engine/interchange/xml/xmluse.h"
#include "engine/interchange/odbc/odbc.h"
#include "engine/interp/dispatch.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7files.h"
#include "graphics/core/natscale.h"
#include "graphics/core/sersetcmd.h"
#include "graphics/core/stypop.h"
#include "tovi/compiler/frontend/runner.h"
#include "tovi/compiler/library/subcmds.h"
#include "tovi/compiler/library/tlibcmd.h"
#include "viewer/links.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/control.h"
#include "engine/interp/display.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/fvlist.h"
#include "engine/interp/heldreturn.h"
#include "engine/interp/inviewer.h"
#include "engine/interp/maccmds.h"
#include "engine/interp/markers.h"
#include "engine/interp/numlist.h"
#include "engine/interp/parsecmd.h"
#include "engine/interp/parsefam.h"
#include "engine/interp/plugins.h"
#include "engine/interp/prefix.h"
#include "engine/interp/programs.h"
#include "engine/interp/returncmd.h"
#include "engine/interp/scalars.h"
#include "engine/interp/syntax.h"
#include "engine/interp/sources.h"
#include "engine/interp/timers.h"
#include "engine/interp/tsops.h"
#include "engine/interp/version.h"
#include "engine/interp/which.h"
#include "engine/interchange/xport/fdasave.h"
#include "engine/interchange/xport/fdause.h"
#include "engine/interp/window.h"
#include "engine/matrix/ereturn.h"
#include "engine/matrix/estholds.h"
#include "engine/matrix/matdecomp.h"
#include "engine/matrix/matrixcmd.h"
#include "engine/matrix/mlhelpers.h"
#include "engine/output/logcmd.h"
#include "engine/output/morebeep.h"
#include "engine/output/transmap.h"
#include "engine/session/creturn.h"
#include "engine/session/filecmd.h"
#include "engine/session/hexdump.h"
#include "engine/session/query.h"
#include "engine/session/setcmd.h"
#include "engine/session/startup.h"
#include "engine/session/zipfile.h"
#include "engine/estim/rmcoll.h"
#include "engine/estim/binary.h"
#include "engine/estim/cox.h"
#include "engine/estim/factrot.h"
#include "engine/estim/ordered.h"
#include "engine/estim/robustsvy.h"
#include "engine/multivar/fft.h"
#include "engine/tables/kalman.h"
#include "engine/tables/kde.h"
#include "engine/tables/ktau.h"
#include "engine/tables/lowess.h"
#include "engine/tables/svycore.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovadef.h"
#include "engine/multivar/manova.h"
#include "engine/multivar/cluster.h"
#include "engine/multivar/correlate.h"
#include "engine/multivar/factor.h"
#include "engine/tables/summarize.h"
#include "engine/tables/tabdisp.h"
#include "engine/estim/byobs.h"
#include "engine/estim/clogit.h"
#include "engine/estim/exactmsa.h"
#include "engine/estim/gee.h"
#include "engine/estim/mlevel.h"
#include "engine/estim/constraint.h"
#include "engine/estim/mlogit.h"
#include "engine/estim/pctile.h"
#include "engine/estim/predict.h"
#include "engine/estim/qreg.h"
#include "engine/estim/regress.h"
#include "engine/tables/tabulate.h"
#include "engine/tables/testcmd.h"
#include "engine/tables/tobit.h"
#include "engine/tables/xtre.h"
#include "engine/tables/var/varse.h"
#include "engine/tables/xtabond/xtabond.h"
#include "viewer/which.h"
#include "net/netcmd.h"
#include "net/sysdir.h"
#include "net/update.h"
#include "net/websearch.h"
#include "viewer/help.h"
#include "viewer/kwsearch.h"
#include "viewer/translate.h"
#include "viewer/trsettings.h"
#include "viewer/type.h"
#include "w/menutable.h"
#include "w/winsvc.h"
#include "w/cwd.h"
#include "w/shell.h"
#include "w/subwin.h"
#include "graphwin/gedicmd.h"

// Full table, used while lines are executed.  Versions are times 100: an
// entry {name, min, from} exists from that version on, {name, min, 0,
// before} only before it.
static constexpr CmdEntry full_table[] = {
    {"_asis", 5, 0, 0, asis_cmd},
    {"_byobs", 6, 0, 0, byobs_cmd},
    {"_clogit", 4, 0, 0, clogit_cmd},
    {"_clogit_lf", 10, 0, 0, clogit_lf_cmd},
    {"_cls", 4, 0, 0, cls_cmd},
    {"_cluster", 8, 0, 0, cluster_cmd},
    {"_clustermat", 11, 0, 0, clustermat_cmd},
    {"_cnreg", 6, 0, 0, cnreg_cmd},
    {"_datasignature", 8, 0, 0, datasignature_cmd},
    {"_describe", 9, 0, 0, describe_cmd},
    {"_dialog", 7, 0, 0, dialog_cmd},
    {"_estimates", 4, 800, 0, estholds_cmd},
    {"_test", 5, 0, 0, test_cmd},
    {"_findhlpalias", 12, 0, 0, findhlpalias_cmd},
    {"_gedi", 5, 0, 0, gedi_cmd},
    {"_GEEBT", 5, 0, 0, geebt_cmd},
    {"_GEEUC", 5, 0, 0, geeuc_cmd},
    {"_GEERC", 5, 0, 0, geerc_cmd},
    {"_vuduze_fl", 9, 0, 0, vuduze_fl_cmd},
    {"_vuduze_ord", 9, 0, 0, vuduze_ord_cmd},
    {"_vuduze_lnu", 9, 0, 0, vuduze_lnu_cmd},
    {"_vuduze_nom", 9, 0, 0, vuduze_nom_cmd},
    {"_huber", 3, 0, 0, huber_cmd},
    {"_ktau", 5, 0, 0, ktau_cmd},
    {"_logit", 6, 0, 0, logit_cmd},
    {"_merge", 4, 0, 0, merge_cmd},
    {"_mlmatbysum", 11, 0, 0, mlmatbysum_opts_cmd},
    {"_mlogit", 7, 0, 0, mlogit_cmd},
    {"_natscale", 9, 0, 0, natscale_cmd},
    {"_ologit", 7, 0, 0, ologit_cmd},
    {"_oprobit", 8, 0, 0, oprobit_cmd},
    {"_parse", 6, 0, 0, parse_cmd_family},
    {"_predict", 8, 0, 0, predict_cmd},
    {"_pctile", 7, 0, 0, pctile_cmd},
    {"_probit", 7, 0, 0, probit_cmd},
    {"_repart", 7, 0, 0, repart_cmd},
    {"_regress", 8, 0, 0, regress_cmd},
    {"_return", 4, 0, 0, return_hold_cmd},
    {"_robust", 7, 0, 0, robust_cmd},
    {"_rotate_mat", 11, 0, 0, rotate_mat_cmd},
    {"_rmcoll", 7, 0, 0, rmcoll_cmd},
    {"_svy", 4, 0, 0, svy_cmd},
    {"_tobit", 6, 0, 0, tobit_cmd},
    {"_tsnatscale", 9, 0, 0, tsnatscale_cmd},
    {"_XTRENORM", 9, 0, 0, xtrenorm_cmd},
    {"_XTLLCalc", 6, 0, 0, xtllcalc_cmd},
    {"_GetAdap", 6, 0, 0, getadap_cmd},
    {"_GetRho", 5, 0, 0, getrho_cmd},
    {"_GetQuad", 4, 0, 0, getquad_cmd},
    {"_KDE", 4, 0, 0, kde_cmd},
    {"_KDE2", 5, 0, 0, kde2_cmd},
    {"_LOWESS", 7, 0, 0, lowess_cmd},
    {"_kalman1", 8, 0, 0, kalman_cmd},
    {"_qreg", 5, 0, 0, qreg_cmd},
    {"_xtarm", 6, 0, 0, xtab_retired_cmd},
    {"_xtmka", 6, 0, 0, xtab_retired_cmd},
    {"_xtmkz", 6, 0, 0, xtab_retired_cmd},
    {"_xtzw", 4, 0, 0, xtzw_cmd},
    {"_xtzv", 4, 0, 0, xtzv_cmd},
    {"_xtwhw", 5, 0, 0, xtwhw_cmd},
    {"_xta2", 4, 0, 0, xta2_cmd},
    {"_sfevdstd", 8, 0, 0, sfevdstd_cmd},
    {"_varfstd", 7, 0, 0, varfstd_cmd},
    {"_fevdstd", 7, 0, 0, fevdstd_cmd},
    {"_exact_msa", 2, 0, 0, exact_msa_cmd},
    {"about", 5, 0, 0, about},
    {"about_dlg", 9, 0, 0, dlg_builtin_cmd},
    {"ado", 3, 0, 0, ado_cmd},
    {"append", 2, 0, 0, append_cmd},
    {"anova", 2, 0, 0, anova_cmd},
    {"anovadef", 8, 0, 0, anovadef_cmd},
    {"args", 4, 0, 0, args_cmd},
    {"assert", 2, 0, 0, assert_cmd},
    {"by", 2, 0, 0, by_cmd},
    {"bysort", 3, 0, 0, bysort_cmd},
    {"break", 5, 0, 0, break_cmd},
    {"browse", 2, 0, 0, browse_cmd},
    {"beep", 2, 0, 0, beep_cmd},
    {"cat", 3, 0, 0, type_cmd},
    {"capture", 3, 0, 0, capture_cmd},
    {"chdir", 5, 0, 0, cd_cmd},
    {"cd", 2, 0, 0, cd_cmd},
    {"char", 4, 0, 0, char_cmd},
    {"checksum", 8, 0, 0, checksum_cmd},
    {"chelp", 2, 0, 0, chelp_cmd},
    {"class", 5, 0, 0, class_cmd},
    {"c_local", 7, 0, 0, c_local_cmd},
    {"compress", 8, 0, 0, compress_cmd},
    {"confirm", 4, 0, 0, confirm_cmd},
    {"constraint", 4, 0, 0, constraint_cmd},
    {"continue", 8, 0, 0, continue_cmd},
    {"copy", 4, 0, 0, copy_cmd},
    {"cp", 2, 600, 0, copy_cmd},
    {"count", 3, 0, 0, count_cmd},
    {"cox", 3, 0, 0, cox_cmd},
    {"correlate", 3, 0, 0, correlate_cmd},
    {"cmdlog", 6, 0, 0, log_cmd_cmdlog},
    {"creturn", 4, 0, 0, creturn_cmd},
    {"clist", 2, 0, 0, clist_cmd},
    {"debug", 5, 0, 0, debug_cmd},
    {"decode", 3, 0, 0, decode_cmd},
    {"dir", 3, 0, 0, dir_cmd},
    {"display", 2, 0, 0, display_entry},
    {"discard", 7, 0, 0, discard_cmd},
    {"do_dlg", 6, 0, 0, dlg_builtin_cmd},
    {"do", 2, 0, 0, cmd_do},
    {"drop", 4, 0, 0, drop_cmd},
    {"doedit", 3, 0, 0, doedit_cmd},
    {"datatimer", 8, 0, 0, datatimer_cmd},
    {"di_g", 4, 0, 0, di_g_cmd},
    {"dumpfv", 6, 0, 0, dumpfv_cmd},
    {"edit", 2, 0, 0, edit_cmd},
    {"else", 4, 0, 0, else_cmd},
    {"encode", 2, 0, 0, encode_cmd},
    {"erase", 5, 0, 0, erase_cmd},
    {"error", 3, 0, 0, error_cmd},
    {"ereturn", 4, 800, 0, ereturn_cmd},
    {"estimates", 3, 0, 800, ereturn_cmd},
    {"exit", 1, 0, 0, cmd_exit},
    {"expand", 6, 0, 0, expand_cmd},
    {"forvalues", 4, 0, 0, forvalues_cmd},
    {"foreach", 7, 0, 0, foreach_cmd},
    {"factor_cmd8", 11, 0, 0, factor_cmd8},
    {"fdadescribe", 6, 0, 0, fdadescribe_cmd},
    {"fdasave", 6, 0, 0, fdasave_cmd},
    {"fdause", 6, 0, 0, fdause_cmd},
    {"fft", 3, 0, 0, fft_cmd},
    {"format", 4, 0, 0, format_cmd},
    {"file", 4, 0, 0, file_cmd},
    {"filefilter", 5, 0, 0, filefilter_cmd},
    {"flist", 2, 0, 0, flist_cmd},
    {"fvdescribe", 3, 0, 0, fvdescribe_cmd},
    {"generate", 1, 0, 0, generate_cmd},
    {"gettoken", 8, 0, 0, gettoken_cmd},
    {"global", 2, 0, 0, global_cmd},
    {"gdi", 3, 0, 0, gdi_cmd},
    {"gph", 3, 0, 800, gph_cmd},
    {"graph", 2, 0, 800, graph7_cmd},
    {"graph7", 6, 0, 0, graph7_cmd},
    {"gr7", 3, 0, 0, graph7_cmd},
    {"gprefs", 6, 0, 0, gprefs_cmd},
    {"HELPCHK", 7, 0, 0, helpchk_cmd},
    {"haver", 5, 0, 0, haver_cmd},
    {"hexdump", 7, 0, 0, hexdump_cmd},
    {"include", 7, 0, 0, cmd_include},
    {"if", 2, 0, 0, if_cmd},
    {"infile", 3, 0, 0, infile_cmd},
    {"infix", 5, 0, 0, infix_cmd},
    {"input", 3, 0, 0, input_cmd},
    {"insheet", 4, 0, 0, insheet_cmd},
    {"inspect", 3, 0, 0, inspect_cmd},
    {"inviewer", 8, 0, 0, inviewer_cmd},
    {"keep", 4, 0, 0, keep_cmd},
    {"local", 3, 0, 0, local_cmd},
    {"list", 1, 0, 0, list_cmd},
    {"ls", 2, 0, 0, dir_cmd},
    {"label", 2, 0, 0, label_cmd},
    {"labeldefine_dlg", 15, 0, 0, dlg_builtin_cmd},
    {"lookup", 2, 0, 0, search_cmd},
    {"log", 3, 0, 0, log_cmd_log},
    {"log_dlg", 7, 0, 0, dlg_builtin_cmd},
    {"macro", 2, 0, 0, macro_cmd},
    {"man", 3, 0, 0, chelp_cmd},
    {"manova", 4, 0, 0, manova_cmd},
    {"manovatest", 10, 0, 0, manovatest_cmd},
    {"mark", 4, 0, 0, mark_cmd},
    {"markout", 7, 0, 0, markout_cmd},
    {"marksample", 10, 0, 0, marksample_cmd},
    {"markin", 6, 0, 0, markin_cmd},
    {"mat_put_rr", 10, 0, 0, mat_put_rr_cmd},
    {"matrix", 3, 0, 0, matrix_cmd},
    {"memory", 6, 0, 0, memory_cmd},
    {"mkdir", 5, 0, 0, mkdir_cmd},
    {"mleval", 6, 0, 0, mleval_cmd},
    {"mlsum", 5, 0, 0, mlsum_cmd},
    {"mlvecsum", 8, 0, 0, mlvecsum_cmd},
    {"mlmatsum", 8, 0, 0, mlmatsum_cmd},
    {"mlmatbysum", 8, 0, 0, mlmatbysum_cmd},
    {"more", 3, 0, 0, more_cmd},
    {"move", 3, 0, 0, move_cmd},
    {"noisily", 1, 0, 0, noisily_cmd},
    {"net", 3, 0, 0, net_cmd},
    {"news", 4, 0, 0, news_cmd},
    {"nobreak", 7, 0, 0, nobreak_cmd},
    {"numlist", 7, 600, 0, numlist_cmd},
    {"notify", 6, 0, 0, notify_cmd},
    {"notes_dlg", 9, 0, 0, dlg_builtin_cmd},
    {"odbc", 4, 0, 0, odbc_cmd},
    {"odbcload_dlg", 12, 0, 0, dlg_builtin_cmd},
    {"oldgprefs", 9, 0, 0, oldgprefs_cmd},
    {"oneway", 2, 0, 0, oneway_cmd},
    {"order", 5, 0, 0, order_cmd},
    {"outfile", 2, 0, 0, outfile_cmd},
    {"outsheet", 4, 0, 0, outsheet_cmd},
    {"parse", 3, 0, 0, parse_cmd},
    {"plot", 2, 0, 0, plot_cmd},
    {"plugin", 4, 0, 0, plugin_cmd},
    {"postfile", 8, 0, 0, postfile_cmd},
    {"post", 4, 0, 0, post_cmd},
    {"postclose", 9, 0, 0, postclose_cmd},
    {"postutil", 8, 0, 0, postutil_cmd},
    {"preserve", 8, 0, 0, preserve_cmd},
    {"printgr", 7, 0, 0, printgr_cmd},
    {"program", 2, 0, 0, program_cmd},
    {"push", 4, 0, 0, push_cmd},
    {"pwd", 3, 0, 0, pwd_cmd},
    {"predict", 3, 0, 600, predict_cmd},
    {"quietly", 3, 0, 0, quietly_cmd},
    {"query", 1, 0, 0, query_cmd},
    {"rename", 3, 0, 0, rename_cmd},
    {"replace", 7, 0, 0, replace_cmd},
    {"restore", 7, 0, 0, restore_cmd},
    {"return", 3, 0, 0, return_cmd},
    {"rotate_cmd8", 11, 0, 0, rotate_cmd8},
    {"rmdir", 5, 0, 0, rmdir_cmd},
    {"run", 2, 0, 0, cmd_run},
    {"save", 2, 0, 0, save_cmd},
    {"save_dlg", 8, 0, 0, dlg_builtin_cmd},
    {"scalar", 3, 0, 0, scalar_cmd},
    {"search", 6, 0, 0, search_cmd},
    {"search_dlg", 10, 0, 0, dlg_builtin_cmd},
    {"set", 2, 0, 0, set_cmd},
    {"score_cmd8", 10, 0, 0, score_cmd8},
    {"showpoint", 8, 0, 0, showpoint_cmd},
    {"shell", 2, 0, 0, shell_cmd},
    {"sort", 2, 0, 0, sort_cmd},
    {"sleep", 5, 0, 0, sleep_cmd},
    {"sortmapj", 8, 0, 0, sortmapj_cmd},
    {"sreturn", 4, 0, 0, sreturn_cmd},
    {"summarize", 2, 0, 0, summarize_cmd},
    {"syntax", 6, 0, 0, syntax_cmd},
    {"sysdir", 6, 0, 0, sysdir_cmd},
    {"subwin", 6, 0, 0, subwin_cmd},
    {"sysmenu", 7, 0, 0, sysmenu_cmd},
    {"serset", 6, 0, 0, serset_cmd},
    {"stypop", 6, 0, 0, stypop_cmd},
    {"testfv", 6, 0, 0, testfv_cmd},
    {"tabdisp", 4, 0, 0, tabdisp_cmd},
    {"tabulate", 2, 0, 0, tabulate_cmd},
    {"tempvar", 7, 0, 0, tempvar_cmd},
    {"tempname", 8, 0, 0, tempname_cmd},
    {"tempfile", 7, 0, 0, tempfile_cmd},
    {"timer", 5, 0, 0, timer_cmd},
    {"tokenize", 5, 0, 0, tokenize_cmd},
    {"tsrevar", 7, 0, 0, tsrevar_cmd},
    {"type", 2, 0, 0, type_cmd},
    {"translate", 5, 0, 0, translate_cmd},
    {"translator", 10, 0, 0, translator_cmd},
    {"transmap", 8, 0, 0, transmap_cmd},
    {"t", 1, 0, 0, tovi_cmd},
    {"tovi", 4, 0, 0, tovi_cmd},
    {"tovi_clear", 10, 0, 0, tovi_clear_cmd},
    {"tovi_describe", 13, 0, 0, tovi_describe_cmd},
    {"tovi_drop", 9, 0, 0, tovi_drop_cmd},
    {"tovi_tlib", 9, 0, 0, tovi_tlib_cmd},
    {"tovi_memory", 11, 0, 0, tovi_memory_cmd},
    {"tovi_tosave", 11, 0, 0, tovi_tosave_cmd},
    {"tovi_rename", 11, 0, 0, tovi_rename_cmd},
    {"tovi_which", 10, 0, 0, tovi_which_cmd},
    {"unzipfile", 6, 0, 0, unzipfile_cmd},
    {"update", 6, 0, 0, update_cmd},
    {"use", 1, 0, 0, use_cmd},
    {"use_dlg", 7, 0, 0, dlg_builtin_cmd},
    {"unabcmd", 7, 0, 0, unabcmd_cmd},
    {"version", 4, 0, 0, version_cmd},
    {"view", 4, 0, 0, view_cmd},
    {"while", 2, 0, 0, while_cmd},
    {"which", 4, 0, 0, which_entry},
    {"winexec", 7, 0, 0, winexec_cmd},
    {"wdlg", 4, 0, 0, wdlg_cmd},
    {"wdctl", 5, 0, 0, wdctl_cmd},
    {"wdupdate", 8, 0, 0, wdupdate_cmd},
    {"window", 3, 0, 0, window_cmd},
    {"wmenu", 5, 0, 0, wmenu_cmd},
    {"xmlsave", 6, 0, 0, xmlsave_cmd},
    {"xmluse", 6, 0, 0, xmluse_cmd},
    {"xshell", 3, 0, 0, xshell_cmd},
    {"zipfile", 4, 0, 0, zipfile_cmd},
};

// Short table, used while control flow reads past lines: the commands that
// open or close blocks or prefix another command.
static constexpr CmdEntry short_table[] = {
    {"_byobs", 6, 0, 0, byobs_cmd},
    {"_cls", 4, 0, 0, cls_cmd},
    {"break", 5, 0, 0, break_cmd},
    {"capture", 3, 0, 0, capture_cmd},
    {"class", 5, 0, 0, class_cmd},
    {"else", 4, 0, 0, else_cmd},
    {"foreach", 7, 0, 0, foreach_cmd},
    {"forvalues", 4, 0, 0, forvalues_cmd},
    {"if", 2, 0, 0, if_cmd},
    {"noisily", 1, 0, 0, noisily_cmd},
    {"nobreak", 7, 0, 0, nobreak_cmd},
    {"quietly", 3, 0, 800, quietly_cmd},
    {"quietly", 1, 800, 0, quietly_cmd},
    {"t", 1, 0, 0, tovi_cmd},
    {"tovi", 4, 0, 0, tovi_cmd},
    {"version", 4, 0, 0, version_cmd},
    {"while", 2, 0, 0, while_cmd},
};

const CmdEntry cmd_shell_escape = {"shell", 1, 0, 0, shell_cmd};
const CmdEntry cmd_block = {"{", 1, 0, 0, block_cmd};
const CmdEntry cmd_class_line = {".", 1, 0, 0, cls_dot_line};

namespace {

// Where each first character's group begins and ends in a table.
struct GroupIndex {
  std::array<uint16_t, 256> begin{};
  std::array<uint16_t, 256> end{};
};

template <size_t N>
constexpr GroupIndex build_index(const CmdEntry (&table)[N]) {
  GroupIndex ix;
  for (size_t i = 0; i < N; ++i) {
    const auto c = (unsigned char)table[i].name[0];
    if (ix.end[c] == 0) ix.begin[c] = (uint16_t)i;
    ix.end[c] = (uint16_t)(i + 1);
  }
  return ix;
}

// Every group must be one run of entries, and no group may pass 65
// entries, the most comparisons a word costs.
template <size_t N>
constexpr bool groups_are_runs(const CmdEntry (&table)[N]) {
  const GroupIndex ix = build_index(table);
  for (size_t i = 0; i < N; ++i) {
    const auto c = (unsigned char)table[i].name[0];
    if (ix.end[c] - ix.begin[c] > 65) return false;
    for (size_t j = ix.begin[c]; j < ix.end[c]; ++j)
      if ((unsigned char)table[j].name[0] != c) return false;
  }
  return true;
}

static_assert(groups_are_runs(full_table));
static_assert(groups_are_runs(short_table));

constexpr GroupIndex full_index = build_index(full_table);
constexpr GroupIndex short_index = build_index(short_table);

}  // namespace

std::span<const CmdEntry> cmd_table_group(unsigned char first, bool executing) {
  const GroupIndex &ix = executing ? full_index : short_index;
  const CmdEntry *table = executing ? full_table : short_table;
  return {table + ix.begin[first], table + ix.end[first]};
}
