// The uniform generator behind uniform(), its seeding by `set seed`, and the
// state text that c(seed) reports and `set seed` takes back.
#include "engine/expr/random.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

// Start-up values of the four words.
constexpr uint32_t RNG_DEFAULT_X = 123456789u;
constexpr uint32_t RNG_DEFAULT_Y = 521288629u;
constexpr uint32_t RNG_DEFAULT_Z = 362436069u;
constexpr uint32_t RNG_DEFAULT_W = 2262615u;

// Congruential, xorshift, and two multiply-with-carry words (low 16 bits
// the value, high 16 bits the carry).
static uint32_t rng_x = RNG_DEFAULT_X;
static uint32_t rng_y = RNG_DEFAULT_Y;
static uint32_t rng_z = RNG_DEFAULT_Z;
static uint32_t rng_w = RNG_DEFAULT_W;

// One step of the four words; the uniform in [0, 1) they make.
static inline double rng_step(uint32_t &x, uint32_t &y, uint32_t &z, uint32_t &w) {
  x = 69069u * x + 1234567u;
  y ^= y << 13;
  y ^= y >> 17;
  y ^= y << 5;
  z = 65184u * (z & 65535u) + (z >> 16);
  w = 63663u * (w & 65535u) + (w >> 16);
  const uint32_t u = x + y + z + (w << 16);
  return u / 4294967296.0;
}

double rng_uniform() { return rng_step(rng_x, rng_y, rng_z, rng_w); }

void rng_uniform_block(double *out, int n) {
  // The words in locals for the loop, written back once.
  uint32_t x = rng_x, y = rng_y, z = rng_z, w = rng_w;
  for (int k = 0; k < n; ++k) out[k] = rng_step(x, y, z, w);
  rng_x = x, rng_y = y, rng_z = z, rng_w = w;
}

void rng_seed(int32_t n) {
  // |n| in unsigned arithmetic: -2^31 keeps its bit pattern.
  uint32_t x = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
  rng_x = x;
  rng_y = RNG_DEFAULT_Y;
  rng_z = RNG_DEFAULT_Z;
  rng_w = RNG_DEFAULT_W;
  // A seed other than the default starts 100 draws in, away from the
  // strongly correlated first draws of nearby seeds.
  if (x != RNG_DEFAULT_X)
    for (int i = 0; i < 100; ++i) rng_uniform();
}

// Check value of the first 33 characters of a state text.
static uint32_t state_check(const char *text) {
  uint32_t h = 0;
  for (int i = 0; i < 33; ++i) h = h * 31u + (unsigned char)text[i];
  return h % 20009u;
}

char *rng_state_string(char *buf) {
  snprintf(buf, RNG_STATE_SIZE, "X%08x%08x%08x%08x", rng_x, rng_y, rng_z, rng_w);
  snprintf(buf + 33, RNG_STATE_SIZE - 33, "%04x", state_check(buf));
  return buf;
}

static bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The value of n lower-case hexadecimal digits.
static uint32_t hex_value(const char *p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 16u + (uint32_t)(p[i] <= '9' ? p[i] - '0' : p[i] - 'a' + 10);
  return v;
}

bool rng_set_state(const char *text) {
  if (!text || strlen(text) != 37 || text[0] != 'X') return true;
  for (int i = 1; i < 37; ++i)
    if (!is_lower_hex(text[i])) return true;
  if (hex_value(text + 33, 4) != state_check(text)) return true;
  rng_x = hex_value(text + 1, 8);
  rng_y = hex_value(text + 9, 8);
  rng_z = hex_value(text + 17, 8);
  rng_w = hex_value(text + 25, 8);
  return false;
}

// ---------------------------------------------------------------------------
// set seed

// The characters that end a word of a seed: blanks and punctuation, with
// "-" and "+" (and ".") kept inside it so that signed and fractional numbers
// stay whole.  Each of them but the blank is a word of its own.
static bool seed_separator(char c) {
  return c && strchr(" \\\"'`~:;,<>/?!@|#$%^&*()=[]{}", c) != nullptr;
}

// The next word at *pp: empty at the end; a double-quoted text is one word,
// kept with its opening quote.
static std::string next_word(const char **pp) {
  const char *p = *pp;
  while (*p == ' ') ++p;
  const char *start = p;
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    std::string w(start, p);
    if (*p) ++p;
    *pp = p;
    return w;
  }
  if (seed_separator(*p)) {
    *pp = p + 1;
    return std::string(start, 1);
  }
  while (*p && !seed_separator(*p)) ++p;
  *pp = p;
  return std::string(start, p);
}

// The message of a state text that is not one.
static int invalid_seed_code(const std::string &word) {
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_apply_class();
  out_qtag("{p}");
  out_newline();
  out_text(("'" + word + "'").c_str());
  out_newline();
  out_qtag("is an invalid set-seed code");
  out_newline();
  out_qtag("{p_end}");
  out_newline();
  out_class = saved;
  return 198;
}

int set_seed_text(const char *args) {
  const char *p = args ? args : "";
  std::string word = next_word(&p);
  if (word.empty()) return err_foundwhere(nullptr, false, "number", false);
  if (word.size() >= 246) return err_foundwhere(word.c_str(), true, "number", false);
  std::string extra = next_word(&p);
  if (!extra.empty()) return err_foundwhere(extra.c_str(), true, nullptr, false);
  if (word[0] == 'X') return rng_set_state(word.c_str()) ? invalid_seed_code(word) : 0;
  int32_t n;
  if (parse_intrange(word.c_str(), &n) != 0)
    return err_foundwhere(word.c_str(), true, "integer < 2^31-1", false);
  rng_seed(n);
  return 0;
}

int set_seed_cmd() {
  const char *rest = tok_rest();
  int rc = set_seed_text(rest);
  tok_set(rest + strlen(rest));
  return rc;
}
