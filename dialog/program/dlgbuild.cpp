// The PROGRAM statements that read a dialog's controls and append to the
// command being built: option, optionarg, put, varlist, require, ifexp,
// by, bysort, inrange, weight and repfile.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/lang/dlgread.h"
#include "dialog/program/dlgprog.h"
#include "dialog/program/dlgprogrun.h"
#include "dialog/runtime/dlgmsg.h"
#include "engine/class/clsobject.h"
#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/text.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/numfmt.h"
#include "engine/session/settings.h"
#include "w/msgbox.h"

namespace {

// The longest formatted number optionarg writes.
constexpr size_t OPTARG_NUM_MAX = 79;
// A file name that repfile tests is shorter than this.
constexpr size_t REPFILE_NAME_SIZE = 499;

// Records the control an error is about. The name is cut to the size of the errname field.
void set_errname(dlg_progdata *pd, const char *name) { txt_lcopy(pd->errname, name, DLG_PNAME_SIZE); }

// Trimming removes the blanks that a format with a fixed width puts around a short number, so the
// result can stand directly next to a parenthesis.
std::string formatted(const char *format, double x) {
  char buf[512];
  return dlg_trim(numfmt_number_to(buf, format, x));
}

// With hidden_too a hidden object is still written and the disabled flag decides; without it the
// hidden flag decides.
bool skipped(const dlg_objref *ref, bool hidden_too) {
  return hidden_too ? ref->disabled : ref->hidden;
}

// Gives 9018 for an empty text, so callers can write alt into the command without testing it
// again.
int need_altvalue(const dlg_objref *ref, std::string *alt) {
  *alt = dlg_objref_altvalue(ref);
  if (!alt->empty()) return 0;
  dlg_prog_msg(std::string(ref->name) + ": alt text not defined");
  return 9018;
}

// Appends the parts in order and stops at the first that fails; parts already appended are not
// taken back. Blanks of 3 ask for one on each side, 0 for none.
int append_all(dlg_progdata *pd, std::initializer_list<std::pair<const char *, int>> parts) {
  // Each part: the text and its blanks (1 lead, 2 trail).
  for (const auto &[text, blanks] : parts)
    if (int r = dlg_addtocmd(pd, blanks & 1, text, blanks & 2)) return r;
  return 0;
}

// One object and the end of the line.
int one_object(dlg_progdata *pd, dlg_objref *ref) {
  if (int r = dlg_objref_expect(pd, ref, false)) return r;
  return dlg_prog_end_check();
}

// The next object of a list whose first object is required (9015 when the
// line has none); after the first, -1 at the end of the line.
int next_listed(dlg_progdata *pd, dlg_objref *ref, bool first) {
  // Callers test for a negative result before a positive one: the first ends the list normally,
  // the second is an error to return.
  const int r = dlg_objref_expect(pd, ref, !first);
  return r == 9015 && !first ? -1 : r;
}

}  // namespace

int dlg_st_option(dlg_progdata *pd, bool hidden_too) {
  for (;;) {
    const std::string w = tok_next(tok_chars_prog);
    if (w.empty()) return 0;
    dlg_objref ref;
    if (int r = dlg_objref_read(pd, &ref, w.c_str())) return r;
    // The kind is tested before the skip, so an object that is not numeric is an error even while
    // it is hidden or disabled.
    if (int r = dlg_objref_kind_check(&ref, DLG_T_NUM)) return r;
    if (skipped(&ref, hidden_too)) continue;
    std::string alt;
    // The alt text is required even when the option is off, so a control without one fails
    // whatever its value. A skipped object does not get this far.
    if (int r = need_altvalue(&ref, &alt)) return r;
    // Exactly 1 counts as on. An alt text of NONE marks a choice that adds nothing, such as one
    // button of a radio group.
    if (dlg_objref_number(&ref) == 1 && alt != "NONE")
      if (int r = dlg_addtocmd(pd, true, alt.c_str(), true)) return r;
  }
}

