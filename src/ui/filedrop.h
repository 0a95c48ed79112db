#pragma once
// What a drop onto a window carries: the local files' full paths, each as
// the file system spells it.

#include <string>
#include <vector>

class QMimeData;

namespace quib::ui {

std::vector<std::string> droppedFiles(const QMimeData* data);

}  // namespace quib::ui
