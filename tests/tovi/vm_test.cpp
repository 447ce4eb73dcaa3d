// The Tovi machine: instruction lengths and refused opcodes, pushes,
// checks and their messages, stores, calls with their frames and results,
// the structure constructor, the full stack and runaway recursion.
#include <cmath>

#include "tovi/compiler/values/structs.h"
#include "tovi/compiler/vm/opcodes.h"
#include "vm_fixture.h"

namespace {

using Machine = VmTest;

// A length of 0 means no instruction can be read at that place, either because the opcode has none
// or because its operands would run past the end. The row {37, 2, 0, 0} is opcode, count 2 and two
// words, so 4, while {37, 5, 0} promises five words and holds one, so 0. The 39 row adds up as
// opcode, count 2, then groups of 1 and 2 words each led by its size: 1 + 1 + 2 + 3 = 7.
TEST_F(Machine, InstructionLengths) {
  struct Case {
    std::vector<int32_t> code;  // from word 2
    int32_t length;
  };
  const Case cases[] = {
      {{2}, 1},          {{1, 2}, 2},           {{57, 0}, 2},        {{139}, 1},
      {{25, 0, 0}, 3},   {{142, 0, 0, 0}, 4},   {{37, 2, 0, 0}, 4},  {{34, 1, 1, 0}, 4},
      {{138, 0, 0, 0, 1, 0}, 6},                {{38, 1, 0, 0}, 4},  {{39, 2, 1, 0, 2, 0, 0}, 7},
      {{82}, 1},         {{0}, 0},              {{45}, 0},           {{54}, 0},
      {{155}, 0},        {{157}, 0},            {{-1}, 0},           {{37, 5, 0}, 0},
      {{39, 3, 1, 0}, 0}, {{37, -1}, 0},
  };
  for (const Case &c : cases) {
    // Two words come before the first instruction, so decoding starts at index 2, the same start
    // that step() gives vm_pc. The size passed on counts these two words as well.
    std::vector<int32_t> code{1000, 1000};
    code.insert(code.end(), c.code.begin(), c.code.end());
    EXPECT_EQ(vm_instr_length(code.data(), 2, (int32_t)code.size()), c.length) << c.code[0];
  }
}

// Having a length does not mean having a handler: 1, 2, 38, 39, 82 and 139 get a nonzero length in
// InstructionLengths, yet the dispatch table refuses them here. A refusal sets 3997 and leaves the
// stack alone.
TEST_F(Machine, ReservedEntriesAreUnimplemented) {
  for (int e : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 38, 39, 45, 46, 50, 54, 82, 139, 155, 156}) {
    // Cleared for each entry, so that the 3997 below comes from this dispatch and not from the one
    // before.
    vm_status = 0;
    const int before = depth();
    vm_dispatch(e, 0);
    EXPECT_EQ(vm_status, 3997) << e;
    EXPECT_EQ(depth(), before) << e;
  }
  // A jump past the last instruction runs into the pool.
  Asm a;
  // The label follows RETURN, so it names the first word after the code, and the constant makes
  // sure that there is a pool at that place.
  a.jump(JUMP, "end").real(1).op(RETURN).label("end");
  run(statement(a));
  EXPECT_EQ(vm_first_error, 3997);
  EXPECT_EQ(depth(), 0);
  // A target outside the block.
  top_registers();
  Asm b;
  // The block is only a few words long, so word 4000 lies far outside it. The machine must report
  // this itself instead of fetching from there.
  b.op(JUMP, {4000});
  run(statement(b));
  EXPECT_EQ(vm_first_error, 3997);
}

TEST_F(Machine, PushesOfLiterals) {
  Asm a;
  a.imaginary(2.5).op(RETURN);
  run(statement(a));
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(result()->eltype, TV_COMPLEX);
  EXPECT_EQ(tovi_reals(result())[0], 0);
  EXPECT_EQ(tovi_reals(result())[1], 2.5);
  vm_drop();
  Asm b;
  // The explicit length 5 keeps the zero byte and "cd" in the std::string; built from the bare
  // literal it would already end at "ab". The test thus shows that the machine's string stops at
  // the first zero byte.
  b.string(std::string("ab\0cd", 5)).op(RETURN);
  run(statement(b));
  EXPECT_EQ(str_at(result(), 0), "ab");
  vm_drop();
  for (int32_t op : {PUSH_ZERO, PUSH_ONE, PUSH_MISSING, PUSH_EMPTY, PUSH_NULL}) {
    Asm c;
    c.op(op).op(RETURN);
    top_registers();
    run(statement(c));
    ASSERT_EQ(vm_status, 0) << op;
    const tovi_value *r = result();
    // The empty value has no element to read, so its count is tested, and the null pointer is read
    // through its slot instead of as a real.
    if (op == PUSH_EMPTY) EXPECT_EQ(tovi_count(r), 0);
    else if (op == PUSH_NULL) EXPECT_EQ(tovi_slots(r)[0], nullptr);
    else EXPECT_EQ(tovi_reals(r)[0], op == PUSH_ZERO ? 0 : op == PUSH_ONE ? 1 : sys_missing);
    vm_drop();
  }
}