int dlg_st_optionarg(dlg_progdata *pd, bool hidden_too) {
  // These three variables collect what stands before an object. A %fmt is for numbers and the text
  // prefixes are for strings, so one object can have at most one of them; /hidedefault goes with
  // either.
  enum { NONE, ASIS, QUOTED, OQUOTED } text_prefix = NONE;
  std::string format;
  bool hidedefault = false;
  for (;;) {
    const std::string w = tok_next(tok_chars_prog);
    if (w.empty()) return 0;
    if (w == "/hidedefault") {
      hidedefault = true;
      continue;
    }
    if (w[0] == '%') {
      if (!format.empty() || text_prefix != NONE) {
        dlg_prog_msg("%fmt following /prefix or %fmt not allowed");
        return 9021;
      }
      if (dfmt_parse(w.c_str(), 1, nullptr)) {
        dlg_prog_msg("bad %fmt");
        return 9014;
      }
      format = w;
      continue;
    }
    if (w == "/asis" || w == "/quoted" || w == "/oquoted") {
      if (!format.empty() || text_prefix != NONE) {
        dlg_prog_msg("multiple /prefixes on -optionarg- not allowed");
        return 9019;
      }
      text_prefix = w == "/asis" ? ASIS : w == "/quoted" ? QUOTED : OQUOTED;
      continue;
    }
    if (w[0] == '/') {
      dlg_prog_msg("invalid /prefix " + w);
      return 9020;
    }
    dlg_objref ref;
    if (int r = dlg_objref_read(pd, &ref, w.c_str())) return r;
    // The prefixes belong to the next object alone. They are copied and cleared before the skip
    // test, so a hidden object uses up its own prefixes and does not pass them to the one after
    // it.
    const auto prefix = text_prefix;
    const std::string fmt = format;
    const bool hd = hidedefault;
    text_prefix = NONE;
    format.clear();
    hidedefault = false;
    if (skipped(&ref, hidden_too)) continue;
    // Runs after the skip, unlike the kind test in option: a hidden object of the wrong kind
    // passes here.
    if (!fmt.empty())
      if (int r = dlg_objref_kind_check(&ref, DLG_T_NUM)) return r;
    if (prefix != NONE)
      if (int r = dlg_objref_kind_check(&ref, DLG_T_STR)) return r;
    if (hd && dlg_objref_isdefault(&ref)) continue;
    std::string arg;
    if (ref.kind == DLG_T_NUM && (prefix == NONE || !fmt.empty())) {
      arg = formatted(fmt.empty() ? "%9.0g" : fmt.c_str(), dlg_objref_number(&ref));
      // Cuts the number so that it stays within the longest one allowed.
      if (arg.size() > OPTARG_NUM_MAX) arg.resize(OPTARG_NUM_MAX);
    } else {
      const std::string v = dlg_objref_value(&ref);
      // /oquoted quotes just where it is needed: my file has a blank and is quoted, mpg is not.
      // /quoted quotes in every case, and other values are trimmed.
      const bool quote = prefix == QUOTED || (prefix == OQUOTED && v.find_first_of("\" ") !=
                                                                       std::string::npos);
      arg = quote ? dlg_quote_value(v) : dlg_trim(v);
    }
    // An empty argument drops the whole option, so no empty pair of parentheses is written and the
    // alt text is not asked for.
    if (arg.empty()) continue;
    std::string alt;
    if (int r = need_altvalue(&ref, &alt)) return r;
    // An alt text of level with the argument 95 gives level(95), with a blank asked for before and
    // after the whole and none inside.
    if (int r = append_all(pd, {{alt.c_str(), 1}, {"(", 0}, {arg.c_str(), 0}, {")", 2}})) return r;
  }
}

