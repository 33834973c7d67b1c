// The sprite manager: the draw list of managed sprites, sorted by depth.
#pragma once

namespace TYN {

class cSpriteMgrEx {
 public:
  cSpriteMgrEx();
  virtual ~cSpriteMgrEx();
  // Per-frame update of every sprite in the draw list.
  virtual void UpdateAll(float dt);
  // pass 1: entries with depth <= limit (front); pass 2: deeper ones (back).
  void DrawAll(int depthLimit, int pass);
};

// The single sprite manager.
extern cSpriteMgrEx g_SpriteMgr;

}  // namespace TYN
