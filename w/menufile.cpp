// Reader of the menu definition file: line by line, each split into
// tokens, blocks nested by braces, conditional blocks and includes.  Only
// the first error of a load is shown.
#include "w/menufile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/session/paths.h"
#include "w/menutable.h"
#include "w/msgbox.h"

namespace {

// Loads the menu definition by recursive descent, one line at a time. menufile_load opens the main
// file and starts read_block, which reads a line, splits it and hands it to handle_line; a line
// that opens a block goes through sub_block back into read_block. All of them work on the one
// reader rd, so whatever a nested block or include changes in it must be put back afterwards. A
// true result means failure and ends the enclosing blocks too. Menus and items go out through
// menu_addmenu and menu_additem.
constexpr size_t LINE_MAX_CHARS = 1006;
constexpr size_t TOKEN_MAX = 500;
// The main file is depth 1, so includes nest at most nine deep: a file at depth 10 is read, but an
// #include inside it is refused.
constexpr int DEPTH_MAX = 10;
constexpr size_t INCLUDE_NAME_MAX = 32;

struct MenuFileReader {
  std::string path;
  std::FILE *stream = nullptr;
  int line = 0;
  bool more = true;
  int depth = 1;
  bool active = true;
  UiId parent = 0;
  int reported = 0;
  std::vector<std::string> tokens;
  size_t next = 0;
};

MenuFileReader rd;

void report(const char *message, bool with_line) {
  // The count goes up even when nothing is shown, so errors that do not stop the load stay silent
  // after the first.
  if (rd.reported++ > 0) return;
  char piece[32];
  std::snprintf(piece, sizeof piece, "line %d", rd.line);
  if (with_line)
    (void)stopbox(0, rd.path.c_str(), piece, message);
  else
    (void)stopbox(0, rd.path.c_str(), message);
}

bool is_delim(char c) {
  return c == '"' || c == '`' || c == '*' || c == '{' || c == '}' || c == '[' || c == ']';
}

// Splits the line: a delimiter is a token of its own, a quoted string (or
// a compound-quoted one) is one token without its quotes.
void split(const std::string &s) {
  rd.tokens.clear();
  rd.next = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    std::string tok;
    // A backquote opens a string only when a double quote follows it; alone it falls through and
    // becomes a delimiter token.
    if (s[i] == '"' || (s[i] == '`' && i + 1 < s.size() && s[i + 1] == '"')) {
      const bool compound = s[i] == '`';
      i += compound ? 2 : 1;
      const std::string close = compound ? "\"'" : "\"";
      size_t e = s.find(close, i);
      // A string left open runs to the end of the line.
      if (e == std::string::npos) e = s.size();
      tok = s.substr(i, e - i);
      i = e == s.size() ? e : e + close.size();
      // A quoted token is marked so that an empty string still counts.
      rd.tokens.push_back("\"" + tok.substr(0, TOKEN_MAX));
      continue;
    }
    if (is_delim(s[i])) {
      rd.tokens.push_back(std::string(1, s[i]));
      ++i;
      continue;
    }
    size_t e = i;
    while (e < s.size() && s[e] != ' ' && !is_delim(s[e])) ++e;
    tok = s.substr(i, e - i);
    i = e;
    rd.tokens.push_back(tok.substr(0, TOKEN_MAX));
  }
}

// The next token's value (quotes dropped), "" at the end; raw tells a
// quoted "{" from the brace.
std::string take(bool *quoted = nullptr) {
  // The end of the line and an empty quoted string both give "", so callers use at_end to tell
  // whether tokens remain.
  if (rd.next >= rd.tokens.size()) {
    if (quoted) *quoted = false;
    return "";
  }
  const std::string &t = rd.tokens[rd.next++];
  const bool q = !t.empty() && t[0] == '"';
  if (quoted) *quoted = q;
  return q ? t.substr(1) : t;
}
bool at_end() { return rd.next >= rd.tokens.size(); }

enum class Got { line, eof, error };

