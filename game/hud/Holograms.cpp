#include "game/hud/Holograms.h"

#include <algorithm>
#include <cmath>

#include "core/face/Display.h"
#include "core/face/Memblocks.h"
#include "game/assets/Assets.h"
#include "game/hud/HudState.h"
#include "game/objects/SpaceState.h"
#include "render/face/Images.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Lights.h"
#include "scene3d/face/Objects.h"

namespace {

// The plane's back face: vertices 6 to 11 of its 12.
constexpr uint32_t kBackFaceFirst = 6;
constexpr uint32_t kPlaneVertices = 12;
constexpr uint32_t kMaxPointLights = 8;
// The game's virtual resolution, which the render to an image leaves.
constexpr int kVirtualWidth = 1024;
constexpr int kVirtualHeight = 768;

// The rows of a laid-out text element: each new glyph row is lower than the
// one before.
int32_t CountRows(const HudElement& element)
{
  float m = -1;
  int32_t rows = 0;
  for (const HudGlyph& glyph : element.glyphs) {
    const float y = glyph.id != 0 ? TYN::GetSpriteY(uint32_t(glyph.id)) : 0;
    if (y > m) {
      ++rows;
      m = y;
    }
  }
  return rows;
}

// The entity e, while it is alive and owns the object q.
SpaceObject* Owner(int32_t e, uint32_t q)
{
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  if (e < 0 || size_t(e) >= objects.size() || !objects[size_t(e)].alive) return nullptr;
  for (const OwnedResource& resource : objects[size_t(e)].ownedResources) {
    if (resource.kind == kOwnedObject && resource.id == q) return &objects[size_t(e)];
  }
  return nullptr;
}

bool WindowHasArea() { return TYN::GetDeviceWidth() > 0 && TYN::GetDeviceHeight() > 0; }

}  // namespace

HoloDisplay::HoloDisplay() : panel(1)
{
  panel.defaultTextSize = 32;
  panel.width = 256;
  panel.height = 256;
}

void HoloDisplay::CreatePlane()
{
  if (plane != 0) return;
  const uint32_t id = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectPlane(id, 10, 10);
  const uint32_t memblock = uint32_t(g_Assets.NextId(kIdMemblock));
  TYN::CreateMemblockFromObjectMesh(memblock, id, 1);
  TYN::DeleteObject(id);
  // The back face's U mirrored, so that its texture lies as the front
  // face's does. The hologram shader mirrors the front face's U and turns
  // both faces' V: a sign, hung turned half a turn about X, then reads the
  // right way round and upright from either side.
  for (uint32_t v = kBackFaceFirst; v < kPlaneVertices; ++v) {
    TYN::SetMeshMemblockVertexUV(memblock, v, 1 - TYN::GetMeshMemblockVertexU(memblock, v),
                                 TYN::GetMeshMemblockVertexV(memblock, v));
  }
  TYN::CreateObjectFromMeshMemblock(id, memblock);
  TYN::SetObjectCollisionMode(id, 0);
  TYN::SetObjectColor(id, 16, 16, 16, 0);
  TYN::SetObjectVisible(id, 0);
  g_Assets.GiveBack(kIdMemblock, memblock);
  TYN::SetObjectColor(id, 255, 255, 255, 255);
  TYN::SetObjectCollisionMode(id, 0);
  TYN::SetObjectVisible(id, 0);
  plane = int32_t(id);
  shader = g_Assets.LoadShader("holo");
}

void HoloDisplay::Create(int32_t e)
{
  HoloLight light;
  light.entityIndex = e;
  light.offset = Vector3(0, 0, 260);
  for (uint32_t id = 1; id <= kMaxPointLights; ++id) {
    if (!TYN::GetPointLightExists(id)) {
      light.lightId = id;
      break;
    }
  }
  g_SpaceState.holoLights.push_back(light);
  TYN::CreatePointLight(light.lightId, 0, 0, 0, g_HudState.holoLightRange, 255, 255, 255);

  std::string name;
  const std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  if (e >= 0 && size_t(e) < objects.size()) name = objects[size_t(e)].name;
  panel.AddElement(HudElement(0, 0, panel.width, panel.height, kImageElement, 1, "holoback_1"));
  HudElement text(0, 0, panel.width, panel.height, kTextElement, 1, name);
  text.colour[0] = 255;
  text.colour[1] = 255;
  text.colour[2] = 0;
  text.colour[3] = 255;
  text.wrap = true;
  text.fontPack = 1;
  panel.AddElement(text);
  Attach(e, 0, 0.1f, -1.01f, 180, 0, 0, 0.01f);
}

