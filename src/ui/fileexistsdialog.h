#pragma once
// The file-exists dialog ("DCC Get: Warning!"): a file about to be
// received is already there. Overwrite, Resume (only when its size could be
// read) or Rename; closing and the time-out count as no choice. The logic
// (dcc/get.cpp) acts on the answer.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

#include "app/windowservices.h"

namespace quib::ui {

class FileExistsDialog : public QDialog {
  Q_OBJECT

 public:
  FileExistsDialog(QWidget* parent, const std::string& name, std::optional<std::uint64_t> size,
                   int seconds);
  FileExists choice() const { return choice_; }

 private:
  FileExists choice_ = FileExists::None;
};

}  // namespace quib::ui
