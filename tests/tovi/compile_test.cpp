// The compiler's entry, code buffer, literal pools, type table, symbols
// and prologue, driven through stand-ins of the parts that compile a
// unit's body.
#include <cmath>
#include <cstring>

#include "compiler_fixture.h"

namespace {

using Words = std::vector<int32_t>;

// Joins word runs in order, so an expected code image can mix plain numbers with the counted names
// that text_words builds.
Words cat(std::initializer_list<Words> parts) {
  Words out;
  for (const Words &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Adds helpers to the compiler set-up. The function given to body() runs later, inside compile(),
// so what it finds out either is checked there or leaves through a static variable.
struct CompileTest : CompilerTest {
  // A stand-in body that runs f after skipping its line.
  void body(const std::function<void()> &f) {
    // Captures f by copy, because the caller's function object is usually a temporary that is gone
    // by the time compile() runs the body. The loop below brings the lexer to the end of the line
    // first, so that f may ask for continuation lines.
    body_part = [f] {
      while (tovi_tok.kind != TK_EOL) (void)tovi_lex_next();
      f();
    };
  }
  // Reads the next scripted line as a declaration.
  static void declare(const char *text) {
    // The line goes to the end of the script, while tovi_lex_continue takes the next unread one.
    // The two are the same line only if every earlier line has been read. A declaration that fails
    // has still used up its line, so several declare() calls can follow each other in one test.
    script_lines.push_back(text);
    tovi_lex_continue();
    tovi_declaration();
  }
  // Adds a declared argument; a negative type leaves the type that tovi_sym_add gave.
  static int32_t arg(const char *name, int32_t type = -1) {
    const int32_t i = tovi_sym_add(name, SK_VARIABLE, SC_ARGUMENT);
    tovi_syms.symbols[i].declared = true;
    if (type >= 0) tovi_syms.symbols[i].type = type;
    // The count is taken from the symbol's index, so arguments must be added before any other
    // symbol: the second one has index 1 and makes nargs 2.
    tovi_ctx.nargs = i + 1;
    return i;
  }
  // Expect a failing compilation with this message and nothing left.
  void fails(const std::string &text, const std::string &message) {
    // Drops what earlier compilations printed, so an old message cannot satisfy the search below.
    rec->clear();
    EXPECT_EQ(compile(text), 1) << message;
    EXPECT_NE(errors().find(message), std::string::npos) << "wanted: " << message << "\ngot: " << errors();
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(tovi_phase, -1);
  }
};

// ---- entry -------------------------------------------------------------------

TEST_F(CompileTest, EmptyLineMakesNothing) {
  // A blank line returns 1 just as a failure does; only the empty error output tells the two
  // apart.
  EXPECT_EQ(compile("   "), 1);
  EXPECT_EQ(tovi_next_function(nullptr), nullptr);
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(errors(), "");
}

TEST_F(CompileTest, EmptyStatementLayout) {
  ASSERT_EQ(compile(";"), 0);
  // The body's words start at index 4, though here it has none. 30 follows the body at index 4,
  // then the prologue 4 0 at 5 and the closing 1 4 at 7. Later tests count their positions from
  // this layout.
  EXPECT_EQ(code_of("<istmt1>"), (Words{1000, 1000, 1, 5, 30, 4, 0, 1, 4}));
  tovi_value *f = tovi_find_function("<istmt1>", nullptr);
  EXPECT_EQ(f->cols, 0);
  EXPECT_EQ(f->eltype, 0);
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(tovi_phase, -1);
  // The real body of an empty statement is the same.
  tovi_parts = tovi_parts_default;
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(code_of("<istmt1>"), (Words{1000, 1000, 1, 5, 30, 4, 0, 1, 4}));
}

TEST_F(CompileTest, VersionWordIsAtLeast900) {
  // The second word is the larger of version and 900: 800 is raised to 900, while 950 is kept. The
  // set-up uses 1000, which is why the other tests expect 1000 there.
  version = 800;
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(code_of("<istmt1>")[1], 900);
  version = 950;
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(code_of("<istmt1>")[1], 950);
}

TEST_F(CompileTest, StatementFunctionOfTheDepthIsReplaced) {
  ASSERT_EQ(compile(";"), 0);
  // The depth is part of the name, so a statement at depth 2 makes <istmt2> and leaves <istmt1> of
  // depth 1 in place.
  tovi_depth = 2;
  ASSERT_EQ(compile(";"), 0);
  EXPECT_NE(tovi_find_function("<istmt1>", nullptr), nullptr);
  EXPECT_NE(tovi_find_function("<istmt2>", nullptr), nullptr);
  // A failing statement drops the old one of its depth first.
  body([] { tovi_compile_fail("invalid expression"); });
  EXPECT_EQ(compile("x"), 1);
  EXPECT_EQ(tovi_find_function("<istmt2>", nullptr), nullptr);
  EXPECT_NE(tovi_find_function("<istmt1>", nullptr), nullptr);
  int n = 0;
  // Walks the whole function list, to show that the failed statement left no entry under another
  // name either.
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f)) ++n;
  EXPECT_EQ(n, 1);
}

TEST_F(CompileTest, FailingUnitKeepsTheOlderFunction) {
  body([] { std::strcpy(tovi_ctx.name, "f"); });
  ASSERT_EQ(compile("function f"), 0);
  const Words before = code_of("f");
  ASSERT_FALSE(before.empty());
  // The name is set and a literal is pooled before the failure, so the unit is given up with work
  // already done. Unlike a statement, a named function is replaced only on success.
  body([] {
    std::strcpy(tovi_ctx.name, "f");
    (void)tovi_literal_double(2.5);
    tovi_compile_fail("invalid expression");
  });
  fails("function f", "invalid expression");
  EXPECT_EQ(code_of("f"), before);
}

TEST_F(CompileTest, NamedUnitInAProgramIsPrivate) {
  // With an owner set, the finished function is filed under that owner with scope 1. It is found
  // with "myprog" as the context and not without one.
  std::strcpy(prog_owner, "myprog");
  body([] { std::strcpy(tovi_ctx.name, "g"); });
  ASSERT_EQ(compile("function g"), 0);
  tovi_value *f = tovi_find_function("g", "myprog");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->scope, 1);
  EXPECT_STREQ(f->name, "g");
  EXPECT_EQ(tovi_find_function("g", nullptr), nullptr);
  // The statement itself stays public.
  body([] {});
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(tovi_find_function("<istmt1>", nullptr)->scope, 0);
}

