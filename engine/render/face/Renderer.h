// The engine's face: the renderer's cached GL state and its switches. Static
// operations over one set of process-wide state; main thread only, with the
// context current. The 2D scene draws through the cached state; a game sets
// the switches (multisampling).
//
// Every GL state change goes through the setters below, which remember the
// last value given and call GL only when it changes. Code that changes cached
// state with a direct GL call must update the cache itself (for example with
// the setter afterwards) or later setters will skip calls they need.
#pragma once

class cShader;

class cRenderer {
 public:
  // --- context and entry points ---

  // Makes the GL context on the window (the platform's handle; 4x multisampled when the driver
  // offers it) and makes it current; false after a reported error.
  static bool CreateGLContext(void* window);
  // Fills the entry-point table `gl`; false when a required entry point is
  // missing (it has been shown to the user).
  static bool LoadGLExtensions();
  // Releases the context and the window's DC; safe when nothing was made.
  static void DestroyGLContext();
  // GL_MAX_TEXTURE_SIZE, asked from GL on the first call and then cached.
  static int GetMaxTextureSize();

  // --- cached state ---

  // Binds a texture name (0 unbinds) on stage 0..7; a higher stage is ignored.
  static void BindTextureToStage(unsigned int texture, unsigned int stage);
  // The texture name the cache holds for a stage (0 for stages above 7).
  static unsigned int GetTextureOnStage(unsigned int stage);
  // Bind GL_ARRAY_BUFFER / GL_ELEMENT_ARRAY_BUFFER; true when the binding changed.
  static bool BindVertexBuffer(unsigned int buffer);
  static bool BindIndexBuffer(unsigned int buffer);
  // Unbinds the buffer where the cache holds it, then deletes it.
  static void DeleteBuffer(unsigned int buffer);

  // Blending on (value > 0) or off.
  static void SetBlendEnabled(int enabled);
  // Blend codes: 0 zero, 1 one, 2 src alpha, 3 one minus src alpha, 4 dst alpha,
  // 5 one minus dst alpha, 6 src colour (destination only), 7 one minus src
  // colour (destination only), 8 dst colour (source only), 9 one minus dst
  // colour (source only), 10 src alpha saturate (source only). Any other code
  // is one as source and zero as destination.
  static void SetBlendFunc(int source, int destination);
  static void SetDepthTest(int enabled);
  static void SetDepthWrite(int enabled);
  // 0 never, 1 less, 2 equal, 3 less or equal, 4 greater, 5 not equal,
  // 6 greater or equal, 7 always; other codes are ignored.
  static void SetDepthFunc(int code);
  // 0 off, 1 cull back faces, 2 cull front faces; other codes are ignored.
  static void SetCullMode(int mode);
  // Polygon offset units; 0 switches the offset off.
  static void SetDepthBias(float bias);
  // Both clamped to 0..1.
  static void SetDepthRange(float nearValue, float farValue);
  // Device pixels, GL's bottom-left origin; all four 0 switch the scissor off.
  static void SetScissor(int x, int y, int width, int height);

  // --- uncached state ---
  static void SetViewport(int x, int y, int width, int height);
  // GL_PACK_ALIGNMENT and GL_UNPACK_ALIGNMENT.
  static void SetPixelAlignment(int bytes);
  // 1 switches GL_MULTISAMPLE on, anything else off.
  static void SetMultisample(int enabled);
  static void DisableScissorTest();
  static void DisableStencilTest();
  // Rendering goes to the window (frame-buffer object 0).
  static void BindDefaultFrameBuffer();

  // The start state of the engine.
  static void ResetRenderState();
  // Clears the window to the clear colour, with the border colour in the
  // letterbox bars when they differ.
  static void ClearScreen();
  static void ClearDepthBuffer();
  // Presents the frame. A pending GL_OUT_OF_MEMORY is reported and thrown
  // (int 1) whatever the error mode, before the buffers are swapped.
  static void SwapGLBuffers();
  // Reads a rectangle of the back buffer (device pixels, bottom-left origin)
  // as RGBA bytes, rows bottom to top; *pixels is a new array (delete[]) of
  // width x height x 4 bytes.
  static void ReadScreenPixels(unsigned char** pixels, int x, int y, int width, int height);

  // --- shader state shared with cShader ---
  static cShader* GetActiveShader();
  static void SetActiveShader(cShader* shader);
  // Vertex-attribute array state of locations 0..15: 0 disabled, 1 enabled,
  // 2 enabled but to be disabled before the next draw. Locations outside
  // 0..15 read as 0 and are not stored.
  static signed char GetAttribArrayState(int location);
  static void SetAttribArrayState(int location, signed char state);
  // When a shader is active: disables every enabled attribute array, sets all
  // states to 0 and selects program 0. No shader is active afterwards.
  static void ClearActiveShader();

  // Puts the state cache back to its start values (after the table `gl` was
  // replaced, or for a new context), so the next setter calls reach GL.
  static void ResetStateCache();
};
