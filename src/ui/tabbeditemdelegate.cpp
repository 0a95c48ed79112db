#include "ui/tabbeditemdelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>

namespace quib::ui {

void TabbedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString text = item.text;
  item.text.clear();
  QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

  QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
  layout.setWrapMode(QTextOption::NoWrap);
  if (!stops_.empty()) {
    QList<QTextOption::Tab> tabs;
    for (const int stop : stops_)
      if (stop > 0) tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    layout.setTabs(tabs);
  } else {
    layout.setTabStopDistance(item.fontMetrics.horizontalAdvance(QLatin1Char('x')) * 8);
  }
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
  painter->save();
  painter->setFont(item.font);
  painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
  painter->drawText(area, text, layout);
  painter->restore();
}

}  // namespace quib::ui