void HoloDisplay::Attach(int32_t e, float mx, float my, float mz, float rx, float ry, float rz, float s)
{
  const uint32_t q = uint32_t(g_Assets.NextId(kIdObject));
  TYN::InstanceObject(q, uint32_t(plane));
  TYN::SetObjectColor(q, 255, 255, 255, 255);
  TYN::SetObjectScale(q, s, s, 1);
  TYN::SetObjectTransparency(q, 2);
  TYN::SetObjectCollisionMode(q, 0);
  TYN::SetObjectLightMode(q, 0);
  TYN::SetObjectVisible(q, 1);
  TYN::SetObjectShader(q, uint32_t(shader));
  TYN::SetObjectRotation(q, rx, ry, rz);
  if (mx != 0) TYN::MoveObjectLocalX(q, mx);
  if (my != 0) TYN::MoveObjectLocalY(q, my);
  if (mz != 0) TYN::MoveObjectLocalZ(q, mz);

  uint32_t p = 0;
  if (WindowHasArea()) {
    p = PaintSign(q);
  } else {
    // A window without area (minimised) has nothing to draw into: the sign
    // is drawn once the window has a size again.
    pending.push_back({e, q, panel.elements});
    panel.Clear();
  }
  Own(e, q, p);
}

uint32_t HoloDisplay::PaintSign(uint32_t q)
{
  panel.LoadLayoutContext();
  for (HudElement& element : panel.elements) element.Layout(panel.kind);
  for (HudElement& element : panel.elements) {
    if (element.kind != kTextElement) continue;
    element.y = (element.height - element.textSize * float(CountRows(element))) * 0.25f;
    element.needsLayout = true;
  }
  const uint32_t p = panel.RenderToImage();
  TYN::SetObjectImage(q, p, 0);
  panel.Clear();
  return p;
}

void HoloDisplay::Own(int32_t e, uint32_t q, uint32_t p)
{
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  if (e < 0 || size_t(e) >= objects.size()) return;
  SpaceObject& entity = objects[size_t(e)];
  if (q != 0 && !Owner(e, q)) {
    entity.ownedResources.push_back({kOwnedObject, q});
    TYN::FixObjectToObject(q, entity.objectId);
  }
  if (p != 0) entity.ownedResources.push_back({kOwnedImage, p});
}

void HoloDisplay::RenderPending()
{
  if (pending.empty() || !WindowHasArea()) return;
  std::vector<PendingSign> signs;
  signs.swap(pending);
  for (PendingSign& sign : signs) {
    // The station may have gone, and its object with it, in the meantime.
    if (sign.entity >= 0 ? !Owner(sign.entity, sign.object) : !TYN::GetObjectExists(sign.object)) continue;
    panel.Clear();
    panel.elements = sign.elements;
    Own(sign.entity, sign.object, PaintSign(sign.object));
  }
}

uint32_t HudPanel::RenderToImage()
{
  const int deviceWidth = TYN::GetDeviceWidth();
  const int deviceHeight = TYN::GetDeviceHeight();
  // No render target of no pixels.
  if (deviceWidth <= 0 || deviceHeight <= 0) return 0;
  const uint32_t r = uint32_t(g_Assets.NextId(kIdImage));
  const int w = int(std::floor(width));
  const int h = int(std::floor(height));
  // The target takes the window's size, and at least the panel's, so that
  // a window smaller than the panel still holds all of it: one unit is one
  // pixel either way.
  const int targetWidth = std::max(deviceWidth, w);
  const int targetHeight = std::max(deviceHeight, h);
  TYN::SetVirtualResolution(targetWidth, targetHeight);
  TYN::CreateRenderImage(r, unsigned(targetWidth), unsigned(targetHeight), 0, 0);
  TYN::SetRenderToImage(int(r), 0);
  LoadLayoutContext();
  for (HudElement& element : elements) {
    element.fadeMode = 0;
    element.Layout(kind);
    for (const HudGlyph& glyph : element.glyphs) {
      if (glyph.id == 0) continue;
      if (glyph.kind == kPlaneItem) TYN::DrawObject(uint32_t(glyph.id));
      else TYN::DrawSprite(uint32_t(glyph.id));
    }
  }
  const uint32_t n = uint32_t(g_Assets.NextId(kIdImage));
  TYN::CopyImage(n, r, 0, 0, w, h);
  TYN::SetRenderToScreen();
  TYN::SetVirtualResolution(kVirtualWidth, kVirtualHeight);
  g_Assets.GiveBack(kIdImage, r);
  return n;
}
