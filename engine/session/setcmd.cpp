// The set command: its table of settings, the dispatch by minimum
// abbreviation, the shared value readers and the recording of values saved
// with `permanently`.  Settings with handling of their own are in
// setspecial.cpp.
#include "engine/session/setcmd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/prefs.h"
#include "engine/session/query.h"
#include "engine/session/settings.h"
#include "engine/session/setspecial.h"
#include "platform/settings_store.h"
#include "w/bridge.h"
#include "w/cmdwin.h"

// Carries out `set`: set_cmd reads the setting's name, finds the first entry of set_table that
// matches it and exists for the current version and debug state, and calls that entry's handler.
// The handlers here read the rest of the command with the shared readers, check it, assign the
// variable the entry points to and then, if asked, record the value in the settings store. The
// assignment comes before the write, so a failed write returns an error while the session already
// uses the new value. set_saved_table draws its list of stored settings from the same table.
static constexpr const char *SET_SUBKEY = "set_w";

// ---- the command tail --------------------------------------------------------

int cmd_no_args(bool full) {
  // With full, the option parser judges the rest of the command and its code is returned. Without
  // it a single further token is enough for 101.
  if (full) return cmd_parse_options_only(false);
  return tok_next(tok_chars_std)[0] ? 101 : 0;
}

// Returns the address of the terminator, so a caller can go on appending there. The buffer needs
// at least four bytes, for "off" and its end.
char *onoff_text(char *buf, bool flag) {
  strcpy(buf, flag ? "on" : "off");
  return buf + strlen(buf);
}

int set_options(const char *name, int minlen, bool *given, bool dflt) {
  *given = dflt;
  // On an error here the caller finds its default in *given, which was set before parsing began.
  if (int rc = cmd_parse_options_only(true)) return rc;
  *given = opt_switch(name, minlen, dflt ? 1 : 0) == 1;
  // By this point *given already holds the user's choice, so callers have to test the returned
  // code before they act on it.
  return opt_finish();
}

// Four letters are enough, so `set rmsg off, perm` also records the value.
int set_opt_permanently(bool *permanently) { return set_options("permanently", 4, permanently); }

// ---- recording ---------------------------------------------------------------

// One line about a setting: before, its name and after, in class cls, as
// markup when qtag is set.  Names come from the table, never from the user.
static int name_note(int cls, bool qtag, const char *before, const char *name,
                     const char *after) {
  out_class = cls;
  char msg[128];
  // The pieces are joined before output because before and after may each hold one half of a
  // markup tag around the name. Text beyond 127 characters would be cut, which the table's short
  // names do not reach.
  snprintf(msg, sizeof msg, "%s%s%s", before, name, after);
  if (qtag) out_qtag(msg);
  else out_text(msg);
  // The constant 0 lets a handler return the note's result directly as its own success code.
  return 0;
}

void set_pref_recorded_msg(const char *name) {
  // For the name "rmsg" the markup is "({cmd:set rmsg} preference recorded)", so the command
  // appears in the command style.
  name_note(OUT_TEXT, true, "({cmd:set ", name, "} preference recorded)\n");
}

// 693 about the store's file, naming why it could not be written when that
// is known (a read-only folder is not an I/O error); 1 for a Break.
int set_store_failed() {
  // A Break that stopped the wait for another session's lock is answered
  // as the Break it is.
  if (reg_write_interrupted()) return 1;
  char path[600];
  reg_store_file(path, sizeof path);
  const char *cause = reg_write_failure();
  // An empty cause means that the store has no particular reason to give, and the general message
  // for 693 is used.
  if (!*cause) return file_error(693, path);
  const std::string msg = std::string("could not be written (") + cause + ")";
  // The class is kept over the call and put back, so the caller's output continues in the class it
  // had before the error paragraph.
  const unsigned char saved = out_class;
  file_error_para(path, msg.c_str());
  out_class = saved;
  return 693;
}

