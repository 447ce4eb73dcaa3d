// infile: text data into an empty dataset, in free format (fields separated
// by blanks, tabs, line ends or commas) or, with `using` first, through a
// dictionary (dictionary.h).
#pragma once
#include <cstdint>

struct ValueLabelSet;
struct bufrd;

[[nodiscard]] int infile_cmd();

// Shared by the text readers: the value-label set of every item of the
// parsed variable list (none for _skip items and unlabelled variables).
void infile_handles(ValueLabelSet **out);
// The end of a reader that fills a new dataset: with observations the
// change counter advances, without any the dataset is emptied again; the
// sort order goes and "(# observations read)" is printed.
void infile_finish_note(int32_t nobs);
// Stores a field into variable v of observation obs: a string cut to the
// variable's width (the leading quote mark dropped), a number through
// field_to_value (item indexes the handles; note_obs names the observation
// in the note, 0 for none).  False when the text could not be read.
bool infile_store_field(int v, int32_t obs, const char *field, ValueLabelSet **handles, int item,
                        bool automatic, int32_t note_obs);
// Completes cmd_using with ext when it has none and opens it as a text
// file: 0, or the file layer's code after its message about the name as
// typed.
[[nodiscard]] int infile_open_text(bufrd *rd, const char *ext);
// Room for observation n: 0 or data_growobs's code.
[[nodiscard]] int infile_room_for(int32_t n);
// Sets every variable of observation obs from variable first (1-based) on
// to missing ("." or the empty string).
void infile_missing_from(int first, int32_t obs);
