// The rules a likelihood fit applied to its sample (perfect predictors and
// collinear covariates dropped), kept with the estimation results as the
// object "rules": recording, their notes, their replay and e(rules).
#pragma once
#include <cstdint>

// One rule.  Fixed widths: the records are stored as they stand.
struct MlRule {
  double value;          // the variable's value in the rule (0 for collinearity)
  int32_t nobs_dropped;  // observations the rule removed from the sample
  char name[33];         // variable name ("_cons" for the constant)
  char op[20];           // time-series operator text without the final dot
  uint8_t kind;          // RULE_*
  uint8_t flag;          // kind 1: 1 success, 0 failure; kinds 2, 3: 2; kind 4: 0
};

enum : uint8_t {
  RULE_PREDICTS = 1,   // predicts one outcome perfectly except at value
  RULE_ABOVE = 2,      // greater values predict the data except at value
  RULE_BELOW = 3,      // smaller values do
  RULE_COLLINEAR = 4,  // dropped because of collinearity
};

// Object type and name of the rule list (first attribute: the count).
constexpr int RULES_OBJTYPE = 5;
constexpr int RULES_ATTR2 = 17;

// Appends a rule (the list has room for matsize rules).  950 when the list
// cannot be created, 9522 when it is full.
[[nodiscard]] int rule_record(const MlRule *rule);
// Appends it and prints its note.
[[nodiscard]] int rule_record_note(const MlRule *rule);
// Prints the note of a rule in the text class.
void rule_print_note(const MlRule *rule);
// A blank line and every rule's note, when there are rules; the pending
// Break code.
[[nodiscard]] int rules_replay();
// e(rules): one row per rule (kind, value, flag or -1, observations
// dropped) named after its variable, or 1 x 4 zeros without rules.  950
// when the row names cannot be stored; else the pending Break code.
[[nodiscard]] int rules_post();
