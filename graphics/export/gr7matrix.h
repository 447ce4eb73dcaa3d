// The scatterplot matrix style of the older graph command.
#pragma once
#include <string>

[[nodiscard]] int gr7_matrix();
// Splits text at the blank nearest its middle (the right-hand one first):
// text keeps the first line, without trailing blanks; the second line is
// returned without leading blanks.  No blank before the search reaches the
// end on the right: text stays whole and the second line is empty.
std::string gr7_split_middle(std::string *text);
