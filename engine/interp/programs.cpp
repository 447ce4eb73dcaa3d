// The program store: reading a definition into its stored form, finding a
// program by name and owner, dropping a program with its subprograms, and
// the program command (define, list, dir, drop).
#include "engine/interp/programs.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/interp/autoload.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/frontend.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/plugins.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "tovi/compiler/values/dictionary.h"

prog_record *prog_found = nullptr;
// While nonzero, definitions are class members: prog_store puts a version line in front of the
// body, copies this value into class_member, and accepts a repeated member definition without
// storing it again.
unsigned char prog_class_context = 0;

// ---- The stored form ---------------------------------------------------------------

int prog_line_indent(const prog_record *p, int32_t i) {
  // The offset table counts bytes from the start of the record, and the first byte of a stored
  // line is its indentation. The unsigned cast keeps indents of 128 to 255 from coming out
  // negative.
  return (unsigned char)reinterpret_cast<const char *>(p)[prog_offsets(p)[i]];
}

uint32_t prog_size(const prog_record *p) { return obj_head(const_cast<prog_record *>(p))->size; }

const char *prog_name_of(const prog_record *p) {
  return obj_head(const_cast<prog_record *>(p))->name;
}

// buf must hold 67 bytes, the bound given to snprintf; a longer OWNER.NAME is cut to fit.
char *prog_display_name(const prog_record *p, char *buf) {
  if (p->owner[0]) snprintf(buf, 67, "%s.%s", p->owner, prog_name_of(p));
  else snprintf(buf, 67, "%s", prog_name_of(p));
  return buf;
}

// Stores one line as an indent byte, the text and a terminator, and returns that size. Outside
// double quotes a run of blanks shrinks to one. For example four blanks followed by "di  x " give
// the byte 4, "di x" and a zero: 6 bytes. An empty line still takes 2 bytes, so the result cannot
// be mistaken for the 0 with which prog_read_line ends a definition.
int prog_compress_line(const char *line, char *out, size_t room) {
  int indent = 0;
  while (*line == ' ') {
    ++line;
    ++indent;
  }
  if (room < 2) return -1000;
  // One byte holds the indentation: wider indents are kept at 255.
  out[0] = (char)(indent > 255 ? 255 : indent);
  size_t n = 1;
  bool in_string = false;
  char prev = 0;
  for (const char *p = line; *p; prev = *p++) {
    if (*p == '"') in_string = !in_string;
    if (*p == ' ' && prev == ' ' && !in_string) continue;
    // Keeps one byte free for the terminator written after the loop.
    if (n + 1 >= room) return -1000;
    out[n++] = *p;
  }
  // Blanks at the end outside a string have already shrunk to one, so removing a single character
  // is enough.
  if (n > 1 && out[n - 1] == ' ') --n;
  out[n++] = 0;
  return (int)n;
}

// Net count of opening less closing braces in one line, leaving out those inside strings. The line
// if x { di "}" gives 1, because the second brace is quoted. prog_read_line adds these counts up
// to find the end of a brace block.
int brace_depth(const char *text) {
  int depth = 0;
  int cq = 0;  // compound-quote nesting
  for (const char *p = text; *p; ++p) {
    // Compound quotes nest, so they are counted; inside them plain quotes and braces are ordinary
    // text until the count is back at 0.
    if (p[0] == '`' && p[1] == '"') {
      ++cq;
      ++p;
    } else if (cq > 0 && p[0] == '"' && p[1] == '\'') {
      --cq;
      ++p;
    } else if (cq > 0) {
      continue;
    } else if (*p == '"') {
      const char *q = strchr(p + 1, '"');
      // A quote without a partner takes the rest of the line as string text, so braces after it do
      // not count.
      if (!q) break;
      p = q;
    } else if (*p == '{') {
      ++depth;
    } else if (*p == '}') {
      --depth;
    }
  }
  return depth;
}

// ---- Lookup ------------------------------------------------------------------------

// The owner field of a program or plug-in record.
static const char *record_owner(void *obj) {
  // Both record types have an owner field, but at different offsets, so the object's type has to
  // pick the cast. Objects of other types must not come here; prog_find filters them out first.
  return obj_head(obj)->type == PROG_TYPE ? static_cast<prog_record *>(obj)->owner
                                          : static_cast<plugin_record *>(obj)->owner;
}

