// What both programs do before the engine starts: standard descriptors
// that are closed point at /dev/null, the temporary folder is chosen, the
// preference groups are loaded and the built-in graph context is set up.
#pragma once

void process_setup();
