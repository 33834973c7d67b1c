// Object manager benchmark: N lit, textured boxes, each its own object,
// drawn through the object manager's 3D pass at 1024 x 768, against the
// same N draws in a plain GL loop with the same program, the same buffers
// and the same per-draw uniforms (world, normal and world-view-projection
// matrices, diffuse and emissive colour, object position, point light).
//
// A third side is the fastest plain way: the same loop with every matrix
// worked out once (nothing moves), so a frame only sends uniforms and draws.
//
// For each N it checks that the three draw the same picture, then prints,
// for the sides timed in turns, the median frame time (GPU work finished)
// and the median processor time of the frame's submission (from a finished
// GL to just before the swap), and the manager's ratios to the plain loop.
// Exits 1 when the pictures differ, the frame-time ratio passes 1.25 or the
// submission ratio 1.2.
//
//   object_bench [frames]      (default 100 frames per measurement)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/base/String.h"
#include "core/face/App.h"
#include "platform/windows/run/Entry.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene3d/Camera.h"
#include "scene3d/Lights.h"
#include "scene3d/Object3D.h"
#include "scene3d/ObjectMgr.h"

App g_App;
void App::Begin() {}
int App::Loop() { return 1; }
void App::End() {}

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kLimit = 1.25f, kSubmitLimit = 1.2f;
constexpr float kSpacing = 1.6f;

// The frame just drawn, read back.
std::vector<unsigned char> ReadFrame()
{
  unsigned char* pixels = nullptr;
  cRenderer::ReadScreenPixels(&pixels, 0, 0, kWidth, kHeight);
  std::vector<unsigned char> frame(pixels, pixels + size_t(kWidth) * kHeight * 4);
  delete[] pixels;
  return frame;
}

// Pixels whose colour differs by more than 2 in some channel.
int DifferentPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
  int count = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// A 64 x 64 checker texture under image ID 1.
cImage* MakeImage()
{
  std::vector<unsigned char> pixels;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool light = ((x / 8) + (y / 8)) % 2 == 0;
      pixels.insert(pixels.end(), {(unsigned char)(light ? 230 : 60), (unsigned char)(light ? 200 : 90),
                                   (unsigned char)(light ? 120 : 160), 255});
    }
  }
  cImage* image = new cImage();
  image->LoadFromData(64, 64, pixels.data(), cImage::FORMAT_RGBA);
  image->SetID(1);
  TYN::g_Images.AddItem(image, 1);
  return image;
}

// The boxes on a grid facing camera 1, which is moved back until the grid
// fills the view; each box turned its own way. One point light reaches them
// all.
void MakeBoxes(int count)
{
  const int columns = (int)std::ceil(std::sqrt(count * 4.0 / 3.0));
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    const unsigned int id = (unsigned int)i + 1;
    TYN::CreateObjectBox(id, 1, 1, 1);
    TYN::SetObjectImage(id, 1, 0);
    const float x = (i % columns - (columns - 1) / 2.0f) * kSpacing;
    const float y = (i / columns - (rows - 1) / 2.0f) * kSpacing;
    TYN::SetObjectPosition(id, x, y, 0);
    TYN::SetObjectRotation(id, float(i * 7 % 360), float(i * 13 % 360), 0);
  }
  const float distance = columns * kSpacing / 2 / std::tan(35 * 3.1415927f / 180) * 1.05f;
  TYN::SetCameraPosition(1, 0, 0, -distance);
  TYN::SetCameraRotation(1, 0, 0, 0);
  TYN::CreatePointLight(1, 0, 0, -distance / 2, distance * 4, 255, 220, 180);
}

void DeleteBoxes(int count)
{
  for (int i = 0; i < count; ++i) TYN::DeleteObject((unsigned int)i + 1);
  TYN::DeletePointLight(1);
}

