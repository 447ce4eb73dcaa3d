// Test plug-in for the store and data slots: nuvra_call takes a verb and
// its words as options and runs one slot, printing what it got and
// returning the slot's code.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/interp/pluginabi.h"

// The host passes its slot table to pginit, which must run first because everything else here
// calls through this pointer. nuvra_call then compares its first word with one verb after another
// and runs the branch that fits. A known verb with a wrong number of words, where the branch tests
// for it, falls through to the same 198 as an unknown one. Results are printed through the small
// say helpers, so the caller can check both the shown text and the returned code.
static nuvra_plugin_ops *ops;

extern "C" int pginit(void *table) {
  ops = static_cast<nuvra_plugin_ops *>(table);
  return nuvra_plugin_version(1, 0);
}

static void say(const char *text) { ops->pg_print_text(text); }
// The number is formatted by the table's own slot, so each printed value exercises that slot too.
static void say_number(double x) {
  char buf[64];
  ops->pg_format(buf, "%9.0g", x);
  say(buf);
}
// The leading blank keeps numbers printed one after another apart.
static void say_int(int n) {
  char buf[32];
  snprintf(buf, sizeof buf, " %d", n);
  say(buf);
}

static int is(const char *a, const char *b) { return strcmp(a, b) == 0; }
// Text that does not start with a number gives 0, which is also what a missing word passed as
// empty text becomes.
static int num(const char *text) { return atoi(text); }