// Mode 2 looks for plug-ins, 3 for programs and plug-ins together, and other values for programs.
// A record with the given owner wins at once, wherever it stands in the chain; failing that, the
// first one without an owner is returned. Records of a different owner are passed over. A null
// owner leaves just the unowned ones.
void *prog_find(const char *name, const char *owner, int mode) {
  const int kind = mode == 2 ? PLUGIN_TYPE : PROG_TYPE;
  void *unowned = nullptr;
  void *o = mode == 3 ? obj_find_anytype(name) : obj_lookup(name, kind);
  for (; o; o = obj_find_next(o, mode == 3 ? -1 : kind)) {
    const int t = obj_head(o)->type;
    // Mode 3 walks objects of whatever type bears the name, so those that have no owner field must
    // be skipped before record_owner reads it.
    if (t != PROG_TYPE && t != PLUGIN_TYPE) continue;
    if (mode != 3 && t != kind) continue;
    const char *own = record_owner(o);
    if (owner && strcmp(own, owner) == 0) return o;
    if (own[0] == 0 && !unowned) unowned = o;
  }
  return unowned;
}

// The program name with exactly that owner (the empty text for top level).
static prog_record *find_owned(const char *name, const char *owner) {
  // Unlike prog_find this has no fallback: a top-level program is not returned when a subprogram
  // was asked for.
  for (void *o = obj_lookup(name, PROG_TYPE); o; o = obj_find_next(o, PROG_TYPE))
    if (strcmp(static_cast<prog_record *>(o)->owner, owner) == 0)
      return static_cast<prog_record *>(o);
  return nullptr;
}

// Finds name as a subprogram of context, without falling back to a top-level program of that name.
// When it is missing, *exists tells whether context itself is a top-level program, so a caller can
// tell a missing subprogram from a missing owner.
prog_record *prog_find_visible(const char *name, const char *context, bool *exists) {
  // A program named like its context is stored with an empty owner, so a search under the
  // context's name would miss it.
  if (strcmp(name, context) == 0) {
    prog_record *p = find_owned(name, "");
    *exists = p != nullptr;
    return p;
  }
  if (prog_record *p = find_owned(name, context)) {
    *exists = true;
    return p;
  }
  *exists = find_owned(context, "") != nullptr;
  return nullptr;
}

int prog_byable_kind(const char *name) {
  auto *p = static_cast<prog_record *>(prog_find(name, prog_owner, 1));
  // 9 means that no program was found; it lies outside the 0 to 3 that program define stores.
  return p ? p->byable : 9;
}

// ---- Reading a definition ------------------------------------------------------

// Whether the line at the parse string opens a Tovi block: `tovi` or `t`,
// after any quietly, noisily or capture prefixes, with nothing after it but
// an optional colon.  The parse string is left after the words read.
static bool opens_tovi_block() {
  // Each turn takes one word, so prefixes may be stacked: "quietly capture tovi:" opens a block.
  // "tovi: x = 1" does not, since its statement stands on the same line and no `end` will follow.
  for (;;) {
    const char *w = tok_next(tok_chars_std);
    if (match_abbrev(w, "quietly", 1) || match_abbrev(w, "noisily", 1) ||
        match_abbrev(w, "capture", 3))
      continue;
    if (strcmp(w, "t") != 0 && strcmp(w, "tovi") != 0) return false;
    const char *rest = txt_skip_spaces(tok_rest());
    if (*rest == ':') rest = txt_skip_spaces(rest + 1);
    return *rest == 0;
  }
}

// One line of a definition into buf (room bytes): its stored size, 0 at the
// end of the definition, or -1000 (too long), -612 (source ended), -1
// (Break, or `end` inside a brace block).  In a brace block, the `end` that
// closes a Tovi block opened in it (*in_tovi) is a line of the block.
static int prog_read_line(char *buf, size_t room, int32_t index, const char *first, bool brace,
                          int *depth, bool *in_tovi) {
  if (room < 2) return -1000;
  // The block is complete once its braces balance. Testing this before the next fetch keeps the
  // line after the closing brace unread, for the source to deliver as a command.
  if (brace && index > 0 && *depth <= 0) return 0;
  if (brace && index == 0) {
    // The copy is skipped when first already is the line buffer, because snprintf must not copy a
    // buffer onto itself.
    if (first != cmd_line) snprintf(cmd_line, (size_t)line_bufsize, "%s", first);
    *depth = brace_depth(cmd_line);
  } else {
    // The line number is a prompt and is shown below output level 3. The output class is put back
    // afterwards, so prompting does not change how later text is shown.
    if (out_threshold < 3) {
      const unsigned char saved = out_class;
      out_class = OUT_TEXT;
      char num[16];
      snprintf(num, sizeof num, "%3d", index + 1);
      out_text(num);
      out_class = saved;
    }
    // A fetch that fails and a source that has run out both end here; break_pending separates a
    // Break from a definition that lacks its `end`.
    if (cmd_fetch_line(false, false) != 0 || cmd_input_ended) {
      out_newline();
      return break_pending ? -1 : -612;
    }
    if (brace) *depth += brace_depth(cmd_line);
  }
  // From here on the parse string is the line just read, no longer the command that started the
  // definition. Whatever that command needs must be parsed and copied before prog_store is called.
  tok_set(cmd_line);
  if (strcmp(tok_next(tok_chars_std), "end") == 0) {
    if (!brace) return 0;
    // Outside a Tovi block, `end` before the braces balance is an error, which prog_store turns
    // into return code 1.
    if (!*in_tovi) return -1;
    *in_tovi = false;
  } else if (brace && !*in_tovi) {
    // The test for `end` has used up the first word, so the line is set again for opens_tovi_block
    // to see it whole.
    tok_set(cmd_line);
    *in_tovi = opens_tovi_block();
  }
  return prog_compress_line(cmd_line, buf, room);
}

