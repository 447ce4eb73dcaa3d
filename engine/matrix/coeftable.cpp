// Row labels of the tables that label rows by variables: the stub of a
// summary or coefficient table.
#include "engine/matrix/coeftable.h"

#include <cstring>
#include <string>

#include "engine/core/datamem.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varabbrev.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "w/console.h"

// The name shortened to 12, ending at column width - 2, then " {c |}".
static void name_line(const char *name, int width) {
  const char *shown = abbrev_name(name, 12);
  out_spaces(width - 2 - (int)strlen(shown));
  out_text(shown);
  out_qtag(" {c |}");
}

// The operator text and "." with the "." at column width - 2, cut into
// pieces of width - 4 on lines of their own while it is too long.
static void op_label(const tsop *op, int width) {
  std::string text = op ? tsop_text(op, false) : "";
  if (text.empty()) text = "--";
  else if (text.size() == 1 && strchr("LFDS", text[0])) text += "1";
  const size_t room = width > 4 ? (size_t)(width - 4) : 1;
  while (text.size() > room + 1) {
    out_space();
    out_text(text.substr(0, room).c_str());
    out_space();
    out_qtag(" {c |}");
    out_newline();
    text.erase(0, room);
  }
  text += ".";
  out_spaces(width - 2 - (int)text.size());
  out_text(text.c_str());
  out_qtag(" {c |}");
}

int ctab_row_label(const StripeElement *stripe, int index, int count, int width) {
  if (stripe) return break_pending;
  const unsigned char saved = out_class;
  out_class = OUT_TEXT;
  if (count == -1) count = parsed_varlist.count;
  const int var = varlist_var(index);
  const char *name = var_table.names[var - 1];
  if (parsed_varlist.ntsops == 0) {
    name_line(name, width);
  } else {
    const bool with_prev = index > 0 && varlist_var(index - 1) == var;
    const bool with_next = index + 1 < count && varlist_var(index + 1) == var;
    const tsop *op = ts_opvar(index);
    if (!with_prev) {
      name_line(name, width);
      if (with_next || (op && !tsop_empty(op))) out_newline();
    }
    if (with_prev || with_next || (op && !tsop_empty(op))) op_label(op, width);
  }
  out_class = saved;
  return break_pending;
}
