#pragma once
// The font chooser "Quib Font Select" over the toolkit's own font dialog.

#include <optional>
#include <string>
#include <utility>

class QFontDialog;
class QWidget;

namespace quib::ui {

// The chooser's sizes in points; a size outside them is neither offered nor
// handed back.
inline constexpr int kSmallestFontSize = 5;
inline constexpr int kLargestFontSize = 30;

// Face and size value (weight in the hundreds, 712: 12 at weight 700) in and
// out; nothing when cancelled. With a label ("channel font") it also offers
// "Set as default" for that label and leaves the choice in asDefault.
std::optional<std::pair<std::string, int>> chooseFont(QWidget* parent, const std::string& face,
                                                      int size, const std::string& defaultLabel,
                                                      bool& asDefault);

// The chooser's own look on a toolkit font dialog: the sample text and only
// the sizes above.
void shapeFontChooser(QFontDialog& dialog);

}  // namespace quib::ui