Got read_line(std::string &out) {
  // Once more is false, every further call gives eof. That lets a file's end unwind several open
  // blocks, one read_block after another.
  if (!rd.more) return Got::eof;
  ++rd.line;
  out.clear();
  // An int, so that EOF stays distinct from the byte 0xFF.
  int c;
  bool any = false;
  while ((c = std::fgetc(rd.stream)) != EOF) {
    any = true;
    if (c == '\n') break;
    // The files are opened in binary mode, so the carriage return of a CRLF line end has to be
    // dropped here.
    if (c == '\r') continue;
    if (out.size() >= LINE_MAX_CHARS) {
      rd.more = false;
      report("line too long", false);
      return Got::error;
    }
    out += c == '\t' ? ' ' : (char)c;
  }
  if (std::ferror(rd.stream)) {
    rd.more = false;
    report("I/O error", false);
    return Got::error;
  }
  // A last line without a newline is still delivered, and the next call gives eof. After a final
  // newline any is false, so no extra empty line appears.
  if (c == EOF) {
    rd.more = false;
    if (!any) return Got::eof;
  }
  return Got::line;
}

// Declared ahead because the calls form a loop: read_block, handle_line, sub_block, read_block.
bool read_block(bool nested);

// Reads a block with the given active state and parent, restoring both.
bool sub_block(bool active, UiId parent) {
  const bool a = rd.active;
  const UiId p = rd.parent;
  rd.active = active;
  rd.parent = parent;
  const bool failed = read_block(true);
  rd.active = a;
  rd.parent = p;
  return failed;
}

bool syntax_error() {
  report("syntax error", true);
  return true;
}

bool include_line() {
  bool q;
  std::string name = take(&q);
  bool optional = false;
  // The form [name] marks an optional include. A quoted "[" is taken as a file name instead.
  if (name == "[" && !q) {
    optional = true;
    name = take(&q);
    if (name.empty()) return syntax_error();
    if (take() != "]") return syntax_error();
  }
  if (name.empty()) return syntax_error();
  if (name.size() > INCLUDE_NAME_MAX) report("include filename too long", true);
  if (!at_end()) return syntax_error();
  if (rd.depth + 1 > DEPTH_MAX) {
    report("too may #includes", true);
    return true;
  }
  std::string path;
  // A file that is not found is skipped and the load goes on; optional only decides whether the
  // box appears.
  if (menufile_open(name.c_str(), path, optional)) return false;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (rd.reported++ == 0) (void)stopbox(0, "could not open", path.c_str());
    return false;
  }
  const std::string saved_path = rd.path;
  std::FILE *saved_stream = rd.stream;
  const int saved_line = rd.line;
  const bool saved_more = rd.more;
  rd.path = path;
  rd.stream = f;
  rd.line = 0;
  rd.more = true;
  ++rd.depth;
  // The include inherits the active state and parent, so its items land in the menu that holds the
  // #include line. In an inactive block it is still read but builds nothing.
  const bool failed = sub_block(rd.active, rd.parent);
  std::fclose(f);
  --rd.depth;
  // The include's end left more false; without this the including file would seem finished too.
  rd.more = saved_more;
  rd.line = saved_line;
  rd.stream = saved_stream;
  rd.path = saved_path;
  return failed;
}

