// Reading and writing Tovi container files field by field: the directory,
// the 18-byte member headers, the two byte-order copies of each member and
// the reversal of compiled code into the other order.
#include "tovi/compiler/library/container.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/interp/shuffle.h"
#include "engine/output/output.h"
#include "engine/session/paths.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/compiler/vm/vmregs.h"

#include <unistd.h>

// Creates container files, appends members, and finds, checks and loads them again. tovi_lib_open
// fills a tovi_libdir that the caller keeps beside the FILE and passes to later calls;
// tovi_lib_check_member (by name) or tovi_lib_member_at (by index) takes an offset from it and
// reads the header there, and tovi_lib_load needs that header to read the code. tovi_lib_add
// writes a native and a reversed copy at the end of the file, then records both offsets and
// rewrites the directory at the front. Function code read back is walked by tovi_code_sound before
// it becomes a value.
int64_t tovi_lib_opens = 0;

namespace {

constexpr unsigned char MAGIC[4] = {0x81, 0x92, 0xA7, 0xB9};
constexpr uint8_t MY_ORDER = 2;  // this system runs little-endian
// Headers go out field by field without padding, so the size on disk is the sum of the field
// widths. The offset arithmetic in tovi_lib_add and tovi_lib_load depends on this number.
static_assert(4 + 4 + 4 + 2 + 2 + 2 == TOVI_MEMBER_HEADER, "member header is 18 bytes");

void message(bool quiet, const std::string &text) {
  if (quiet) return;
  out_line_in(OUT_ERROR, {text.c_str()});
}

template <typename T> T swapped(T v, bool swap) {
  if (swap) byte_swap(&v, (int)sizeof v);
  return v;
}

template <typename T> bool put(FILE *fp, T v, bool swap) {
  v = swapped(v, swap);
  return fwrite(&v, sizeof v, 1, fp) == 1;
}

// On a short read *v is not converted and may be partly overwritten, so callers give up at the
// first false.
template <typename T> bool get(FILE *fp, T *v, bool swap) {
  if (fread(v, sizeof *v, 1, fp) != 1) return false;
  *v = swapped(*v, swap);
  return true;
}

// The directory takes 16 bytes plus 41 for each slot of capacity (two 4-byte offsets and a 33-byte
// name): 98 bytes for 2 slots, 20516 for 500. Its size depends on capacity and not on count, so it
// can be rewritten in place without touching the members behind it.
int write_dir(FILE *fp, const tovi_libdir *d) {
  const bool swap = d->order != MY_ORDER;
  // The && chain fixes the order of the fields on disk. The order byte comes before the wider
  // numbers because a reader needs it to decide whether to swap them.
  bool ok = fseek(fp, 0, SEEK_SET) == 0 && fwrite(MAGIC, 1, 4, fp) == 4 && put(fp, d->order, false) &&
            put(fp, (uint8_t)0, false) && put(fp, d->version, swap) && put(fp, d->count, swap) &&
            put(fp, d->capacity, swap);
  for (int i = 0; ok && i < d->capacity; ++i) ok = put(fp, d->off_be[i], swap);
  for (int i = 0; ok && i < d->capacity; ++i) ok = put(fp, d->off_le[i], swap);
  for (int i = 0; ok && i < d->capacity; ++i) ok = fwrite(d->names[i], 1, TOVI_MEMBER_NAME, fp) == TOVI_MEMBER_NAME;
  ok = ok && fflush(fp) == 0;
  if (!ok) {
    message(false, "error writing file; library corrupt");
    return 693;
  }
  return 0;
}

// Fills *d as it reads, so after a nonzero result *d may hold only part of a directory.
int read_dir(FILE *fp, const std::string &path, tovi_libdir *d, bool quiet) {
  auto short_read = [&] {
    message(quiet, "could not read " + path);
    return 612;
  };
  auto corrupt = [&] {
    message(quiet, path + " not tovi library");
    return 610;
  };
  if (fseek(fp, 0, SEEK_END) != 0) return short_read();
  d->file_size = ftell(fp);
  if (fseek(fp, 0, SEEK_SET) != 0) return short_read();
  unsigned char magic[4];
  // A file too short to hold the magic is reported as no library (610); a failed read in a longer
  // one is a read error (612).
  if (fread(magic, 1, 4, fp) != 4) return d->file_size < 4 ? corrupt() : short_read();
  if (std::memcmp(magic, MAGIC, 4) != 0) return corrupt();
  uint8_t reserved;
  if (!get(fp, &d->order, false) || !get(fp, &reserved, false)) return short_read();
  if (d->order != 1 && d->order != 2) return corrupt();
  const bool swap = d->order != MY_ORDER;
  if (!get(fp, &d->version, swap)) return short_read();
  // Versions 2 and 3 can both be read, but tovi_lib_add appends only to version 3.
  if (d->version > 3) {
    message(quiet, path + " from a more recent version of Nuvra");
    return 610;
  }
  if (d->version < 2) {
    message(quiet, path + " from a older version of Nuvra");
    return 610;
  }
  if (!get(fp, &d->count, swap) || !get(fp, &d->capacity, swap)) return short_read();
  // The tables hold 500 entries: a larger capacity or a count past it
  // cannot be a file this format describes.
  if (d->capacity < 1 || d->capacity > TOVI_LIB_CAPACITY || d->count < 0 || d->count > d->capacity)
    return corrupt();
  for (int i = 0; i < d->capacity; ++i)
    if (!get(fp, &d->off_be[i], swap)) return short_read();
  for (int i = 0; i < d->capacity; ++i)
    if (!get(fp, &d->off_le[i], swap)) return short_read();
  for (int i = 0; i < d->capacity; ++i)
    if (fread(d->names[i], 1, TOVI_MEMBER_NAME, fp) != TOVI_MEMBER_NAME) return short_read();
  // Only the slots in use are checked. A member's header must fit in the file: with 115 bytes,
  // offset 98 is refused because 98 + 18 is 116. The sum is widened to 64 bits so that a large
  // offset cannot overflow.
  for (int i = 0; i < d->count; ++i) {
    if (d->names[i][TOVI_MEMBER_NAME - 1] != 0) return corrupt();
    for (int32_t off : {d->off_be[i], d->off_le[i]})
      if (off < 0 || (int64_t)off + TOVI_MEMBER_HEADER > d->file_size) return corrupt();
  }
  // Slots past count were not checked above; ending each name here lets every slot be read as a C
  // string.
  for (auto &n : d->names) n[TOVI_MEMBER_NAME - 1] = 0;
  return 0;
}

}  // namespace