int dlg_st_put(dlg_progdata *pd) {
  // The line is read twice. The first pass checks the words and finds out whether a hidden object
  // is among them; the second, from this saved position, appends. That way a statement dropped for
  // a hidden object leaves no half of itself in the command.
  tok_state start;
  tok_save(&start);
  // The check pass: nothing is appended.
  bool dropped = false, allow_hidden = false;
  for (;;) {
    const std::string w = tok_next(tok_chars_prog);
    if (w.empty()) break;
    if (w[0] == '"') continue;
    if (w[0] == '%') {
      if (dfmt_parse(w.c_str(), 1, nullptr)) {
        dlg_prog_msg("bad %fmt");
        return 9014;
      }
      continue;
    }
    if (w == "/on") continue;
    if (w == "/hidden") {
      // Lets the next object be hidden without dropping the statement. It holds for that one
      // object, and literals or formats in between do not clear it.
      allow_hidden = true;
      continue;
    }
    if (w == "/program") {
      const std::string name = tok_next(tok_chars_prog);
      if (name_check(name.c_str(), false)) {
        dlg_prog_msg("/program " + name + " invalid name");
        return 9010;
      }
      continue;
    }
    if (w[0] == '/') {
      dlg_error_msg((w + ": invalid /cmd").c_str());
      return 9017;
    }
    // The length is tested here, before the name goes to dlg_objref_resolve.
    if (w.size() >= (size_t)DLG_PNAME_SIZE) {
      dlg_prog_msg("name |" + w + "| too long");
      return 9010;
    }
    dlg_objref ref;
    if (int r = dlg_objref_resolve(pd, &ref, w.c_str(), false, false)) return r;
    // The loop goes on after this, so an error in a later word is still reported even though
    // nothing will be written.
    if (ref.hidden && !allow_hidden) dropped = true;
    allow_hidden = false;
  }
  if (dropped) return 0;
  tok_restore(&start);
  std::string format;
  bool on = false;
  for (;;) {
    const std::string w = tok_next(tok_chars_prog);
    if (w.empty()) return 0;
    int r = 0;
    if (w[0] == '"') {
      // Skips the opening quote that the token carries. No blanks are asked for around anything
      // put writes, so the literals must supply their own.
      r = dlg_addtocmd(pd, false, w.c_str() + 1, false);
    } else if (w[0] == '%') {
      // Not parsed again, since the first pass has refused bad formats. It waits for the next
      // object.
      format = w;
    } else if (w == "/on") {
      on = true;
    } else if (w == "/hidden") {
    } else if (w == "/program") {
      const std::string name = tok_next(tok_chars_prog);
      // The inner program builds its text in a buffer of its own, so a program that fails adds
      // nothing to this command.
      std::vector<char> buf(DLG_CMD_SIZE);
      char ctl[DLG_CTLNAME_SIZE] = "";
      int flag = 0;
      r = dlg_program_run(pd->dlg, name.c_str(), buf.data(), &flag, ctl);
      // Tested before r: when the inner program sets the flag, this one is marked closed too and
      // the statement ends with 0. On an error, ctl carries the control's name out to this
      // program.
      if (flag) {
        pd->closed = true;
        return 0;
      }
      if (r) {
        set_errname(pd, ctl);
        return r;
      }
      r = dlg_addtocmd(pd, false, buf.data(), false);
    } else {
      dlg_objref ref;
      if ((r = dlg_objref_resolve(pd, &ref, w.c_str(), false, false))) return r;
      // After /on the object stands for its alt text, written when its value is 1. The alt text
      // must exist even when the value is something else.
      if (on) {
        std::string alt;
        if ((r = dlg_objref_kind_check(&ref, DLG_T_NUM)) || (r = need_altvalue(&ref, &alt))) return r;
        if (dlg_objref_number(&ref) == 1) r = dlg_addtocmd(pd, false, alt.c_str(), false);
      } else if (ref.kind == DLG_T_STR) {
        r = dlg_addtocmd(pd, false, dlg_objref_value(&ref).c_str(), false);
      } else if (ref.kind == DLG_T_NUM) {
        r = dlg_addtocmd(pd, false,
                         formatted(format.empty() ? "%10.0g" : format.c_str(),
                                   dlg_objref_number(&ref)).c_str(), false);
      }
      // Both settings end with the object they preceded: in "%5.2f a b" the format applies to a,
      // and b is written with the default %10.0g.
      format.clear();
      on = false;
    }
    if (r) return r;
  }
}

