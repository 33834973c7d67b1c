// The status messages: short texts shown one at a time above the bottom of
// the screen.
#pragma once

struct MessageQueue {};