// Reads the body into a work area and then builds the record in one object of exactly the size
// needed. With first null the lines come from the source up to `end`; with first given they form a
// brace block starting with that text, or, in class context, first is the entire body. Nothing is
// created until the whole body has been read, so a failed definition leaves no partial record.
int prog_store(const char *name, int results_class, int byable, bool sortpreserve,
               const char *properties, const char *first) {
  // Cleared for a class member that is already defined: its lines must still be read, or the
  // source would go on to run them as commands, but the result is thrown away.
  bool store = true;
  void *old = prog_find(name, prog_owner, 3);
  if (old) {
    const bool program = obj_head(old)->type == PROG_TYPE;
    const bool same_owner = strcmp(record_owner(old), prog_owner) == 0;
    // The second test catches a program named like the owner context. It would be stored with an
    // empty owner and so clash with the top-level program of that name, although the owner texts
    // differ.
    if (program && (same_owner || strcmp(name, prog_owner) == 0)) {
      if (prog_class_context && static_cast<prog_record *>(old)->class_member) store = false;
      else return err_name(3, name);
    } else if (!program && same_owner) {
      return err_name(3, name);
    }
  }

  char *work = achar_alloc(PROG_TEXT_MAX);
  if (!work) return 9710;
  // The entries are running totals: lines of 6 and 10 bytes give 6 and 16.
  std::vector<int32_t> ends;  // end of each line within the work area
  int32_t used = 0;
  auto add_text = [&](const char *text, int indent) -> bool {
    const size_t len = strlen(text);
    // The 2 extra bytes are the indent byte and the terminator, the same layout prog_compress_line
    // writes.
    if ((size_t)used + len + 2 > (size_t)PROG_TEXT_MAX) return false;
    work[used] = (char)indent;
    memcpy(work + used + 1, text, len + 1);
    used += (int32_t)len + 2;
    ends.push_back(used);
    return true;
  };

  int rc = 0;
  // The member carries the version in force at its definition as its first line, indented by 8.
  // With version at 220 the text is "version 2.2", which takes 13 bytes. The line also makes the
  // body non-empty, so a member without lines of its own is still stored.
  if (prog_class_context) {
    char vline[40];
    snprintf(vline, sizeof vline, "version %g", version / 100.0);
    (void)add_text(vline, 8);
  }
  if (prog_class_context && first) {
    if (!add_text(first, 0)) rc = 1000;
  } else {
    int depth = 0;
    bool in_tovi = false;
    for (int32_t index = 0;; ++index) {
      const int32_t left = PROG_TEXT_MAX - used;
      // A line may fill neither more than the space left in the work area nor more than a line
      // buffer; past either limit the definition ends with 1000.
      const size_t room = (size_t)(left < line_bufsize ? left : line_bufsize);
      const int n = prog_read_line(work + used, room, index, first, first != nullptr, &depth,
                                   &in_tovi);
      if (n == 0) break;
      if (n < 0) {
        // The reader's negative codes are return codes with the sign turned: -1000, -612 and -1
        // become 1000, 612 and 1.
        rc = -n;
        break;
      }
      if ((int32_t)ends.size() >= PROG_LINES_MAX) {
        rc = 1000;
        break;
      }
      used += n;
      ends.push_back(used);
    }
  }
  if (rc) {
    achar_release(work);
    return err_report(rc);
  }
  // A body without lines creates no program, yet the command succeeds.
  if (ends.empty() || !store) {
    achar_release(work);
    return 0;
  }

  const auto nlines = (int32_t)ends.size();
  // One entry more than there are lines: entry i is the start of line i and entry i+1 its end, so
  // the last line needs a closing entry. Two lines take 3 entries, 12 bytes.
  const uint32_t table = (uint32_t)(nlines + 1) * sizeof(int32_t);
  const uint32_t base = (uint32_t)sizeof(prog_record) + table;
  void *obj = obj_create(name, PROG_TYPE, nlines, base + (uint32_t)used);
  if (!obj) {
    achar_release(work);
    return 950;
  }
  auto *p = static_cast<prog_record *>(obj);
  // Clears the fixed part alone; the table and the text behind it are filled in completely below.
  memset(p, 0, sizeof *p);
  p->load_stamp = autoload_stamp;
  p->run_stamp = cmd_counter;
  p->sortpreserve = sortpreserve ? 1 : 0;
  p->class_member = prog_class_context;
  p->results_class = (uint8_t)results_class;
  p->byable = (uint8_t)byable;
  p->version = (int16_t)version;
  // The owner stays empty when it equals the name. prog_find_visible and the clash test above rely
  // on this form, so a record must not be stored with its own name as owner.
  if (strcmp(prog_owner, name) != 0) snprintf(p->owner, sizeof p->owner, "%s", prog_owner);
  snprintf(p->properties, sizeof p->properties, "%s", properties ? properties : "");
  auto *tab = reinterpret_cast<int32_t *>(p + 1);
  tab[0] = (int32_t)base;
  // For lines of 6 and 10 bytes the table reads base, base+6, base+16. As these are offsets and
  // not pointers, they hold wherever the record lies.
  for (int32_t i = 0; i < nlines; ++i) tab[i + 1] = (int32_t)base + ends[(size_t)i];
  memcpy(reinterpret_cast<char *>(p) + base, work, (size_t)used);
  achar_release(work);
  return 0;
}