int dlg_st_varlist(dlg_progdata *pd) {
  // Some errors are held here while the rest of the line is still read and appended. When several
  // occur, the last one decides the code and the name in errname.
  int pending = 0;
  for (;;) {
    // Looks at the next character without reading it, so that the bracket can be told apart before
    // a token is taken.
    const char c = *tok_skip_spaces();
    if (!c) return pending;
    // Each optional object needs its own brackets; a second object before the ] gives 9005.
    const bool optional = c == '[';
    dlg_objref ref;
    if (optional) {
      (void)tok_next(tok_chars_prog);
      if (int r = dlg_objref_expect(pd, &ref, false)) return r;
      if (!tok_is(tok_next(tok_chars_prog), "]")) {
        dlg_prog_msg("missing ] in varlist");
        return 9005;
      }
    } else if (int r = dlg_objref_expect(pd, &ref, false)) {
      return r;
    }
    if (ref.kind != DLG_T_STR) {
      dlg_prog_msg("Non T_STR object in varlist");
      set_errname(pd, ref.name);
      pending = 9006;
      continue;
    }
    if (ref.hidden) {
      // A hidden object in brackets is passed over silently. A required one is held as 100, and
      // reading goes on.
      if (!optional) {
        dlg_prog_msg("hidden object not optional in varlist");
        set_errname(pd, ref.name);
        pending = 100;
      }
      continue;
    }
    const std::string v = dlg_objref_value(&ref);
    // Unlike the two cases above, an empty required object ends the statement at once with 101, in
    // place of any code held before.
    if (v.empty()) {
      if (optional) continue;
      dlg_prog_msg("object not optional in varlist");
      set_errname(pd, ref.name);
      return 101;
    }
    if (pd->allowxi && !pd->xi) {
      // A term i.NAME asks for the xi prefix.
      for (size_t i = 0; i < v.size();) {
        // Cuts the text into terms at the tokenizer's delimiters and looks at how each begins:
        // i.group sets xi, ci.group does not. On a delimiter n is 0 and i moves one on, so the
        // loop still ends.
        const size_t end = v.find_first_of(tok_chars_prog, i);
        const size_t n = (end == std::string::npos ? v.size() : end) - i;
        if (n >= 2 && v[i] == 'i' && v[i + 1] == '.') pd->xi = true;
        i += n ? n : 1;
      }
    }
    if (int r = dlg_addtocmd(pd, true, v.c_str(), true)) return r;
  }
}

int dlg_st_require(dlg_progdata *pd) {
  for (bool first = true;; first = false) {
    dlg_objref ref;
    const int r = next_listed(pd, &ref, first);
    if (r < 0) return 0;
    if (r > 0) return r;
    // A hidden object passes whatever its value, since the user cannot fill it in.
    if (ref.hidden) continue;
    if (ref.kind == DLG_T_STR) {
      if (!dlg_objref_value(&ref).empty()) continue;
      dlg_prog_msg("object is required");
      set_errname(pd, ref.name);
      return 101;
    }
    // A numeric object passes without a look at its value; an empty text is what fails the test.
    // Any other kind gives 9013.
    if (ref.kind != DLG_T_NUM) {
      dlg_prog_msg(std::string("object ") + ref.name + " not of known type");
      return 9013;
    }
  }
}

int dlg_st_ifexp(dlg_progdata *pd, int which) {
  dlg_objref ref;
  if (int r = one_object(pd, &ref)) return r;
  if (int r = dlg_objref_kind_check(&ref, DLG_T_STR)) return r;
  if (ref.hidden) return 0;
  const std::string v = dlg_trim(dlg_objref_value(&ref));
  if (v.empty()) return 0;
  const char *t = v.c_str();
  // With the text foreign, which = 1 gives by foreign: and any value but 0 and 1 gives by foreign,
  // sort :. An empty or hidden object has already left the command unchanged.
  if (which == 0) return append_all(pd, {{"if", 3}, {t, 3}});
  if (which == 1) return append_all(pd, {{"by", 3}, {t, 1}, {":", 2}});
  return append_all(pd, {{"by", 3}, {t, 1}, {", sort", 2}, {":", 3}});
}

