// The object commands: objects made, changed, read and deleted by ID through
// the object table, with one message path for an ID that is not usable.
#include <utility>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "render/Image.h"
#include "render/Shader.h"
#include "scene3d/Object3D.h"
#include "scene3d/ObjectMgr.h"

namespace TYN {

namespace {

// Leads with a space and a dash because it follows the ID directly: prefix, ID and suffix are
// joined with nothing added between them.
const char* const kMissing = " - object does not exist";

// The parts are appended in order, so each prefix has to end in a space. With kPosition, 7 and
// kMissing the text is "Failed to set position for object 7 - object does not exist".
void Report(const char* prefix, unsigned int id, const char* suffix)
{
  // The prefix is taken as plain text and not as a format, so a percent sign in a prefix or suffix
  // needs no escaping here. The format route is used only in CanCreate and FixObjectToObject.
  cString error(prefix);
  error.AppendUInt(id);
  error.Append(suffix);
  ReportError(error);
}

// The object under the ID, or null after reporting prefix + ID + suffix.
cObject3D* Find(unsigned int id, const char* prefix, const char* suffix = kMissing)
{
  // The table is asked anew on every command and no pointer is kept between commands, so an ID
  // whose object has been deleted ends in the message instead of a stale pointer.
  cObject3D* object = g_Objects3D.GetItem(id);
  if (!object) Report(prefix, id, suffix);
  return object;
}

// Runs the change on the object, or reports.
template <class F>
void Change(unsigned int id, const char* prefix, F change)
{
  // The change runs before this returns, and only when Find gave an object. Callers can therefore
  // capture their arguments by copy and use the reference without a null check.
  if (cObject3D* object = Find(id, prefix)) change(*object);
}

// The value read from the object, or 0 after a report.
template <class Read>
auto Get(unsigned int id, const char* prefix, Read read, const char* suffix = kMissing)
    -> decltype(read(std::declval<cObject3D&>()))
{
  // The return type is spelled out from what the reader lambda returns, so the 0 is converted to
  // that type: 0.0f for the float getters, 0 for the int ones. A reader whose result cannot be
  // made from 0 will not compile. As 0 is also a genuine coordinate or color value, a caller that
  // has to tell the cases apart can ask GetObjectExists, which reports nothing.
  cObject3D* object = Find(id, prefix, suffix);
  return object ? read(*object) : 0;
}

// The creation checks in order: ID 0, then the ID in use. True when free.
bool CanCreate(unsigned int id, const char* zeroMessage, const char* inUsePrefix)
{
  // ID 0 can never name an object because it has other meanings: the casts in ObjectCasts.cpp take
  // it as every object, and FixObjectToObject takes it as no parent. zeroMessage is a whole format
  // string with one %d, unlike inUsePrefix, which is joined by Report.
  if (id == 0) {
    cString error;
    error.Format(zeroMessage, (int)id);
    ReportError(error);
    return false;
  }
  // An ID in use is refused and not replaced, so the existing object stays untouched. To reuse the
  // ID, DeleteObject has to run first.
  if (g_Objects3D.GetItem(id)) {
    Report(inUsePrefix, id, " - ID already exists");
    return false;
  }
  return true;
}

// Enters the object in both the manager and the ID table; DeleteObject has to undo both. It does
// not look at whether the ID is free, so each caller passes CanCreate first. It comes last in
// every creation, after the ID is set and the shape is built, so no lookup by ID finds a half-made
// object.
void Register(cObject3D* object, unsigned int id)
{
  g_ObjectMgr.AddObject(object);
  g_Objects3D.AddItem(object, id);
}

// These two go through Format and must keep exactly one %d; the constants below them are prefixes
// for Report and must not contain one.
const char* const kCreateZero = "Failed to create object %d, ID must be greater than 0";
const char* const kLoadZero = "Failed to load object %d, ID must be greater than 0";
// Shared by the position, rotation, local move and local turn commands, so an edit here changes
// the message of all of them.
const char* const kPosition = "Failed to set position for object ";
const char* const kGetPosition = "Failed to get position for object ";
const char* const kGetRotation = "Failed to get rotation for object ";

}  // namespace

// ------------------------------------------------------- making, removing

void CreateObjectBox(unsigned int objectID, float width, float height, float length)
{
  // Both checks come before the allocation, so a refused ID leaves nothing to free.
  if (!CanCreate(objectID, kCreateZero, "Failed to create box object ")) return;
  cObject3D* object = new cObject3D();
  object->SetID(objectID);
  object->CreateBox(width, height, length);
  Register(object, objectID);
}

void CreateObjectPlane(unsigned int objectID, float width, float height)
{
  if (!CanCreate(objectID, kCreateZero, "Failed to create plane object ")) return;
  cObject3D* object = new cObject3D();
  object->SetID(objectID);
  object->CreatePlane(width, height);
  Register(object, objectID);
}

// The new ID is checked before the source, so with both unusable only the new ID is reported. An
// object cannot be its own source: with ID 5 for both, either 5 is in use and CanCreate refuses
// it, or it is free and the source lookup fails.
void InstanceObject(unsigned int objectID, unsigned int sourceID)
{
  if (!CanCreate(objectID, kLoadZero, "Failed to load object ")) return;
  // Looked up before anything is allocated, so a missing source leaves no object behind and
  // objectID stays free. The message carries the source's ID, not the new one.
  cObject3D* source = Find(sourceID, "Failed to instance object ");
  if (!source) return;
  cObject3D* object = new cObject3D(source, 1);
  object->SetID(objectID);
  Register(object, objectID);
}

// Passes a height of 0 to the full version, so both share the same checks and registration.
void LoadObject(unsigned int objectID, const char* fileName) { LoadObject(objectID, fileName, 0); }

void LoadObject(unsigned int objectID, const char* fileName, float height)
{
  if (!CanCreate(objectID, kLoadZero, "Failed to load object ")) return;
  cObject3D* object = new cObject3D();
  object->SetID(objectID);
  // A null name is turned into an empty string, so the object's loader is never handed a null
  // pointer.
  object->LoadObject(fileName ? fileName : "", height);
  Register(object, objectID);
}

// An ID that holds no object is passed over without a message, unlike in the other commands that
// change an object.
void DeleteObject(unsigned int objectID)
{
  // Taking the object out of the table also yields its pointer, and from here on the ID is free
  // for CanCreate. Discard must stay last, since RemoveObject still needs the pointer.
  cObject3D* object = g_Objects3D.RemoveItem(objectID);
  if (!object) return;
  g_ObjectMgr.RemoveObject(object);
  cObject3D::Discard(object);
}

// ---------------------------------------------------- drawing, structure

void DrawObject(unsigned int objectID)
{
  Change(objectID, "Failed to draw object ", [](cObject3D& o) { o.Draw(); });
}

void FixObjectPivot(unsigned int objectID)
{
  Change(objectID, "Failed to fix pivot for object ", [](cObject3D& o) { o.FixPivot(); });
}

// The child is checked before the parent, so with both missing only the child is reported. The two
// messages differ by one word: "Failed to fix object 3" names the child, "Failed to fix to object
// 4" the parent.
void FixObjectToObject(unsigned int objectID, unsigned int parentID)
{
  cString error;
  cObject3D* object = g_Objects3D.GetItem(objectID);
  if (!object) {
    error.Format("Failed to fix object %d - object does not exist", (int)objectID);
    ReportError(error);
    return;
  }
  // Parent 0 detaches the object. This has to be tested before the table lookup, which would
  // otherwise treat 0 as a missing parent and report it.
  if (parentID == 0) {
    object->RemoveFromParent();
    return;
  }
  cObject3D* parent = g_Objects3D.GetItem(parentID);
  if (!parent) {
    error.Format("Failed to fix to object %d - object does not exist", (int)parentID);
    ReportError(error);
    return;
  }
  parent->AddChild(object);
}

// ---------------------------------------------------------------- queries

int GetObjectExists(unsigned int objectID) { return g_Objects3D.GetItem(objectID) ? 1 : 0; }

// Reads the local position, while the casts in ObjectCasts.cpp work from the world position. For
// an object fixed to another the two can differ, so cast hit points should not be compared
// directly with these values.
float GetObjectX(unsigned int objectID)
{
  return Get(objectID, kGetPosition, [](cObject3D& o) { return o.GetLocalPosition().x; });
}
float GetObjectY(unsigned int objectID)
{
  return Get(objectID, kGetPosition, [](cObject3D& o) { return o.GetLocalPosition().y; });
}
float GetObjectZ(unsigned int objectID)
{
  return Get(objectID, kGetPosition, [](cObject3D& o) { return o.GetLocalPosition().z; });
}

float GetObjectAngleX(unsigned int objectID)
{
  return Get(objectID, kGetRotation, [](cObject3D& o) { return o.GetLocalRotation().GetEulerX(); });
}
float GetObjectAngleY(unsigned int objectID)
{
  return Get(objectID, kGetRotation, [](cObject3D& o) { return o.GetLocalRotation().GetEulerY(); });
}
float GetObjectAngleZ(unsigned int objectID)
{
  return Get(objectID, kGetRotation, [](cObject3D& o) { return o.GetLocalRotation().GetEulerZ(); });
}

// For a missing object all four quaternion getters give 0, which is no rotation at all: the
// identity has w = 1. Check that the object exists before using the four as a unit quaternion.
float GetObjectQuatW(unsigned int objectID)
{
  return Get(objectID, kGetRotation, [](cObject3D& o) { return o.GetLocalRotation().w; });
}
float GetObjectQuatX(unsigned int objectID)
{
  return Get(objectID, kGetRotation, [](cObject3D& o) { return o.GetLocalRotation().x; });
}
float GetObjectQuatY(unsigned int objectID)
{
  return Get(objectID, kGetRotation, [](cObject3D& o) { return o.GetLocalRotation().y; });
}
float GetObjectQuatZ(unsigned int objectID)
{
  return Get(objectID, kGetRotation, [](cObject3D& o) { return o.GetLocalRotation().z; });
}

int GetObjectColorRed(unsigned int objectID)
{
  return Get(objectID, "Failed to GetObjectColorRed for object ", [](cObject3D& o) { return o.GetRed(); });
}
int GetObjectColorGreen(unsigned int objectID)
{
  return Get(objectID, "Failed to GetObjectColorGreen for object ",
             [](cObject3D& o) { return o.GetGreen(); });
}
int GetObjectColorBlue(unsigned int objectID)
{
  return Get(objectID, "Failed to GetObjectColorBlue for object ", [](cObject3D& o) { return o.GetBlue(); });
}
int GetObjectAlpha(unsigned int objectID)
{
  return Get(objectID, "Failed to GetObjectAlpha for object ", [](cObject3D& o) { return o.GetAlpha(); });
}

int GetObjectInScreen(unsigned int objectID)
{
  return Get(objectID, "Failed to GetObjectInScreen for object ", [](cObject3D& o) { return o.InScreen(); });
}

namespace {

// The size prefixes already end in " - object ", so this suffix leaves those words out: "Failed to
// get object size max X - object 12 does not exist". Using kMissing there would say "object"
// twice.
const char* const kSizeSuffix = " does not exist";

}  // namespace

float GetObjectSizeMaxX(unsigned int objectID)
{
  return Get(
      objectID, "Failed to get object size max X - object ", [](cObject3D& o) { return o.GetSizeMaxX(); },
      kSizeSuffix);
}
float GetObjectSizeMaxY(unsigned int objectID)
{
  return Get(
      objectID, "Failed to get object size max Y - object ", [](cObject3D& o) { return o.GetSizeMaxY(); },
      kSizeSuffix);
}
float GetObjectSizeMaxZ(unsigned int objectID)
{
  return Get(
      objectID, "Failed to get object size max Z - object ", [](cObject3D& o) { return o.GetSizeMaxZ(); },
      kSizeSuffix);
}
float GetObjectSizeMinX(unsigned int objectID)
{
  return Get(
      objectID, "Failed to get object size min X - object ", [](cObject3D& o) { return o.GetSizeMinX(); },
      kSizeSuffix);
}
float GetObjectSizeMinY(unsigned int objectID)
{
  return Get(
      objectID, "Failed to get object size min Y - object ", [](cObject3D& o) { return o.GetSizeMinY(); },
      kSizeSuffix);
}
float GetObjectSizeMinZ(unsigned int objectID)
{
  return Get(
      objectID, "Failed to get object size min Z - object ", [](cObject3D& o) { return o.GetSizeMinZ(); },
      kSizeSuffix);
}

// ---------------------------------------------------------------- changes

void SetObjectPosition(unsigned int objectID, float x, float y, float z)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.SetPosition(x, y, z); });
}