// ---- Dropping ----------------------------------------------------------------------

// Drops the top-level plug-in name and every plug-in it owns, unloading
// their libraries; true when one went.
static bool plugins_drop(const char *name) {
  bool dropped = false;
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, oname, PLUGIN_TYPE, &attr); o;) {
    // The successor is fetched first because plugin_drop deletes o. This call also overwrites
    // oname, which is why the name is compared through the object's head below.
    void *next = obj_iterate(o, oname, PLUGIN_TYPE, &attr);
    const char *own = static_cast<plugin_record *>(o)->owner;
    if (strcmp(own, name) == 0 || (own[0] == 0 && strcmp(obj_head(o)->name, name) == 0)) {
      plugin_drop(o);
      dropped = true;
    }
    o = next;
  }
  return dropped;
}

// Returns true when something was dropped. A running program is left in place with its subprograms
// and plug-ins, and gives false, as does an unknown name. Without a top-level program of that
// name, the plug-ins of that name are dropped instead.
bool prog_drop(const char *name) {
  prog_record *top = find_owned(name, "");
  if (!top) return plugins_drop(name);
  if (top->in_use) return false;
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  if (top->class_member) {
    // A class goes only when none of its member programs runs.
    for (void *o = obj_iterate(nullptr, oname, PROG_TYPE, &attr); o;
         o = obj_iterate(o, oname, PROG_TYPE, &attr)) {
      auto *p = static_cast<prog_record *>(o);
      if (p == top) break;
      if (strcmp(p->owner, name) == 0 && p->in_use) return false;
    }
  }
  for (void *o = obj_iterate(nullptr, oname, PROG_TYPE, &attr); o;) {
    // Step on before the delete: o is gone afterwards.
    void *next = obj_iterate(o, oname, PROG_TYPE, &attr);
    if (strcmp(static_cast<prog_record *>(o)->owner, name) == 0) obj_delete(o);
    o = next;
  }
  // name is still read by the two calls below, so a caller must not pass a pointer into the record
  // deleted here; prog_drop_cmd passes its own buffers.
  obj_delete(top);
  tovi_drop_private(name);
  (void)plugins_drop(name);
  return true;
}

// ---- program define ----------------------------------------------------------------

// The command-word set with "." as a separator, so that OWNER.NAME comes in
// three tokens.
static const char chars_std_dot[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}.";

