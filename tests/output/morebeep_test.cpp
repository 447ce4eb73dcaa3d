// The `more` and `beep` commands refuse arguments and the by prefix; the
// legacy message table prints through out_message.
#include <gtest/gtest.h>

#include "engine/interp/byprefix.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/morebeep.h"
#include "engine/output/output.h"
#include "support/recorder.h"

TEST(MoreBeep, ArgumentsAndByAreRefused) {
  OutputRecorder rec;
  tok_set(" x");
  EXPECT_EQ(more_cmd(), 198);
  tok_set("junk");
  EXPECT_EQ(beep_cmd(), 198);
  tok_set("");
  EXPECT_EQ(beep_cmd(), 0);
  by_state.pass = 1;
  tok_set("");
  EXPECT_EQ(more_cmd(), 190);
  EXPECT_EQ(beep_cmd(), 190);
  by_state.pass = 0;
}

TEST(MoreBeep, OutMessagePrintsTheLegacyEntry) {
  OutputRecorder rec;
  out_message(5);
  EXPECT_EQ(rec.literal(), "Invalid option in File-Properties");
}