void SetObjectRotation(unsigned int objectID, float angleX, float angleY, float angleZ)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.SetRotation(angleX, angleY, angleZ); });
}

// The scalar part w comes first, then x, y, z. All four are floats, so arguments given in x, y, z,
// w order compile without complaint and give a different rotation.
void SetObjectRotationQuat(unsigned int objectID, float w, float x, float y, float z)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.SetRotationQuat(w, x, y, z); });
}

void SetObjectScale(unsigned int objectID, float x, float y, float z)
{
  Change(objectID, "Failed to set scale for object ", [=](cObject3D& o) { o.SetScale(x, y, z); });
}

void SetObjectLookAt(unsigned int objectID, float x, float y, float z, float roll)
{
  Change(objectID, "Failed to set look at for object ", [=](cObject3D& o) { o.LookAt(x, y, z, roll); });
}

void MoveObjectLocalX(unsigned int objectID, float distance)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.MoveLocalX(distance); });
}
void MoveObjectLocalY(unsigned int objectID, float distance)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.MoveLocalY(distance); });
}
void MoveObjectLocalZ(unsigned int objectID, float distance)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.MoveLocalZ(distance); });
}

void RotateObjectLocalX(unsigned int objectID, float angle)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.RotateLocalX(angle); });
}
void RotateObjectLocalY(unsigned int objectID, float angle)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.RotateLocalY(angle); });
}
void RotateObjectLocalZ(unsigned int objectID, float angle)
{
  Change(objectID, kPosition, [=](cObject3D& o) { o.RotateLocalZ(angle); });
}