// The operand decides what happens to an unknown name. Mode 1 creates a value with no rows under
// that name, while modes 0 and 2 fail with 3499. Mode 2 looks for a function, so its message puts
// "()" after the name.
TEST_F(Machine, PushNamedByMode) {
  OutputRecorder rec;
  Asm make;
  make.named(PUSH_NAMED, {1}, "x").op(RETURN);
  run(statement(make));
  ASSERT_EQ(vm_status, 0);
  EXPECT_STREQ(result()->name, "x");
  EXPECT_EQ(result()->rows, 0);
  // Looked up before the drop, while the stack still holds the new value; the result must be that
  // very value and not a copy.
  EXPECT_EQ(tovi_find_named("x"), result());
  vm_drop();
  struct Case {
    int32_t mode;
    const char *message;
  };
  for (const Case &c : {Case{0, "nosuch not found"}, Case{2, "nosuch() not found"}}) {
    top_registers();
    rec.clear();
    Asm a;
    a.named(PUSH_NAMED, {c.mode}, "nosuch").op(RETURN);
    run(statement(a));
    EXPECT_EQ(vm_first_error, 3499);
    EXPECT_EQ(rec.all(), std::string("                 <istmt>:  3499  ") + c.message + "\n");
  }
  // Found: a function by mode 2.
  tovi_value *f = Asm().op(RETURN_VOID).make("f");
  top_registers();
  Asm a;
  a.named(PUSH_NAMED, {2}, "f").op(RETURN);
  run(statement(a));
  EXPECT_EQ(result(), f);
}

// The operand code settles the type and shape of a global that does not exist yet, as in 261 for a
// 1 by 1 real. New numbers start as missing, a complex one in both of its parts. The stack then
// holds the global itself, so dropping it leaves the global in place for later lookups.
TEST_F(Machine, PushExternalMakesMissingGlobals) {
  struct Case {
    int32_t code;
    const char *name;
    int16_t eltype;
    int32_t rows, cols;
  };
  const Case cases[] = {{261, "r", TV_REAL, 1, 1},
                        {517, "c", TV_COMPLEX, 1, 1},
                        {770, "s", TV_STRING, 1, 0},
                        {1028, "p", TV_POINTER, 0, 1}};
  for (const Case &c : cases) {
    top_registers();
    Asm a;
    a.named(PUSH_EXTERNAL, {c.code}, c.name).op(RETURN);
    run(statement(a));
    ASSERT_EQ(vm_status, 0) << c.code;
    const tovi_value *g = tovi_find_global(c.name);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(result(), g);
    EXPECT_EQ(g->eltype, c.eltype);
    EXPECT_EQ(g->rows, c.rows);
    EXPECT_EQ(g->cols, c.cols);
    if (c.eltype == TV_REAL) {
      EXPECT_EQ(tovi_reals(g)[0], sys_missing);
    }
    if (c.eltype == TV_COMPLEX) {
      EXPECT_EQ(tovi_reals(g)[0], sys_missing);
      EXPECT_EQ(tovi_reals(g)[1], sys_missing);
    }
    vm_drop();
  }
  // An existing global is found, whatever the code says.
  top_registers();
  Asm a;
  // For a new name code 770 would make a string. Getting TV_REAL shows that the "r" left by the
  // first row was found and not replaced.
  a.named(PUSH_EXTERNAL, {770}, "r").op(RETURN);
  run(statement(a));
  EXPECT_EQ(result()->eltype, TV_REAL);
}