// The object manager's 3D pass, after the frame update's camera step.
void ManagerFrame()
{
  cShader::UpdateCameraMatrices();
  TYN::cCamera::ClearAllViewChanged();
  TYN::cCamera::ClearAllProjChanged();
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  TYN::g_ObjectMgr.DrawAll();
}

// The same draws straight to GL: what each box draws with, taken once from
// its object after a manager frame.
class PlainLoop {
 public:
  explicit PlainLoop(int count)
  {
    for (int i = 0; i < count; ++i) {
      TYN::cObject3D* object = TYN::g_Objects3D.GetItem((unsigned int)i + 1);
      cMesh* mesh = object->GetMesh(0);
      Box box;
      box.vertexBuffer = mesh->GetChunkVertexBuffer(0);
      box.indexBuffer = mesh->GetChunkIndexBuffer(0);
      box.indexCount = (GLsizei)mesh->GetChunkIndexCount(0);
      box.rotation = object->GetWorldRotation();
      box.position = object->GetWorldPosition();
      box.scale = object->GetWorldScale();
      for (int c = 0; c < 4; ++c) box.colour[c] = object->GetColor()[c];
      for (int c = 0; c < 3; ++c) box.emissive[c] = object->GetEmissive()[c];
      boxes_.push_back(box);
      if (!shader_) {
        shader_ = mesh->GetActiveShader();
        stride_ = (GLsizei)mesh->GetStride();
      }
    }
    const GLuint program = shader_->GetProgram();
    auto location = [program](const char* name) { return gl.GetUniformLocation(program, name); };
    world_ = location("tyn_World");
    normal_ = location("tyn_WorldNormal");
    worldViewProj_ = location("tyn_WorldViewProj");
    diffuse_ = location("tyn_MeshDiffuse");
    emissive_ = location("tyn_MeshEmissive");
    objPos_ = location("tyn_ObjPos");
    lightPos_ = location("tyn_VSLight1Pos");
    lightColour_ = location("tyn_VSLight1Color");
    position_ = shader_->GetAttribLocation("position");
    normalAttrib_ = shader_->GetAttribLocation("normal");
    uv_ = shader_->GetAttribLocation("uv");
    TYN::cCamera* camera = TYN::GetCurrentCamera();
    camera->GetViewMatrix(viewProj_);
    viewProj_.Multiply(camera->GetProjMatrix());
  }

