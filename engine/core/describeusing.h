// describe using: the contents of a dataset file listed without loading it.
#pragma once

// Runs describe with a tail that holds "using" (the tokenizer at the start
// of the tail).  0, 1 after a Break, or the code: 601, 610, 609, 688, 692,
// 909, 111 for a variable the file does not hold, 103, and the parse's.
[[nodiscard]] int describe_using();
