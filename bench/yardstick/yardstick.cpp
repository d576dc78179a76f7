// The least a program in a window can be: SDL2, a 1280 x 720 window with an OpenGL 3.3
// core context, then clear and swap frame after frame, paced to 60 frames a second when
// the swap does not wait for the display. Prints "yardstick: first frame" once the first
// frame is swapped, and ends after the frames asked for (the first argument; 600 = 10 s).
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <GL/gl.h>

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "yardstick: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("yardstick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "yardstick: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(16667);  // one frame at 60 frames a second
  auto due = Clock::now();
  bool running = true;
  for (int i = 0; i < frames && running; ++i) {
    for (SDL_Event e; SDL_PollEvent(&e);)
      if (e.type == SDL_QUIT) running = false;
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (i == 0) {
      std::printf("yardstick: first frame\n");
      std::fflush(stdout);
    }
    due += period;
    if (due > Clock::now())
      std::this_thread::sleep_until(due);
    else
      due = Clock::now();
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