  // With cached set, the matrices worked out in the first such frame are
  // sent again.
  void Frame(cImage* image, bool cached = false)
  {
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.UseProgram(shader_->GetProgram());
    for (GLint a : {position_, normalAttrib_, uv_}) gl.EnableVertexAttribArray((GLuint)a);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, image->GetTextureID());
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LESS);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    const cPointLight* light = TYN::g_PointLights.GetItem(1);
    for (const Box& b : boxes_) {
      gl.BindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
      gl.VertexAttribPointer((GLuint)position_, 3, GL_FLOAT, GL_FALSE, stride_, nullptr);
      gl.VertexAttribPointer((GLuint)normalAttrib_, 3, GL_FLOAT, GL_FALSE, stride_, (const void*)12);
      gl.VertexAttribPointer((GLuint)uv_, 2, GL_FLOAT, GL_FALSE, stride_, (const void*)24);
      gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
      const size_t index = size_t(&b - boxes_.data());
      if (!cached || index >= matrices_.size()) {
        Matrices m;
        m.world.MakeWorld(b.rotation, b.position, b.scale);
        m.normal.FromQuaternionScale(b.rotation, Vector3(1 / b.scale.x, 1 / b.scale.y, 1 / b.scale.z));
        m.worldViewProj = m.world;
        m.worldViewProj.Multiply(viewProj_);
        if (cached) matrices_.push_back(m);
        else scratch_ = m;
      }
      const Matrices& m = cached ? matrices_[index] : scratch_;
      if (world_ >= 0) gl.UniformMatrix4fv(world_, 1, GL_FALSE, m.world.mat);
      if (normal_ >= 0) gl.UniformMatrix3fv(normal_, 1, GL_FALSE, m.normal.mat);
      if (worldViewProj_ >= 0) gl.UniformMatrix4fv(worldViewProj_, 1, GL_FALSE, m.worldViewProj.mat);
      gl.Uniform4f(diffuse_, b.colour[0], b.colour[1], b.colour[2], b.colour[3]);
      gl.Uniform4f(emissive_, b.emissive[0], b.emissive[1], b.emissive[2], 0);
      if (objPos_ >= 0) gl.Uniform4f(objPos_, b.position.x, b.position.y, b.position.z, 0);
      if (lightPos_ >= 0) {
        gl.Uniform4f(lightPos_, light->m_fX, light->m_fY, light->m_fZ, light->m_fRadius * light->m_fRadius);
      }
      if (lightColour_ >= 0) gl.Uniform3f(lightColour_, light->m_fRed, light->m_fGreen, light->m_fBlue);
      gl.DrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
  }

  // Gives the engine's caches back the state this loop changed behind them.
  static void Restore()
  {
    cRenderer::ResetStateCache();
    cShader::ClearActive();
  }

 private:
  struct Box {
    GLuint vertexBuffer, indexBuffer;
    GLsizei indexCount;
    Quaternion rotation;
    Vector3 position, scale;
    float colour[4], emissive[3];
  };
  struct Matrices {
    Matrix4 world, worldViewProj;
    Matrix3 normal;
  };
  std::vector<Box> boxes_;
  std::vector<Matrices> matrices_;
  Matrices scratch_;
  cShader* shader_ = nullptr;
  GLsizei stride_ = 0;
  GLint world_, normal_, worldViewProj_, diffuse_, emissive_, objPos_, lightPos_, lightColour_;
  GLint position_, normalAttrib_, uv_;
  Matrix4 viewProj_;
};

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
  if (!bench::StartEngine(kWidth, kHeight, "object bench")) return 2;
  cImage* image = MakeImage();

  std::printf("%8s %-18s %11s %11s %11s %11s %11s\n", "boxes", "ms (median)", "manager", "plain", "cached",
              "mgr/plain", "mgr/cached");
  bool ok = true;
  for (int count : {1000, 5000}) {
    MakeBoxes(count);
    ManagerFrame();
    PlainLoop plain(count);
    const std::vector<bench::Side> sides = {{"manager", ManagerFrame},
                                            {"plain",
                                             [&] {
                                               plain.Frame(image);
                                               PlainLoop::Restore();
                                             }},
                                            {"cached", [&] {
                                               plain.Frame(image, true);
                                               PlainLoop::Restore();
                                             }}};

    // The three draw the same picture.
    std::vector<unsigned char> pictures[3];
    for (int s = 0; s < 3; ++s) {
      sides[s].submit();
      gl.Finish();
      pictures[s] = ReadFrame();
    }
    for (int s = 1; s < 3; ++s) {
      const int different = DifferentPixels(pictures[0], pictures[s]);
      if (different > 0) {
        std::printf("the %s loop's frame differs from the manager's in %d pixels\n", sides[s].name,
                    different);
        ok = false;
      }
    }

    const std::vector<bench::SideTimes> times = bench::TimeSidesInTurns(frames, 10, sides);
    const double frameRatio = times[0].frame / times[1].frame;
    const double submitRatio = times[0].submission / times[1].submission;
    bench::PrintSideRows(count, times);
    if (frameRatio > kLimit || submitRatio > kSubmitLimit) ok = false;
    DeleteBoxes(count);
  }
  std::printf(
      "%s: the object manager %s within %.2f times the plain GL loop's frame and %.2f times its "
      "submission\n",
      ok ? "PASS" : "FAIL", ok ? "stays" : "does not stay", kLimit, kSubmitLimit);
  return ok ? 0 : 1;
}
