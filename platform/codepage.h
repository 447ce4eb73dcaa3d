// The code page of the system's 8-bit text: Windows-1252, the code page of
// the files it writes and reads.  Everything that hands engine text to a
// library or a widget that wants Unicode converts it here.
#pragma once
#include <string>
#include <string_view>

// The character of byte b.  The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the control character of the same
// value, so that a text goes to Unicode and back unchanged.
char16_t cp1252_char(unsigned char b);
// False for those five bytes.
bool cp1252_defined(unsigned char b);
// The byte of character u; -1 when the code page has none.
int cp1252_byte(char32_t u);
// Character u appended to out in UTF-8.
void utf8_append(std::string &out, char32_t u);
// The text in UTF-8, for a drawing library: an undefined byte draws as
// "?".  A text of plain ASCII comes back as it is.
std::string cp1252_to_utf8(std::string_view bytes);
// The engine's bytes of a text in UTF-8: a character the code page lacks,
// or a byte that starts no character, becomes "?".  The inverse of
// cp1252_to_utf8 for every byte the code page defines.
std::string utf8_to_cp1252(std::string_view text);

// True when the locale's character set (LC_ALL, else LC_CTYPE, else LANG,
// the first that is set) is UTF-8: a terminal then shows and sends UTF-8.
bool locale_is_utf8();