void SetObjectColor(unsigned int objectID, int red, int green, int blue, int alpha)
{
  Change(objectID, "Failed to set color for object ",
         [=](cObject3D& o) { o.SetColor(red, green, blue, alpha); });
}

void SetObjectColorEmissive(unsigned int objectID, int red, int green, int blue)
{
  Change(objectID, "Failed to set emissive color for object ",
         [=](cObject3D& o) { o.SetColorEmissive(red, green, blue); });
}

void SetObjectTransparency(unsigned int objectID, int mode)
{
  // The cast changes the type only: a mode of -1 arrives as 4294967295 and not as an error. The
  // depth read and cull modes are passed on the same way.
  Change(objectID, "Failed to set transparency mode for object ",
         [=](cObject3D& o) { o.SetTransparency((unsigned int)mode); });
}

void SetObjectDepthReadMode(unsigned int objectID, int mode)
{
  Change(objectID, "Failed to set depth read mode for object ",
         [=](cObject3D& o) { o.SetDepthReadMode((unsigned int)mode); });
}

void SetObjectDepthWrite(unsigned int objectID, int on)
{
  Change(objectID, "Failed to set depth write mode for object ", [=](cObject3D& o) { o.SetDepthWrite(on); });
}

void SetObjectDepthBias(unsigned int objectID, float bias)
{
  Change(objectID, "Failed to set depth bias for object ", [=](cObject3D& o) { o.SetDepthBias(bias); });
}

