#pragma once
// Start-up in its fixed order, and what runs after the message loop.

#include <string>
#include <string_view>
#include <vector>

namespace quib {

// Joins the program's arguments into one command line; an argument holding a
// blank is put in double quotes so it stays one token.
std::string joinArguments(const std::vector<std::string>& args);

// Reads the command line (tokens separated by single blanks).
void ProcessCmdLine(std::string_view line);

// Runs start-up up to the message loop: settings, frame, status window,
// banner, servers and the initial routines. False: the program must end.
bool StartUp(std::string_view commandLine);

// After the message loop has ended.
void AfterLoop();

// One line for the user in the status window, or, before it has opened,
// as soon as it has. (Shutting down, when it is gone, it is dropped.)
void tellStatus(const std::string& text);

}  // namespace quib
