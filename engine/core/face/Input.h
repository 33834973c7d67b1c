// The engine's face: input. Keys, the mouse and the pointer as of the last
// input update, and the joystick slots 1 to 8 filled by the enumeration
// thread at engine start.
#pragma once

namespace TYN {

// Getters.
int GetRawKeyState(unsigned int key);
int GetRawKeyPressed(unsigned int key);
unsigned int GetLastChar();
unsigned int GetPreviousChar();
float GetPointerX();
float GetPointerY();
float GetRawMouseX();
float GetRawMouseY();
int GetRawMouseLeftState();
int GetRawMouseRightState();
int GetRawMouseMiddleState();
int GetRawMouseFourthState();
int GetRawMouseFifthState();
float GetRawMouseWheelDelta();

// Blocks until the enumeration thread started at engine start has ended;
// returns at once when none was started.
void WaitForJoystickDetection();

// Joystick commands; index is the joystick number 1 to 8.
int GetRawJoystickConnected(int index);
// A new copy of the name (delete[]); null for an empty slot.
char* GetRawJoystickName(int index);
float GetRawJoystickX(int index);
float GetRawJoystickY(int index);
float GetRawJoystickZ(int index);
float GetRawJoystickRX(int index);
float GetRawJoystickRY(int index);
float GetRawJoystickRZ(int index);
int GetRawJoystickSlider(int index, int slider);
int GetRawJoystickPOV(int index, int pov);
int GetRawJoystickButtonState(int index, int button);

}  // namespace TYN