// The lookup result is kept inside the instruction and reused while tovi_stamp is unchanged. A
// newer "g" therefore stays unseen until the stamp moves, and the same stmt must be run each time,
// as a fresh statement would start with an empty cache.
TEST_F(Machine, PushFunctionCachesUntilTheStampMoves) {
  tovi_value *first = Asm().op(RETURN_VOID).make("g");
  tovi_value *stmt = statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "g").op(RETURN));
  run(stmt);
  ASSERT_EQ(result(), first);
  vm_drop();
  // The run writes into the statement's own code. Word 2 is the opcode, word 3 now holds the stamp
  // of the lookup, and word 4 is no longer the 0 it was assembled with.
  const int32_t *w = static_cast<int32_t *>(stmt->data);
  EXPECT_EQ(w[3], tovi_stamp);
  EXPECT_NE(w[4], 0);
  tovi_value *second = Asm().op(RETURN_VOID).make("g");  // found first from now on
  top_registers();
  run(stmt);
  EXPECT_EQ(result(), first);
  vm_drop();
  // Making the second "g" did not move the stamp, as the run before this showed, so the test moves
  // it by hand to make the cached function stale.
  ++tovi_stamp;
  top_registers();
  run(stmt);
  EXPECT_EQ(result(), second);
  vm_drop();
  // A function freed meanwhile is looked up again, even under the same stamp.
  tovi_free_function(second);
  top_registers();
  run(stmt);
  EXPECT_EQ(result(), first);
  vm_drop();
  // Unknown: its name with "()".
  OutputRecorder rec;
  top_registers();
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "none").op(RETURN)));
  EXPECT_EQ(vm_first_error, 3499);
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "none() not found", rec.all());
}

// On success a void function still leaves one value for the caller to drop. On failure the
// arguments are released and nothing is left, which is why only the passing branch calls vm_drop.
TEST_F(Machine, ArgumentCountChecks) {
  struct Case {
    Asm code;
    int nargs;
    const char *message;  // empty: passes
  };
  Case cases[] = {
      {Asm().op(ARGC, {2}).op(RETURN_VOID), 3, "expected 2 arguments but received 3"},
      {Asm().op(ARGC, {2}).op(RETURN_VOID), 2, ""},
      {Asm().op(ARGC_RANGE, {3, 5}).op(RETURN_VOID), 4, ""},
      {Asm().op(ARGC_RANGE, {3, 5}).op(RETURN_VOID), 2, "expected 3 to 5 arguments but received 2"},
  };
  for (Case &c : cases) {
    top_registers();
    OutputRecorder rec;
    tovi_value *f = c.code.make("f");
    std::vector<tovi_value *> args;
    for (int i = 0; i < c.nargs; ++i) ASSERT_TRUE(tovi_push_real(i));
    tovi_execute(f, c.nargs);
    if (!c.message[0]) {
      EXPECT_EQ(vm_status, 0);
      vm_drop();
    } else {
      EXPECT_EQ(vm_first_error, 3001);
      EXPECT_PRED_FORMAT2(testing::IsSubstring, c.message, rec.all());
      EXPECT_EQ(depth(), 0);
    }
    tovi_free_function(f);
  }
}

