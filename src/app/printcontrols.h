#pragma once
// How one Print call wraps and signals its text. Each call takes its own;
// nothing carries over to the next one.

namespace quib {

struct PrintControls {
  int mw = 85;        // wrap width in characters, 0 = the window's width
  int tab = 0;        // continuation indent in blanks, at most 25
  bool beep = false;  // beep if the window's beeping is on
  bool DoHL = false;  // check the highlight words
};

}  // namespace quib
