// Reading the value-label section of a dataset file, in the old form of
// 8-character labels and in the form that keeps the store's own layout.
// Every table is checked against the bytes left and its own counts before a
// set is made of it; a cut or unreadable section ends the reading with the
// sets read so far kept, and a table that disagrees with itself is skipped.
#include "engine/datacmd/vlsection.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/dtafile.h"
#include "engine/core/filexfer.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/output/output.h"

constexpr int VLSEC_TEXT_MAX = 32000;
constexpr int VLSEC_OLD_MAX = 500;  // entries of an old-form table

// Reads up to n bytes; the count read, or -1 when a read failed.
static int64_t read_some(int fd, void *buffer, size_t n) {
  char *p = static_cast<char *>(buffer);
  size_t done = 0;
  while (done < n) {
    int64_t r = file_read(fd, p + done, (int64_t)(n - done));
    if (r < 0) return -1;
    if (r == 0) break;
    done += (size_t)r;
  }
  return (int64_t)done;
}

static bool used_by_a_variable(const char *name) {
  for (int v = 0; v < var_table.count; ++v)
    if (strcmp(var_table.label_names[v], name) == 0) return true;
  return false;
}

static void note_already_defined(const char *name) {
  out_note({"(label ", name, " already defined)"});
}

static void note_not_loaded(const char *name) {
  unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text("above message refers to value label ");
  out_text(name);
  out_text("; value label not loaded");
  out_newline();
  out_class = saved;
}

// A table whose count does not fit the reader's 500 entries ends the
// section like a cut one: what follows cannot be found without it.
static void read_old_form(int fd, bool swap, bool only_used) {
  for (;;) {
    unsigned char head[12];
    int64_t got = read_some(fd, head, sizeof head);
    if (got < (int64_t)sizeof head) return;
    int k = dta_get_i16(head, swap);
    if (k < 0 || k > VLSEC_OLD_MAX) return;
    char name[10];
    memcpy(name, head + 2, 9);
    name[8] = 0;
    name[9] = 0;
    std::vector<unsigned char> raw((size_t)k * 10);
    if (read_some(fd, raw.data(), raw.size()) != (int64_t)raw.size()) return;
    if (only_used && !used_by_a_variable(name)) continue;
    if (vlab_find(name)) {
      note_already_defined(name);
      continue;
    }
    std::vector<int16_t> values((size_t)k);
    std::vector<char> texts((size_t)k * 9, 0);
    std::vector<const char *> text_ptrs((size_t)k);
    for (int i = 0; i < k; ++i) {
      values[(size_t)i] = dta_get_i16(&raw[2 * (size_t)i], swap);
      memcpy(&texts[9 * (size_t)i], &raw[2 * (size_t)k + 8 * (size_t)i], 8);
      text_ptrs[(size_t)i] = &texts[9 * (size_t)i];
    }
    if (vlab_from_arrays(name, k, values.data(), text_ptrs.data())) {
      (void)vlab_status();
      note_not_loaded(name);
    }
  }
}

static void note_too_long(const char *name) {
  unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_qtag("{p 0 13}\n");
  out_text("value label ");
  out_text(name);
  out_newline();
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE, "contains labels longer than %d characters", VLSEC_TEXT_MAX);
  out_text(out_msg_buffer);
  out_newline();
  out_qtag("{p_end}\n");
  out_class = saved;
}

static void note_dropped(int count) {
  unsigned char saved = out_class;
  out_class = OUT_TEXT;
  out_qtag("{p 4 4}\n");
  snprintf(out_msg_buffer, OUT_MSGBUF_SIZE,
           "The maximum length of labels in this version of Nuvra is %d.", VLSEC_TEXT_MAX);
  out_text(out_msg_buffer);
  out_newline();
  out_text(count > 1 ? "The value labels mentioned were not loaded." : "The value label mentioned was not loaded.");
  out_newline();
  out_qtag("{p_end}\n");
  out_class = saved;
}

// A table is read only when all of it is there: a length past the end of
// the file or a short read ends the section.  A whole table whose own
// counts, offsets or texts do not agree with its length is not taken in
// (the not-loaded line) and the reading goes on after it.
static void read_new_form(int fd, bool swap, bool only_used, int release) {
  int nw = dta_name_width(release);
  int dropped = 0;
  for (;;) {
    unsigned char head[4 + 33 + 3];
    int64_t want = 4 + nw + 3;
    int64_t got = read_some(fd, head, (size_t)want);
    if (got < 4) break;
    int32_t len = dta_get_i32(head, swap);
    if (len <= 0 || got < want) break;
    char name[34];
    memcpy(name, head + 4, (size_t)nw);
    name[nw - 1] = 0;
    int64_t left = dta_bytes_left(fd);
    if (left >= 0 && len > left) break;
    std::vector<unsigned char> payload((size_t)len);
    if (read_some(fd, payload.data(), payload.size()) != (int64_t)payload.size()) break;
    if (only_used && !used_by_a_variable(name)) continue;
    if (vlab_find(name)) {
      note_already_defined(name);
      continue;
    }
    if ((swap && vlab_byteswap(payload.data(), payload.size())) ||
        !vlab_valid(payload.data(), payload.size())) {
      note_not_loaded(name);
      continue;
    }
    ValueLabelSet head_fields;
    memcpy(&head_fields, payload.data(), sizeof head_fields);
    ValueLabelSet *set = vlab_create(name, head_fields.n, head_fields.text_length);
    if (!set) {
      note_not_loaded(name);
      continue;
    }
    memcpy(set, payload.data(), payload.size());
    if (vlab_maxlen(set) > VLSEC_TEXT_MAX) {
      ++dropped;
      note_too_long(name);
      obj_delete(set);
    }
  }
  if (dropped) note_dropped(dropped);
}

void vlsec_read(int fd, bool swap, bool only_used, int release) {
  if (release <= 105)
    read_old_form(fd, swap, only_used);
  else
    read_new_form(fd, swap, only_used, release);
}
