// The text-entry overlay: the engine's own modal prompt for one line of text,
// a dimmed screen with a framed white box showing the typed text and a
// blinking cursor. While it is active it takes the typed characters and the
// editing keys, and the mouse and touch handlers ignore presses. Enter ends
// it keeping the text, Escape ends it with the text emptied.
//
// Its drawables are made once at start-up; the input update runs its update
// and the front 2D pass draws it last. Nothing in the engine activates it:
// whoever does sets the state below (active, maximum length, starting text).
// Main thread only.
#pragma once

#include "core/base/String.h"

class cSprite;
class cText;

namespace TYN {

struct cTextEntry {
  // The four keys that repeat while held, in the order their timers are kept.
  enum { kBackspace, kDelete, kLeft, kRight, kRepeatKeys };

  bool active = false;
  cString text;
  // A character index into the text, 0 to the character count.
  int cursor = 0;
  // 0: no limit.
  unsigned int maxLength = 0;
  int cursorVisible = 1;
  float blinkTimer = 0;  // seconds
  float repeatTimers[kRepeatKeys] = {};

  // Where the text stands (it scrolls to keep the cursor in the box).
  float textX = 0, textY = 0;
  // The drawables, made by CreateTextEntryOverlay.
  cSprite* dimSprite = nullptr;
  cSprite* frameSprite = nullptr;
  cSprite* boxSprite = nullptr;
  cSprite* cursorSprite = nullptr;
  cText* textObject = nullptr;
};
cTextEntry& TextEntry();

// Builds the overlay's sprites and text from the current virtual resolution
// and viewport (once: later calls keep the first ones).
void CreateTextEntryOverlay();
// Per-frame update, called by the input update; nothing when inactive.
void UpdateTextEntry();
// Draws the overlay at the end of the front 2D pass; nothing when inactive.
void DrawTextEntry();
// Whether the overlay is shown and takes the keyboard.
bool IsTextEntryActive();

// The ID of the first edit box in table order that has the focus; 0 when none.
unsigned int GetFocusedEditBoxID();
// Gives (focus > 0) or takes the focus of an edit box.
void FocusEditBox(unsigned int id, int focus);

}  // namespace TYN