int set_pref_record(bool permanently, const char *name, int32_t value) {
  if (!permanently) return 0;
  // The store functions return true on failure, not on success. The recorded message therefore
  // comes only after a write that worked.
  if (pref_write_int(SET_SUBKEY, name, value)) return set_store_failed();
  set_pref_recorded_msg(name);
  return 0;
}

int set_pref_record_text(bool permanently, const char *name, const char *text) {
  if (!permanently) return 0;
  if (reg_write_setting(SET_SUBKEY, name, text)) return set_store_failed();
  set_pref_recorded_msg(name);
  return 0;
}

int set_pref_record_uint(const char *subkey, const char *store_name, const char *shown_name,
                         uint32_t value) {
  // The name in the store and the name shown to the user are separate arguments because they may
  // differ, and the subkey is the caller's choice. There is no permanently argument: calling this
  // function always writes.
  if (pref_write_uint(subkey, store_name, value)) return set_store_failed();
  set_pref_recorded_msg(shown_name);
  return 0;
}

// ---- value readers -----------------------------------------------------------

int parse_onoff(unsigned char *flag, bool must_end) {
  const char *tok = tok_next(tok_chars_std);
  if (!tok[0]) return err_required("on or off");
  // The value is held here until everything has been checked. A wrong word, or trailing text when
  // must_end is set, leaves *flag as it was.
  unsigned char v;
  // The comparison is exact: "ON" and "of" are both refused.
  if (!strcmp(tok, "on")) v = 1;
  else if (!strcmp(tok, "off")) v = 0;
  else return err_foundwhere(tok, true, "on or off", false);
  if (must_end)
    if (int rc = cmd_no_args(true)) return rc;
  *flag = v;
  return 0;
}

int set_onoff_pref(const char *name, unsigned char *flag) {
  unsigned char v = 0;
  // The end of the command is not checked yet because a comma and the option may follow;
  // set_opt_permanently reads them next.
  if (int rc = parse_onoff(&v, false)) return rc;
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  *flag = v;
  // The flag was assigned just before this, so a store failure is reported but does not undo the
  // change for this session.
  return set_pref_record(perm, name, v);
}

// The next token with a lone sign joined to the word after it (the standard
// delimiters split "-5" into "-" and "5").  buf: TOK_BUF_SIZE + 1 bytes.
static const char *signed_token(char *buf) {
  const char *tok = tok_next(tok_chars_std);
  // Only a token that is nothing but a sign is joined. For "-5" the first token "-" goes into
  // buf[0] and "5" after it, giving "-5"; a token such as "12" is copied unchanged below.
  if ((tok[0] == '-' || tok[0] == '+') && tok[1] == 0) {
    buf[0] = tok[0];
    tok = tok_next(tok_chars_std);
    // The copy starts one byte in, which is why the buffer is one byte longer than a token: a sign
    // can stand before a token of full length.
    strcpy(buf + 1, tok);
    return buf;
  }
  strcpy(buf, tok);
  return buf;
}

int set_int_text(const char *tok, int32_t *value, int flags) {
  if (!tok[0]) return err_report(198);
  int32_t v;
  if (parse_int(tok, &v) != 0) {
    out_class = OUT_ERROR;
    char msg[OUT_MSGBUF_SIZE];
    // The precision limits a long token to 470 characters, leaving room for the words that say
    // what was expected.
    snprintf(msg, sizeof msg, "'%.470s' found where %s expected\n", tok, "integer");
    out_text(msg);
    return 198;
  }
  // Without flags only positive numbers pass. Zero and negative values are allowed separately:
  // SETINT_NEGATIVE alone admits -3 but still refuses 0.
  if (v < 0 && !(flags & SETINT_NEGATIVE)) return err_report(198);
  if (v == 0 && !(flags & SETINT_ZERO)) return err_report(198);
  *value = v;
  return 0;
}

