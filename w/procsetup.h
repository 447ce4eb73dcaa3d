// What both programs do before the engine starts: standard descriptors
// that are closed point at /dev/null, the temporary folder is chosen, and
// the preference groups are loaded.
#pragma once

void process_setup();
