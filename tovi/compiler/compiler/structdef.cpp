// Structure definitions: compiled into a self-describing list of members
// (type chains and names) instead of code, and read back when code names
// a member after "." or "->".
#include "tovi/compiler/compiler/structdef.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/interp/sources.h"
#include "engine/session/settings.h"
#include "tovi/compiler/compiler/codebuf.h"
#include "tovi/compiler/compiler/compile.h"
#include "tovi/compiler/compiler/lexer.h"
#include "tovi/compiler/compiler/symbols.h"
#include "tovi/compiler/compiler/types.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/values/dictionary.h"

namespace {
// Turns the member declarations between braces into a list of words, and reads that list to
// resolve a member name to its index and type. tovi_struct_def parks the members in the shared
// symbol table, then writes a header, a slot for each member, the type chains and last the names,
// patching positions into the slots. tovi_struct_member fetches such a list by structure name.
// Writer and reader agree only through fixed offsets, so they must change together.
constexpr int32_t OP_STRUCT_DEF = 139;
constexpr int32_t OP_RETURN = 3;
constexpr int32_t RECORD_TYPE = 1;
constexpr int32_t RECORD_NAME = 2;

// A name record: 2, its word count, the text; the position of the text.
int32_t name_record(const char *name) {
  const auto len = (int32_t)std::strlen(name);
  // The terminating zero is counted before rounding up to whole words: 3 letters give (3 + 1 + 3)
  // / 4 = 1 word, 4 letters give 2.
  const int32_t words = (len + 1 + 3) / 4;
  tovi_emit(RECORD_NAME);
  tovi_emit(1 + words);
  const int32_t at = tovi_code.length;
  std::vector<char> bytes((size_t)len + 1, 0);
  std::memcpy(bytes.data(), name, (size_t)len);
  tovi_emit_bytes(bytes.data(), len + 1);
  return at;
}

// The type chain of a member; the positions of its structure records.
std::vector<int32_t> type_chain(int32_t type) {
  std::vector<int32_t> structs;
  for (;;) {
    const tovi_type_entry e = tovi_types.entries[type];
    tovi_emit(RECORD_TYPE);
    tovi_emit(e.eltype);
    tovi_emit(e.org);
    tovi_emit(e.function);
    if (e.eltype == ET_STRUCT) structs.push_back(type);
    // Entries go in pairs: the type, then the position of the -1 emitted next, which
    // tovi_struct_def later replaces with the position of the structure's name.
    if (e.eltype == ET_STRUCT) structs.push_back(tovi_code.length);
    tovi_emit(-1);
    if (e.eltype != ET_POINTER || e.link < 0) break;
    // The next record starts right after this word, hence the current length plus one.
    tovi_emit(tovi_code.length + 1);
    type = e.link;
  }
  tovi_emit(-1);
  return structs;
}

const int32_t *struct_code(const char *name, int32_t *words) {
  tovi_value *f = tovi_find_function(name, prog_owner);
  if (!f) f = tovi_autoload_function(name);
  if (!f) tovi_compile_fail("struct %s undefined", name);
  // A cols of -1 marks a structure definition; its rows is the length in words.
  if (f->cols != -1) tovi_compile_fail("function %s() is not a struct", name);
  *words = f->rows;
  return static_cast<const int32_t *>(f->data);
}

// The text at position at of a definition's code, or "" when it lies
// outside.
const char *text_at(const int32_t *code, int32_t words, int32_t at) {
  if (at < 2 || at >= words) return "";
  const char *p = reinterpret_cast<const char *>(code + at);
  const size_t room = (size_t)(words - at) * 4;
  // Requiring a zero byte within the remaining words keeps strcmp from running past the end of the
  // code.
  return std::memchr(p, 0, room) ? p : "";
}
}  // namespace

