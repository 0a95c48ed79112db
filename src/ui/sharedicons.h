#pragma once
// The style's standard icons, made once and shared. Every window frame asks
// for the icons of its system menu, and the style draws or reads them anew
// each time: some 36 KB a window, and a tenth of the time of opening one.

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

namespace quib::ui {

class SharedIconsStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Over the application's present style, unless it is one already.
  static void install();

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override;

 private:
  explicit SharedIconsStyle(const QString& base);

  mutable QHash<int, QIcon> icons_;
};

}  // namespace quib::ui
