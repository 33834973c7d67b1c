// Mesh memblocks from the meshes of 3D objects, and 3D objects from mesh
// memblocks.
#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"
#include "scene3d/ObjectMgr.h"

namespace TYN {

// Every check comes before the first allocation, so a refused call leaves the list of memblocks as
// it was and has nothing to free.
void CreateMemblockFromObjectMesh(unsigned int memblockID, unsigned int objectID, unsigned int meshIndex)
{
  cString error;
  if (memblockID == 0) return ReportErrorText("Failed to create memblock, ID must be greater than 0");
  if (g_Memblocks.GetItem(memblockID)) {
    error.Format("Failed to create memblock %u from object %u, memblock already exists", memblockID,
                 objectID);
    return ReportError(error);
  }
  const cObject3D* object = g_Objects3D.GetItem(objectID);
  if (!object) {
    error.Format("Failed to create mesh memblock from object %u, object does not exist", objectID);
    return ReportError(error);
  }
  // Mesh indices count from 1 here and from 0 in GetMesh: on an object of 3 meshes, 1 to 3 pass
  // and become 0 to 2. An object without meshes refuses every index.
  if (meshIndex == 0 || meshIndex > object->GetMeshCount()) {
    error.Format("Failed to create memblock from object %u mesh %u - mesh index is out of range", objectID,
                 meshIndex);
    return ReportError(error);
  }
  cMemblock* memblock = new cMemblock();
  memblock->m_iID = memblockID;
  // WriteToMemblock allocates the data array, which the memblock then holds through m_pData along
  // with its size.
  object->GetMesh(meshIndex - 1)->WriteToMemblock(&memblock->m_iSize, &memblock->m_pData);
  g_Memblocks.AddItem(memblock, memblockID);
}

// Both IDs are checked before anything is made, so a missing memblock leaves no half-built object
// behind.
void CreateObjectFromMeshMemblock(unsigned int objectID, unsigned int memblockID)
{
  cString error;
  if (g_Objects3D.GetItem(objectID)) {
    error.SetStr("Failed to create object ");
    error.AppendUInt(objectID);
    error.Append(" from mesh memblock - object ID already exists");
    return ReportError(error);
  }
  const cMemblock* memblock = g_Memblocks.GetItem(memblockID);
  if (!memblock) {
    error.Format("Failed to create object %u from memblock %u, memblock does not exist", objectID,
                 memblockID);
    return ReportError(error);
  }
  // The object is made even when the mesh refuses the memblock.
  cObject3D* object = new cObject3D();
  object->SetID(objectID);
  // The mesh takes the new object as its owner at construction, and SetMeshes then hands the
  // object its list of one mesh.
  cMesh* mesh = new cMesh(object);
  mesh->SetFromMemblock(memblock->m_iSize, memblock->m_pData);
  object->SetMeshes(1, &mesh);
  g_ObjectMgr.AddObject(object);
  g_Objects3D.AddItem(object, objectID);
}

}  // namespace TYN