FILE *tovi_lib_open(const char *name, bool write, bool quiet, bool search, tovi_libdir *dir,
                    int *rc, std::string *path) {
  char found[1024];
  std::string file = name;
  if (search) {
    if (!adopath_find(name, "tlib", 1, found, sizeof found)) {
      message(quiet, std::string(name) + ".tlib not found");
      *rc = 601;
      return nullptr;
    }
    file = found;
  }
  // Set before the file is opened, so the caller can name the file even when opening it or reading
  // its directory fails; after a 601 it is left unchanged.
  if (path) *path = file;
  // Counted before fopen, so an attempt that ends in 603 counts too.
  ++tovi_lib_opens;
  // The write mode r+b keeps the contents and needs an existing file; new ones come from
  // tovi_lib_create.
  FILE *fp = fopen(file.c_str(), write ? "r+b" : "rb");
  if (!fp) {
    message(quiet, "file " + file + " could not be opened");
    *rc = 603;
    return nullptr;
  }
  *dir = tovi_libdir{};
  if ((*rc = read_dir(fp, file, dir, quiet)) != 0) {
    fclose(fp);
    return nullptr;
  }
  // The caller now owns fp and must close it.
  return fp;
}

// An existing file at path is emptied by the open, and the path is removed if the directory cannot
// be written.
int tovi_lib_create(const char *path, bool single) {
  FILE *fp = fopen(path, "wb");
  if (!fp) {
    message(false, std::string("file ") + path + " could not be opened");
    return 603;
  }
  tovi_libdir d;
  d.capacity = single ? TOVI_TO_CAPACITY : TOVI_LIB_CAPACITY;
  int rc = write_dir(fp, &d);
  // fclose can report a write that failed late; an earlier error code is kept.
  if (fclose(fp) != 0 && rc == 0) rc = 693;
  if (rc) std::remove(path);
  return rc;
}

