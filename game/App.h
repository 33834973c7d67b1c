// The game's application hooks, the only calls from the engine into the game.
#pragma once

class App {
 public:
  // Once, after the engine has started.
  void Begin();
  // Once per pass of the main loop: 1 ends the program, 0 goes on.
  int Loop();
  // Once, after the loop has ended.
  void End();
};

// The application object whose hooks the entry calls.
extern App g_App;
