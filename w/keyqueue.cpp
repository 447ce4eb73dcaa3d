// The key queue: a byte ring one byte longer than the maximum command, and
// the waits that take keys from it, waiting on the back end in force while
// it is empty.
#include "w/keyqueue.h"

#include <cstdlib>
#include <cstring>

#include "w/console.h"
#include "w/pump.h"
#include "w/uibackend.h"

KeyQueue keyq;
int (*idle_callback)(int count) = nullptr;

bool keyq_alloc(int *cap_out) {
  keyq_free();
  const uint32_t cap = KEYQ_LINE_MAX + 1;
  keyq.buffer = static_cast<unsigned char *>(std::malloc(cap));
  if (!keyq.buffer) return true;
  keyq.capacity = cap;
  if (cap_out) *cap_out = (int)cap;
  return false;
}

void keyq_free() {
  std::free(keyq.buffer);
  keyq.buffer = nullptr;
  keyq.capacity = 0;
  keyq_reset();
}

void keyq_reset() { keyq.read_index = keyq.write_index = 0; }

// The queue is made on first use when start-up has not made it yet, so a
// producer or a wait never works on a missing ring.
static bool keyq_ready() { return keyq.capacity != 0 || !keyq_alloc(nullptr); }

// Queues one byte; false (after the beep) when the queue is full.
static bool push_byte(unsigned char b) {
  if (!keyq_ready()) return false;
  keyq.buffer[keyq.write_index] = b;
  uint32_t next = keyq.write_index + 1;
  if (next == keyq.capacity) next = 0;
  if (next == keyq.read_index) return false;
  keyq.write_index = next;
  return true;
}

void keyq_push_key(int code) {
  if (!push_byte((unsigned char)(code & 0xFF))) ui().beep();
}

void keyq_push_string(const char *text) {
  if (keyq.raw_wait) keyq.string_pending = true;
  for (const char *p = text; *p; ++p)
    if (!push_byte((unsigned char)*p)) {
      ui().beep();
      return;
    }
}

void keyq_end_raw_wait() {
  if (keyq.raw_wait) keyq.string_pending = true;
}

bool keyq_push_command(const char *text) {
  if (std::strlen(text) + 1 > keyq_room()) {
    ui().beep();
    return false;
  }
  keyq_push_string(text);
  keyq_push_key(13);
  return true;
}

bool keyq_not_empty() { return keyq.read_index != keyq.write_index; }

uint32_t keyq_room() {
  if (!keyq_ready()) return 0;
  const uint32_t used = (keyq.write_index + keyq.capacity - keyq.read_index) % keyq.capacity;
  return keyq.capacity - 1 - used;
}

static uint16_t take_byte() {
  unsigned char b = keyq.buffer[keyq.read_index];
  uint32_t next = keyq.read_index + 1;
  keyq.read_index = next == keyq.capacity ? 0 : next;
  return b;
}

// Ends a wait early: a string during a raw wait, or (attention waits) the
// user asking for the window.
static bool wait_interrupted(bool attention) {
  if (keyq.string_pending) {
    keyq.string_pending = false;
    return true;
  }
  if (attention && keyq.restore_requested) {
    keyq.restore_requested = false;
    return true;
  }
  return false;
}

static uint16_t wait_key(bool attention) {
  if (!keyq_ready()) return KEYQ_BREAK;
  if (!keyq_not_empty()) {
    const bool was_waiting = keyq.waiting;
    keyq.waiting = true;
    while (!keyq_not_empty()) {
      if (!attention && idle_callback)
        for (int count = 0; !ui().input_ready();)
          if (idle_callback(count++) == 0) break;
      // Idle work may have queued keys or a string; then nothing to wait for.
      if (!keyq_not_empty() && !keyq.string_pending &&
          !(attention && keyq.restore_requested))
        ui().pump(true);
      if (break_pending) {
        keyq.waiting = was_waiting;
        break_term_check();
        return KEYQ_BREAK;
      }
      if (wait_interrupted(attention)) {
        keyq.waiting = was_waiting;
        return KEYQ_STRING;
      }
    }
    keyq.waiting = was_waiting;
  }
  pump_pending();
  if (wait_interrupted(attention)) return KEYQ_STRING;
  return take_byte();
}

uint16_t keyq_get_key() { return wait_key(false); }

uint16_t keyq_get_rawkey() {
  keyq.raw_wait = true;
  uint16_t k = keyq_get_key();
  keyq.raw_wait = false;
  return k;
}

uint16_t keyq_get_key_attention(const char *title) {
  const UiFrameOps *f = ui_frame();
  if (f && f->attention) f->attention(title, true);
  const uint16_t k = wait_key(true);
  if ((f = ui_frame()) && f->attention) f->attention(title, false);
  return k;
}

uint16_t attention_wait(const char *title) {
  (void)title;
  return KEYQ_STRING;
}
