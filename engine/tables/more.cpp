// Storing the paging value into the setting and the current stream.
#include "engine/tables/more.h"

#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/settings.h"

void more_store(int32_t value) {
  more = value;
  if (qstream *s = out_stream()) s->more_on = value != 1;
}