int set_parse_int(int32_t *value, int16_t *copy16, int flags) {
  char buf[TOK_BUF_SIZE + 1];
  int32_t v;
  if (int rc = set_int_text(signed_token(buf), &v, flags)) return rc;
  // When the caller wants a 16-bit copy, the value has to lie in -32768 to 32766, so 32767 is
  // already refused. The code 1000 is returned without a message from here, and neither output is
  // changed.
  if (copy16 && !(flags & SETINT_NO16) && (v < -32768 || v > 32766)) return 1000;
  // The rest of the command is checked before the value is assigned, so trailing text leaves the
  // setting unchanged.
  if (flags & SETINT_END)
    if (int rc = cmd_no_args(true)) return rc;
  *value = v;
  if (copy16) *copy16 = (int16_t)v;
  return 0;
}

int set_parse_number(int32_t *value) {
  char buf[TOK_BUF_SIZE + 1];
  const char *tok = signed_token(buf);
  int32_t v;
  // Unlike set_parse_int, this reader applies no rule about sign or zero and does not look at what
  // follows. The caller has to check the range and the rest of the command.
  if (parse_int(tok, &v) != 0) return err_foundwhere(tok, true, "number", false);
  *value = v;
  return 0;
}

// ---- shared handlers ----------------------------------------------------------

int set_read_text(char *buf) {
  // Emptied first, so each early return below hands back the empty text.
  buf[0] = 0;
  const char *rest = tok_skip_spaces();
  // Nothing, or the options, follow: the empty text.
  if (!*rest || *rest == ',') return 0;
  // A pair of quotes with nothing between them is an explicit empty text. It is consumed as a
  // token here and does not reach tok_filename, so the caller can go on to the options after it.
  if (rest[0] == '"' && rest[1] == '"') {
    (void)tok_next(tok_chars_file);
    return 0;
  }
  if (tok_filename(buf) != 0) return err_report(198);
  return 0;
}

// on/off, nothing may follow, not saved; a window setting is applied.
static int h_onoff_end(const SetEntry &e) {
  if (int rc = parse_onoff(e.flag, true)) return rc;
  // The hook runs after the flag has been stored and receives the new value. Entries without one,
  // such as "beep", only change the variable.
  if (e.apply) e.apply(*e.flag != 0);
  return 0;
}
// on/off with the option permanently.
static int h_onoff_perm(const SetEntry &e) { return set_onoff_pref(e.name, e.flag); }
// on/off, words after it ignored, not saved.
static int h_onoff_loose(const SetEntry &e) { return parse_onoff(e.flag, false); }
// on/off, words after it ignored, always written with the recorded message.
static int h_onoff_always(const SetEntry &e) {
  if (int rc = parse_onoff(e.flag, false)) return rc;
  // Passing true records the value each time, without the option. As the flag is set first, this
  // session keeps it even when the write fails.
  return set_pref_record(true, e.name, *e.flag);
}
// A value read by reader, in range, with the option permanently.
static int number_perm(const SetEntry &e, int (*reader)(int32_t *)) {
  int32_t v;
  // The order is value, options, range, assignment. A command with both a bad option and a number
  // out of range thus reports the option, and no error up to that point changes the setting.
  if (int rc = reader(&v)) return rc;
  bool perm;
  if (int rc = set_opt_permanently(&perm)) return rc;
  // The limits come from the entry and belong to the allowed range: adosize has 10 and 1000, so 5
  // is refused here, before the variable or the store is touched.
  if (int rc = chk_intrange(e.name, v, e.lo, e.hi)) return rc;
  *e.number = v;
  return set_pref_record(perm, e.name, v);
}
static int read_any_int(int32_t *v) {
  // Zero and negative numbers are let through so that the entry's own range decides, as for
  // maxiter, whose lower limit is 0. SETINT_END is left out because the options are still to be
  // read.
  return set_parse_int(v, nullptr, SETINT_ZERO | SETINT_NEGATIVE);
}
// An integer, or a number, in range with the option permanently.
static int h_int_perm(const SetEntry &e) { return number_perm(e, read_any_int); }
// Differs from h_int_perm only in the reader, and so in the message for text that is not a number.
static int h_number_perm(const SetEntry &e) { return number_perm(e, set_parse_number); }
// An integer in range that ends the command, not saved.
static int h_int_end(const SetEntry &e) {
  int32_t v;
  // SETINT_END makes the reader check the rest of the command, so nothing is assigned when
  // something unwanted follows the number.
  if (int rc = set_parse_int(&v, nullptr, SETINT_END | SETINT_ZERO | SETINT_NEGATIVE)) return rc;
  if (int rc = chk_intrange(e.name, v, e.lo, e.hi)) return rc;
  *e.number = v;
  return 0;
}