int dlg_st_inrange(dlg_progdata *pd) {
  dlg_objref refs[2];
  if (int r = dlg_objref_expect(pd, &refs[0], false)) return r;
  if (int r = dlg_objref_expect(pd, &refs[1], false)) return r;
  if (int r = dlg_prog_end_check()) return r;
  double v[2];
  for (int i = 0; i < 2; ++i) {
    if (refs[i].kind != DLG_T_NUM) {
      dlg_prog_msg("inrange control not T_NUM");
      set_errname(pd, refs[i].name);
      return 9007;
    }
    v[i] = dlg_objref_number(&refs[i]);
    // The negated form also refuses a NaN, and the range makes the casts to int32_t below well
    // defined. Both numbers are checked even when one of them is hidden.
    if (!(v[i] >= -2147483648.0 && v[i] <= 2147483647.0)) {
      dlg_prog_msg("invalid value in inrange control");
      return 200;
    }
  }
  const bool have_first = !refs[0].hidden, have_last = !refs[1].hidden;
  if (!have_first && !have_last) return 0;
  const auto first = (int32_t)v[0], last = (int32_t)v[1];
  char text[40];
  // Equal ends are tested first, so 5 and 5 give in 5. A hidden first end gives in 20 for a last
  // of 20; a hidden last end gives in 5/l for a first of 5. 1 up to dataset.N covers everything
  // and writes nothing, and 5 and 20 give in 5/20.
  if (!have_first || (have_last && last == first))
    std::snprintf(text, sizeof text, "in %d", have_last ? last : first);
  else if (!have_last)
    std::snprintf(text, sizeof text, "in %d/l", first);
  else if (first == 1 && last == dataset.N)
    return 0;
  else
    std::snprintf(text, sizeof text, "in %d/%d", first, last);
  return dlg_addtocmd(pd, true, text, true);
}

int dlg_st_weight(dlg_progdata *pd) {
  dlg_objref type, exp;
  // Raised just while the two objects are read and lowered before any error returns, so a failure
  // cannot leave it set for later statements.
  pd->inweight = true;
  int r = dlg_objref_expect(pd, &type, false);
  if (!r) r = dlg_objref_expect(pd, &exp, false);
  pd->inweight = false;
  if (r || (r = dlg_prog_end_check())) return r;
  if (type.hidden || exp.hidden) return 0;
  if ((r = dlg_objref_kind_check(&exp, DLG_T_STR))) return r;
  const std::string t = dlg_objref_altvalue(&type);
  // NONE or a blank alt text means that no weight was chosen. That is no error here, unlike in
  // option, which requires an alt text.
  if (t == "NONE" || dlg_trim(t).empty()) return 0;
  const std::string v = dlg_objref_value(&exp);
  // An alt text of fweight and an expression of pop give [fweight=pop].
  return append_all(pd, {{"[", 1}, {t.c_str(), 0}, {"=", 0}, {v.c_str(), 0}, {"]", 2}});
}

int dlg_st_repfile(dlg_progdata *pd) {
  for (bool first = true;; first = false) {
    dlg_objref ref;
    const int r = next_listed(pd, &ref, first);
    if (r < 0) return 0;
    if (r > 0) return r;
    if (ref.hidden) continue;
    if (ref.kind != DLG_T_STR) {
      dlg_prog_msg("Non T_STR object in repfile");
      set_errname(pd, ref.name);
      return 9006;
    }
    std::string file = dlg_objref_value(&ref);
    if (file.empty()) continue;
    // A name without a dot gets the control's defext: out with a defext of txt is tested as
    // out.txt. Without a defext there is a message, and the bare name is tested.
    if (file.find('.') == std::string::npos) {
      const char *ext = cls_member_string(ref.key, "defext");
      if (ext && *ext)
        file += std::string(".") + ext;
      else
        dlg_prog_msg(std::string("object ") + ref.name + ".defext" + " not found");
    }
    // A longer name is refused rather than cut into another file's name.
    if (file.size() >= REPFILE_NAME_SIZE) {
      dlg_prog_msg("file name too long");
      return 9003;
    }
    // Existence is tested by opening for reading, so a file that cannot be read counts as absent
    // and raises no question.
    FILE *f = std::fopen(file.c_str(), "rb");
    if (!f) continue;
    std::fclose(f);
    // The question comes for one file at a time. An answer other than 0 ends the statement with
    // 9022, and the files after it are not asked about.
    if (stopbox(BOX_QUESTION, (file + " already exists.").c_str(), "Do you want to replace it?") != 0) {
      dlg_prog_msg("file already exists");
      return 9022;
    }
  }
}