// Works in place on code in native order, since opcodes, lengths and counts are read as numbers
// while walking. After false the array may be half reversed and must be thrown away, which is why
// tovi_lib_add passes a copy.
bool tovi_revpgm(int32_t *code, int32_t words) {
  if (words < 2) return false;
  auto rev = [&](int64_t at) { byte_swap(&code[at], 4); };
  for (int32_t pc = 2; pc < words;) {
    const int32_t op = code[pc];
    // Length and form must be taken before any word of the instruction is reversed. A length of 0
    // has to stop the walk, as pc would no longer advance.
    const int32_t len = vm_instr_length(code, pc, words);
    const int form = vm_instr_form(op);
    if (len == 0 || op == 0 || op > 154) {
      message(false, "revpgm: invalid opcode " + std::to_string(op));
      return false;
    }
    switch (form) {
      // In the named forms only the opcode, the numeric operands and the name count are reversed.
      // The name itself is bytes, which read the same in either order.
      case -1: rev(pc); rev(pc + 1); break;
      case -2: rev(pc); rev(pc + 1); rev(pc + 2); break;
      case -3: rev(pc); rev(pc + 4); break;
      case -4:
        rev(pc);
        rev(pc + 1);
        // These items are 8 bytes wide and must be reversed whole; reversing their two words
        // separately would leave the halves in the wrong places.
        for (int32_t k = pc + 2; k + 1 < pc + len; k += 2) byte_swap(&code[k], 8);
        break;
      case -5: {
        int32_t at = pc + 2;
        const int32_t n = code[pc + 1];
        rev(pc);
        rev(pc + 1);
        for (int32_t i = 0; i < n; ++i) {
          // The entry's length is saved before it is reversed, because it gives the step to the
          // next entry. With lengths 2 and 1 the length words are at pc + 2 and pc + 5, and the
          // words after each length stay as they are.
          const int32_t w = code[at];
          rev(at);
          at += 1 + w;
        }
        break;
      }
      default:
        for (int32_t k = 0; k < len; ++k) rev(pc + k);
        break;
    }
    pc += len;
  }
  // The two leading words lie before the first instruction at index 2, so the walk has not
  // reversed them.
  byte_swap(&code[0], 4);
  byte_swap(&code[1], 4);
  return true;
}

// Like tovi_revpgm this works in place from native order and may leave the array half reversed
// when it returns false. After four leading words come records whose first word, the kind, decides
// their length.
bool tovi_revstructdef(int32_t *code, int32_t words) {
  if (words < 4 || code[2] != 139) {
    message(false, "not struct def");
    return false;
  }
  for (int k = 0; k < 4; ++k) byte_swap(&code[k], 4);
  for (int32_t at = 4; at < words;) {
    const int32_t kind = code[at];
    int32_t len = 0, reversed = 0;
    switch (kind) {
      case 0: len = reversed = 3; break;
      case 1: len = reversed = 6; break;
      case 2:
        if (at + 1 >= words || code[at + 1] < 0) return false;
        // The count includes its own word but not the kind: a count of 3 makes a record of 4
        // words, of which the kind and the count are reversed and the last two are left alone.
        len = code[at + 1] + 1;
        reversed = 2;
        break;
      case 3: len = reversed = 1; break;
      default: message(false, "revstructdef: invalid opcode"); return false;
    }
    if ((int64_t)at + len > words) return false;
    for (int32_t k = 0; k < reversed; ++k) byte_swap(&code[at + k], 4);
    at += len;
  }
  return true;
}