// The byable() argument: 1 onecall, 2 recall [, header], 3 recall, noheader;
// 0 when it is not one of those.
static int byable_kind(const char *arg) {
  // Works on a copy, since the comma is overwritten to split the text. "recall, noheader" becomes
  // "recall" and "noheader" and gives 3; "onecall" takes no second part, so a comma after it gives
  // 0.
  char buf[48];
  snprintf(buf, sizeof buf, "%s", arg);
  char *comma = strchr(buf, ',');
  if (comma) *comma = 0;
  const char *word = txt_trim(buf);
  if (match_abbrev(word, "onecall", 1)) return comma ? 0 : 1;
  if (!match_abbrev(word, "recall", 1)) return 0;
  if (!comma) return 2;
  const char *rest = txt_trim(comma + 1);
  if (match_abbrev(rest, "header", 3)) return 2;
  if (match_abbrev(rest, "noheader", 1)) return 3;
  return 0;
}

// A program of a do-file or of the console belongs to no ado-file or class:
// while it runs, the context it gives its callees' lookups is its own name,
// but a program it defines is defined at top level, as the same definition
// outside it would be.
static bool defining_from_script_program() {
  // While a class is being defined or one of its members runs, the context has to stay, as the new
  // program belongs to it.
  if (!prog_running || prog_class_member || prog_class_context) return false;
  const auto *p = static_cast<const prog_record *>(
      obj_prog_current ? obj_prog_current : prog_find(prog_name, prog_owner, 1));
  // A load stamp of 0 marks a program that no ado-file load brought in; an owner would make it a
  // subprogram.
  return p && p->load_stamp == 0 && !p->owner[0];
}

// Handles the head of a definition: name, optional owner and options. plugin hands over to
// plugin_load, everything else to prog_store, which reads the body. prog_owner and
// prog_class_context are the channel through which both learn whom the new program belongs to, so
// they must stay changed until those calls return.
static int prog_define_cmd() {
  // The owner context and class flag of the definition are put back however
  // the command ends.
  struct ContextKeeper {
    // Set together with a change of the context; otherwise the destructor leaves the globals
    // alone.
    bool restore = false;
    char owner[PROG_OWNER_SIZE];
    unsigned char ctx = prog_class_context;
    ContextKeeper() { memcpy(owner, prog_owner, sizeof owner); }
    ~ContextKeeper() {
      if (!restore) return;
      memcpy(prog_owner, owner, sizeof owner);
      prog_class_context = ctx;
    }
  } keep;
  if (defining_from_script_program()) {
    prog_owner[0] = 0;
    keep.restore = true;
  }
  // Taken after the owner may have been cleared above, so that a program of a do-file can use the
  // OWNER.NAME form as well.
  const bool top_level = prog_owner[0] == 0;
  const char *p = tok_skip_blanks();
  bool dots = false;
  // Leading dots are dropped from the name but mark it as a class member's, which selects the
  // class rules for the name check below.
  while (*p == '.') {
    dots = true;
    tok_skip_char('.');
    p = tok_skip_blanks();
  }
  char name[OBJ_NAME_MAX + 2];
  const char *tok = tok_next(top_level ? chars_std_dot : tok_chars_std);
  if (!tok[0] || strchr(tok_chars_std, tok[0])) return err_report(198);
  if (strlen(tok) > OBJ_NAME_MAX) return name_error(tok);
  snprintf(name, sizeof name, "%s", tok);
  const bool member = dots || prog_class_context;
  if (member ? cls_namecheck(false, name, true) : name_check(name, true)) return 198;

  // An OWNER.NAME definition is read in its owner's class context.
  if (top_level) {
    // "program define box.area" arrives as box, ".", area: box becomes the owner and area the
    // name. Any other token belongs to the rest of the command and is handed back for cmd_parse.
    if (strcmp(tok_next(chars_std_dot), ".") == 0) {
      const char *member_name = tok_next(chars_std_dot);
      if (cls_reserved_check(false, name, true)) return 198;
      if (!member_name[0] || strchr(tok_chars_std, member_name[0])) return err_report(198);
      if (cls_namecheck(false, member_name, true)) return 198;
      if (strlen(member_name) > OBJ_NAME_MAX) return name_error(member_name);
      memcpy(prog_owner, name, strlen(name) + 1);
      snprintf(name, sizeof name, "%s", member_name);
      // Makes prog_store treat the program as a class member, with its version line and flag.
      prog_class_context = 1;
      keep.restore = true;
    } else {
      tok_unget();
    }
  }
  // A definition takes a name and options, so varlist, if and in get mode 3, the mode
  // plugin_call_cmd sets for by and weights.
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.options_mode = 0;
  int rc = cmd_parse();
  if (rc) return rc;
  if (opt_switch("plugin", 4, 0)) {
    char file[PLUGIN_FILE_SIZE + 1];
    if (!opt_string("using", 1, file, sizeof file, 1)) return 9710;
    (void)opt_switch("rclass", 1, 0);
    // Runs before the library is opened, so an option error leaves nothing loaded.
    if ((rc = opt_finish())) return rc;
    return plugin_load(name, 1, file[0] ? file : nullptr);
  }
  // The chain stops at the first class option found; a second one is left among the options when
  // opt_finish runs. `return` is another spelling of rclass.
  int results = RCLASS_NONE;
  if (opt_switch("rclass", 1, 0)) results = RCLASS_R;
  else if (opt_switch("eclass", 1, 0)) results = RCLASS_E;
  else if (opt_switch("sclass", 1, 0)) results = RCLASS_S;
  else if (opt_switch("return", 1, 0)) results = RCLASS_R;
  else (void)opt_switch("nclass", 1, 0);

  int byable = 0;
  char arg[40];
  if (!opt_string("byable", 2, arg, sizeof arg, 40)) return 9710;
  // Tells an absent option from a bad one: byable stays 0 when the option was not given, while
  // byable_kind returns 0 for an argument it rejects.
  if (opt_table.last) {
    byable = byable_kind(arg);
    if (byable == 0) {
      out_class = OUT_ERROR;
      out_text("option byable() incorrectly specified");
      out_newline();
      return 198;
    }
  }
  const bool sortpreserve = opt_switch("sortpreserve", 4, 0) != 0;
  char props[PROG_PROPS_SIZE] = "";
  char parg[81];
  if (!opt_string("properties", 4, parg, sizeof parg, 80)) return 9710;
  for (const char *w = parg; *w;) {
    while (*w == ' ') ++w;
    const char *e = w;
    while (*e && *e != ' ') ++e;
    if (e > w) {
      char word[OBJ_NAME_MAX + 2];
      // Cut at one character more than a name may have, so that a word that is too long still
      // reaches name_check too long instead of being shortened into a valid name.
      snprintf(word, sizeof word, "%.*s", (int)(e - w < OBJ_NAME_MAX + 1 ? e - w : OBJ_NAME_MAX + 1), w);
      if (name_check(word, true)) return 198;
    }
    w = e;
  }
  snprintf(props, sizeof props, "%s", parg);
  if ((rc = opt_finish())) return rc;
  return prog_store(name, results, byable, sortpreserve, props, nullptr);
}

