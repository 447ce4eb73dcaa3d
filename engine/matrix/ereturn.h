// The ereturn command: e() results posted and listed by programs.  The
// posting of the coefficient vector and variance matrix waits for the
// matrix store.
#pragma once

[[nodiscard]] int ereturn_cmd();
