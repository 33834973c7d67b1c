// The object manager: the draw lists of 3D objects.
#pragma once

namespace TYN {

class cNode;

class cObjectMgr {
 public:
  cObjectMgr();
  virtual ~cObjectMgr();
  // Per-frame update of every object, opaque list first.
  virtual void UpdateAll(float dt);
  void DrawAll();
  // Stores the camera used for ordering.
  static void SetCurrentCamera(cNode* camera);
};

// The single object manager.
extern cObjectMgr g_ObjectMgr;

}  // namespace TYN
