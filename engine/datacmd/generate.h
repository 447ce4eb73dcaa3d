// generate and replace: a new variable from an expression, or new values
// for an existing one, observation by observation, with the notes that
// count what happened.
#pragma once

// generate [type] newvar = exp [if] [in]: the variable gets the value of
// exp where the observation is in range and passes if, missing elsewhere.
// Without a type a string expression makes a string variable just wide
// enough for its longest value (version 8 on); "str" before the name asks
// for that too.  102 no name, 103 more than one, 109 type mismatch, the
// parser's codes (110 an existing name).
[[nodiscard]] int generate_cmd();

// replace var = exp [if] [in] [, nopromote]: stores the new values that
// differ from the old, widening the storage type when a value does not fit
// unless promotion is off.  103 more than one variable, 109 type mismatch,
// 903 when a promotion failed (the rest of the values are then stored as
// the old type holds them).
[[nodiscard]] int replace_cmd();