TEST_F(CompileTest, OptimizerRunsUnlessLineNumbers) {
  tovioptimize = 1;
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(optimize_calls, 1);
  // Line numbers win over the optimizer: the count stays at 1 here with both switches on, and
  // again below with both off.
  tovilnum = 1;
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(optimize_calls, 1);
  tovioptimize = 0;
  tovilnum = 0;
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(optimize_calls, 1);
}

TEST_F(CompileTest, FunctionDefinitionStartsWithItsLineUnderLineNumbers) {
  tovilnum = 1;
  body([] { std::strcpy(tovi_ctx.name, "f"); });
  ASSERT_EQ(compile("real scalar f"), 0);
  const Words w = code_of("f");
  // Index 4 is where the body starts, so the pair 89 1 comes before anything the body emits.
  EXPECT_EQ((Words{w[4], w[5]}), (Words{89, 1}));
}

TEST_F(CompileTest, RefusedFunctionObject) {
  body([] { std::strcpy(tovi_ctx.name, "f"); });
  // The optimizer hook serves as a point in time: it runs once the body is compiled and before the
  // function object is made. Refusing memory from there hits the creation of f and not the
  // compiler's earlier work. It needs tovioptimize set, since the set-up turns it off.
  tovi_parts.optimize = [] { mem_fail_hook = refuse_all; };
  tovioptimize = 1;
  EXPECT_EQ(compile("function f"), 1);
  // Cleared before the checks, so the refusal does not outlast the compilation it is meant for.
  mem_fail_hook = nullptr;
  EXPECT_NE(errors().find("cannot create f():  insufficient memory"), std::string::npos) << errors();
  EXPECT_EQ(tovi_find_function("f", nullptr), nullptr);
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(CompileTest, EndOfLineJumpLeavesNothing) {
  // With continuation off, the body's request for another line ends in a tovi_eol_jump. It passes
  // out through tovi_compile instead of becoming a return of 1, so the temporaries and the phase
  // must be put right on that path too.
  tovi_continuation_ok = 0;
  body([] { tovi_lex_continue(); });
  int code = 0;
  start("1 + (2");
  try {
    (void)tovi_compile();
  } catch (const tovi_eol_jump &j) {
    code = j.code;
  }
  EXPECT_EQ(code, 3000);
  EXPECT_NE(errors().find("unexpected end of line"), std::string::npos);
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(tovi_phase, -1);
  EXPECT_EQ(tovi_next_function(nullptr), nullptr);
}

// ---- code buffer -------------------------------------------------------------

TEST_F(CompileTest, CodeBufferLimits) {
  EXPECT_EQ(tovi_code_capacity(), 49300);
  body([] {
    // Counting from the current length includes the words the entry has already written. The body
    // fills the buffer to its capacity, and the words that follow a body find no room.
    for (int i = tovi_code.length; i < 49300; ++i) tovi_emit(33);
  });
  fails(";", "program too long");
  body([] {
    for (int i = 0; i < 10000; ++i) tovi_fixup(FIX_ADDRESS);
  });
  // The entry's own fixups come on top of the body's 10,000.
  fails(";", "fixup table full");
  body([] {
    for (int i = 0; i < 500; ++i) (void)tovi_tag_new(nullptr);
    (void)tovi_tag_new(nullptr);
  });
  fails(";", "too many branch points");
  body([] { (void)tovi_tag_new("abcdefgh"); });
  fails(";", "abcdefgh:  tag name too long");
  body([] {
    tovi_tag_define(tovi_tag_named("lbl"));
    tovi_tag_define(tovi_tag_named("lbl"));
  });
  fails(";", "lbl:  tag multiply defined");
  body([] {
    // tovi_fixup comes before the word it applies to, because it notes the position of the next
    // word emitted. The tag is named but not defined, and the body itself ends normally, so the
    // error comes up when the references are resolved afterwards.
    tovi_emit(1);
    tovi_fixup(FIX_TAG);
    tovi_emit(tovi_tag_named("lbl"));
  });
  fails(";", "lbl undefined tag");
  body([] {
    for (int i = 0; i < 100; ++i) (void)tovi_literal_double(i + 0.5);
    // Checked before the extra literal, so the failure is known to come from the 101st value: 0.5
    // to 99.5 fill the pool, and 1e9 is not among them.
    EXPECT_EQ(tovi_code.n_doubles, 100);
    (void)tovi_literal_double(1e9);
  });
  fails(";", "no room to add more double literals");
}

TEST_F(CompileTest, LiteralsAreKeptOnce) {
  body([] {
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(tovi_literal_double(7.25), 0);
    EXPECT_EQ(tovi_code.n_doubles, 1);
    EXPECT_EQ(tovi_literal_double(-0.0), 1);  // compared bit for bit
  });
  ASSERT_EQ(compile(";"), 0);
  script_lines.clear();
  body([] {
    // 499 distinct strings fit; the 500th does not.
    for (int i = 0; i < 500; ++i) {
      // The script grows by one line per round and is read at once. This works because the list
      // was emptied while no line had yet been read, so the reading position is still 0.
      script_lines.push_back("\"s" + std::to_string(i) + "\"");
      tovi_lex_continue();
      ASSERT_EQ(tovi_tok.kind, TK_STRING);
      (void)tovi_literal_string();
      (void)tovi_lex_next();
    }
  });
  fails(";", "too many string literals");
}

TEST_F(CompileTest, EmitText) {
  body([] {
    const int32_t at = tovi_code.length;
    tovi_emit_text("abcd");
    // The text needs its NUL: "abcd" takes 5 bytes, hence 2 words, and with the count word 3 in
    // all. "abc" takes exactly 4 bytes and so has a count of 1; its count word follows at offset
    // 3.
    EXPECT_EQ(tovi_code.length - at, 3);
    EXPECT_EQ(tovi_code.words[at], 2);
    EXPECT_EQ(std::memcmp(&tovi_code.words[at + 1], "abcd\0\0\0\0", 8), 0);
    tovi_emit_text("abc");
    EXPECT_EQ(tovi_code.words[at + 3], 1);
  });
  ASSERT_EQ(compile(";"), 0);
}

TEST_F(CompileTest, LiteralPools) {
  static int32_t ref = 0;
  body([] {
    tovi_emit(31);
    tovi_fixup(FIX_DOUBLE);
    // Read between the fixup and the emit, so ref is the index of the word that will hold the
    // reference. The body emits the pool index, 0, and the end of the compilation replaces it with
    // the literal's place in the code.
    ref = tovi_code.length;
    tovi_emit(tovi_literal_double(2.5));
  });
  ASSERT_EQ(compile(";"), 0);
  Words w = code_of("<istmt1>");
  // 31 ref at 4, 5; 30 at 6; prologue 4 0 at 7; 1 4 at 9; pool at 11 after a filler.
  ASSERT_EQ(w.size(), 16u);
  // The filler 82 keeps the double on an even word index. Without it 38 and 1 would stand at 11
  // and 12 and the double at 13; with it the double starts at 14, which is byte 56, a multiple of
  // 8.
  EXPECT_EQ((Words{w[11], w[12], w[13]}), (Words{82, 38, 1}));
  EXPECT_EQ(w[ref], 14);
  EXPECT_EQ(w[ref] % 2, 0);
  double x;
  std::memcpy(&x, &w[14], 8);
  EXPECT_EQ(x, 2.5);

  static int32_t sref = 0, dead = 0;
  body([] {
    script_lines = {"\"hello\""};
    tovi_lex_continue();
    tovi_emit(40);
    tovi_fixup(FIX_STRING);
    sref = tovi_code.length;
    tovi_emit(tovi_literal_string());
    // A reference the optimizer deleted stays as it is.
    tovi_emit(40);
    tovi_fixup(FIX_STRING);
    dead = tovi_code.length;
    tovi_emit(0);
    // Position 0 marks the fixup as dropped. Were it still live, the 0 emitted above would be
    // turned into the address of the first string, as happens to the word at sref.
    tovi_code.fixups[tovi_code.n_fixups - 1].position = 0;
    (void)tovi_lex_next();
  });
  ASSERT_EQ(compile(";"), 0);
  w = code_of("<istmt1>");
  const size_t pool = w.size() - 2 - 3;  // 39, count, then "hello" in 1 + 2 words
  EXPECT_EQ((Words{w[pool], w[pool + 1]}), (Words{39, 1}));
  // The reference leads to the string's own count word, past the 39 and the number of strings.
  EXPECT_EQ(w[sref], (int32_t)pool + 2);
  EXPECT_EQ(Words(w.begin() + (long)pool + 2, w.end()), text_words("hello"));
  EXPECT_EQ(w[dead], 0);
  // The whole pool measures as one instruction: 2 leading words and 3 for the string make 5.
  EXPECT_EQ(vm_instr_length(w.data(), (int32_t)pool, (int32_t)w.size()), 5);
}

// ---- types -------------------------------------------------------------------

TEST_F(CompileTest, TypeTable) {
  tovi_types_reset();
  const int32_t rs = tovi_type(ET_REAL, OG_SCALAR, 0);
  EXPECT_EQ(tovi_type(ET_REAL, OG_SCALAR, 0), rs);
  const int32_t rm = tovi_type(ET_REAL, OG_MATRIX, 0);
  EXPECT_NE(rm, rs);
  // The last argument asks for a strict comparison. Without it the organization is ignored, so a
  // real scalar equals a real matrix; the element type counts either way.
  EXPECT_TRUE(tovi_types_equal(rs, rm, false));
  EXPECT_FALSE(tovi_types_equal(rs, rm, true));
  EXPECT_FALSE(tovi_types_equal(rs, tovi_type(ET_STRING, OG_SCALAR, 0), false));
  // Declared pointers are never shared; addresses of equal types are.
  const int32_t p1 = tovi_type(ET_POINTER, OG_SCALAR, 0), p2 = tovi_type(ET_POINTER, OG_SCALAR, 0);
  EXPECT_NE(p1, p2);
  EXPECT_EQ(tovi_types.entries[p1].link, tovi_type(ET_TRANSMORPHIC, OG_MATRIX, 0));
  // Setting the target changes the table entry in place. If p1 and p2 shared an entry, giving one
  // a target would change the other as well.
  tovi_type_set_target(p1, rs);
  tovi_type_set_target(p2, rs);
  EXPECT_TRUE(tovi_types_equal(p1, p2, true));
  tovi_type_set_target(p2, rm);
  EXPECT_FALSE(tovi_types_equal(p1, p2, false));  // targets compare strictly
  EXPECT_EQ(tovi_pointer_to(OG_SCALAR, 0, rs), tovi_pointer_to(OG_SCALAR, 0, rs));
  const int32_t plain = tovi_pointer_plain(OG_MATRIX, 0);
  EXPECT_EQ(tovi_pointer_plain(OG_MATRIX, 0), plain);
  // Structures: one name stored once, compared by name.
  const int32_t s = tovi_struct_type("S", OG_SCALAR, 0);
  const int32_t used = tovi_types.names_used;
  for (int i = 0; i < 40; ++i) EXPECT_EQ(tovi_type_decl(ET_STRUCT, "S", OG_SCALAR, 0), s);
  EXPECT_EQ(tovi_types.names_used, used);
  const int32_t sm = tovi_struct_type("S", OG_MATRIX, 0);
  EXPECT_NE(sm, s);
  // The matrix form of S is a new type but reuses the stored name.
  EXPECT_EQ(tovi_types.names_used, used);
  EXPECT_TRUE(tovi_types_equal(s, sm, false));
  EXPECT_FALSE(tovi_types_equal(s, tovi_struct_type("T", OG_SCALAR, 0), false));
  EXPECT_EQ(tovi_type_desc(s), "struct S");
  EXPECT_EQ(tovi_type_desc(rs), "real");
  const int32_t fs = tovi_function_type(rs);
  EXPECT_EQ(tovi_types.entries[fs].function, 1);
  EXPECT_FALSE(tovi_types_equal(fs, rs, true));
}

TEST_F(CompileTest, TypeTableLimits) {
  tovi_types_reset();
  EXPECT_TRUE(aborts([] {
    // Each declared pointer takes a new entry, and their common transmorphic target takes another,
    // so 500 calls need more than 500 entries. The count must stop at 500 when the call fails.
    for (int i = 0; i < 500; ++i) (void)tovi_type(ET_POINTER, OG_MATRIX, 0);
  }));
  EXPECT_EQ(errors(), "no room to add more types\n");
  EXPECT_EQ(tovi_types.count, 500);
  rec->clear();
  tovi_types_reset();
  EXPECT_TRUE(aborts([] {
    // The loop stays below the 500 types, so the name store is what runs out: the 400 names have
    // 5890 characters even without terminators, against a limit of 3999.
    for (int i = 0; i < 400; ++i) (void)tovi_struct_type(("name_number_" + std::to_string(i)).c_str(), OG_SCALAR, 0);
  }));
  EXPECT_EQ(errors(), "no room to record more structure names\n");
  EXPECT_LE(tovi_types.names_used, 3999);
}

TEST_F(CompileTest, TypeWords) {
  EXPECT_STREQ(tovi_eltype_text(255), "structdef");
  EXPECT_STREQ(tovi_eltype_text(9), "unknown");
  EXPECT_STREQ(tovi_eltype_text(4), "numeric");
  EXPECT_STREQ(tovi_type_word(9), "?");
  EXPECT_STREQ(tovi_type_word(6), "struct");
  char word[40];
  std::vector<std::string> got;
  // Each call copies one word and returns where to go on, or null when no word is left. Blanks,
  // colons and semicolons all separate, and runs of them count as one, so the empty item between b
  // and c is skipped.
  for (const char *p = tovi_list_word(" a: b;;c ", word, sizeof word); p; p = tovi_list_word(p, word, sizeof word))
    got.push_back(word);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
  got.clear();
  for (const char *p = tovi_list_word("base;math;stat;io;eispack", word, sizeof word); p;
       p = tovi_list_word(p, word, sizeof word))
    got.push_back(word);
  EXPECT_EQ(got, (std::vector<std::string>{"base", "math", "stat", "io", "eispack"}));
  EXPECT_EQ(tovi_list_word(nullptr, word, sizeof word), nullptr);
  EXPECT_EQ(tovi_list_word(" ;: ", word, sizeof word), nullptr);
  EXPECT_STREQ(word, "");
}

TEST_F(CompileTest, ParsedTypes) {
  body([] {
    script_lines = {"pointer(real scalar) scalar p, q", "pointer(pointer(string",
                    ") rowvector function) colvector r", "external struct S matrix s",
                    "pointer(function) t", "real x,", "  y"};
    // Five declarations cover seven lines: the one of r breaks off inside its parentheses and the
    // one of x and y after a comma, and the parser fetches the next line itself.
    for (int i = 0; i < 5; ++i) {
      tovi_lex_continue();
      tovi_declaration();
      (void)tovi_lex_next();
    }
    auto type = [](const char *name) {
      return tovi_types.entries[tovi_syms.symbols[tovi_sym_find(name, SK_VARIABLE)].type];
    };
    const int32_t p = tovi_syms.symbols[tovi_sym_find("p", SK_VARIABLE)].type;
    const int32_t q = tovi_syms.symbols[tovi_sym_find("q", SK_VARIABLE)].type;
    EXPECT_EQ(p, q);  // one declaration, one type
    EXPECT_EQ(tovi_types.entries[p].eltype, ET_POINTER);
    EXPECT_EQ(tovi_types.entries[p].org, OG_SCALAR);
    EXPECT_EQ(tovi_types.entries[p].link, tovi_type(ET_REAL, OG_SCALAR, 0));
    const tovi_type_entry r = type("r");
    EXPECT_EQ(r.eltype, ET_POINTER);
    EXPECT_EQ(r.org, OG_COLVECTOR);
    // Follows r from the outside in: a colvector of pointers to a function, which returns a
    // rowvector of pointers, which point to strings.
    const tovi_type_entry inner = tovi_types.entries[r.link];
    EXPECT_EQ((int)inner.eltype, ET_POINTER);
    EXPECT_EQ((int)inner.org, OG_ROWVECTOR);
    EXPECT_EQ((int)inner.function, 1);
    EXPECT_EQ((int)tovi_types.entries[inner.link].eltype, ET_STRING);
    const int32_t s = tovi_sym_find("s", SK_READ_FIRST);
    EXPECT_EQ(tovi_syms.symbols[s].sclass, SC_EXTERNAL);
    EXPECT_EQ(tovi_type_desc(tovi_syms.symbols[s].type), "struct S");
    const tovi_type_entry t = type("t");
    EXPECT_EQ((int)tovi_types.entries[t.link].function, 1);
    EXPECT_EQ((int)type("y").eltype, ET_REAL);
    EXPECT_TRUE(tovi_syms.symbols[tovi_sym_find("y", SK_VARIABLE)].declared);
  });
  ASSERT_EQ(compile(";"), 0);
}

// ---- symbols and prologue ----------------------------------------------------

TEST_F(CompileTest, SymbolErrors) {
  body([] {
    for (int i = 0; i < 201; ++i) (void)tovi_sym_ref(("v" + std::to_string(i)).c_str(), SK_VARIABLE, SU_SET);
  });
  fails(";", "no room to add more symbols");
  body([] {
    declare("real scalar x");
    declare("real matrix x");
  });
  fails("function f", "symbol x multiply defined");
  body([] {
    (void)arg("x");
    // arg() has already marked x as declared, so a second declaration is refused. In the next case
    // a mere use before the declaration is enough to refuse it.
    declare("real x");
  });
  fails("function f", "symbol x multiply defined");
  body([] {
    (void)tovi_sym_ref("x", SK_READ_FIRST, SU_USE);
    declare("real x");
  });
  fails("function f", "symbol x multiply defined");
  body([] { declare("external real cols()"); });
  fails("function f", "cols() is built-in");
  body([] { declare("real double"); });
  fails("function f", "'double' found where name expected");
}

TEST_F(CompileTest, SymbolFindFallBacks) {
  tovi_syms_reset();
  tovi_types_reset();
  const int32_t x = tovi_sym_add("x", SK_VARIABLE, SC_LOCAL);
  EXPECT_EQ(tovi_sym_find("x", SK_READ_FIRST), x);  // kind 1 found, not assigned: becomes 3
  EXPECT_EQ(tovi_syms.symbols[x].kind, SK_READ_FIRST);
  EXPECT_EQ(tovi_sym_find("x", SK_VARIABLE), x);  // kind 3 found for kind 1
  const int32_t y = tovi_sym_add("y", SK_VARIABLE, SC_LOCAL);
  // Once assigned, y keeps kind 1 even when it is looked up as read first; x above had no
  // assignment and was changed to kind 3.
  tovi_sym_assigned(y);
  EXPECT_EQ(tovi_sym_find("y", SK_READ_FIRST), y);
  EXPECT_EQ(tovi_syms.symbols[y].kind, SK_VARIABLE);
  EXPECT_EQ(tovi_sym_find("y", SK_FUNCTION), -1);
  // A use with no earlier assignment makes z external and marks it as used before set. w below is
  // assigned first, so its later use sets no such mark.
  const int32_t z = tovi_sym_ref("z", SK_VARIABLE, SU_USE);
  EXPECT_TRUE(tovi_syms.symbols[z].used_before_set);
  EXPECT_EQ(tovi_syms.symbols[z].sclass, SC_EXTERNAL);
  (void)tovi_sym_ref("w", SK_VARIABLE, SU_SET);
  const int32_t w = tovi_sym_ref("w", SK_VARIABLE, SU_USE);
  EXPECT_FALSE(tovi_syms.symbols[w].used_before_set);
  EXPECT_TRUE(tovi_syms.symbols[w].used && tovi_syms.symbols[w].set);
}

TEST_F(CompileTest, PrologueOfOptionalArguments) {
  body([] {
    std::strcpy(tovi_ctx.name, "f");
    const int32_t a = arg("a");
    const int32_t b = arg("b", tovi_type(ET_REAL, OG_SCALAR, 0));
    tovi_ctx.first_optional = 1;
    (void)tovi_sym_ref("a", SK_VARIABLE, SU_USE);
    (void)tovi_sym_ref("b", SK_VARIABLE, SU_USE);
    (void)a, (void)b;
  });
  ASSERT_EQ(compile("function f"), 0);
  const Words w = code_of("f");
  // 35 1 2 stands where a unit without arguments has 4 0, and its two numbers match first_optional
  // and nargs. 131 is the default opcode of a real scalar, as listed in OpcodeTables, and it
  // carries the name b.
  const Words want = cat({{1000, 1000, 1, 5, 30, 35, 1, 2, 131, 2}, text_words("b"), {7, 0, 11, 2},
                          {7, 1, 11, 12, 75, 2}, {1, 4}});
  EXPECT_EQ(w, want);
  EXPECT_EQ(texts(), "");
}

TEST_F(CompileTest, PrologueBindsExternalsAndLocals) {
  // In a function: an external real scalar, a called function, locals.
  body([] {
    std::strcpy(tovi_ctx.name, "f");
    declare("external real scalar e");
    declare("string colvector s");
    (void)tovi_sym_ref("e", SK_READ_FIRST, SU_USE);
    (void)tovi_sym_ref("g", SK_FUNCTION, SU_USE);
    (void)tovi_sym_ref("s", SK_VARIABLE, SU_USE);
  });
  ASSERT_EQ(compile("function f"), 0);
  // The bindings come in the order the symbols were added: e, s, then g. 104 is the local opcode
  // of a string colvector, and the called function gets three zero words ahead of its name.
  EXPECT_EQ(code_of("f"), cat({{1000, 1000, 1, 5, 30, 4, 0, 120, 261}, text_words("e"), {12, 75},
                               {104}, text_words("s"), {138, 0, 0, 0}, text_words("g"), {1, 4}}));
  // At the prompt: assigned names with kind 1, read names with kind 3.
  body([] {
    (void)tovi_sym_ref("x", SK_VARIABLE, SU_SET);
    (void)tovi_sym_ref("y", SK_READ_FIRST, SU_USE);
  });
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(code_of("<istmt1>"),
            cat({{1000, 1000, 1, 5, 30, 4, 0, 34, 1}, text_words("x"), {34, 3}, text_words("y"), {1, 4}}));
}

TEST_F(CompileTest, OpcodeTables) {
  const int32_t local[5][7] = {{37, 37, 98, 97, 37, 108, 143},
                               {99, 99, 101, 100, 99, 109, 144},
                               {102, 102, 104, 103, 102, 110, 145},
                               {105, 105, 107, 106, 105, 111, 146},
                               {37, 37, 37, 37, 37, 37, 37}};
  const int32_t dflt[5][7] = {{122, 122, 124, 123, 122, 134, 147},
                              {125, 125, 127, 126, 125, 135, 148},
                              {128, 128, 130, 129, 128, 136, 149},
                              {131, 131, 133, 132, 131, 137, 0},
                              {122, 122, 122, 122, 122, 122, 122}};
  // Maps an organization to its table row. Vector and rowvector share row 1, and void uses row 4,
  // where each element type gets the plain opcode, 37 or 122.
  const int rows_of[6] = {0, 3, 1, 1, 2, 4};  // matrix, scalar, vector, rowvector, colvector, void
  for (int org = 0; org <= OG_VOID; ++org)
    for (int el = 0; el <= ET_STRUCT; ++el) {
      EXPECT_EQ(tovi_local_opcode(org, el), local[rows_of[org]][el]) << org << " " << el;
      EXPECT_EQ(tovi_default_opcode(org, el), dflt[rows_of[org]][el]) << org << " " << el;
    }
  // Every optional argument type reaches its default opcode in the code.
  for (int org = 0; org <= OG_VOID; ++org)
    for (int el = 0; el <= ET_STRUCT; ++el) {
      // A struct scalar has no default opcode, which is the 0 in the table, and is refused as an
      // optional argument, so no code would come of it.
      if (el == ET_STRUCT && org == OG_SCALAR) continue;
      static int o, e;
      // Assigned apart from the declaration, because a static's initializer runs once and would
      // keep the first pair of types for all rounds.
      o = org, e = el;
      body([] {
        std::strcpy(tovi_ctx.name, "f");
        (void)arg("a", e == ET_STRUCT ? tovi_struct_type("S", o, 0) : tovi_type(e, o, 0));
        tovi_ctx.first_optional = 0;
        (void)tovi_sym_ref("a", SK_VARIABLE, SU_USE);
        (void)tovi_sym_ref("l", SK_VARIABLE, SU_USE);
        // Symbol 0 is the argument and symbol 1 is l, which is made a declared local by hand so
        // that its opcode for the same type is generated too.
        tovi_syms.symbols[1].declared = true;
        tovi_syms.symbols[1].sclass = SC_LOCAL;
        tovi_syms.symbols[1].type = tovi_syms.symbols[0].type;
      });
      ASSERT_EQ(compile("function f"), 0);
      const Words w = code_of("f");
      // The 35 of the prologue stands at index 5 and its two numbers at 6 and 7, so the default
      // opcode is at 8.
      EXPECT_EQ(w[8], dflt[rows_of[org]][el]);
      (void)tovi_drop_name(tovi_find_function("f", nullptr));
      if (tovi_value *f = tovi_find_function("f", nullptr)) tovi_release_target(f);
    }
}

TEST_F(CompileTest, OptionalArgumentsRefused) {
  body([] {
    const int32_t g = tovi_sym_add("g", SK_FUNCTION, SC_ARGUMENT);
    tovi_ctx.nargs = g + 1;
    tovi_ctx.first_optional = 0;
  });
  fails("function f", "function arguments cannot be optional");
  body([] {
    (void)arg("s", tovi_struct_type("S", OG_SCALAR, 0));
    tovi_ctx.first_optional = 0;
  });
  // Does not use fails(), since the layout directives are looked for in the full recorded output
  // and each write must be of the error class.
  rec->clear();
  EXPECT_EQ(compile("function f"), 1);
  EXPECT_NE(rec->all().find("struct scalars may not be received as optional arguments.{break}"), std::string::npos);
  EXPECT_NE(rec->all().find("{p_end}"), std::string::npos);
  for (auto &w : rec->writes) EXPECT_EQ(w.cls, OUT_ERROR);
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(CompileTest, StrictRefusesUndeclared) {
  tovistrict = 1;
  body([] {
    (void)tovi_sym_ref("y", SK_VARIABLE, SU_SET);
    (void)tovi_sym_ref("z", SK_VARIABLE, SU_SET);
  });
  // Both names are wanted in one message text: the check reports every undeclared variable before
  // it gives up, not just the first.
  fails("function f", "variable y undeclared\nvariable z undeclared\n");
  // Without it, y becomes a local.
  tovistrict = 0;
  body([] {
    std::strcpy(tovi_ctx.name, "f");
    (void)tovi_sym_ref("y", SK_VARIABLE, SU_SET);
    (void)tovi_sym_ref("y", SK_VARIABLE, SU_USE);
  });
  ASSERT_EQ(compile("function f"), 0);
  // An undeclared name becomes a local with opcode 37, the first entry of the local table.
  EXPECT_EQ(code_of("f"), cat({{1000, 1000, 1, 5, 30, 4, 0, 37}, text_words("y"), {1, 4}}));
}

TEST_F(CompileTest, NotesOnUnusedAndUnsetVariables) {
  body([] {
    std::strcpy(tovi_ctx.name, "f");
    (void)arg("a");
    declare("real scalar x");
    declare("real scalar y");
    declare("real scalar z");
    // s is used without being assigned, yet no note is expected for it, because the prologue fills
    // a structure scalar before the body runs.
    declare("struct S scalar s");
    declare("external real g()");
    (void)tovi_sym_ref("y", SK_VARIABLE, SU_SET);
    (void)tovi_sym_ref("z", SK_VARIABLE, SU_USE);
    (void)tovi_sym_ref("s", SK_VARIABLE, SU_USE);
  });
  ASSERT_EQ(compile("function f"), 0);
  EXPECT_EQ(texts(),
            "note: variable z may be used before set\n"
            "note: argument a unused\n"
            "note: variable x unused\n"
            "note: variable y set but not used\n"
            "note: function g() unused\n");
  // The structure scalar is made by its definition, called without arguments.
  const Words w = code_of("f");
  // Only the end of the code is compared; the bindings of the other variables come before it. 146
  // is the local opcode of a struct scalar. g is bound although it is unused, and S gets a
  // function slot of its own, since its definition is called to build s.
  const Words tail = cat({{146}, text_words("s"), {138, 0, 0, 0}, text_words("g"), {75},
                          {138, 0, 0, 0}, text_words("S"), {25, 6, 0, 5, 4, 2, 1, 4}});
  ASSERT_GE(w.size(), tail.size());
  EXPECT_EQ(Words(w.end() - (long)tail.size(), w.end()), tail);
  // No notes for statements at the prompt.
  rec->clear();
  // Inside a function, a variable that is set and not used would bring a note, as y did above.
  body([] { (void)tovi_sym_ref("q", SK_VARIABLE, SU_SET); });
  ASSERT_EQ(compile(";"), 0);
  EXPECT_EQ(texts(), "");
}

}  // namespace