extern "C" int nuvra_call(int argc, char **argv) {
  if (argc == 0) return 198;
  const char *verb = argv[0];
  // Missing words become empty text, so branches that do not test argc can still pass them on.
  const char *a = argc > 1 ? argv[1] : "";
  const char *b = argc > 2 ? argv[2] : "";
  if (is(verb, "macro")) return ops->pg_macro_set(a, b);
  if (is(verb, "getmacro")) {
    char buf[80];
    const int rc = ops->pg_macro_get(a, buf, sizeof buf);
    say("[");
    // After a failure the buffer is not read, and the output is an empty pair of brackets.
    say(rc ? "" : buf);
    say("]\n");
    return rc;
  }
  if (is(verb, "scalar")) {
    double x = 0;
    const int rc = ops->pg_scalar_get(a, &x);
    if (rc == 0) {
      say_number(x);
      say("\n");
    }
    return rc;
  }
  if (is(verb, "putscalar")) return ops->pg_scalar_put(a, atof(b));
  // Unlike putscalar, this slot takes the address of the value.
  if (is(verb, "setscalar")) {
    const double x = atof(b);
    return ops->pg_scalar_set(a, &x);
  }
  if (is(verb, "matrix") && argc == 6) {
    // The 3 x 3 block 1 .. 9, rows row0..row1 and columns col0..col1 of it.
    static const double data[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The bounds count from 0 and include both ends, so 0 2 0 2 asks for the full block.
    return ops->pg_matrix_store(a, 0, data, 3, num(b), num(argv[3]), num(argv[4]), num(argv[5]));
  }
  if (is(verb, "symmatrix")) {
    // The two cells off the diagonal differ, 0 and 2, so reading the matrix back shows which of
    // them the slot used.
    static const double data[4] = {1, 0, 2, 3};
    return ops->pg_matrix_store(a, 1, data, 2, 0, 1, 0, 1);
  }
  if (is(verb, "badkind")) {
    static const double data[1] = {1};
    // The other matrix verbs pass 0 or 1 here; 5 is passed to get the slot's answer to another
    // kind.
    return ops->pg_matrix_store(a, 5, data, 1, 0, 0, 0, 0);
  }
  if (is(verb, "matinfo")) {
    int info[4];
    ops->pg_matrix_info(a, info);
    say("info");
    for (int v : info) say_int(v);
    say_int(ops->pg_matrix_rows(a));
    say_int(ops->pg_matrix_cols(a));
    say("\n");
    // Elements are read from 1 up to the size in info[2] and info[3]. A cell that cannot be read
    // is left out, but its row still ends with a line break.
    for (int i = 1; i <= info[2]; ++i) {
      for (int j = 1; j <= info[3]; ++j) {
        double x;
        if (ops->pg_matrix_get(a, i, j, &x) == 0) say_number(x);
      }
      say("\n");
    }
    return 0;
  }
  if (is(verb, "matget") && argc == 4) {
    double x = 0;
    const int rc = ops->pg_matrix_get(a, num(b), num(argv[3]), &x);
    if (rc == 0) {
      say_number(x);
      say("\n");
    }
    return rc;
  }
  if (is(verb, "rawget") && argc == 4) {
    // The raw slot's code is dropped and the value printed regardless, so x needs a start value.
    double x = 0;
    (void)ops->pg_matrix_get_raw(a, num(b), num(argv[3]), &x);
    say_number(x);
    say("\n");
    return 0;
  }
  if (is(verb, "rawput") && argc == 5) return ops->pg_matrix_put_raw(a, num(b), num(argv[3]), atof(argv[4]));
  if (is(verb, "matput") && argc == 5) return ops->pg_matrix_put(a, num(b), num(argv[3]), atof(argv[4]));
  if (is(verb, "copyout")) {
    double out[16] = {0};
    const int stride = num(b);
    const int rc = ops->pg_matrix_copy_out(a, out, stride);
    if (rc == 0) {
      // Two rows of stride cells are shown, for example 6 numbers for a stride of 3. The array
      // starts at zero, so cells the slot leaves alone print as 0.
      for (int k = 0; k < 2 * stride; ++k) say_number(out[k]);
      say("\n");
    }
    return rc;
  }
  if (is(verb, "el0") && argc == 4) {
    double x = 0;
    const int rc = ops->pg_matrix_el0(a, num(b), num(argv[3]), &x);
    if (rc == 0) {
      say_number(x);
      say("\n");
    }
    return rc;
  }
  if (is(verb, "matsize")) {
    say_int(ops->pg_matsize);
    say("\n");
    return 0;
  }
  if (is(verb, "format")) {
    char buf[64];
    say("[");
    say(ops->pg_format(buf, a, atof(b)));
    say("]\n");
    // A second call checks the formatter without a buffer: a null answer gives 0, and anything
    // else gives 9.
    return ops->pg_format(nullptr, a, 1) == nullptr ? 0 : 9;
  }
  if (is(verb, "get") && argc == 3) {
    say_number(ops->pg_data_get(num(a), num(b)));
    say("\n");
    return 0;
  }
  if (is(verb, "vget") && argc == 3) {
    double x = 0;
    const int rc = ops->pg_vdata_get(num(a), num(b), &x);
    if (rc == 0) {
      say_number(x);
      say("\n");
    }
    return rc;
  }
  if (is(verb, "vput") && argc == 4) return ops->pg_vdata_put(num(a), num(b), atof(argv[3]));
  if (is(verb, "lookup")) {
    say("lookup");
    const int v = ops->pg_var_lookup(a, 1);
    say_int(v);
    // The type is asked only for a variable that was found, so a failed lookup prints one number
    // instead of two.
    if (v > 0) say_int(ops->pg_is_string_var(v));
    say("\n");
    return 0;
  }
  if (is(verb, "range")) {
    // The range, the list, and for each observation in range whether it is
    // selected and the first listed variable's value (string or number).
    say("range");
    say_int(ops->pg_first_obs());
    say_int(ops->pg_last_obs());
    say_int(ops->pg_nvars_list());
    say_int(ops->pg_nobs());
    say_int(ops->pg_nvar());
    say("\n");
    for (int i = ops->pg_first_obs(); i <= ops->pg_last_obs(); ++i) {
      say_int(ops->pg_selected(i));
      // With no variable listed, the line shows only whether the observation is selected.
      if (ops->pg_nvars_list() >= 1) {
        char s[245];
        ops->pg_vstr_get(1, i, s);
        say(" [");
        say(s);
        say("]");
        double x;
        (void)ops->pg_vdata_get_raw(1, i, &x);
        say_number(x);
      }
      say("\n");
    }
    return 0;
  }
  if (is(verb, "numbers")) {
    say_int(ops->pg_is_missing(ops->pg_missing));
    say_int(ops->pg_is_missing(1e300));
    say_number(ops->pg_sqrt(4));
    // The first term is 0, so the printed value is that of the logarithm of zero.
    say_number(ops->pg_sqrt(2) * 0 + ops->pg_ln(0));
    say_number(ops->pg_pow(2, 10));
    say_number(ops->pg_exp(0));
    say_number(ops->pg_round(2.345, .01));
    const double u = ops->pg_uniform();
    // The draw changes from call to call, so only whether it lies in the range from 0 up to but
    // not including 1 is printed, as 1 or 0.
    say_int(u >= 0 && u < 1);
    say_int(*ops->pg_break_flag);
    say("\n");
    return 0;
  }
  if (is(verb, "abbrev") && argc == 3) {
    char buf[80];
    // The name is padded with two blanks on each side and shortened in place, so the brackets
    // printed below show what became of the blanks.
    snprintf(buf, sizeof buf, "  %s  ", a);
    ops->pg_abbrev_name(buf, atof(b));
    say("[");
    say(buf);
    say("]\n");
    return 0;
  }
  if (is(verb, "qtag")) {
    // The same directive goes through the tag slot here and the plain text slot next, so the
    // output shows how each treats it.
    ops->pg_print_qtag("{hline 5}|{it}x{sf}\n");
    ops->pg_print_text("{hline 5}\n");
    ops->pg_set_class(0);
    ops->pg_print_error("an error line\n");
    ops->pg_flush();
    // The codes of both slots are added into the one value this call can return.
    return ops->pg_poll() + ops->pg_pump();
  }
  return 198;
}