// ---- Name lists ------------------------------------------------------------------------

// One NAME or OWNER.NAME at the tokenizer into owner and name (owner empty
// when not given).  198 after the message of a bad part.
static int prog_parse_name(char *owner, char *name) {
  // Both buffers must hold OBJ_NAME_MAX + 1 bytes, as the memcpy below moves that many. The first
  // part is read as the name and becomes the owner when a dot follows.
  owner[0] = 0;
  const char *tok = tok_next(chars_std_dot);
  if (name_check(tok, true)) return 198;
  snprintf(name, OBJ_NAME_MAX + 1, "%s", tok);
  if (tok_peek() == '.') {
    (void)tok_next(chars_std_dot);
    tok = tok_next(chars_std_dot);
    if (!tok[0]) return err_report(198);
    if (name_check(tok, true)) return 198;
    memcpy(owner, name, OBJ_NAME_MAX + 1);
    snprintf(name, OBJ_NAME_MAX + 1, "%s", tok);
  }
  return 0;
}

// Checks the names at the tokenizer: optional or required, subprograms
// allowed or not, looked up with mode.  The position is restored on
// success (and after `_all`, stands after it).  *all tells `_all` was given.
static int prog_names_check(bool optional, bool subprograms, int mode, bool *all) {
  *all = false;
  // The whole list is checked before the caller acts on it: the saved position lets the caller
  // read the names again, and a mistake in the last name stops the command before the first has
  // been handled.
  tok_state st;
  tok_save(&st);
  const char *tok = tok_next(tok_chars_std);
  if (strcmp(tok, "_all") == 0) {
    tok = tok_next(tok_chars_std);
    if (tok[0]) return err_notallowed(tok);
    *all = true;
    return 0;
  }
  if (!tok[0]) return optional ? 0 : err_required("name or _all");
  tok_restore(&st);
  char owner[OBJ_NAME_MAX + 1], name[OBJ_NAME_MAX + 1];
  while (tok_skip_blanks()[0]) {
    int rc = prog_parse_name(owner, name);
    if (rc) return rc;
    if (owner[0] && !subprograms) {
      out_class = OUT_ERROR;
      out_text("subprograms not allowed:  ");
      out_text(owner);
      out_text(".");
      out_text(name);
      out_newline();
      return 198;
    }
    // OWNER.NAME must match exactly and must be a program. A bare name has to be at top level;
    // mode decides whether plug-ins count, as they do for drop (3) but not for list (1).
    const bool found = owner[0] ? find_owned(name, owner) != nullptr
                                : prog_find(name, "", mode) != nullptr;
    if (!found) {
      char shown[2 * OBJ_NAME_MAX + 2];
      if (owner[0]) snprintf(shown, sizeof shown, "%s.%s", owner, name);
      else snprintf(shown, sizeof shown, "%s", name);
      return err_notfound(shown);
    }
  }
  tok_restore(&st);
  return 0;
}

