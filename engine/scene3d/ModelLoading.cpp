// Model loading: the reader of a model file chosen by its extension (the
// OBJ reader, the TYO reader, or the model import library for every other
// file), and the library's file callbacks over cFile, through which it sees
// the engine's read and write folders and "raw:" paths.
#include <cstring>
#include <memory>
#include <string>

#include <assimp/cfileio.h>
#include <assimp/cimport.h>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"
#include "scene3d/Mesh.h"
#include "scene3d/ModelFiles.h"
#include "scene3d/Object3D.h"

namespace TYN {

// False means only that the file did not open. An empty file answers true with no bytes, which
// lets LoadOBJ give the two cases different warnings.
bool ReadModelFile(const char* path, std::string& bytes)
{
  bytes.clear();
  cFile file;
  if (!file.OpenToRead(path)) return false;
  const int size = file.GetSize();
  if (size <= 0) return true;
  bytes.resize(size_t(size));
  const int read = file.ReadData(&bytes[0], (unsigned int)size);
  // Cut to what was really read, so that a short read leaves no zero bytes at the end and a failed
  // one leaves nothing.
  bytes.resize(read > 0 ? size_t(read) : 0);
  return true;
}

// The extension runs from the last dot and is compared in lower case, so "Tree.OBJ" goes to
// LoadOBJ. A name without a dot has an empty extension and goes to the import library. The height
// plays no part for a .tyo file.
void cObject3D::LoadObject(const char* fileName, float height)
{
  // Forgets the names of an earlier load; LoadImported appends from this count.
  m_iNumTextureNames = 0;
  if (!fileName) fileName = "";
  cString extension;
  const cString name(fileName);
  const int dot = name.FindLastChar('.');
  if (dot >= 0) name.SubString(extension, dot);
  extension.Lower();
  if (extension.Compare(".obj") == 0) LoadOBJ(fileName, height);
  else if (extension.Compare(".tyo") == 0) LoadNativeObject(fileName);
  else LoadImported(fileName, height);
}

// The old meshes are deleted only once the file has been read and split, so a missing or empty
// file leaves the object as it was. LoadImported differs: it deletes first.
void cObject3D::LoadOBJ(const char* fileName, float height)
{
  std::string bytes;
  if (!ReadModelFile(fileName, bytes)) {
    cString warning;
    warning.Format("Failed to load object \"%s\", file not found", fileName);
    ReportWarning(warning);
    return;
  }
  cString text;
  if (!bytes.empty()) text.SetStrN(bytes.data(), (unsigned int)bytes.size());
  cString* lines = nullptr;
  // 10 is the line feed character.
  const int count = text.Split(10, &lines);
  // Takes over the array before the early return below, so that it is freed on every path.
  std::unique_ptr<cString[]> owned(lines);
  if (count <= 0) {
    cString warning;
    warning.Format("Failed to load object \"%s\", file contains no data", fileName);
    ReportWarning(warning);
    return;
  }
  DeleteMeshes();
  cMesh* mesh = new cMesh(this);
  // Listed before it is filled, so that a throw while filling does not lose the mesh.
  m_Meshes.push_back(mesh);
  mesh->CreateFromOBJ((unsigned int)count, lines, height, fileName);
  owned.reset();
  CreateCollisionData();
}

// A null mesh is ignored. Unlike the loaders, this does not call CreateCollisionData.
void cObject3D::AppendMesh(cMesh* mesh)
{
  if (mesh) m_Meshes.push_back(mesh);
}

// ------------------------------------------------------- file callbacks

namespace {

// UserData holds the cFile that ModelFileOpen stored there; a null record gives null, which the
// callbacks test for.
cFile* FileOf(aiFile* file) { return file ? reinterpret_cast<cFile*>(file->UserData) : nullptr; }

// The scene imported from the file through the engine's callbacks, with
// the fixed steps and without points and lines; null after the library
// failed.
const aiScene* ImportScene(const char* fileName)
{
  aiPropertyStore* properties = aiCreatePropertyStore();
  // Makes the SortByPType step drop points and lines. Together with Triangulate this leaves
  // triangles, which CreateFromImport relies on when it takes three indices per face.
  aiSetImportPropertyInteger(properties, AI_CONFIG_PP_SBP_REMOVE,
                             aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  aiFileIO io = GetModelFileIO();
  // PreTransformVertices bakes the node transforms into the vertices, so LoadImported can take the
  // scene's mesh list as it is, without walking the nodes.
  const unsigned int steps =
      aiProcess_JoinIdenticalVertices | aiProcess_MakeLeftHanded | aiProcess_Triangulate |
      aiProcess_GenSmoothNormals | aiProcess_SplitLargeMeshes | aiProcess_PreTransformVertices |
      aiProcess_LimitBoneWeights | aiProcess_ValidateDataStructure | aiProcess_ImproveCacheLocality |
      aiProcess_RemoveRedundantMaterials | aiProcess_SortByPType | aiProcess_FindDegenerates |
      aiProcess_FindInvalidData | aiProcess_GenUVCoords | aiProcess_TransformUVCoords |
      aiProcess_OptimizeMeshes | aiProcess_FlipUVs | aiProcess_SplitByBoneCount;
  // Adding or removing a step stops the build until this number is changed with it.
  static_assert(steps == 0x2AF9FCE, "the import steps are fixed");
  const aiScene* scene = aiImportFileExWithProperties(fileName, steps, &io, properties);
  aiReleasePropertyStore(properties);
  return scene;
}

}  // namespace

// The returned record owns an open cFile, and ModelFileClose must be given it to free both. Until
// the record takes over, the unique_ptr holds the file, so a failed open frees it.
aiFile* ModelFileOpen(aiFileIO*, const char* path, const char* mode)
{
  if (!path) return nullptr;
  if (!mode) mode = "rb";
  std::unique_ptr<cFile> file(new cFile());
  bool opened;
  // Append is tested first, so a mode holding both letters appends; "rb" holds neither and reads.
  if (std::strchr(mode, 'a')) opened = file->OpenToWrite(path, true);
  else if (std::strchr(mode, 'w')) opened = file->OpenToWrite(path, false);
  else opened = file->OpenToRead(path);
  if (!opened) return nullptr;
  aiFile* record = new aiFile();
  record->ReadProc = ModelFileRead;
  record->WriteProc = ModelFileWrite;
  record->TellProc = ModelFileTell;
  record->FileSizeProc = ModelFileSize;
  record->SeekProc = ModelFileSeek;
  record->FlushProc = ModelFileFlush;
  record->UserData = reinterpret_cast<aiUserData>(file.release());
  return record;
}

void ModelFileClose(aiFileIO*, aiFile* record)
{
  if (!record) return;
  // The file goes first, because FileOf reads its pointer out of the record.
  delete FileOf(record);
  delete record;
}

size_t ModelFileRead(aiFile* record, char* buffer, size_t size, size_t count)
{
  cFile* file = FileOf(record);
  // A size of 0 must leave here: the overflow test and the item count below both divide by it. As
  // an example of that count, 22 bytes read with a size of 4 answer 5 items.
  if (!file || size == 0 || count == 0) return 0;
  // cFile reads at most 4 GB - 1 at once; the library asks for far less.
  const unsigned long long bytes = (unsigned long long)size * count;
  if (count > ~size_t(0) / size || bytes > 0xFFFFFFFFull) return 0;
  const int read = file->ReadData(buffer, (unsigned int)bytes);
  // The library counts items, as fread does: a last part item is not one.
  return read > 0 ? size_t(read) / size : 0;
}

size_t ModelFileWrite(aiFile* record, const char* buffer, size_t size, size_t count)
{
  cFile* file = FileOf(record);
  if (!file) return 0;
  const unsigned long long bytes = (unsigned long long)size * count;
  if (size != 0 && (count > ~size_t(0) / size || bytes > 0xFFFFFFFFull)) return 0;
  file->WriteData(buffer, (unsigned int)bytes);
  return size * count;
}

size_t ModelFileTell(aiFile* record)
{
  cFile* file = FileOf(record);
  return file ? (size_t)file->GetPos() : 0;
}

size_t ModelFileSize(aiFile* record)
{
  cFile* file = FileOf(record);
  return file ? (size_t)file->GetSize() : 0;
}

// The sums are unsigned and wrap round, so a negative offset passed as size_t still steps back:
// from position 100, an offset of -20 arrives at 80.
aiReturn ModelFileSeek(aiFile* record, size_t offset, aiOrigin origin)
{
  cFile* file = FileOf(record);
  if (!file) return aiReturn_FAILURE;
  size_t position;
  switch (origin) {
    case aiOrigin_SET:
      position = offset;
      break;
    case aiOrigin_CUR:
      position = (size_t)file->GetPos() + offset;
      break;
    case aiOrigin_END:
      position = (size_t)file->GetSize() + offset;
      break;
    default:
      return aiReturn_SUCCESS;
  }
  file->Seek((int)position);
  return aiReturn_SUCCESS;
}

void ModelFileFlush(aiFile* record)
{
  if (cFile* file = FileOf(record)) file->Flush();
}

aiFileIO GetModelFileIO()
{
  // The open and close callbacks ignore the aiFileIO they are given, so it needs no user data.
  aiFileIO io;
  io.OpenProc = ModelFileOpen;
  io.CloseProc = ModelFileClose;
  io.UserData = nullptr;
  return io;
}

// ------------------------------------------------------------ import

void cObject3D::LoadImported(const char* fileName, float height)
{
  // Done before the import, so a file that fails to load leaves the object without meshes and
  // animations.
  DeleteMeshes();
  DeleteAnimations();
  const aiScene* scene = ImportScene(fileName);
  if (!scene) {
    cString error;
    error.Format("Failed to load object \"%s\" - %s", fileName, aiGetErrorString());
    ReportError(error);
    return;
  }
  // Released also when a report throws.
  std::unique_ptr<const aiScene, void (*)(const aiScene*)> held(scene, aiReleaseImport);
  if (scene->mNumMeshes == 0 || !scene->mMeshes) return;
  m_sName.SetStr(scene->mRootNode ? scene->mRootNode->mName.C_Str() : "");
  // Names are packed without gaps: if the first material has no diffuse texture and the second has
  // one, that name lands at index 0. An index here is therefore not a material number. The loop
  // ends once the name table is full.
  for (unsigned int m = 0; m < scene->mNumMaterials && m_iNumTextureNames < kMaxTextureNames; ++m) {
    const aiMaterial* material = scene->mMaterials[m];
    aiString path;
    if (aiGetMaterialTextureCount(material, aiTextureType_DIFFUSE) == 0) continue;
    if (aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &path, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr) != aiReturn_SUCCESS)
      continue;
    m_sTextureNames[m_iNumTextureNames++].SetStr(path.C_Str());
  }
  // Every mesh takes the scale measured on the first.
  float scale = 0;
  for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
    cMesh* mesh = new cMesh(this);
    m_Meshes.push_back(mesh);
    if (m == 0) {
      // If the first mesh is 2 high and the wanted height is 10, its scale is 5, and the later
      // meshes are multiplied by 5 whatever their own heights, so the parts keep their
      // proportions. Without a usable height the first mesh reports 1.
      mesh->CreateFromImport(scene->mMeshes[m], height, 0);
      scale = mesh->GetImportScale();
    } else {
      mesh->CreateFromImport(scene->mMeshes[m], scale, 1);
    }
  }
  // The meshes have their own copies by now, so the scene's memory is given back before the
  // collision data is built.
  held.reset();
  CreateCollisionData();
}

}  // namespace TYN
