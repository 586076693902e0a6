// Whether a BBS terminal model shows the emulated screen: every glyph (the
// bytes a BBS terminal would act on as their stand-ins), every colour a
// cell shows (a blank shows its background only), and the cursor.
#pragma once
#include <gtest/gtest.h>

#include "dos/screen.h"
#include "support/bbs_screen_model.h"

::testing::AssertionResult bbsShowsScreen(const BbsScreenModel& t, const Screen& s, bool checkCursor = true);
