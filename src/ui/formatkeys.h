#pragma once
// Control+B, K, U, R, I and O in an input line type the formatting codes for
// bold, colour, underline, reverse, italic and plain, as chat users expect.

class QKeyEvent;
class QObject;

namespace quib::ui {

// The code a key types, or 0 when the key types none.
char formatCodeOf(const QKeyEvent& key);
// Types the key's code into watched when that is a line or text editor;
// answers whether it did.
bool typeFormatCode(QObject* watched, const QKeyEvent& key);

}  // namespace quib::ui
