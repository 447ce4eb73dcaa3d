// confirm: the tests with which programs check what they were given.
#pragma once

// confirm [qualifier] subcommand arguments: 0 when the test passes; 6
// nothing given, 7 the wrong thing, else the code of the check (111, 110,
// 198, 601-603, 190 under by).
[[nodiscard]] int confirm_cmd();
