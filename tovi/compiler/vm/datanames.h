// How built-ins turn a name into a dataset variable: a plain or
// abbreviated variable name, or a time-series operated name such as L2.gdp.
#pragma once

struct tsop;

// The variable number from 1, or a negative code: exact lookup without
// allow_abbreviation; with it, abbreviations as varabbrev allows (not
// strict: -111 for no match, -1 for an ambiguous abbreviation, silently).
// strict prints the lookup's messages and, on failure, sets status 3500.
int tovi_varindex(const char *name, bool allow_abbreviation, bool strict);
// Splits an operated name into its operators and variable number; true on
// failure (strict: the parser's messages and status 3598; else silent).
bool tovi_tsvarindex(tsop *op, int *var, const char *text, bool strict);
