// The code page's text from UTF-8: every byte the code page defines comes
// back from its UTF-8 form unchanged; a character it lacks, and each byte
// of a malformed sequence, becomes "?".
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

TEST(Codepage, EveryDefinedByteComesBackFromUtf8) {
  for (int b = 1; b < 256; ++b) {
    if (!cp1252_defined((unsigned char)b)) continue;
    const std::string one(1, (char)b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(one)), one) << b;
  }
}

TEST(Codepage, WhatTheCodePageLacksIsAQuestionMark) {
  const struct {
    const char *utf8, *bytes;
  } cases[] = {
      {"caf\u00e9 \u20ac5", "caf\xe9 \x80" "5"},
      {"\u2019\u0153\u017e", "\x92\x9c\x9e"},
      {"\u03a9x", "?x"},              // two bytes, not in the code page
      {"\u4e2d", "?"},                // three bytes
      {"\U0001F600!", "?!"},          // four bytes
      {"\x80", "?"},                  // a lone continuation byte
      {"a\xc3", "a?"},                // cut short at the end
      {"\xe2\x82z", "??z"},           // cut short before a character
      {"\xc0\xaf", "??"},             // an overlong form
      {"\xed\xa0\x80", "???"},        // a surrogate
      {"\xf5\x80\x80\x80", "????"},   // past Unicode's end
      {"\xe9t\xe9", "?t?"},           // Latin-1 bytes are no UTF-8
  };
  for (const auto &c : cases) EXPECT_EQ(utf8_to_cp1252(c.utf8), c.bytes) << c.utf8;
}