// A message names its subject in one of three ways: a named value as x[2,3], a temporary as
// <tmp>[2,3], and a function as mf(). A function on top is judged by the return type and shape
// given to make(), so sf passes CHECK_SCALAR and mf does not. CHECK_STRING passes complex, pointer
// and struct values and refuses the real x.
TEST_F(Machine, ShapeAndTypeChecks) {
  tovi_value *x = tovi_alloc_global("x", TV_REAL, 2, 3);
  tovi_value *matrix_fn = Asm().op(RETURN_VOID).make("mf", 1, 0);
  tovi_value *scalar_fn = Asm().op(RETURN_VOID).make("sf", 1, 1);
  struct Case {
    int32_t op;
    tovi_value *top;
    int code;  // 0: passes
    const char *message;
  };
  const Case cases[] = {
      {CHECK_SCALAR, x, 3204, "x[2,3] found where scalar required"},
      {CHECK_SCALAR, real(2, 3), 3204, "<tmp>[2,3] found where scalar required"},
      {CHECK_SCALAR, matrix_fn, 3204, "mf() does not return scalar"},
      {CHECK_SCALAR, scalar_fn, 0, ""},
      {CHECK_SCALAR, real(1, 1), 0, ""},
      {CHECK_NUMERIC, strings(1, 1, {"a"}), 3251, "<tmp>[1,1] found where real or complex required"},
      {CHECK_NUMERIC, Asm().op(RETURN_VOID).make("strf", 2, 0), 3251, "strf() does not return numeric"},
      {CHECK_STRING, complex(1, 1, {1}, {1}), 0, ""},
      {CHECK_STRING, tovi_alloc("", TV_POINTER, 1, 1), 0, ""},
      {CHECK_STRING, tovi_alloc("", TV_STRUCT, 1, 1), 0, ""},
      {CHECK_STRING, x, 3254, "x[2,3] found where string required"},
      {CHECK_ROWVECTOR, x, 3202, "found where rowvector required"},
      {CHECK_COLVECTOR, real(1, 3), 3203, "found where colvector required"},
      {CHECK_VECTOR, x, 3201, "found where vector required"},
      {CHECK_VOID, x, 3258, "found where void required"},
      {CHECK_REAL, complex(1, 1, {1}, {1}), 3253, "found where real required"},
      {CHECK_COMPLEX, x, 3252, "found where complex required"},
      {CHECK_MATRIX, matrix_fn, 3102, "mf not a matrix"},
      {CHECK_FUNCTION, x, 3101, "x not a function"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    // Both registers still hold the code of the previous failing row, and vm_first_error is
    // compared below.
    vm_status = vm_first_error = 0;
    ASSERT_TRUE(vm_push(c.top));
    const int before = depth();
    if (c.op == CHECK_SCALAR || c.op == CHECK_MATRIX) {
      // Decoded by the loop itself: run it inside a function.
      top_registers();
      // The tested value arrives as argument 0 and is pushed again for the check; POP then takes
      // that copy of the reference off. A failed check unwinds the argument too, so only a passing
      // run has a value left to drop.
      tovi_execute(Asm().op(PUSH_LOCAL, {0}).op(c.op).op(POP).op(RETURN_VOID).make("chk"), 1);
      if (c.code) {
        EXPECT_EQ(vm_first_error, c.code) << c.message;
      } else {
        EXPECT_EQ(vm_status, 0);
        vm_drop();
      }
      tovi_free_function(tovi_find_function("chk", nullptr));
    } else {
      step(Asm().op(c.op));
      EXPECT_EQ(vm_first_error, c.code) << c.message;
      // A check looks at the top without taking it, whether it passes or fails, so the test has to
      // drop the value itself.
      EXPECT_EQ(depth(), before);
      vm_drop();
    }
    if (c.code) EXPECT_PRED_FORMAT2(testing::IsSubstring, c.message, rec.all());
    else EXPECT_TRUE(rec.all().empty()) << rec.all();
  }
}

TEST_F(Machine, StoresAndInPlaceChanges) {
  // Storing a value onto itself materialises a view only.
  tovi_value *a = real(1, 2, {1, 2});
  // Without this extra reference the value could be freed when the call ends, and the reads of
  // a->data and a->refs would touch freed memory. The count must be back at 1 after the run.
  ++a->refs;  // held by the test
  void *block = a->data;
  ASSERT_TRUE(vm_push(a));
  tovi_execute(Asm().op(PUSH_LOCAL, {0}).op(STORE_POP, {0}).op(RETURN_VOID).make("s1"), 1);
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(a->data, block);
  EXPECT_EQ(a->refs, 1);
  vm_drop();
  tovi_unref(a);
  tovi_value *view = tovi_alloc_view(TV_REAL, TV_VIEW1, 2, 1);
  static_cast<int32_t *>(view->data)[0] = 1;
  static_cast<int32_t *>(view->data)[1] = 1;
  top_registers();
  ASSERT_TRUE(vm_push(view));
  // STORE leaves the stored value on the stack for RETURN, where STORE_POP would take it off. The
  // view is thus still held while its fields are read, and it has become an array in place.
  tovi_execute(Asm().op(PUSH_LOCAL, {0}).op(STORE, {0}).op(RETURN).make("s2"), 1);
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(view->org, TV_ARRAY);
  EXPECT_EQ(tovi_reals(view)[1], sys_missing);
  vm_drop();

  // A temporary cannot be assigned to.
  top_registers();
  // ASSIGN takes its target from the top of the stack and the value from below it. Here the target
  // is the zero just pushed, which nothing else holds.
  run(statement(Asm().op(PUSH_ONE).op(PUSH_ZERO).op(ASSIGN).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3011);
  // A held one can; the result is the target.
  tovi_value *target = tovi_alloc_global("t", TV_REAL, 1, 1);
  top_registers();
  // The value 7 is pushed first and the global second, since the target must be on top.
  run(statement(Asm().real(7).named(PUSH_EXTERNAL, {261}, "t").op(ASSIGN).op(RETURN)));
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(result(), target);
  EXPECT_EQ(tovi_reals(target)[0], 7);
  vm_drop();

  struct Case {
    tovi_value *value;
    int code;
  };
  tovi_value *v2 = tovi_alloc_view(TV_REAL, TV_VIEW1, 1, 1);
  const Case cases[] = {{v2, 3103}, {strings(1, 1, {"s"}), 3253}, {real(0, 0), 3204}};
  for (const Case &c : cases) {
    top_registers();
    ASSERT_TRUE(vm_push(c.value));
    tovi_execute(Asm().op(INC_LOCAL, {0}).op(RETURN_VOID).make("inc"), 1);
    EXPECT_EQ(vm_first_error, c.code);
    tovi_free_function(tovi_find_function("inc", nullptr));
  }

  // Post-decrement leaves the old value and changes the variable.
  top_registers();
  // The local n starts at 5. POSTDEC_TOP lowers n to 4 and leaves a separate 5 on top, which the
  // statement returns, so the variable itself has to be looked up by name to see the change.
  run(statement(Asm()
                    .named(LOCAL_REAL_SCALAR, {}, "n")
                    .real(5)
                    .op(STORE_POP, {0})
                    .op(PUSH_LOCAL, {0})
                    .op(POSTDEC_TOP)
                    .op(RETURN)));
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(result_real(), 5);
  EXPECT_EQ(tovi_reals(tovi_find_named("n"))[0], 4);
  vm_drop();
  top_registers();
  // INC_TOP turns 5 into 6, and DUP pushes the same value again, not a copy. POSTINC_TOP leaves
  // the old 6 on top and raises the shared value to 7, POP removes the 6, and 7 is returned. With
  // a copying DUP the result would be 6.
  run(statement(Asm().real(5).op(INC_TOP).op(DUP).op(POSTINC_TOP).op(POP).op(RETURN)));
  EXPECT_EQ(result_real(), 7);
}

// Zero means a real 0, a complex number with both parts 0, or a null pointer. A string fails with
// 3250 and anything but a scalar with 3204. The tested value is dropped only when the test could
// be made.
TEST_F(Machine, JumpZeroByType) {
  struct Case {
    tovi_value *top;
    bool jumps;
    int code;
  };
  tovi_value *p = tovi_alloc("", TV_POINTER, 1, 1);
  const Case cases[] = {
      {real(1, 1, {0}), true, 0},        {real(1, 1, {2}), false, 0},
      {complex(1, 1, {0}, {0}), true, 0}, {complex(1, 1, {0}, {1}), false, 0},
      {p, true, 0},                       {strings(1, 1, {"x"}), false, 3250},
      {real(1, 2), false, 3204},
  };
  for (const Case &c : cases) {
    vm_status = 0;
    ASSERT_TRUE(vm_push(c.top));
    const int before = depth();
    step(Asm().op(JUMP_ZERO, {50}).op(NOP, {0}));
    // The assembled code is much shorter than 50 words, so a jump that is taken shows up as 3997
    // for a target outside the block. A row that does not jump must keep status 0 or give its own
    // error.
    EXPECT_EQ(vm_status, c.jumps && vm_words <= 50 ? 3997 : c.code);
    if (c.code) {
      EXPECT_EQ(depth(), before);  // nothing dropped
      vm_drop();
    } else {
      EXPECT_EQ(depth(), before - 1);
      // Without a jump vm_pc rests on word 3, the operand of JUMP_ZERO whose opcode is at word 2;
      // stepping to the next instruction is not part of the handler.
      EXPECT_EQ(vm_pc, c.jumps ? vm_pc : 3);
    }
  }
  // Jumping for real: past a pop.
  top_registers();
  // JUMP_ZERO uses up the null pointer and skips PUSH_EMPTY, so the returned 1 is all that is left
  // on the stack.
  run(statement(Asm().op(PUSH_NULL).jump(JUMP_ZERO, "skip").op(PUSH_EMPTY).label("skip").op(PUSH_ONE).op(RETURN)));
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(result_real(), 1);
  EXPECT_EQ(depth(), 1);
}

TEST_F(Machine, PointersAndMembers) {
  OutputRecorder rec;
  run(statement(Asm().op(PUSH_NULL).op(DEREF).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3010);
  top_registers();
  run(statement(Asm().real(3).op(ADDRESS).op(DEREF).op(RETURN)));
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(result_real(), 3);
  vm_drop();

  // A struct of two members.
  std::vector<int32_t> def_words{1000, 1000, 0, 2, 0, 11, 0, 0, 16, 0, 0,
                                 0, 1, 1, 0, 0, 0, 2, 1, 0, 0};
  tovi_value *def = tovi_function("S", (int32_t)def_words.size() * 4);
  memcpy(def->data, def_words.data(), def_words.size() * 4);
  // A structure definition is kept as a function value whose data are the raw words. Its rows
  // count words, here 21, while the allocation above was given in bytes, 84.
  def->rows = (int32_t)def_words.size();
  def->cols = -1;
  tovi_value *s = tovi_alloc("", TV_STRUCT, 1, 1);
  // The same s is pushed for every case, so it must outlive each call. The count tested at the end
  // shows that failing cases give back their references as well.
  ++s->refs;  // held by the test
  tovi_ptr_set(tovi_slots(s), 0, tovi_struct_new(def));
  struct Case {
    Asm code;
    int status;
  };
  Case cases[] = {
      {Asm().op(PUSH_LOCAL, {0}).op(MEMBER, {1}).op(RETURN), 0},
      {Asm().op(PUSH_LOCAL, {0}).op(MEMBER, {2}).op(RETURN), 3259},
      {Asm().op(PUSH_MEMBER, {0, 0}).op(RETURN), 0},
      {Asm().op(PUSH_MEMBER2, {0, 0, 0}).op(RETURN), 3259},
      {Asm().op(PUSH_LOCAL, {0}).op(TO_POINTER).op(RETURN), 0},
  };
  for (Case &c : cases) {
    top_registers();
    ASSERT_TRUE(vm_push(s));
    tovi_value *f = c.code.make("m");
    tovi_execute(f, 1);
    EXPECT_EQ(vm_first_error, c.status);
    if (c.status == 0) {
      // A member or a pointer to s may come back, but not s itself.
      EXPECT_NE(result(), s);
      vm_drop();
    }
    tovi_free_function(f);
  }
  EXPECT_EQ(s->refs, 1);
  tovi_unref(s);
}

// ---- calls ----------------------------------------------------------------------------

TEST_F(Machine, ReturnedValuesKeepOrLoseTheirNames) {
  // These two functions are found by name from the statements below. One returns its own local and
  // the other a global, and only the local is turned into a temporary on the way out: its name is
  // cleared and its level becomes 0.
  Asm().named(LOCAL_REAL_SCALAR, {}, "loc").op(RETURN).make("mklocal");
  Asm().named(PUSH_EXTERNAL, {261}, "G").op(RETURN).make("global");
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "mklocal").op(CALL_TOP, {0}).op(RETURN)));
  ASSERT_EQ(vm_status, 0);
  EXPECT_STREQ(result()->name, "");
  EXPECT_EQ(result()->level, 0);
  // The stack has the only reference, so the drop below frees the value and live_values() must
  // then be empty.
  EXPECT_EQ(result()->refs, 1);
  vm_drop();
  EXPECT_TRUE(live_values().empty());
  top_registers();
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "global").op(CALL_TOP, {0}).op(RETURN)));
  // The result is the global itself, so it keeps its name and its level of -1.
  EXPECT_STREQ(result()->name, "G");
  EXPECT_EQ(result()->level, -1);
  vm_drop();
  // At depth 0 the statement's own value keeps its name and level.
  top_registers();
  run(statement(Asm().named(LOCAL_REAL_SCALAR, {}, "top").op(RETURN)));
  EXPECT_STREQ(result()->name, "top");
  EXPECT_EQ(result()->level, 0);
}

