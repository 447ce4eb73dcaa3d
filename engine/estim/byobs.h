// _byobs { ... }: a group of update and score subcommands run observation
// by observation, each seeing what the earlier ones wrote.
#pragma once

// The handler; while lines are skipped it reads past the group.
[[nodiscard]] int byobs_cmd();
