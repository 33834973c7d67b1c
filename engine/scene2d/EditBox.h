// Edit boxes, as the input code sees them.
#pragma once

#include "core/base/IdTable.h"

class cEditBox {
 public:
  int m_iID = 0;
  unsigned char m_bHasFocus = 0;
  unsigned char m_bActive = 0;
  unsigned char m_bVisible = 0;
  unsigned char m_bMultiLine = 0;
  // Set when the box loses the focus; cleared by the input update every frame.
  unsigned char m_bChanged = 0;

  bool HitTest(float x, float y);
  void SetFocus(bool focus);
  void SetCursorFromPoint(float x, float y);
  // Per-frame keyboard handling.
  void Update();
  // Draw-list depth, 0 (front) to 10000 (back), and drawing in the 2D passes.
  int GetDepth() const;
  void Draw();

  // The edit box that has the focus, or null.
  static cEditBox* g_pCurrentEditBox;
};

namespace TYN {
// The edit-box table.
extern cIdTable<cEditBox> g_EditBoxes;
}  // namespace TYN
