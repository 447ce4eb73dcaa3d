// The import of one sheet of an XML Spreadsheet workbook: a handler for each
// completed Row picks the rows of the sheet and cell range, creates the
// variables at the first data row and stores every row into the next
// observation, freeing it at once.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/datacmd/compress.h"
#include "engine/expr/dates.h"
#include "engine/interchange/xml/xmldta.h"
#include "engine/interchange/xml/xmlmessage.h"
#include "engine/interchange/xml/xmlreader.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/output/output.h"
#include "w/bridge.h"
#include "w/console.h"

namespace {

// 16384 columns end at XFD: ((24 * 26) + 6) * 26 + 4.
constexpr int64_t WB_MAX_COLS = 16384;
// The largest int32_t, the type in which store_row hands on the observation number.
constexpr int64_t WB_MAX_ROWS = 2147483647;

// How store_cell is to treat a cell's text. The kind is worked out anew for each cell, while the
// variable's type was fixed by the first data row, so the two can disagree.
enum CellKind { CELL_NUMERIC, CELL_DATE, CELL_TEXT };

// The state that on_row carries from one completed Row to the next, reached through doc.ctx. The
// bounds r1 to c2 mean something only once range_read is set.
struct WbImport {
  int base = 0;           // variables in memory before the import
  int64_t counter = 0;    // rows of the range taken (names row included); negative while skipping
  bool sheet_found = false;
  bool ranged = false;
  bool range_read = false;
  int64_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;  // the cell range
  std::string sheet;
};

// Without a cells() range every column belongs to the import.
bool in_range(const WbImport *im, int64_t col) {
  return !im->ranged || (col >= im->c1 && col <= im->c2);
}

// Letters as a number in base 26 (A = 1); -1 for anything else or beyond
// the widest sheet.
int64_t column_number(const char *p, const char *end) {
  // For "AB" the loop gives 1, then 1 * 26 + 2 = 28.
  int64_t n = 0;
  for (; p < end; ++p) {
    // Setting bit 0x20 folds capitals to small letters, so "ab" and "AB" name the same column.
    char c = (char)(*p | 0x20);
    if (c < 'a' || c > 'z') return -1;
    n = n * 26 + (c - 'a' + 1);
    // Stopping here keeps a long run of letters from overflowing n. The result 16385 is one more
    // than read_range lets through.
    if (n > WB_MAX_COLS) return WB_MAX_COLS + 1;
  }
  return n;
}

// The first "LETTERSdigits:LETTERSdigits" in the text.
int read_range(WbImport *im) {
  // "B2:D10" gives c1 = 2, r1 = 2, c2 = 4 and r2 = 10. Text before the range is passed over, but a
  // single cell without a colon is not a range and ends in 114.
  const std::string &s = xml_opts.cells;
  for (size_t at = 0; at < s.size(); ++at) {
    size_t p = at;
    // Reads one corner from p on and leaves p behind its last digit. The column and row are set
    // only when both letters and digits were there.
    auto part = [&](int64_t *col, int64_t *row) {
      size_t l = p;
      while (p < s.size() && isalpha((unsigned char)s[p])) ++p;
      if (p == l) return false;
      size_t d = p;
      int64_t r = 0;
      while (p < s.size() && isdigit((unsigned char)s[p])) {
        r = r * 10 + (s[p] - '0');
        // Holding r at one above the limit lets a number of any length be read without overflow
        // and still fail the check of r2 below.
        if (r > WB_MAX_ROWS) r = WB_MAX_ROWS + 1;
        ++p;
      }
      if (p == d) return false;
      *col = column_number(s.data() + l, s.data() + d);
      *row = r;
      return true;
    };
    // A try starts only at the beginning of a run of letters, so a column is not picked up from
    // its middle.
    if (at > 0 && isalpha((unsigned char)s[at - 1])) continue;
    if (!part(&im->c1, &im->r1)) continue;
    if (p >= s.size() || s[p] != ':') continue;
    ++p;
    if (!part(&im->c2, &im->r2)) continue;
    // The first well-formed pair decides: when its corners are reversed, as in "D10:B2", or out of
    // bounds, the search does not go on to a later pair.
    if (im->r1 > im->r2 || im->c1 > im->c2 || im->r1 < 1 || im->c1 < 1 || im->r2 > WB_MAX_ROWS ||
        im->c2 > WB_MAX_COLS)
      return xml_message(114);
    return 0;
  }
  return xml_message(114);
}

bool is_element(const xml_node *n) { return n->kind == XML_ELEMENT || n->kind == XML_EMPTY; }

// Follows strtoll: a text that starts with no number gives 0, and one beyond the 64-bit range
// gives the nearest limit.
int64_t read_int(const std::string &s) { return strtoll(s.c_str(), nullptr, 10); }

// The type of a new variable from its first data cell; the date flag for a
// double shown as a date.
int cell_type(const xml_node *cell, int *type, bool *date) {
  *date = false;
  *type = TYPE_STR_MAX;
  // The string type set above stands for allstring, for a column without a cell in the first data
  // row and for a cell without Data.
  if (xml_opts.allstring) return 0;
  xml_node *data = cell ? xml_find_child(const_cast<xml_node *>(cell), "Data", XML_ELEMENT) : nullptr;
  if (!data) return 0;
  const std::string *t = xml_find_attr(data, "ss:Type");
  if (!t) return xml_message(102, "ss:Type", "Data");
  if (*t == "Number" || *t == "Boolean") {
    *type = TYPE_DOUBLE;
  } else if (*t == "DateTime") {
    // Under datestring the variable stays a string and keeps the text of the date as it is in the
    // sheet.
    if (!xml_opts.datestring) {
      *type = TYPE_DOUBLE;
      *date = true;
    }
  } else if (*t != "String" && *t != "Error") {
    out_note({"(unknown Excel type: ", t->c_str(), "; defaulting to String type)"});
  }
  return 0;
}

int add_var(const std::string &name, int type, bool date) {
  // var_add puts the variable at the end of the table, which is why the format below goes to entry
  // count - 1. That %td format is what later makes store_cell read the column as dates.
  if (int rc = var_add(name.c_str(), type)) return rc;
  if (date) snprintf(var_table.formats[var_table.count - 1], VAR_FORMAT_SIZE, "%%td");
  return 0;
}

// The cells of a row by column (ss:Index moves the column on).
std::map<int64_t, xml_node *> row_cells(xml_node *row) {
  // Keys are sheet columns starting at 1, and the map keeps them in ascending order, which
  // create_columns uses for the last column and store_row for stopping early. A null row gives an
  // empty map.
  std::map<int64_t, xml_node *> cells;
  int64_t col = 0;
  for (xml_node *c = row ? row->first : nullptr; c; c = c->next) {
    if (!is_element(c)) continue;
    if (const std::string *ix = xml_find_attr(c, "ss:Index")) {
      int64_t k = read_int(*ix);
      // col is set one short because the increment below completes it: after a cell in column 1,
      // ss:Index 5 makes col 4 and then 5. An index that would not move forward is ignored, so no
      // column is taken twice.
      col = k > col ? k - 1 : col;
    }
    if (++col > WB_MAX_COLS) break;
    cells[col] = c;
  }
  return cells;
}

// Runs once, at the first data row, in a fixed order: the number of observations, then the
// variables, then the empty fill. The row itself is stored afterwards by store_row.
int create_columns(WbImport *im, xml_doc *doc, xml_node *row, bool names) {
  xml_node *table = row->parent;
  if (!table || !table->has_name || table->name != "Table")
    return xml_message(101, "couldn't find Table element");
  int64_t count;
  if (im->ranged) {
    // The names row takes a row of the range but gives no observation: B2:D10 with firstrow makes
    // 10 - 2 + 1 - 1 = 8.
    count = im->r2 - im->r1 + 1 - (xml_opts.firstrow ? 1 : 0);
  } else {
    // Without a range the size comes from the table's own attribute, because the rows still to be
    // read cannot be counted yet.
    const std::string *erc = xml_find_attr(table, "ss:ExpandedRowCount");
    if (!erc) return xml_message(102, "ss:ExpandedRowCount", "Table");
    count = read_int(*erc);
    if (xml_opts.firstrow && count > 0) --count;
  }
  if (int rc = xml_set_nobs(count, "bad ss:ExpandedRowCount value; must be positive integer")) return rc;
  if (!im->ranged && !xml_find_attr(table, "ss:ExpandedColumnCount"))
    return xml_message(102, "ss:ExpandedColumnCount", "Table");

  std::map<int64_t, xml_node *> data = row_cells(row);
  int64_t last = data.empty() ? 0 : data.rbegin()->first;
  std::map<int64_t, xml_node *> heads;
  if (names) {
    // This finds the names row because on_row returned -1 for it, which kept it in the tree, while
    // the rows finished with 0 are freed.
    xml_node *first = xml_find_element(table->first, "Row", XML_ELEMENT);
    if (!first) return xml_message(101, "can not find Row element");
    heads = row_cells(first);
    int64_t hl = heads.empty() ? 0 : heads.rbegin()->first;
    // The shorter of the two rows sets the width: names up to column 4 and data up to column 6
    // give variables for columns 1 to 4.
    if (hl < last) last = hl;
  }
  (void)doc;
  for (int64_t c = 1; c <= last; ++c) {
    // Each column inside the range up to last gets a variable, even one with no cell in this row.
    // store_row relies on this when it works out a variable from its column.
    if (!in_range(im, c)) continue;
    // The number is the sheet's column, not the position in the range, so a range starting at B
    // begins with var2.
    std::string name = "var" + std::to_string(c);
    if (names) {
      auto h = heads.find(c);
      xml_node *hd = h == heads.end() ? nullptr : xml_find_child(h->second, "Data", XML_ELEMENT);
      if (hd) {
        std::string given = xml_element_text(hd, NAME_MAX_LEN);
        // A reserved name ends the import, unlike a name that is merely invalid, which is replaced
        // by the default further down.
        if (int rc = name_reserved_check_all(given.c_str())) return rc;
        bool blanks = false;
        for (char &ch : given)
          if (ch == ' ') ch = '_', blanks = true;
        if (blanks)
          out_note({"(spaces converted to ", "underscores for", " variable name: ", given.c_str(), ")"});
        if (name_check(given.c_str(), false)) {
          out_note({"(", given.c_str(), " is invalid variable name; ", "renaming to ", name.c_str(), ")"});
        } else {
          name = given;
        }
      }
    }
    auto d = data.find(c);
    int type;
    bool date;
    if (int rc = cell_type(d == data.end() ? nullptr : d->second, &type, &date)) return rc;
    if (int rc = add_var(name, type, date)) return rc;
  }
  // New observations start empty: rows the sheet does not hold stay so.
  xml_fill_empty();
  return 0;
}

// "2024-03-15T00:00:00.000" becomes month 3, day 15, year 2024; what follows the T is not read.
// The pattern lets months up to 19 and days up to 39 through to date_mdy. A text that does not fit
// gives missing under the missing option and 0 otherwise.
double parse_date(const std::string &t) {
  const char *s = t.c_str();
  auto dig = [](char c) { return c >= '0' && c <= '9'; };
  if (t.size() >= 12 && (s[0] == '1' || s[0] == '2') && dig(s[1]) && dig(s[2]) && dig(s[3]) &&
      s[4] == '-' && (s[5] == '0' || s[5] == '1') && dig(s[6]) && s[7] == '-' && s[8] >= '0' &&
      s[8] <= '3' && dig(s[9]) && s[10] == 'T')
    return date_mdy((s[5] - '0') * 10 + (s[6] - '0'), (s[8] - '0') * 10 + (s[9] - '0'),
                    atoi(std::string(s, 4).c_str()));
  return xml_opts.missing ? sys_missing : 0;
}

// A cell's number as a value: beyond the double range, or at and above the
// missing values, there is none.
double cell_value(double x) { return std::isfinite(x) && x < sys_missing ? x : sys_missing; }

// The number a cell's text starts with, as strtod reads it; a text that is
// a plain decimal number through from_chars, which gives the same value
// faster.
double cell_number(const std::string &t) {
  const char *s = t.c_str(), *e = s + t.size();
  // from_chars accepts a leading minus but no plus sign or blanks, and it would also read words
  // such as "inf", so only a digit, or a point followed by a digit, may lead to it.
  const char *q = s + (*s == '-');
  if (q < e && ((*q >= '0' && *q <= '9') || (*q == '.' && q + 1 < e && q[1] >= '0' && q[1] <= '9'))) {
    double x;
    const auto [end, ec] = std::from_chars(s, e, x);
    // The whole text must have been used: for "0x1A" from_chars stops after the 0, and strtod
    // below reads 26. A number out of range also goes on to strtod, whose infinity cell_value
    // turns into missing.
    if (ec == std::errc() && end == e) return cell_value(x);
  }
  return cell_value(strtod(s, nullptr));
}

// Accepts %d and %td, each also with a minus after the percent sign, whatever follows; %tc is not
// a date here.
bool is_date_format(const char *f) {
  if (*f++ != '%') return false;
  if (*f == '-') ++f;
  return *f == 'd' || (f[0] == 't' && f[1] == 'd');
}

// The variable's type leads and the cell's kind must suit it. Where they disagree, the import
// stops with message 100, or stores an empty value when the missing option was given.
int store_cell(int v, int32_t i, CellKind kind, const std::string &text) {
  const int type = var_table.types[v - 1];
  if (type_is_str(type)) {
    if (kind != CELL_TEXT) {
      if (!xml_opts.missing) return xml_message(100);
      char empty[TYPE_STR_MAX + 1] = {};
      data_putstr(v, i, empty);
      return 0;
    }
    // Text longer than the variable is cut to its width, and the resize fills up with NULs to the
    // width plus one byte.
    std::string cell(text, 0, (size_t)type);
    cell.resize((size_t)type + 1, '\0');
    data_putstr(v, i, cell.data());
    return 0;
  }
  if ((type == TYPE_DOUBLE || type == TYPE_DOUBLE - 1) && kind != CELL_TEXT) {
    // The variable's format, not the cell's kind, chooses how the text is read.
    double x = is_date_format(var_table.formats[v - 1]) ? parse_date(text) : cell_number(text);
    data_putnum(v, i, x);
    return 0;
  }
  if (!xml_opts.missing) return xml_message(100);
  data_putnum(v, i, sys_missing);
  return 0;
}

int store_row(WbImport *im, xml_node *row) {
  // With firstrow the counter already stands at 1 on the first data row, and without it at 0, so
  // both give observation 1.
  const int64_t obs = xml_opts.firstrow ? im->counter : im->counter + 1;
  // Rows beyond the number of observations set in create_columns are dropped without a message.
  if (obs < 1 || obs > dataset.N) return 0;
  for (auto &[col, cell] : row_cells(row)) {
    if (!in_range(im, col)) continue;
    // With base 0 and a range starting at column B (c1 = 2), column 3 goes to variable 3 - 2 + 1 =
    // 2.
    const int64_t v = im->base + (im->ranged ? col - im->c1 + 1 : col);
    if (v > var_table.count) break;  // beyond the first data row's columns
    if (poll_step()) return 1;
    xml_node *data = xml_find_child(cell, "Data", XML_ELEMENT);
    // Cells whose content element is written with the ss: prefix are taken as well.
    if (!data) data = xml_find_child(cell, "ss:Data", XML_ELEMENT);
    if (!data) continue;  // an empty cell: already empty
    const std::string *t = xml_find_attr(data, "ss:Type");
    if (!t) return xml_message(102, "ss:Type", "Data");
    CellKind kind = CELL_TEXT;
    if (!xml_opts.allstring) {
      if (*t == "Number" || *t == "Boolean") kind = CELL_NUMERIC;
      else if (*t == "DateTime" && !xml_opts.datestring) kind = CELL_DATE;
    }
    if (int rc = store_cell((int)v, (int32_t)obs, kind, xml_element_text(data, TYPE_STR_MAX))) return rc;
  }
  return 0;
}

// The name of the worksheet holding the row into out; a code.
int row_sheet(xml_node *row, std::string *out) {
  // Climbs from the row towards the root until it meets the Worksheet. The name is cut to 32
  // characters, the most that opt_word lets through for sheet(), so that the two can be compared.
  xml_node *w = row->parent;
  while (w && !(w->has_name && w->name == "Worksheet")) w = w->parent;
  if (!w) return xml_message(101, "could not find Worksheet element");
  const std::string *n = xml_find_attr(w, "ss:Name");
  if (!n) return xml_message(102, "ss:Name", "Worksheet");
  *out = n->substr(0, 32);
  return 0;
}

// Called for every completed Row of the workbook. It returns 0 when the row is done with, -1 to
// keep it in the tree, and a positive code to end the import.
int on_row(xml_doc *doc, xml_node *row, void *ctx) {
  auto *im = static_cast<WbImport *>(ctx);
  if (poll_step()) return 1;
  std::string sheet;
  if (int rc = row_sheet(row, &sheet)) return rc;
  // Without sheet() the first worksheet that holds a Row becomes the one imported, and the rows of
  // later sheets no longer match.
  if (im->sheet.empty()) im->sheet = sheet;
  if (sheet != im->sheet) return 0;
  im->sheet_found = true;
  if (im->ranged) {
    if (!im->range_read) {
      if (int rc = read_range(im)) return rc;
      im->range_read = true;
    }
    if (im->counter <= 0) {
      // While skipping, 1 - counter is the number of the current row. With r1 = 3 the counter goes
      // 0, -1, -2, and on the third row 1 + 2 = 3 matches and counting starts again from 0.
      if (im->r1 != 1 - im->counter) {
        --im->counter;
        return 0;
      }
      im->counter = 0;
    } else if (im->counter == im->r2 - im->r1 + 1) {
      // The range is used up: B2:D10 is full when the counter has reached 9.
      return 0;
    }
  }
  if (xml_opts.firstrow && im->counter == 0) {
    // The names row is counted but not stored; create_columns looks it up again at the next row
    // taken.
    im->counter = 1;
    return -1;
  }
  if ((im->counter == 0 && !xml_opts.firstrow) || (im->counter == 1 && xml_opts.firstrow)) {
    if (var_table.count == im->base)
      if (int rc = create_columns(im, doc, row, xml_opts.firstrow)) return rc;
    // The first data row may end before the range does: with B2:D10 and a last cell in column C,
    // there are 2 variables for 3 columns. The import goes on if the message returns 0.
    if (im->ranged && var_table.count - im->base < im->c2 - im->c1 + 1)
      if (int rc = xml_message(116, "variables")) return rc;
  }
  if (int rc = store_row(im, row)) return rc;
  ++im->counter;
  return 0;
}

int on_lastsaved(xml_doc *, xml_node *, void *) { return 0; }

}  // namespace

