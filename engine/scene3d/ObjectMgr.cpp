// The object manager's lists, the re-filing of objects whose transparency
// changed, the far-to-near sort of the transparent ones, and the passes.
#include "scene3d/ObjectMgr.h"

#include <cstdint>

#include "scene3d/Mesh.h"
#include "scene3d/Node.h"
#include "scene3d/Object3D.h"

namespace TYN {

cObjectMgr g_ObjectMgr;

namespace {

cNode* g_pOrderingCamera = nullptr;

cObjectEntry* EntryOf(const SortEntry& sorted) { return reinterpret_cast<cObjectEntry*>(sorted.value); }

void FreeList(cObjectEntry* entry)
{
  while (entry) {
    cObjectEntry* next = entry->m_pNext;
    delete entry;
    entry = next;
  }
}

// Unlinks every entry the test answers true for, in order, and hands it
// to `take`. Answers the last entry left (the new tail).
template <class Test, class Take>
cObjectEntry* Unlink(cObjectEntry*& head, Test test, Take take)
{
  cObjectEntry* previous = nullptr;
  cObjectEntry* entry = head;
  while (entry) {
    cObjectEntry* next = entry->m_pNext;
    if (test(entry)) {
      if (previous) previous->m_pNext = next;
      else head = next;
      take(entry);
    } else {
      previous = entry;
    }
    entry = next;
  }
  return previous;
}

}  // namespace

cObjectMgr::cObjectMgr() {}

cObjectMgr::~cObjectMgr()
{
  FreeList(m_pOpaqueHead);
  FreeList(m_pTransparentHead);
}

void cObjectMgr::SetCurrentCamera(cNode* camera) { g_pOrderingCamera = camera; }
cNode* cObjectMgr::GetCurrentCamera() { return g_pOrderingCamera; }

void cObjectMgr::AddObject(cObject3D* object)
{
  if (!object || (object->GetFlags() & cObject3D::kManaged)) return;
  cObjectEntry* entry = new cObjectEntry();
  entry->m_pObject = object;
  object->SetManaged(true);
  if (object->GetFlags() & cObject3D::kTransparencyChanged) NoteTransparencyChange();
  FileEntry(entry);
}

void cObjectMgr::FileEntry(cObjectEntry* entry)
{
  entry->m_pNext = nullptr;
  if (entry->m_pObject->GetTransparency() != 0) {
    entry->m_pNext = m_pTransparentHead;
    m_pTransparentHead = entry;
    return;
  }
  if (m_pOpaqueTail) m_pOpaqueTail->m_pNext = entry;
  else m_pOpaqueHead = entry;
  m_pOpaqueTail = entry;
  m_bOpaqueChanged = true;
}

void cObjectMgr::RemoveObject(cObject3D* object)
{
  if (!object) return;
  object->SetManaged(false);
  auto holds = [object](const cObjectEntry* e) {
    return e->m_iKind == cObjectEntry::kObject3D && e->m_pObject == object;
  };
  auto free = [](cObjectEntry* e) { delete e; };
  // A draw before the next sort skips what the object left in the sorted
  // entries.
  for (unsigned int i = 0; i < m_iSortedCount; ++i) {
    const cObjectEntry* e = EntryOf(m_Sorted[i]);
    if (e && holds(e)) m_Sorted[i] = SortEntry{0xFFFFFFFFu, 0};
  }
  m_pOpaqueTail = Unlink(m_pOpaqueHead, holds, free);
  Unlink(m_pTransparentHead, holds, free);
  m_bOpaqueChanged = true;
}

void cObjectMgr::UpdateAll(float frameTime)
{
  for (cObjectEntry* e = m_pOpaqueHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->Update(frameTime);
  }
  for (cObjectEntry* e = m_pTransparentHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->Update(frameTime);
  }
}

void cObjectMgr::DrawShadows()
{
  for (cObjectEntry* e = m_pOpaqueHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->DrawShadow();
  }
  for (cObjectEntry* e = m_pTransparentHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) e->m_pObject->DrawShadow();
  }
}

