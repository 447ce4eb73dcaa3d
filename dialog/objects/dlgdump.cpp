// The resource listing: the resource's header, then each page with its
// control records field by field, then the SCRIPT, LIST and PROGRAM
// blocks.  Field lines are a 17-character label, the value and a line end.
#include "dialog/objects/dlgdump.h"

#include <cstdio>

#include "dialog/lang/dlgresource.h"
#include "engine/output/output.h"

namespace {

// Output errors are dropped here, so the listing carries on and its functions return nothing.
void put(const char *text) { (void)out_text(text); }
// fmt must take exactly one long. The result is limited to 63 characters, which is enough for the
// short fixed formats used below but not for arbitrary text.
void putf(const char *fmt, long v) {
  char buf[64];
  snprintf(buf, sizeof buf, fmt, v);
  put(buf);
}
// The value goes straight to the output without a local buffer, so long texts such as contents
// lists are not cut here.
void line(const char *label, const char *value) {
  put(label);
  put(value);
  (void)out_newline();
}
void num(const char *label, long v) {
  put(label);
  putf("%ld", v);
  (void)out_newline();
}
// The line end comes from dlg_dump_position, so nothing may be added to this line afterwards.
void pos(const dlg_position &p) {
  put("    position:    ");
  dlg_dump_position(p);
}

// Labels used by several kinds are kept here so that their padding stays equal: four blanks, the
// name with its colon, then blanks up to column 17.
const char *LABEL = "    label:       ";
const char *ERROR = "    error:       ";
const char *DEFAULT = "    default:     ";
const char *NOMEMORY = "    nomemory:    ";
const char *OPTION = "    option:      ";
const char *TOOLTIP = "    tooltip:     ";
const char *ONCHANGE = "    onchange:    ";

// Only 1 and 2 have words of their own; 0 and other values are listed as left.
const char *alignment(int32_t a) { return a == 1 ? "center" : a == 2 ? "right" : "left"; }

// The fields that most kinds share after position and label.
template <class R>
void common(const R &r) {
  // Works for a record type that has these four fields under these names. The order of the lines
  // is fixed, so kinds that list them in another order or under another label write them out
  // themselves.
  line(DEFAULT, r.default_);
  num(NOMEMORY, r.nomemory);
  line(OPTION, r.option);
  line(TOOLTIP, r.tooltip);
}

// The button width and then the default line's label, on one line.
template <class R>
void browse_head(const R &r) {
  // Shared by browse and exp. The width is a floating value, so it bypasses num and is printed
  // without decimals. No line end follows it: a width of 40 is directly followed by the default
  // label that common writes.
  pos(r.pos);
  line(LABEL, r.label);
  line(ERROR, r.error);
  line("    dialogtitle: ", r.dialogtitle);
  put("    buttonwidth: ");
  char buf[64];
  snprintf(buf, sizeof buf, "%.0f", r.buttonwidth);
  put(buf);
  common(r);
  line(ONCHANGE, r.onchange);
}

// c.def is untyped, and c.kind alone decides which record it is cast to. Nothing checks the pair,
// so the two must agree. A new kind needs a case here and one in make_control.
void control(const dlg_ctrldef &c) {
  char head[64];
  // Formats the opening line into head, which holds 63 characters including the line end in the
  // format. The switch calls it before the fields so that they appear beneath their control.
  auto header = [&](const char *fmt, const char *name) {
    snprintf(head, sizeof head, fmt, name);
    put(head);
  };
  switch (c.kind) {
    case DLG_CHECKBOX: {
      const auto &r = *static_cast<const dlg_ctl_checkbox *>(c.def);
      header("checkbox %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      num("    groupbox:    ", r.groupbox);
      common(r);
      line("    onclickon:   ", r.onclickon);
      line("    onclickoff:  ", r.onclickoff);
      return;
    }
    case DLG_BUTTON: {
      const auto &r = *static_cast<const dlg_ctl_button *>(c.def);
      header("button %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      line("    onpush:      ", r.onpush);
      return;
    }
    case DLG_TEXT: {
      const auto &r = *static_cast<const dlg_ctl_text *>(c.def);
      header("text %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      line("    alignment:   ", alignment(r.align));
      return;
    }
    // There is no error line for this kind; make_control likewise sets no error member on a
    // d_textbox.
    case DLG_TEXTBOX: {
      const auto &r = *static_cast<const dlg_ctl_textbox *>(c.def);
      header("text %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line("    alignment:   ", alignment(r.align));
      return;
    }
    case DLG_RADIO: {
      const auto &r = *static_cast<const dlg_ctl_radio *>(c.def);
      header("radio %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      common(r);
      // Listed as read from the file. make_control later stores 2 for values other than 1 and 3,
      // so the object may differ from the listing.
      num("    loc:         ", r.loc);
      line("    onclickon:   ", r.onclickon);
      line("    onclickoff:  ", r.onclickoff);
      return;
    }
    // Both kinds use the same record type, so the kind is needed again to choose the word in the
    // header.
    case DLG_GROUPBOX:
    case DLG_FRAME: {
      const auto &r = *static_cast<const dlg_ctl_groupbox *>(c.def);
      header(c.kind == DLG_FRAME ? "frame %s\n" : "groupbox %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      return;
    }
    case DLG_EDIT: {
      const auto &r = *static_cast<const dlg_ctl_edit *>(c.def);
      header("edit %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      common(r);
      line("    onclick:     ", r.onclick);
      line(ONCHANGE, r.onchange);
      line("    onreturnkey: ", r.onreturnkey);
      num("    max:         ", r.max);
      num("    numonly:     ", r.numonly);
      num("    password:    ", r.password);
      return;
    }
    case DLG_LISTBOX: {
      const auto &r = *static_cast<const dlg_ctl_listbox *>(c.def);
      header("listbox    %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      // The default is labelled vdefault for a listbox, which is why the shared lines are written
      // out here instead of calling common.
      line("    vdefault:    ", r.default_);
      num(NOMEMORY, r.nomemory);
      line(OPTION, r.option);
      line(TOOLTIP, r.tooltip);
      line("    contents:    ", r.contents);
      line("    values:      ", r.values);
      line("    ondblclick:  ", r.ondblclick);
      line("    onselchange: ", r.onselchange);
      line("    onselchangelist: ", r.onselchangelist);
      return;
    }
    case DLG_COMBOBOX: {
      const auto &r = *static_cast<const dlg_ctl_combobox *>(c.def);
      header("combobox    %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      common(r);
      line("    contents:    ", r.contents);
      line("    values:      ", r.values);
      num("    dropdown:    ", r.dropdown);
      // This label fills all 17 columns with its colon, so the value follows without a blank.
      num("    dropdownlist:", r.dropdownlist);
      num("    append:      ", r.append);
      line("    onselchange: ", r.onselchange);
      line("    onselchangelist: ", r.onselchangelist);
      return;
    }
    case DLG_COLOR: {
      const auto &r = *static_cast<const dlg_ctl_color *>(c.def);
      header("color %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      // Same four fields as common, but nomemory comes after the tooltip here, so the helper
      // cannot be used without changing the listing.
      line(DEFAULT, r.default_);
      line(OPTION, r.option);
      line(TOOLTIP, r.tooltip);
      num(NOMEMORY, r.nomemory);
      line(ONCHANGE, r.onchange);
      return;
    }
    case DLG_VARLIST: {
      const auto &r = *static_cast<const dlg_ctl_varlist *>(c.def);
      header("varlist     %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      common(r);
      num("    allowcat:    ", r.allowcat);
      num("    allowts:     ", r.allowts);
      num("    varname:     ", r.varname);
      return;
    }
    case DLG_SPINNER: {
      const auto &r = *static_cast<const dlg_ctl_spinner *>(c.def);
      header("spinner %s\n", r.name);
      pos(r.pos);
      line(LABEL, r.label);
      line(ERROR, r.error);
      common(r);
      line(ONCHANGE, r.onchange);
      // The limits are shown as parsed. With min 10 and max 3 the listing says 3, while
      // make_control stores a max of 10.
      num("    min:         ", r.min);
      num("    max:         ", r.max);
      return;
    }
    case DLG_BROWSE: {
      const auto &r = *static_cast<const dlg_ctl_browse *>(c.def);
      header("browse %s\n", r.name);
      browse_head(r);
      num("    save:        ", r.save);
      line("    filter:      ", r.filter);
      line("    defext:      ", r.defext);
      return;
    }
    // An exp has no fields beyond those of browse_head, whose onchange line ends the record.
    case DLG_EXP: {
      const auto &r = *static_cast<const dlg_ctl_exp *>(c.def);
      header("exp %s\n", r.name);
      browse_head(r);
      return;
    }
    // The record is not touched, since its layout is unknown without a known kind; just the number
    // is reported.
    default:
      putf("unknown type %ld!", c.kind);
  }
}

// A block: its name, its count under the label, and its lines between
// BEGIN and END.
void block(const char *name, const char *count_label, char *const *lines, int32_t n) {
  // The caller has already written the index, such as "script 0: ", so the name completes that
  // line. With n of 0, BEGIN and END still appear with nothing between them.
  put(name);
  (void)out_newline();
  num(count_label, n);
  put("    BEGIN");
  (void)out_newline();
  for (int32_t i = 0; i < n; ++i) line("    ", lines[i]);
  put("    END");
  (void)out_newline();
}

}  // namespace

// Writes no label, because the resource header and the controls put different ones in front of it.
void dlg_dump_position(const dlg_position &p) {
  char buf[64];
  snprintf(buf, sizeof buf, "%d %d %d %d", p.x, p.y, p.cx, p.cy);
  put(buf);
  (void)out_newline();
}

// Reads the resource without changing it. Each table is walked up to its count, and the slots
// below that count must hold records, as they are dereferenced untested.
void dlg_dump_resource(const dlg_resource *res) {
  char buf[128];
  snprintf(buf, sizeof buf, "resource %s, from %s", res->instance, res->name);
  line("", buf);
  put("    position: ");
  dlg_dump_position(res->position);
  put("    defck: ");
  // Shown in hexadecimal, so it goes through putf with its own format instead of num, which is
  // decimal.
  putf("%lx", (long)res->defs);
  (void)out_newline();
  num("    version: ", res->version);
  num("numdialogs: ", res->npages);
  for (int32_t i = 0; i < res->npages; ++i) {
    const dlg_page &p = *res->pages[i];
    // Leaves the line open for the page name that follows. The index starts at 0.
    putf("dialog %ld: ", i);
    line("", p.name);
    line(LABEL, p.title);
    line("    tabtitle: ", p.tabtitle);
    num("    numcontrols: ", p.ncontrols);
    // Controls are listed in the order of the table, which is also the order in which make_page
    // creates them.
    for (int32_t j = 0; j < p.ncontrols; ++j) control(*p.controls[j]);
    (void)out_newline();
  }
  // The three block kinds differ in their record types and in the label for the count; the rest of
  // the layout comes from block.
  num("numscripts: ", res->nscripts);
  for (int32_t i = 0; i < res->nscripts; ++i) {
    putf("script %ld: ", i);
    block(res->scripts[i]->name, "    numactions: ", res->scripts[i]->lines,
          res->scripts[i]->nlines);
    (void)out_newline();
  }
  num("numlists: ", res->nlists);
  for (int32_t i = 0; i < res->nlists; ++i) {
    putf("list %ld: ", i);
    block(res->lists[i]->name, "    numitems: ", res->lists[i]->items, res->lists[i]->nitems);
    (void)out_newline();
  }
  num("numpgms: ", res->nprograms);
  for (int32_t i = 0; i < res->nprograms; ++i) {
    putf("pgm %ld: ", i);
    block(res->programs[i]->name, "    numplines: ", res->programs[i]->lines,
          res->programs[i]->nlines);
    (void)out_newline();
  }
}
