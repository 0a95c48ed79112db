#pragma once
// The strip that finds text in a window's scroll-back (Control+F): the text,
// Previous (older lines) and Next (newer), and a word when there is no more.

#include <QWidget>

#include "app/windowservices.h"

class QLabel;
class QLineEdit;

namespace quib::ui {

class FindBar : public QWidget {
  Q_OBJECT

 public:
  FindBar(QWidget* parent, Hwnd window);
  void open();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void find(bool older);
  void close();

  Hwnd window_;
  QLineEdit* text_;
  QLabel* result_;
};

}  // namespace quib::ui