// The callee owns its two arguments and must remove them even when it fails, but the 9 beneath
// them belongs to the caller and has to stay. The depth register and the reference count of f must
// also be as they were before the call.
TEST_F(Machine, FailingCalleeLeavesTheCallerBelowItsArguments) {
  tovi_value *f = Asm().op(ARGC, {1}).op(RETURN_VOID).make("f");
  OutputRecorder rec;
  vm_depth = 0;  // as if the statement ran
  ASSERT_TRUE(tovi_push_real(9));  // the caller's own value
  const int below = depth();
  ASSERT_TRUE(tovi_push_real(1));
  ASSERT_TRUE(tovi_push_real(2));
  vm_call(f, 2);
  // After an error has been reported, callers see the general status 2; the code itself stays in
  // vm_first_error.
  EXPECT_EQ(vm_status, 2);
  EXPECT_EQ(depth(), below);
  EXPECT_EQ(vm_depth, 0);
  EXPECT_EQ(f->refs, 1);
}

// A request made through builtin 408 counts only when the statement makes it. With vm_depth at 0
// the callee runs one level below a statement, so its request is undone on return, while the
// second half makes the same call from the statement and the registers keep it.
TEST_F(Machine, MoreOnExitIsForgottenByCallers) {
  tovi_value *callee =
      Asm().op(PUSH_ONE).builtin(408, 1).op(POP).op(RETURN_VOID).make("quiet");
  vm_depth = 0;
  vm_call(callee, 0);
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(vm_more_on_exit, 0);
  vm_drop();
  top_registers();
  run(statement(Asm().op(PUSH_ZERO).builtin(408, 1).op(POP).op(RETURN_VOID)));
  ASSERT_EQ(vm_status, 0);
  EXPECT_EQ(vm_more_on_exit, 1);
  EXPECT_EQ(vm_more_on_exit_value, 1);  // paging off at the end
}

