// The object manager: every 3D object that is updated and drawn each frame,
// and the order of the draw. Opaque objects draw first, in the order they
// were added; then the objects with a transparency mode, farthest first as
// seen from the ordering camera, sorted once per draw. An object moves
// between the two lists at the start of the draw after its transparency
// mode changed.
//
// The manager neither creates nor destroys objects: an object is removed
// before it is destroyed. Main thread only.
#pragma once

#include <vector>

#include "core/base/MathCommands.h"

namespace TYN {

class cNode;
class cObject3D;

class cObjectMgr;

// One object in one of the two lists. Every object carries its own entry,
// so that filing it allocates nothing and taking it out costs the same at
// any length of the lists.
struct cObjectEntry {
  enum { kObject3D = 1 };
  static const unsigned int kNoSlot = 0xFFFFFFFFu;
  int m_iKind = kObject3D;
  cObject3D* m_pObject = nullptr;
  cObjectEntry* m_pNext = nullptr;
  cObjectEntry* m_pPrevious = nullptr;
  // The manager whose lists hold the entry; null while it is in none.
  cObjectMgr* m_pManager = nullptr;
  bool m_bTransparent = false;  // in the transparent list
  // Its place in the manager's sorted entries as of the last sort.
  unsigned int m_iSortedSlot = kNoSlot;
};

// A list of entries, linked both ways.
struct cObjectList {
  void PushBack(cObjectEntry* entry) { Link(entry, m_pTail, nullptr); }
  void PushFront(cObjectEntry* entry) { Link(entry, nullptr, m_pHead); }
  void Unlink(cObjectEntry* entry);
  // Between two neighbours, null for an end of the list.
  void Link(cObjectEntry* entry, cObjectEntry* previous, cObjectEntry* next);
  cObjectEntry* m_pHead = nullptr;
  cObjectEntry* m_pTail = nullptr;
};

class cObjectMgr {
 public:
  cObjectMgr();
  // The objects and their entries are not touched.
  ~cObjectMgr();
  cObjectMgr(const cObjectMgr&) = delete;
  cObjectMgr& operator=(const cObjectMgr&) = delete;

  // Per-frame update of every object, opaque list first.
  virtual void UpdateAll(float frameTime);
  // Files the objects whose transparency changed, sorts the transparent
  // ones and draws the opaque, then the transparent objects.
  virtual void DrawAll();
  // The shadow-map draw of every object, in list order.
  virtual void DrawShadows();

  // An object is filed once: adding it again, or a null object, does
  // nothing.
  void AddObject(cObject3D* object);
  // The object leaves the lists; nothing for a null object or one this
  // manager does not hold.
  void RemoveObject(cObject3D* object);

  // The node whose world position orders the transparent objects; null
  // orders them as filed.
  static void SetCurrentCamera(cNode* camera);
  static cNode* GetCurrentCamera();
  // An object's transparency mode changed: the next draw of every manager
  // looks for the objects to re-file (until then no draw needs to).
  static void NoteTransparencyChange() { ++s_iTransparencyChanges; }

  // The lists as the last draw left them, and its sorted transparent
  // entries (a removed object leaves a null entry until the next sort).
  const cObjectEntry* GetFirstOpaque() const { return m_OpaqueList.m_pHead; }
  const cObjectEntry* GetFirstTransparent() const { return m_TransparentList.m_pHead; }
  unsigned int GetSortedCount() const { return m_iSortedCount; }
  const cObjectEntry* GetSorted(unsigned int index) const
  {
    return index < m_iSortedCount ? reinterpret_cast<const cObjectEntry*>(m_Sorted[index].value) : nullptr;
  }

 private:
  // To the head of the transparent list for a transparency mode, else to
  // the tail of the opaque list.
  void FileEntry(cObjectEntry* entry);
  // Takes the entries whose object's transparency changed out of both lists,
  // in list order, and files them again.
  void RefileChanged();
  void ResortTransparent();
  // The opaque list's objects, in order, taken again after a change.
  void TakeOpaque();

  cObjectList m_OpaqueList;
  cObjectList m_TransparentList;
  // The transparent entries in draw order; reused across frames, only
  // grows.
  std::vector<SortEntry> m_Sorted;
  // The objects of the opaque list, in its order, as the draw walks them;
  // out of date while m_bOpaqueChanged.
  std::vector<cObject3D*> m_Opaque;
  bool m_bOpaqueChanged = false;
  std::vector<SortEntry> m_SortScratch;
  unsigned int m_iSortedCount = 0;
  // The count of transparency changes as of this manager's last re-filing.
  unsigned int m_iChangesSeen = 0;
  static inline unsigned int s_iTransparencyChanges = 0;
};

// The single object manager.
extern cObjectMgr g_ObjectMgr;

}  // namespace TYN
