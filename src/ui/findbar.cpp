#include "ui/findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/entrypoints.h"
#include "ui/convert.h"

namespace quib::ui {

FindBar::FindBar(QWidget* parent, Hwnd window) : QWidget(parent), window_(window) {
  setObjectName(QStringLiteral("findbar"));
  setAutoFillBackground(true);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("findtext"));
  text_->setPlaceholderText(QStringLiteral("Find"));
  auto* previous = new QPushButton(QStringLiteral("&Previous"), this);
  auto* next = new QPushButton(QStringLiteral("&Next"), this);
  auto* done = new QPushButton(QStringLiteral("Close"), this);
  for (QPushButton* b : {previous, next, done}) b->setFocusPolicy(Qt::NoFocus);
  result_ = new QLabel(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(text_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(result_);
  row->addWidget(done);
  connect(previous, &QPushButton::clicked, this, [this] { find(true); });
  connect(next, &QPushButton::clicked, this, [this] { find(false); });
  connect(done, &QPushButton::clicked, this, &FindBar::close);
  // From the bottom of the view the first look goes back in time.
  connect(text_, &QLineEdit::returnPressed, this, [this] { find(true); });
  hide();
}

void FindBar::open() {
  show();
  raise();
  text_->setFocus();
  text_->selectAll();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return close();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & Qt::ShiftModifier)) return find(false);
  QWidget::keyPressEvent(event);
}

void FindBar::find(bool older) {
  if (text_->text().isEmpty()) return;
  const bool hit = FindInWindow(window_, encodeText(text_->text()), older);
  result_->setText(hit ? QString() : QStringLiteral("No more"));
}

void FindBar::close() {
  FindClosed();
  result_->clear();
  hide();
  if (QWidget* owner = parentWidget()) owner->setFocus();
}

}  // namespace quib::ui