static int h_obsolete(const SetEntry &e) {
  // Nothing after the name is read, so an old do-file line such as `set video` followed by any
  // words prints the note and goes on with code 0.
  return name_note(OUT_TEXT, false, "(-set ", e.name, "- is irrelvant nowadays)\n");
}

static int h_irrelevant(const SetEntry &e) {
  return name_note(OUT_TEXT, false, "(-set ", e.name, "- irrelevant in this version of Nuvra)\n");
}

static int h_no_longer(const SetEntry &e) {
  // Written as markup in the result class, unlike the two notes above, with the tag opened before
  // the name and closed after it.
  return name_note(OUT_RESULT, true, "{cmd:set ", e.name, "} no longer applicable\n");
}

// Gives code outside this file access to the static handler, so the wording of the note stays in
// one place.
int set_irrelevant(const SetEntry &e) { return h_irrelevant(e); }

// ---- the table -------------------------------------------------------------------
// Names are tried in this order; a word selects the first entry it
// abbreviates by at least minlen characters (0: the whole name).  Within
// one first letter the order is the order of the tests.

static constexpr uint8_t EXACT = 0;
// Marks an entry whose value is stored when the option is given. The mark does not cause the
// write: set_cmd ignores it and the handler decides, so an entry's mark and its handler have to
// agree.
static constexpr uint8_t PERM = SET_SAVED_PERM;
// Marks an entry whose value is stored without the option, as h_onoff_always does.
static constexpr uint8_t ALWAYS = SET_SAVED_ALWAYS;