void tovi_struct_def() {
  (void)tovi_lex_next();
  tovi_lex_expect(TK_NAME);
  tovi_check_new_name(tovi_tok.text);
  std::memcpy(tovi_ctx.name, tovi_tok.text, std::strlen(tovi_tok.text) + 1);
  tovi_ctx.type = tovi_type(ET_STRUCTDEF, OG_SCALAR, 1);
  (void)tovi_lex_next();
  tovi_lex_continue();
  tovi_lex_accept('{');
  for (;;) {
    tovi_lex_continue();
    if (tovi_tok.kind == '}') break;
    if (!tovi_is_type_word()) tovi_compile_fail("type declaration required");
    const int32_t type = tovi_parse_type();
    for (;;) {
      tovi_lex_expect(TK_NAME);
      // Members are entered as locals, so a repeated name fails in tovi_sym_add, and the symbol
      // index serves as the member index.
      const int32_t sym = tovi_sym_add(tovi_tok.text, SK_VARIABLE, SC_LOCAL);
      tovi_syms.symbols[sym].type = type;
      tovi_syms.symbols[sym].declared = true;
      (void)tovi_lex_next();
      if (tovi_tok.kind != ',') break;
      (void)tovi_lex_next();
      if (tovi_tok.kind == TK_EOL) tovi_lex_continue();
    }
    tovi_lex_expect(TK_EOL);
    if (tovi_tok.kind == ';') (void)tovi_lex_next();
  }
  (void)tovi_lex_next();
  const int32_t n = tovi_syms.count;
  tovi_emit(1000);
  tovi_emit(std::max<int32_t>(version, 900));
  tovi_emit(OP_STRUCT_DEF);
  tovi_emit(n);
  // Slot i starts at word 4 + 3i; its second word gets the type chain, its third the name. With
  // two members the slots fill words 4 to 9 and the first chain starts at 10. The patches use
  // absolute positions, so the header must begin at word 0.
  for (int32_t i = 0; i < 3 * n; ++i) tovi_emit(0);
  std::vector<std::vector<int32_t>> structs((size_t)n);
  for (int32_t i = 0; i < n; ++i) {
    tovi_patch(5 + 3 * i, tovi_code.length);
    structs[(size_t)i] = type_chain(tovi_syms.symbols[i].type);
  }
  for (int32_t i = 0; i < n; ++i) {
    tovi_patch(6 + 3 * i, name_record(tovi_syms.symbols[i].name));
    const std::vector<int32_t> &s = structs[(size_t)i];
    for (size_t k = 0; k + 1 < s.size(); k += 2) tovi_patch(s[k + 1], name_record(tovi_type_name(s[k])));
  }
  tovi_emit(OP_RETURN);
}

int32_t tovi_struct_member(const char *struct_name, const char *member, int32_t *type) {
  int32_t words = 0;
  const int32_t *code = struct_code(struct_name, &words);
  const int32_t n = words > 3 ? code[3] : 0;
  for (int32_t i = 0; i < n && 6 + 3 * i < words; ++i) {
    if (std::strcmp(text_at(code, words, code[6 + 3 * i]), member) != 0) continue;
    // The chain's records, outermost first; the type is built innermost first.
    std::vector<int32_t> records;
    for (int32_t at = code[5 + 3 * i]; at >= 0 && at + 5 <= words && code[at] == RECORD_TYPE;) {
      records.push_back(at);
      if (code[at + 1] != ET_POINTER || at + 5 >= words || code[at + 5] < 0) break;
      at = code[at + 5];
      // Stops the walk if links lead back to an earlier record.
      if (records.size() > (size_t)words) break;
    }
    if (records.empty()) tovi_compile_fail("%s not found -- struct %s contains no such member", member, struct_name);
    int32_t t = -1;
    // For a pointer to a real scalar the records are pointer, real: the real type is made first,
    // then the pointer around it. A pointer with no target takes the last branch.
    for (size_t k = records.size(); k-- > 0;) {
      const int32_t *r = code + records[k];
      if (r[1] == ET_POINTER && t >= 0) t = tovi_pointer_to(r[2], r[3], t);
      else if (r[1] == ET_STRUCT) t = tovi_struct_type(text_at(code, words, r[4]), r[2], r[3]);
      else t = tovi_type(r[1], r[2], r[3]);
    }
    *type = t;
    return i;
  }
  tovi_compile_fail("%s not found -- struct %s contains no such member", member, struct_name);
}