// ---- program list -------------------------------------------------------------------

static int prog_list_one(const prog_record *p) {
  char shown[67];
  out_newline();
  out_class = OUT_TEXT;
  out_text(prog_display_name(p, shown));
  // Indexed by results_class, so the order of the texts must follow the RCLASS values; the mask
  // keeps the index within the four entries.
  static constexpr const char *class_text[] = {"", ", rclass", ", sclass", ", eclass"};
  out_text(class_text[p->results_class & 3]);
  out_text(":");
  out_newline();
  out_class = OUT_RESULT;
  const int32_t n = prog_nlines(p);
  for (int32_t i = 0; i < n; ++i) {
    char num[16];
    snprintf(num, sizeof num, "%3d. ", i + 1);
    out_text(num);
    // The leading blanks are not part of the stored text and are put back from the indent byte.
    out_spaces(prog_line_indent(p, i));
    out_text(prog_line(p, i));
    out_newline();
    // A Break gives 1, which the callers pass on, ending the whole listing.
    if (break_pending) return 1;
  }
  return 0;
}

// The top-level program name and then every program it owns.
static int prog_list_family(const char *name) {
  // A missing top-level program is no error here; the programs owned under that name are still
  // listed.
  if (prog_record *top = find_owned(name, "")) {
    if (int rc = prog_list_one(top)) return rc;
  }
  std::vector<prog_record *> owned;
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, oname, PROG_TYPE, &attr); o;
       o = obj_iterate(o, oname, PROG_TYPE, &attr))
    if (strcmp(static_cast<prog_record *>(o)->owner, name) == 0)
      owned.push_back(static_cast<prog_record *>(o));
  // The type list holds the newest first; subprograms show in the order defined.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (int rc = prog_list_one(*it)) return rc;
  return 0;
}

static int prog_list_cmd() {
  bool all;
  int rc = prog_names_check(true, true, 1, &all);
  if (rc) return rc;
  if (!all && tok_skip_blanks()[0]) {
    char owner[OBJ_NAME_MAX + 1], name[OBJ_NAME_MAX + 1];
    while (tok_skip_blanks()[0]) {
      if ((rc = prog_parse_name(owner, name))) return rc;
      // prog_names_check has just found this pair, so find_owned does not return null, which
      // prog_list_one could not take.
      rc = owner[0] ? prog_list_one(find_owned(name, owner)) : prog_list_family(name);
      if (rc) return rc;
    }
    return 0;
  }
  std::vector<prog_record *> order;
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, oname, PROG_TYPE, &attr); o;
       o = obj_iterate(o, oname, PROG_TYPE, &attr))
    order.push_back(static_cast<prog_record *>(o));
  for (prog_record *p : order) {
    // Class members are shown one by one. Other owned programs are skipped at this point because
    // prog_list_family shows them after their owner; listing them here too would print them twice.
    if (p->class_member) rc = prog_list_one(p);
    else if (!p->owner[0]) rc = prog_list_family(prog_name_of(p));
    if (rc) return rc;
  }
  return 0;
}

// ---- program dir -------------------------------------------------------------------