// Rows: name, match, handler, flag, number, lo, hi, saved, from, before,
// debug only, applied at once.
static constexpr SetEntry set_table[] = {
    {"ANSI", 1, h_obsolete, nullptr, nullptr, 0, 0, 0, 0, 800},
    {"adosize", 1, h_int_perm, nullptr, &adosize, 10, 1000, PERM},
    {"autotabgraphs", 12, set_window, &autotabgraphs, nullptr, 0, 0, PERM},
    {"beep", 1, h_onoff_end, &beep},
    {"bmat", EXACT, h_onoff_end, &bmat},
    {"charset", EXACT, set_charset, &charset},
    {"checksum", 8, h_onoff_perm, &checksum, nullptr, 0, 1, PERM},
    {"conren", 6, h_irrelevant},
    {"copycolor", EXACT, set_color, &copycolor, nullptr, 0, 4, PERM},
    {"curscm", EXACT, set_curscm},
    {"cmdtitle", 7, h_onoff_end, &cmdtitle, nullptr, 0, 0, 0, 0, 0, 0, cmdwin_set_title_flag},
    {"debug", EXACT, h_onoff_end, &debug},
    {"display", 1, set_output_size, nullptr, nullptr, 0, 0, 0, 0, 700},
    {"dp", EXACT, set_dp, &dp, nullptr, 0, 1, PERM},
    {"di_g", EXACT, h_onoff_end, &di_g},
    {"dockable", 8, set_window, &dockable, nullptr, 0, 0, PERM},
    {"dockingguides", 8, set_window, &dockingguides, nullptr, 0, 0, PERM, 0, 0, 0,
     gui_set_docking_guides},
    {"doublebuffer", 7, set_window, &doublebuffer, nullptr, 0, 0, PERM},
    {"dlgcert", 7, h_onoff_loose, &dlgcert},
    {"eolchar", 5, h_irrelevant},
    {"fastscroll", EXACT, h_onoff_perm, &fastscroll, nullptr, 0, 1, PERM},
    {"floatresults", 8, set_window, &floatresults, nullptr, 0, 0, ALWAYS, 0, 0, 0,
     gui_set_float_results},
    {"floatwindows", 8, set_window, &floatwindows, nullptr, 0, 0, ALWAYS, 0, 0, 0,
     gui_set_float_windows},
    {"getsockopt", EXACT, h_onoff_end, &getsockopt_on},
    {"graphics", 1, set_graphics, &graphics},
    {"guixeqcmd", EXACT, h_onoff_end, &guixeqcmd},
    {"help", 1, h_obsolete, nullptr, nullptr, 0, 0, 0, 0, 900},
    {"helpcolor", EXACT, h_irrelevant},
    {"httpproxy", 9, set_httpproxy},
    {"httpproxyhost", EXACT, set_proxy_text},
    {"httpproxyport", EXACT, set_httpproxyport},
    {"httpproxyauth", 10, set_httpproxyauth},
    {"httpproxyuser", EXACT, set_proxy_text},
    {"httpproxypw", EXACT, set_proxy_text},
    {"haverdll", 8, set_haverdll},
    {"inkey", EXACT, h_irrelevant},
    {"icmap", 5, h_irrelevant},
    {"level", 1, set_level},
    {"linegap", 5, set_linegap},
    {"linesize", 2, set_output_size},
    {"locksplitters", 9, set_window, &locksplitters, nullptr, 0, 0, PERM, 0, 0, 0,
     gui_lock_splitters},
    {"log", 2, set_output_size, nullptr, nullptr, 0, 0, 0, 0, 700},
    {"loghelp", EXACT, h_onoff_end, &loghelp},
    {"logtype", 4, set_logtype, &logtype, nullptr, 1, 2, PERM},
    {"matsize", 3, set_matsize},
    {"maxdb", 5, set_maxdb, nullptr, &maxdb, 5, 500, PERM},
    {"maxiter", 7, h_int_perm, nullptr, &maxiter, 0, 16000, PERM},
    {"maxobs", 4, set_old_memory},
    {"memory", 3, set_memory},
    {"maxvar", 6, set_maxvar},
    {"more", 2, set_more, nullptr, &more, 0, 30000, PERM},
    {"macgphengine", 6, h_irrelevant},
    {"netdebug", 8, h_onoff_perm, &netdebug, nullptr, 0, 1, PERM},
    {"obs", 2, set_obs},
    {"old_maxvar", 4, set_old_memory},
    {"output", 2, set_output},
    {"pagesize", 2, set_output_size},
    {"processors", 9, set_processors},
    {"procs_use", 9, set_processors},
    {"plot", EXACT, h_onoff_end, &plot, nullptr, 0, 0, 0, 0, 800},
    {"pinnable", 8, set_window, &pinnable, nullptr, 0, 0, PERM, 0, 0, 0, gui_set_pinnable},
    {"persistfv", 9, set_window, &persistfv, nullptr, 0, 0, ALWAYS},
    {"persistvtopic", 9, set_window, &persistvtopic, nullptr, 0, 0, ALWAYS},
    {"pollrate", 8, set_pollrate},
    {"polltime", 8, h_int_end, nullptr, &polltime, 1, INT32_MAX},
    {"piccomments", 6, h_irrelevant},
    {"playsnd", 7, h_irrelevant},
    {"prefix", 1, set_prefix, nullptr, nullptr, 0, 0, 0, 0, 800},
    {"printcolor", EXACT, set_color, &printcolor, nullptr, 0, 4, PERM},
    {"profiling", 9, set_profiling},
    {"rmsg", 1, h_onoff_perm, &rmsg, nullptr, 0, 1, PERM},
    {"rssmat", EXACT, h_onoff_end, &rssmat},
    {"reventries", 7, set_reventries, nullptr, &reventries, 5, 32000, PERM},
    {"revwindow", 6, h_no_longer},
    {"scheme", EXACT, set_scheme},
    {"scrollbufsize", 13, set_scrollbufsize},
    {"smoothfonts", 7, h_irrelevant},
    {"smoothsize", 7, h_irrelevant},
    {"searchdefault", 7, set_searchdefault, &searchdefault, nullptr, 1, 3, PERM},
    {"seed", 2, set_seed, nullptr, nullptr, 0, 0, 0, 320},
    {"seed", 2, set_seed0, nullptr, nullptr, 0, 0, 0, 0, 320},
    {"seed0", 5, set_seed0},
    {"sortseed", EXACT, set_sortseed},
    {"smalldlg", 8, set_smalldlg, &smalldlg, nullptr, 0, 1, PERM},
    {"term", EXACT, h_irrelevant},
    {"textsize", 2, h_int_end, nullptr, &textsize, 1, 400},
    {"timeout1", EXACT, h_number_perm, nullptr, &timeout1, 1, 32000, PERM},
    {"timeout2", EXACT, h_number_perm, nullptr, &timeout2, 1, 32000, PERM},
    {"tol", EXACT, set_tol, nullptr, nullptr, 0, 0, 0, 0, 0, 1},
    {"trace", 2, set_trace},
    {"tracecode", EXACT, h_onoff_end, &tracecode},
    {"tracetime", EXACT, h_onoff_end, &tracetime},
    {"tracedepth", 6, set_tracedepth},
    {"tracehilite", 6, set_tracehilite},
    {"traceindent", 6, h_onoff_perm, &traceindent, nullptr, 0, 1, PERM},
    {"traceexpand", 6, h_onoff_perm, &traceexpand, nullptr, 0, 1, PERM},
    {"tracenumber", 6, h_onoff_perm, &tracenumber, nullptr, 0, 1, PERM},
    {"tracesep", 6, h_onoff_perm, &tracesep, nullptr, 0, 1, PERM},
    {"type", 2, set_type, &type, nullptr, 254, 255, PERM},
    {"tovicache", 4, h_int_perm, nullptr, &tovicache, 10, 1000, PERM},
    {"tovilnum", EXACT, h_onoff_perm, &tovilnum, nullptr, 0, 1, PERM},
    {"tovidebug", EXACT, h_onoff_perm, &tovidebug, nullptr, 0, 1, PERM},
    {"tovistrict", EXACT, h_onoff_perm, &tovistrict, nullptr, 0, 1, PERM},
    {"tovitofirst", EXACT, h_onoff_perm, &tovitofirst, nullptr, 0, 1, PERM},
    {"tovioptimize", EXACT, h_onoff_perm, &tovioptimize, nullptr, 0, 1, PERM},
    {"tovifavor", 4, set_tovifavor, &tovifavor, nullptr, 0, 1, PERM},
    {"tovilibs", EXACT, set_tovilibs},
    {"unlinktimeout", 13, h_int_end, nullptr, &unlinktimeout, 0, 5000},
    {"update_oride", EXACT, h_onoff_end, &update_oride, nullptr, 0, 0, 0, 0, 0, 1},
    {"update_query", EXACT, h_onoff_always, &update_query, nullptr, 0, 1, ALWAYS},
    {"update_interval", EXACT, set_update_interval, nullptr, &update_interval, 0, 100, ALWAYS},
    {"update_prompt", EXACT, h_onoff_always, &update_prompt, nullptr, 0, 1, ALWAYS},
    {"use_qd_text", 11, h_irrelevant},
    {"use_atsui_graph", 15, h_irrelevant},
    {"varabbrev", EXACT, h_onoff_perm, &varabbrev, nullptr, 0, 1, PERM},
    {"varlabelpos", 6, set_varlabelpos},
    {"varwindow", 6, h_no_longer},
    {"video", 1, h_obsolete, nullptr, nullptr, 0, 0, 0, 0, 800},
    {"virtual", 3, h_onoff_end, &virtual_},
    {"xptheme", 7, set_xptheme},
};

