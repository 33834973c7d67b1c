// The engine's face: the application hooks. The program's entry starts the
// engine, calls Begin once, then Loop once per pass of its message loop until
// Loop answers 1 or the window closes, then End. The application defines the
// three operations and the object g_App.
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