// Needs fp open for update and dir as read from that same file. Every refusal up to the reversal
// happens before anything is written.
int tovi_lib_add(FILE *fp, tovi_libdir *dir, const tovi_value *f) {
  if (dir->version != 3) {
    message(false, "cannot add members to old-format libarary");
    return 610;
  }
  if (dir->count >= dir->capacity) {
    message(false, "library is full");
    return 611;
  }
  if (tovi_lib_find(dir, f->name, MY_ORDER)) {
    message(false, std::string(f->name) + " already member of library");
    return 602;
  }
  if (f->rows < 1 || !f->data) {
    message(false, "unexpected 0-length function");
    return 9777;
  }
  // A cols of -1 marks a structure definition, whose records need a different reversal; rows is
  // the number of code words in both cases.
  const bool structdef = f->cols == -1;
  std::vector<int32_t> code(static_cast<const int32_t *>(f->data),
                            static_cast<const int32_t *>(f->data) + f->rows);
  // What the machine caches in its lookups never reaches a file.
  if (!structdef) tovi_code_reset_lookups(code.data(), f->rows);
  std::vector<int32_t> other = code;
  if (!(structdef ? tovi_revstructdef(other.data(), f->rows) : tovi_revpgm(other.data(), f->rows)))
    return 9711;
  if (fseek(fp, 0, SEEK_END) != 0) return 693;
  const int64_t start = ftell(fp);
  // For 10 words a copy takes 18 + 40 = 58 bytes. Starting at 98, the little-endian copy is at 98,
  // the big-endian one at 156, and the file ends at 214.
  const int64_t copy = TOVI_MEMBER_HEADER + 4 * (int64_t)f->rows;
  // The directory stores offsets as 32-bit numbers, so the file may not grow past what they can
  // reach.
  if (start + 2 * copy > INT32_MAX) {
    message(false, "could not write into library");
    return 693;
  }
  // The header fields are taken from native values for both copies and swapped by put, while words
  // is already in its final order and is written raw. The low 16 bits of code[0] become the
  // version that tovi_lib_check_member tests.
  auto write_copy = [&](const std::vector<int32_t> &words, bool swap) {
    return put(fp, (int32_t)(4 * f->rows), swap) && put(fp, f->rows, swap) && put(fp, f->cols, swap) &&
           put(fp, f->eltype, swap) && put(fp, (int16_t)2, swap) &&
           put(fp, (int16_t)(code[0] & 0xffff), swap) &&
           fwrite(words.data(), 4, words.size(), fp) == words.size();
  };
  // The flush brings out buffered write errors here, before the directory names the member.
  if (!write_copy(code, false) || !write_copy(other, true) || fflush(fp) != 0) {
    (void)fflush(fp);
    if (ftruncate(fileno(fp), start) != 0) { /* the directory still ends before start */ }
    message(false, "could not write into library");
    return 693;
  }
  const int i = dir->count;
  dir->off_le[i] = (int32_t)start;
  dir->off_be[i] = (int32_t)(start + copy);
  // Clearing the whole slot first keeps the name terminated, since at most 32 of its 33 bytes are
  // copied.
  std::memset(dir->names[i], 0, TOVI_MEMBER_NAME);
  std::memcpy(dir->names[i], f->name, strnlen(f->name, TOVI_MEMBER_NAME - 1));
  ++dir->count;
  dir->file_size = start + 2 * copy;
  return write_dir(fp, dir);
}

// Zero can mean absent because the directory itself starts at offset 0. Any order other than 1
// selects the little-endian copy.
int32_t tovi_lib_find(const tovi_libdir *dir, const char *name, int order) {
  for (int i = 0; i < dir->count; ++i)
    if (std::strcmp(dir->names[i], name) == 0) return order == 1 ? dir->off_be[i] : dir->off_le[i];
  return 0;
}