// Tells whether an entry is available now. The lower version bound is included and the upper one
// is not, and 0 means no bound. The two "seed" entries meet at 320: version 320 gets set_seed and
// version 319 gets set_seed0, so exactly one of them applies at a time.
static bool entry_exists(const SetEntry &e) {
  if (e.from_version && version < e.from_version) return false;
  if (e.before_version && version >= e.before_version) return false;
  // With debug off such a setting is treated as if it were not in the table, and naming it leads
  // to the "not recognized" message.
  if (e.debug_only && !debug) return false;
  return true;
}

bool set_word_matches(const char *word, const char *name, int minlen) {
  // A length of 0 cannot be passed on as an abbreviation length, since it stands for the whole
  // name here. query_cmd uses the same rule for its words.
  return minlen == EXACT ? strcmp(word, name) == 0 : match_abbrev(word, name, minlen);
}

int set_cmd() {
  // Refused while a by prefix is running its groups, before any of the command is read.
  if (by_state.pass != 0) return err_report(190);
  const char *tok = tok_next(tok_chars_std);
  // `set` without a name lists the settings instead, and the listing's code becomes the result.
  if (!tok[0]) return query_cmd();
  char word[TOK_BUF_SIZE];
  strcpy(word, tok);
  // A match that is not available does not end the search, so a later entry can still take the
  // word. The handler starts with the tokenizer just after the name and gets the entry itself, so
  // messages and store keys use the full name even when the user typed an abbreviation.
  for (const SetEntry &e : set_table)
    if (set_word_matches(word, e.name, e.minlen) && entry_exists(e)) return e.handler(e);
  out_class = OUT_ERROR;
  char msg[OUT_MSGBUF_SIZE];
  // The word appears twice, so each copy is limited to 200 characters to leave room for the rest
  // of the message.
  snprintf(msg, sizeof msg, "-set %.200s- not allowed; '%.200s' not recognized\n", word, word);
  out_text(msg);
  return 199;
}

// ---- the saved settings ------------------------------------------------------------

// Built once from the table: the rows held in one flag or number.
const SetSaved *set_saved_table(size_t *n) {
  // The list is built on the first call and kept until the program ends. Its rows point to the
  // settings variables and do not copy their values, so a reader sees the current ones.
  static const std::vector<SetSaved> rows = [] {
    std::vector<SetSaved> v;
    for (const SetEntry &e : set_table) {
      // An entry needs both a saved mark and a variable. Settings whose handlers keep their values
      // elsewhere, such as the proxy ones, have neither and are left out.
      if (!e.saved || !(e.flag || e.number)) continue;
      // A flag entry with both limits 0 is an on/off setting that did not spell out its range, and
      // it is listed with 0 to 1. So autotabgraphs becomes 0 to 1, while copycolor keeps 0 to 4
      // and type keeps 254 to 255.
      const bool onoff = e.flag && e.lo == 0 && e.hi == 0;
      v.push_back({e.name, e.flag, e.number, onoff ? 0 : e.lo, onoff ? 1 : e.hi});
    }
    return v;
  }();
  *n = rows.size();
  // The array still belongs to this function: callers read *n rows from it and must not free it.
  return rows.data();
}