static int prog_dir() {
  const char *tok = tok_next(tok_chars_std);
  if (tok[0]) return err_notallowed(tok);
  uint64_t total = 0;
  char oname[OBJ_NAME_MAX + 1];
  int32_t attr;
  out_class = OUT_TEXT;
  for (void *o = obj_iterate(nullptr, oname, PROG_TYPE, &attr); o;
       o = obj_iterate(o, oname, PROG_TYPE, &attr)) {
    auto *p = static_cast<prog_record *>(o);
    // The stamp is tested first, so a class program that did not come from an ado-file load has a
    // blank label too.
    const char *label = p->load_stamp == 0 ? "" : p->class_member ? "class" : "ado";
    char shown[67], line[120];
    snprintf(line, sizeof line, "%5s %8u  %s\n", label, prog_size(p), prog_display_name(p, shown));
    out_text(line);
    total += prog_size(p);
    if (break_pending) return 1;
    if (p->owner[0] || p->class_member) continue;
    // The matrix-language functions private to the program's ado-file.
    const char *pname = prog_name_of(p);
    for (tovi_value *f = tovi_next_private(pname, nullptr); f; f = tovi_next_private(pname, f)) {
      // Two sizes are added: that of the object itself and the one the value records in its own
      // size field.
      const uint32_t size = obj_head(f)->size + (uint32_t)f->size;
      snprintf(line, sizeof line, "%5s %8u  %s.%s()\n", "tovi", size, pname, f->name);
      out_text(line);
      total += size;
    }
  }
  if (total != 0) {
    // Six blanks place the rule under the size column, which follows a 5-character label and a
    // blank.
    out_spaces(6);
    out_qtag("{hline 8}\n");
    char line[40];
    snprintf(line, sizeof line, "      %8llu\n", (unsigned long long)total);
    out_text(line);
  }
  out_newline();
  for (void *o = obj_iterate(nullptr, oname, PLUGIN_TYPE, &attr); o;
       o = obj_iterate(o, oname, PLUGIN_TYPE, &attr)) {
    auto *p = static_cast<plugin_record *>(o);
    char shown[67], line[PLUGIN_FILE_SIZE + 100];
    (void)plugin_display_name(p, oname, shown);
    if (debug) snprintf(line, sizeof line, "%-17s     %" PRIxPTR " %s\n", shown, (uintptr_t)p->module, p->file);
    else snprintf(line, sizeof line, "%-17s     |%s|\n", shown, p->file);
    out_text(line);
    if (break_pending) return 1;
  }
  return 0;
}

// ---- program drop ----------------------------------------------------------------------

static int prog_drop_cmd() {
  tok_state st;
  tok_save(&st);
  const char *tok = tok_next(tok_chars_std);
  if (strcmp(tok, "_allado") == 0) {
    tok = tok_next(tok_chars_std);
    if (tok[0]) return err_notallowed(tok);
    prog_discard_ado();
    return 0;
  }
  tok_restore(&st);
  bool all;
  int rc = prog_names_check(false, false, 3, &all);
  if (rc) return rc;
  if (all) {
    // Dropping one program can delete others it owns, including the one the iteration would visit
    // next, so the walk starts afresh after each drop. prog_drop returns false for a running
    // program, so a pass that drops nothing ends the loop.
    for (bool dropped = true; dropped;) {
      dropped = false;
      char oname[OBJ_NAME_MAX + 1];
      int32_t attr;
      for (void *o = obj_iterate(nullptr, oname, PROG_TYPE, &attr); o;
           o = obj_iterate(o, oname, PROG_TYPE, &attr)) {
        if (static_cast<prog_record *>(o)->owner[0] == 0 && prog_drop(oname)) {
          dropped = true;
          break;
        }
      }
      // Plug-ins are tried once a pass over the programs has dropped nothing.
      for (void *o = obj_iterate(nullptr, oname, PLUGIN_TYPE, &attr); o && !dropped;
           o = obj_iterate(o, oname, PLUGIN_TYPE, &attr)) {
        if (static_cast<plugin_record *>(o)->owner[0] == 0 && prog_drop(oname)) {
          dropped = true;
          break;
        }
      }
    }
    return 0;
  }
  char owner[OBJ_NAME_MAX + 1], name[OBJ_NAME_MAX + 1];
  while (tok_skip_blanks()[0]) {
    // owner comes back empty, since the check above refuses subprograms. A name given twice does
    // no harm: the second prog_drop finds nothing and its result is ignored.
    if ((rc = prog_parse_name(owner, name))) return rc;
    (void)prog_drop(name);  // a running program stays
  }
  return 0;
}

// ---- The command -----------------------------------------------------------------------

int program_cmd() {
  tok_state st;
  tok_save(&st);
  const char *word = tok_next(tok_chars_std);
  if (match_abbrev(word, "dir", 2)) return prog_dir();
  if (match_abbrev(word, "list", 1)) return prog_list_cmd();
  if (match_abbrev(word, "drop", 4)) return prog_drop_cmd();
  // Without a subcommand the word is the program's name and is read again, so "program foo"
  // defines foo. A name that reads as a subcommand, such as list, needs `define` written out.
  if (!match_abbrev(word, "define", 2)) tok_restore(&st);
  return prog_define_cmd();
}
