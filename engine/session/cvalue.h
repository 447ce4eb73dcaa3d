// The c() system values: read-only named values that describe the running
// system, looked up by name.
#pragma once
#include <cstddef>
#include <ctime>

// Kinds of a value.
enum : int { CVAL_NONE = 0, CVAL_NUMBER = 1, CVAL_STRING = 2 };

// Looks name up (exactly, case included): CVAL_NUMBER with *num,
// CVAL_STRING with *text (valid until the next lookup or until the setting
// behind it changes: copy it at once), or CVAL_NONE (0 and the empty text)
// for a name that is no system value.
int cvalue(const char *name, double *num, const char **text);
// The value as text into dst (size bytes, at least 3): numbers by "%18.0g"
// ("%11.0g" for version and nuvra_version) without blanks around; a text
// longer than size - 1 characters is cut to size - 3 followed by "..",
// except that a size equal to the macro length limit never cuts.  The
// empty text for a name that is no system value.  Returns dst.
char *cvalue_text(const char *name, char *dst, size_t size);

// The clock of the date and time texts (now_text: $S_DATE, $S_TIME,
// current_date, current_time); tests may replace it.
extern time_t (*cvalue_clock)();