// The exit value 3 travels up as status -3 through c, b, a and the statement. Unlike an error it
// is not changed to 2 on the way, and no frame prints a line, but the stack is still emptied.
TEST_F(Machine, ExitDeepDownEndsTheRunSilently) {
  Asm().real(3).builtin(5, 1).op(RETURN_VOID).make("c");
  Asm().named(PUSH_FUNCTION, {0, 0, 0}, "c").op(CALL_TOP, {0}).op(RETURN).make("b");
  Asm().named(PUSH_FUNCTION, {0, 0, 0}, "b").op(CALL_TOP, {0}).op(RETURN).make("a");
  OutputRecorder rec;
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "a").op(CALL_TOP, {0}).op(RETURN)));
  EXPECT_EQ(vm_status, -3);
  EXPECT_EQ(vm_first_error, -3);
  EXPECT_TRUE(rec.all().empty()) << rec.all();
  EXPECT_EQ(depth(), 0);
}

TEST_F(Machine, CallTopNeedsAFunction) {
  ASSERT_TRUE(tovi_push_real(1));
  const int before = depth();
  // Run outside the loop, the refused call leaves its operand where it was, as nothing unwinds a
  // frame here.
  step(Asm().op(CALL_TOP, {0}));
  EXPECT_EQ(vm_status, 3101);
  EXPECT_EQ(depth(), before);
}