// Sets up the state, lets the parser drive on_row through the file, and afterwards trims the
// observations and compresses the new variables. On failure it leaves what was stored so far, and
// xmluse_cmd clears it.
int xml_import_workbook(const char *filename) {
  WbImport im;
  im.base = var_table.count;
  im.sheet = xml_opts.sheet;
  im.ranged = !xml_opts.cells.empty();
  xml_doc doc;
  doc.ctx = &im;
  int rc = xml_on_element(&doc, "LastSaved", on_lastsaved);
  if (!rc) rc = xml_on_element(&doc, "Row", on_row);
  if (!rc) rc = xml_parse_file(filename, &doc);
  // Read before the document is freed.
  bool unclosed = doc.unclosed;
  (void)xml_doc_free(&doc);
  if (rc) return rc;
  if (unclosed) return err_report(612);
  if (im.ranged && im.sheet_found) {
    // The counter includes the names row, which is taken off here. For B2:D10 without firstrow and
    // a sheet that ends at row 6, the counter is 5, so the 9 observations are cut to 5.
    int64_t rows = im.counter - (xml_opts.firstrow ? 1 : 0);
    if (rows < 0) rows = 0;
    if (dataset.N > rows) {
      if (int r = xml_message(116, "observations")) return r;
      dataset.N = (int32_t)rows;
    }
  }
  (void)macro_put("S_FN", filename);
  recent_setpending(filename);
  cmd_state.nvars_visible = var_table.count;
  if (!im.sheet_found) return xml_message(112, xml_opts.sheet.c_str());
  if (var_table.count > im.base) data_touch();
  if (!xml_opts.nocompress) {
    // The threshold holds for the compress calls only. An error ends the loop instead of returning
    // from it, so the old value is restored in that case too.
    unsigned char saved = out_threshold;
    out_threshold = 5;
    for (int v = im.base + 1; v <= var_table.count && !rc; ++v) {
      // The name is copied out of the table first, so the compress call is not handed a pointer
      // into var_table.
      std::string name = var_table.names[v - 1];
      rc = type_is_str(var_table.types[v - 1]) ? compress_string(name.c_str())
                                               : compress_numeric(name.c_str());
    }
    out_threshold = saved;
  }
  return rc;
}
