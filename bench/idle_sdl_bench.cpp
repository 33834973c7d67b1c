// The minimal program the paused game's frame is measured against (run by
// idle_bench): an SDL2 window of the given size with the game's GL visual
// (8-bit RGBA, 24-bit depth, double-buffered, 4 samples when the system has
// them), and each frame its events polled, the screen cleared and swapped,
// with no swap interval. It prints the median processor time of the whole
// process per frame, in ms, over blocks of frames.
//
//   idle_sdl_bench width height [frames]
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "IdleTiming.h"

int main(int argc, char** argv)
{
  if (argc < 3) return 2;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const int frames = argc > 3 ? std::atoi(argv[3]) : 600;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
  SDL_Window* window = SDL_CreateWindow("idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) {
    // Without multisampling, as the game falls back.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window = SDL_CreateWindow("idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  }
  if (!window) return 2;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 2;
  SDL_GL_SetSwapInterval(0);
  typedef void (*ClearColorFunction)(float, float, float, float);
  typedef void (*ClearFunction)(unsigned int);
  auto clearColor = reinterpret_cast<ClearColorFunction>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<ClearFunction>(SDL_GL_GetProcAddress("glClear"));
  if (!clearColor || !clear) return 2;
  clearColor(0, 0, 0, 1);
  const unsigned int kColourAndDepth = 0x4000 | 0x100;

  const double perFrame = idle::MedianProcessMs(frames, [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    clear(kColourAndDepth);
    SDL_GL_SwapWindow(window);
  });
  std::printf("%.4f\n", perFrame);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