namespace {

// Objects are drawn in runs: each run is prepared (lights, shaders, view
// tests), then drawn, so that neither half's code pushes the other's out of
// the processor's caches between two objects. The draws keep their order.
const int kRun = 16;

// Asks for the first lines of 64 bytes of a block, for a read to come (a
// prefetch never faults, not even for null). The addresses are counted as
// integers: an offset added to a null pointer is undefined.
void Prefetch(const void* block, int lines)
{
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  for (int line = 0; line < lines; ++line)
    __builtin_prefetch(reinterpret_cast<const void*>(start + 64 * line));
}

class cDrawRun {
 public:
  // The memory of the run's objects, and then of their first meshes, is
  // asked for ahead of its use: objects live apart in memory, and a scene
  // of thousands does not stay in the processor's caches between frames.
  void Add(cObject3D* object)
  {
    Prefetch(object, 4);
    m_pObjects[m_iCount++] = object;
    if (m_iCount == kRun) Flush();
  }
  void Flush()
  {
    for (int i = 0; i < m_iCount; ++i) Prefetch(m_pObjects[i]->GetMesh(0), 8);
    for (int i = 0; i < m_iCount; ++i) m_pObjects[i]->PrepareDraw();
    for (int i = 0; i < m_iCount; ++i) m_pObjects[i]->DrawPrepared();
    m_iCount = 0;
  }

 private:
  cObject3D* m_pObjects[kRun];
  int m_iCount = 0;
};

}  // namespace

void cObjectMgr::DrawAll()
{
  ResortTransparent();
  if (m_bOpaqueChanged) TakeOpaque();
  cDrawRun run;
  for (cObject3D* object : m_Opaque) run.Add(object);
  for (unsigned int i = 0; i < m_iSortedCount; ++i) {
    cObjectEntry* e = EntryOf(m_Sorted[i]);
    if (e && e->m_iKind == cObjectEntry::kObject3D) run.Add(e->m_pObject);
  }
  run.Flush();
}

void cObjectMgr::TakeOpaque()
{
  m_Opaque.clear();
  for (cObjectEntry* e = m_pOpaqueHead; e; e = e->m_pNext) {
    if (e->m_iKind == cObjectEntry::kObject3D) m_Opaque.push_back(e->m_pObject);
  }
  m_bOpaqueChanged = false;
}

void cObjectMgr::RefileChanged()
{
  cObjectEntry* movedHead = nullptr;
  cObjectEntry* movedTail = nullptr;
  auto changed = [](cObjectEntry* e) { return e->m_pObject->TakeTransparencyChanged(); };
  auto move = [&](cObjectEntry* e) {
    e->m_pNext = nullptr;
    if (movedTail) movedTail->m_pNext = e;
    else movedHead = e;
    movedTail = e;
  };
  m_pOpaqueTail = Unlink(m_pOpaqueHead, changed, move);
  Unlink(m_pTransparentHead, changed, move);
  m_bOpaqueChanged = true;
  while (movedHead) {
    cObjectEntry* next = movedHead->m_pNext;
    FileEntry(movedHead);
    movedHead = next;
  }
}

void cObjectMgr::ResortTransparent()
{
  // Entries whose object changed its transparency are taken out of both
  // lists, in list order, then filed again; without a change since the last
  // draw no object needs a look.
  if (m_iChangesSeen != s_iTransparencyChanges) RefileChanged();
  m_iChangesSeen = s_iTransparencyChanges;

  unsigned int count = 0;
  for (cObjectEntry* e = m_pTransparentHead; e; e = e->m_pNext) ++count;
  if (count > m_Sorted.size()) {
    m_Sorted.resize(count);
    m_SortScratch.resize(count);
  }
  m_iSortedCount = count;
  if (count == 0) return;

  cNode* camera = g_pOrderingCamera;
  unsigned int i = 0;
  for (cObjectEntry* e = m_pTransparentHead; e; e = e->m_pNext, ++i) {
    uint32_t key = 0;
    if (camera) {
      const Vector3 d = camera->GetWorldPosition() - e->m_pObject->GetWorldPosition();
      // The farthest object has the smallest key and draws first.
      key = FloatToSortKey(-d.SqrLength());
    }
    m_Sorted[i] = SortEntry{key, reinterpret_cast<uintptr_t>(e)};
  }
  RadixSort32(m_Sorted.data(), count, m_SortScratch.data());
}

}  // namespace TYN