void SetObjectCullMode(unsigned int objectID, int mode)
{
  Change(objectID, "Failed to set cull mode for object ",
         [=](cObject3D& o) { o.SetCullMode((unsigned int)mode); });
}

void SetObjectLightMode(unsigned int objectID, int on)
{
  Change(objectID, "Failed to set light mode for object ", [=](cObject3D& o) { o.SetLightMode(on); });
}

void SetObjectVisible(unsigned int objectID, int on)
{
  Change(objectID, "Failed to set visibility for object ", [=](cObject3D& o) { o.SetVisible(on); });
}

void SetObjectCastShadowMode(unsigned int objectID, int on)
{
  Change(objectID, "Failed to set shadow cast mode for object ", [=](cObject3D& o) { o.SetCastShadow(on); });
}

void SetObjectReceiveShadowMode(unsigned int objectID, int on)
{
  Change(objectID, "Failed to set shadow receive mode for object ",
         [=](cObject3D& o) { o.SetReceiveShadow(on); });
}

void SetObjectCollisionMode(unsigned int objectID, int mode)
{
  Change(objectID, "Failed to set collision mode for object ",
         [=](cObject3D& o) { o.SetCollisionMode(mode); });
}

void SetObjectImage(unsigned int objectID, unsigned int imageID, unsigned int stage)
{
  // Image 0 is not looked up but handed on as a null image for that stage. The lookup sits inside
  // the lambda, so it is skipped when the object itself is missing.
  Change(objectID, "Failed to set image for object ",
         [=](cObject3D& o) { o.SetImage(imageID ? g_Images.GetItem(imageID) : nullptr, stage); });
}

// Written out instead of using Change because there are two IDs that can fail, and Report has room
// for only one.
void SetObjectShader(unsigned int objectID, unsigned int shaderID)
{
  cObject3D* object = Find(objectID, "Failed to set shader for object ");
  if (!object) return;
  // Shader 0 is a request for a null shader, so it is handled before the lookup that would report
  // it as missing.
  if (shaderID == 0) {
    object->SetShader(nullptr);
    return;
  }
  cShader* shader = g_Shaders.GetItem(shaderID);
  // On an unknown shader the object keeps the one it has. The message names both IDs, as in
  // "Failed to set shader for object 3 - shader 8 does not exist".
  if (!shader) {
    cString error("Failed to set shader for object ");
    error.AppendUInt(objectID);
    error.Append(" - shader ");
    error.AppendUInt(shaderID);
    error.Append(" does not exist");
    ReportError(error);
    return;
  }
  object->SetShader(shader);
}

// The stage comes before the values here and in SetObjectUVScale, but last in SetObjectImage. The
// numbers convert into each other, so a swapped order still compiles.
void SetObjectUVOffset(unsigned int objectID, unsigned int stage, float u, float v)
{
  Change(objectID, "Failed to set UV offset for object ", [=](cObject3D& o) { o.SetUVOffset(stage, u, v); });
}

void SetObjectUVScale(unsigned int objectID, unsigned int stage, float u, float v)
{
  Change(objectID, "Failed to set UV scale for object ", [=](cObject3D& o) { o.SetUVScale(stage, u, v); });
}

}  // namespace TYN
