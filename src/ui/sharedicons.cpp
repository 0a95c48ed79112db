#include "ui/sharedicons.h"

#include <QApplication>

namespace quib::ui {

SharedIconsStyle::SharedIconsStyle(const QString& base) : QProxyStyle(base) {}

void SharedIconsStyle::install() {
  if (qobject_cast<SharedIconsStyle*>(QApplication::style())) return;
  // The style goes to the application, which deletes the one before; so
  // this one makes its own copy of that style to stand on.
  QApplication::setStyle(new SharedIconsStyle(QApplication::style()->name()));
}

QIcon SharedIconsStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                     const QWidget* widget) const {
  // An icon asked for with an option may depend on it.
  if (option) return QProxyStyle::standardIcon(which, option, widget);
  auto it = icons_.constFind(which);
  if (it == icons_.constEnd()) it = icons_.insert(which, QProxyStyle::standardIcon(which, nullptr, widget));
  return *it;
}

}  // namespace quib::ui