// Handles one split line; true when it fails the block.  *closed is set
// for a "}" line.
bool handle_line(bool *closed) {
  *closed = false;
  if (rd.tokens.empty()) return false;
  // Quoted tokens still carry their leading quote here, so a description such as "}" or "--" is
  // not mistaken for a block end or a separator.
  const std::string &first = rd.tokens[0];
  if (first == "*") return false;
  if (first == "}") {
    *closed = true;
    return false;
  }
  if (first.size() >= 2 && first.find_first_not_of('-') == std::string::npos) {
    if (rd.tokens.size() > 1) return syntax_error();
    if (rd.active && rd.parent) (void)menu_additem(nullptr, nullptr, rd.parent);
    return false;
  }
  if (first == "#if") {
    rd.next = 1;
    const std::string cond = take();
    if ((cond != "MACINTOSH" && cond != "UNIX" && cond != "WINDOWS") || take() != "{" || !at_end())
      return syntax_error();
    // A block for another platform is still parsed, to find its closing brace, and a WINDOWS block
    // inside an inactive one stays inactive.
    return sub_block(cond == "WINDOWS" ? rd.active : false, rd.parent);
  }
  if (first == "#include") {
    rd.next = 1;
    return include_line();
  }
  bool brace = false;
  for (const std::string &t : rd.tokens)
    if (t == "{") brace = true;
  rd.next = 0;
  if (brace) {
    bool q;
    std::string desc = take(&q);
    if (desc.empty() || (desc == "{" && !q)) {
      (void)sub_block(false, rd.parent);
      return syntax_error();
    }
    std::string tag = take(&q);
    if (tag == "{" && !q) {
      tag.clear();
      // No tag was given, so the brace is put back for the check below, which expects it as the
      // last token.
      --rd.next;
    }
    if (tag.size() >= 80) {
      report("tag too long", true);
      tag.resize(MENU_NAME_MAX);
    }
    if (take(&q) != "{" || q || !at_end()) {
      (void)sub_block(false, rd.parent);
      return syntax_error();
    }
    if (desc.size() >= 80) {
      report("description too long", true);
      desc.resize(MENU_NAME_MAX);
    }
    // With parent 0, menu_addmenu finds an existing top menu by its tag; otherwise it makes a new
    // submenu. If it gives 0, the block is read as inactive so that its lines are consumed without
    // building anything.
    if (rd.active) {
      const UiId m = menu_addmenu(desc.c_str(), tag.c_str(), rd.parent);
      if (m) return sub_block(true, m);
      report("addmenu failed", true);
    }
    return sub_block(false, rd.parent);
  }
  std::string desc = take();
  if (desc.empty()) return syntax_error();
  std::string action = take();
  if (action.empty()) return syntax_error();
  if (!at_end()) return syntax_error();
  if (desc.size() >= 80) {
    report("description too long", true);
    desc.resize(MENU_NAME_MAX);
  }
  if (action.size() > MENU_ACTION_MAX) {
    report("action too long", true);
    action.resize(MENU_ACTION_MAX);
  }
  // A failed item is reported but does not stop the load.
  if (rd.active && menu_additem(desc.c_str(), action.c_str(), rd.parent))
    report("additem failed", true);
  return false;
}

bool read_block(bool nested) {
  std::string line;
  for (;;) {
    const Got g = read_line(line);
    // The end of the file closes a block just as "}" does, which is how an included file finishes
    // normally.
    if (g == Got::eof) return false;
    if (g == Got::error) return true;
    split(line);
    bool closed;
    if (handle_line(&closed)) return true;
    if (closed) {
      if (nested) return false;
      report("unmatched braces", true);
      return true;
    }
  }
}

}  // namespace

bool menufile_open(const char *name, std::string &path, bool optional) {
  char found[1024];
  // The result is inverted against adopath_find: false here means found.
  if (adopath_find(name, "mnu", 1, found, sizeof found)) {
    path = found;
    return false;
  }
  if (!optional) {
    const std::string shown = std::string(name) + ".mnu";
    (void)stopbox(0, "file", shown.c_str(), "not found");
  }
  return true;
}

bool menufile_load() {
  char base[16];
  std::snprintf(base, sizeof base, "nuvra%d", 10);
  // Starting from a fresh reader also resets the error count, so each load can show its own first
  // error.
  rd = MenuFileReader();
  if (menufile_open(base, rd.path, false)) return true;
  rd.stream = std::fopen(rd.path.c_str(), "rb");
  if (!rd.stream) {
    (void)stopbox(0, "could not open", rd.path.c_str());
    return true;
  }
  const bool failed = read_block(false);
  std::fclose(rd.stream);
  rd.stream = nullptr;
  return failed;
}