// Calling a definition builds a matrix of instances. No argument gives 1 by 1, one argument n
// gives 1 by n, and two give rows and columns, with fractions cut off, so 2.7 becomes 2. Negative
// and missing sizes fail with 3300 and a third argument with 3001, but 0 by 0 is valid.
TEST_F(Machine, StructureConstructor) {
  std::vector<int32_t> def_words{1000, 1000, 0, 1, 0, 8, 0, 0, 0, 1, 1, 0, 0};
  tovi_value *def = tovi_function("S", (int32_t)def_words.size() * 4);
  memcpy(def->data, def_words.data(), def_words.size() * 4);
  def->rows = (int32_t)def_words.size();
  def->cols = -1;
  struct Case {
    std::vector<double> dims;
    int32_t rows, cols;
    int status;
  };
  const Case cases[] = {{{}, 1, 1, 0},      {{3}, 1, 3, 0},         {{2, 4}, 2, 4, 0},
                        {{2.7, 1}, 2, 1, 0}, {{0, 0}, 0, 0, 0},      {{-1}, 0, 0, 3300},
                        {{sys_missing}, 0, 0, 3300}, {{1, 2, 3}, 0, 0, 3001}};
  for (const Case &c : cases) {
    top_registers();
    OutputRecorder rec;
    vm_depth = 0;
    for (double d : c.dims) ASSERT_TRUE(tovi_push_real(d));
    // The depth without the arguments: a successful call replaces them with one result, so it must
    // end exactly one above this.
    const int below = depth() - (int)c.dims.size();
    vm_call(def, (int)c.dims.size());
    if (c.status) {
      EXPECT_EQ(vm_first_error, c.status);
      EXPECT_EQ(vm_status, 2);
      if (c.status == 3001) {
        EXPECT_EQ(rec.all(), "                     S():  3001  expected 0 to 2 arguments but received 3\n");
      }
      while (depth() > below) vm_drop();
      continue;
    }
    ASSERT_EQ(vm_status, 0);
    ASSERT_EQ(depth(), below + 1);
    const tovi_value *m = result();
    EXPECT_EQ(m->eltype, TV_STRUCT);
    EXPECT_EQ(m->rows, c.rows);
    EXPECT_EQ(m->cols, c.cols);
    for (int64_t k = 0; k < tovi_count(m); ++k) {
      // Every slot needs an instance of its own with one reference. Comparing each slot with the
      // one before catches a matrix filled with a single shared instance, where changing one
      // element would change the others.
      const tovi_value *inst = tovi_slots(m)[k];
      ASSERT_NE(inst, nullptr);
      EXPECT_EQ(inst->refs, 1);
      EXPECT_EQ(tovi_reals(tovi_slots(inst)[0])[0], sys_missing);
      if (k) {
        EXPECT_NE(inst, tovi_slots(m)[k - 1]);
      }
    }
    vm_drop();
  }
  // Dropping a matrix must also free its instances and their members, and the failed calls must
  // leave no half-built matrix behind.
  EXPECT_TRUE(live_values().empty());
  EXPECT_EQ(vm_function, nullptr);
}

