#pragma once
// The entry points through which the platform hands the frame's and the
// child windows' events to the logic.

#include <cstdint>
#include <string>

#include "app/windowservices.h"

namespace quib {

void CommandHandler(int command);
void FrameMessage(int message, std::intptr_t a, std::intptr_t b);
void ChildMessage(Hwnd window, int message, std::intptr_t a, std::intptr_t b);
// Subsystems above the frame take their own child-window messages (the DCC
// sockets): the handler gets every ChildMessage of that number.
using ChildHandler = void (*)(Hwnd window, int message, std::intptr_t a, std::intptr_t b);
void handleChildMessage(int message, ChildHandler handler);
// Subsystems above the frame take their own menu commands and frame
// messages the same way.
using CommandRunner = void (*)();
void handleCommand(int command, CommandRunner runner);
using FrameHandler = void (*)(int message, std::intptr_t a, std::intptr_t b);
void handleFrameMessage(int message, FrameHandler handler);
void FrameTimer(int id);
// The frame was asked to close; answers whether it closed (the shutdown ran).
// With ask false (the session or a signal ends the program) nothing is asked.
bool FrameClose(bool ask);
// The frame became active or inactive.
void FrameActivated(bool active);

// Child-window events.
void ChildResized(Hwnd window);
void ChildActivated(Hwnd window);
// The user asked the window to close; answers whether it may (the platform
// then destroys it).
bool ChildClose(Hwnd window);
void ChildDoubleClick(Hwnd window);
// Right button: over the nick list with a selection, or elsewhere.
void ChildRightClick(Hwnd window, bool onNickList);
void NickListDoubleClick(Hwnd window, const std::string& nick);
void ListDoubleClick(Hwnd window, const std::string& entry);
// Control+F: finds text in the window's scroll-back, going to older or newer
// lines; false when there is no more that way. FindClosed takes the mark off.
bool FindInWindow(Hwnd window, const std::string& text, bool older);
void FindClosed();
// The user dragged the edge of a channel's nick list to this width.
void NickListDragged(Hwnd window, int width);
// Enter in the input line: the text it now holds.
void InputEntered(Hwnd window, const std::string& line);

}  // namespace quib
