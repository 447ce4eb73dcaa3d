// Postfiles: datasets being written observation by observation.
#pragma once

// Writes out and closes every open postfile (exit).
void postfile_close_all();