// ---- the stack ------------------------------------------------------------------------

TEST_F(Machine, FullStackRefusesEveryPush) {
  vm_depth = 0;  // as inside a run
  // One value fills the whole stack, since each push adds a reference to it and needs no new
  // value.
  tovi_value *one = real(1, 1, {1});
  while (vm_top + 1 < vm_stack_end) ASSERT_TRUE(vm_push(one));
  tovi_value **top = vm_top;
  EXPECT_FALSE(tovi_push_real(2));
  EXPECT_EQ(vm_status, 3998);
  EXPECT_EQ(vm_top, top);
  // Cleared because the status is still 3998 from the refused push; the remaining pushes are
  // tested from a clean register.
  vm_status = 0;
  EXPECT_FALSE(vm_push(one));
  EXPECT_FALSE(tovi_push_string("abc", 3));
  EXPECT_FALSE(tovi_push_empty());
  EXPECT_EQ(vm_top, top);
  while (vm_top > tovi_stack) vm_drop();
  // Nothing may survive here: neither the shared value, once all its references are dropped, nor
  // any value that a refused push had made for itself.
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Machine, FailureTenCallsDownReleasesEveryFrame) {
  tovi_value *g = tovi_alloc_global("held", TV_REAL, 1, 1);
  // The string is a scalar, so CHECK_SCALAR lets it pass, and builtin 5 then refuses it with 3253
  // because it needs a real. The failure thus comes with a local and a temporary still held in
  // this innermost frame.
  Asm().named(LOCAL_STRING_SCALAR, {}, "s").string("text").op(CHECK_SCALAR).builtin(5, 1).op(RETURN_VOID).make("f9");
  // Each function from f0 to f8 holds a local, the global and a 1 while it calls the next, so the
  // failure in f9 has nine loaded frames to unwind.
  for (int i = 8; i >= 0; --i) {
    const std::string self = "f" + std::to_string(i), next = "f" + std::to_string(i + 1);
    Asm()
        .named(LOCAL_REAL_SCALAR, {}, "x")
        .named(PUSH_EXTERNAL, {261}, "held")
        .op(PUSH_ONE)
        .named(PUSH_FUNCTION, {0, 0, 0}, next)
        .op(CALL_TOP, {0})
        .op(RETURN)
        .make(self.c_str());
  }
  OutputRecorder rec;
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "f0").op(CALL_TOP, {0}).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3253);
  EXPECT_EQ(vm_status, 2);
  EXPECT_EQ(depth(), 0);
  // Nine frames had pushed the global; one reference left over in any of them would show here.
  EXPECT_EQ(g->refs, 1);
  // The one value still alive is the global "held"; every local and temporary of the ten frames is
  // gone.
  EXPECT_EQ(live_values().size(), 1u);
  for (tovi_value *f = tovi_next_function(nullptr); f; f = tovi_next_function(f))
    EXPECT_EQ(f->refs, 1) << f->name;
}

// The function calls itself with no way out, so the machine has to stop it with its own stack
// overflow error, 3998, before the host program runs out of stack. All frames are then unwound to
// an empty value stack.
TEST_F(Machine, EndlessRecursionEndsInAnError) {
  Asm().named(PUSH_FUNCTION, {0, 0, 0}, "again").op(CALL_TOP, {0}).op(RETURN).make("again");
  OutputRecorder rec;
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "again").op(CALL_TOP, {0}).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3998);
  EXPECT_EQ(depth(), 0);
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "again():  3998  stack overflow", rec.all());
}

}  // namespace