namespace {

// Reads without swapping, so offset must be that of the little-endian copy. The name is not part
// of the header; callers fill it in from the directory or the request.
int read_header(FILE *fp, int64_t offset, tovi_member *m, bool quiet) {
  if (fseek(fp, (long)offset, SEEK_SET) != 0) {
    message(quiet, "unable to seek; library is corrupt");
    return 610;
  }
  m->offset = offset;
  if (!get(fp, &m->bytes, false) || !get(fp, &m->words, false) || !get(fp, &m->cols, false) ||
      !get(fp, &m->eltype, false) || !get(fp, &m->kind, false) || !get(fp, &m->version, false)) {
    message(quiet, "unable to read; library is corrupt");
    return 610;
  }
  return 0;
}

}  // namespace

// Only the upper bound is checked, so index must not be negative. Counting up from 0 until -1
// comes back visits all members.
int tovi_lib_member_at(FILE *fp, const tovi_libdir *dir, int index, tovi_member *m, bool quiet) {
  if (index >= dir->count) return -1;
  if (int rc = read_header(fp, dir->off_le[index], m, quiet)) return rc;
  std::memcpy(m->name, dir->names[index], TOVI_MEMBER_NAME);
  return 0;
}

int tovi_lib_check_member(FILE *fp, const tovi_libdir *dir, const char *name, tovi_member *m) {
  const int32_t off = tovi_lib_find(dir, name, MY_ORDER);
  if (off == 0) return -1;
  if (read_header(fp, off, m, true)) return -2;
  snprintf(m->name, TOVI_MEMBER_NAME, "%s", name);
  // Both limits are inclusive: 889 gives 1, 890 and 1000 give 0, and 1001 gives 2. In all these
  // cases m is already filled.
  if (m->version < TOVI_VERSION_LOW) return 1;
  if (m->version > TOVI_VERSION_HIGH) return 2;
  return 0;
}

namespace {

// Operand kinds that the soundness walk checks.
bool jumps(int32_t op) { return op == 1 || op == 10 || op == 28; }
// Opcodes whose first operand is an index into the frame.
bool takes_slot(int32_t op) {
  switch (op) {
    case 5: case 6: case 7: case 8: case 9: case 24: case 25: case 44: case 57: case 92:
    case 94: case 95: case 96: case 141: case 142:
      return true;
    default:
      return false;
  }
}
// The instructions that give the frame a slot after the arguments: the
// declarations of locals and the pushes of the externals a function uses.
bool adds_frame_slot(int32_t op) {
  return op == 34 || op == 120 || op == 138 || vm_instr_form(op) == -1;  // opcode, name
}
// Where the name count of a named instruction is, or 0.
int32_t name_count_at(int32_t op) {
  switch (vm_instr_form(op)) {
    case -1: return 1;
    case -2: return 2;
    case -3: return 4;
    default: return 0;
  }
}

}  // namespace

