// The key queue: the one byte ring through which every interactive command
// reaches the engine.  Producers push command text and Enter; the console
// line reader and the single-key waits take bytes out, waiting on the
// terminal back end while the queue is empty.
#pragma once
#include <cstdint>

// The engine's maximum command length; the queue holds exactly one such
// command (capacity this plus one).
constexpr uint32_t KEYQ_LINE_MAX = 165216;

struct KeyQueue {
  unsigned char *buffer = nullptr;  // ring storage, capacity bytes
  uint32_t capacity = 0;            // KEYQ_LINE_MAX + 1 once allocated
  uint32_t write_index = 0;         // next free slot
  uint32_t read_index = 0;          // next byte to deliver
  bool waiting = false;             // a consumer is blocked waiting for a key
  bool raw_wait = false;            // the wait is for one raw key (--more--)
  bool string_pending = false;      // a string arrived during a raw wait
  bool restore_requested = false;   // ends an attention wait with 32
};
extern KeyQueue keyq;

// Idle work run while the queue is empty and no input waits: called with
// a count from 0 up until it returns 0.  None by default.
extern int (*idle_callback)(int count);

// Allocates the ring (maximum command length + 1 bytes) and empties it;
// the capacity goes through cap_out when given.  True on failure.
[[nodiscard]] bool keyq_alloc(int *cap_out);
void keyq_free();
void keyq_reset();  // drops pending input

// Queue the low byte of code; a full queue beeps once and drops it.
void keyq_push_key(int code);
// Queue every byte of text; at the first full condition beep once and drop
// the rest.  During a raw wait the wait is told a string arrived.
void keyq_push_string(const char *text);
bool keyq_not_empty();
// Ends a --more-- (raw key) wait as text pushed into it would: the wait
// returns 32, a blank that shows one more page, and nothing queued is
// taken.  Nothing happens while no raw wait runs, so no key is left over
// for the next command line.
void keyq_end_raw_wait();
// Queues text and Enter only when both fit; otherwise one beep, nothing
// queued, and false.
[[nodiscard]] bool keyq_push_command(const char *text);
// Bytes that can still be queued.
uint32_t keyq_room();

// Key codes that end a wait without taking a byte.
constexpr uint16_t KEYQ_BREAK = 7;    // a Break arrived while waiting
constexpr uint16_t KEYQ_STRING = 32;  // a string arrived during a raw wait

// The next byte (0..255), waiting while the queue is empty; KEYQ_BREAK or
// KEYQ_STRING as above.
uint16_t keyq_get_key();
// The same with raw_wait set for its duration.
uint16_t keyq_get_rawkey();
// Like keyq_get_key without idle work; restore_requested also ends it with
// 32.  While it waits the main window, when there is one, is titled title
// and asks for the user's attention.
uint16_t keyq_get_key_attention(const char *title);
// The wait for the user's attention (batch completion, a minimised main
// window).  Without a main window nobody is asked: returns 32 at once.
uint16_t attention_wait(const char *title);