// Two passes are needed because a jump may lead forward, and a slot or literal may be used before
// its declaration or pool has been walked.
bool tovi_code_sound(const int32_t *code, int32_t words) {
  if (words < 2) return false;
  // First pass: the instructions' starts, the literals' places in their
  // pools, the frame's declarations.
  enum : uint8_t { INSTR = 1, REAL = 2, STRING = 4 };
  // One set of flags for each code word, so the second pass can test an operand by a single
  // lookup.
  std::vector<uint8_t> at((size_t)words, 0);
  int64_t declared = 0, nargs = 0;
  for (int32_t pc = 2; pc < words;) {
    const int32_t len = vm_instr_length(code, pc, words);
    if (len == 0) return false;
    const int32_t op = code[pc];
    at[(size_t)pc] |= INSTR;
    if (op == OP_REAL_POOL) {
      // Each real takes two words: a pool at 10 with 3 reals marks 12, 14 and 16.
      for (int64_t i = 0; i < code[pc + 1]; ++i) at[(size_t)(pc + 2 + 2 * i)] |= REAL;
    } else if (op == OP_STRING_POOL) {
      // Strings are marked at their length word, and the next one follows after that many words:
      // in a pool at 10 with lengths 2 and 1, the marks are at 12 and 15.
      for (int64_t e = pc + 2, i = 0; i < code[pc + 1]; ++i, e += 1 + code[e]) at[(size_t)e] |= STRING;
    } else if (adds_frame_slot(op)) {
      ++declared;
    } else if (op == 4 || op == 35) {
      // The argument check of the prologue, which need not come first
      // (without the optimizer the code opens with a jump to a prologue
      // placed after the body): the most arguments it lets through.
      const int32_t most = code[pc + (op == 4 ? 1 : 2)];
      if (most < 0) return false;
      nargs = std::max<int64_t>(nargs, most);
    }
    pc += len;
  }
  // The frame: the arguments, then one slot for each declaration.
  const int64_t frame = nargs + declared;
  // Second pass: every jump lands on an instruction, every slot lies in
  // the frame, every literal index names a literal of its pool, and every
  // name ends inside its words.
  for (int32_t pc = 2; pc < words; pc += vm_instr_length(code, pc, words)) {
    const int32_t op = code[pc];
    if (op == OP_REAL_POOL || op == OP_STRING_POOL) continue;
    // An opcode in the last word has no operand; -1 then fails each of the range tests below.
    const int64_t operand = pc + 1 < words ? code[pc + 1] : -1;
    // The range is tested before the flags are indexed. Targets start at 2, behind the two leading
    // words.
    if (jumps(op) && (operand < 2 || operand >= words || !(at[(size_t)operand] & INSTR))) return false;
    // Slots count from 0: with 2 arguments and 3 declarations the frame is 5, so 0 to 4 pass.
    if (takes_slot(op) && (operand < 0 || operand >= frame)) return false;
    if ((op == 31 || op == 84) && (operand < 0 || operand >= words || !(at[(size_t)operand] & REAL)))
      return false;
    if (op == 40 && (operand < 0 || operand >= words || !(at[(size_t)operand] & STRING))) return false;
    if (const int32_t c = name_count_at(op)) {
      // The count is in words, and a zero byte must appear within them: 2 words hold at most 7
      // characters. The limit of 9 gives 36 bytes, enough for a 33-byte name.
      const int32_t n = code[pc + c];
      const char *text = reinterpret_cast<const char *>(code + pc + c + 1);
      if (n < 1 || n > 9 || memchr(text, 0, 4 * (size_t)n) == nullptr) return false;
    }
  }
  return true;
}

// Expects m as filled by tovi_lib_check_member or tovi_lib_member_at. Null covers both unreadable
// and refused code; a message is printed only when the function cannot be created.
tovi_value *tovi_lib_load(FILE *fp, const tovi_member *m) {
  // The word count read from the file sizes the function: a count that
  // does not agree with the byte size, or code past the file's end, is
  // refused before anything is allocated.
  if (m->words < 1 || (int64_t)m->bytes != 4 * (int64_t)m->words) return nullptr;
  if (fseek(fp, 0, SEEK_END) != 0) return nullptr;
  const int64_t end = ftell(fp);
  if (m->offset + TOVI_MEMBER_HEADER + (int64_t)m->bytes > end) return nullptr;
  // The code is read into a scratch vector and checked there, so refused code never gets into a
  // value.
  std::vector<int32_t> code((size_t)m->words);
  if (fseek(fp, (long)(m->offset + TOVI_MEMBER_HEADER), SEEK_SET) != 0 ||
      fread(code.data(), 4, code.size(), fp) != code.size())
    return nullptr;
  // Structure definitions are not instructions, so they skip the walk and only their minimum
  // length and the marker word are checked.
  const bool structdef = m->cols == -1;
  if (!structdef && !tovi_code_sound(code.data(), m->words)) return nullptr;
  if (structdef && (m->words < 4 || code[2] != 139)) return nullptr;
  tovi_value *f = tovi_function(m->name, m->bytes);
  if (!f) {
    out_line_in(OUT_ERROR, {"cannot create ", m->name, "():  insufficient memory"});
    return nullptr;
  }
  // The length equals the vector's size, because bytes was required above to be 4 times words.
  std::memcpy(f->data, code.data(), (size_t)m->bytes);
  f->rows = m->words;
  f->cols = m->cols;
  f->eltype = m->eltype;
  return f;
}
