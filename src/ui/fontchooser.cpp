#include "ui/fontchooser.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <algorithm>

#include "ui/convert.h"
#include "ui/fonts.h"
#include "util/text.h"

namespace quib::ui {

namespace {

// The toolkit's dialog lays out the size's field over its list in the last
// column of its grid.
template <typename T>
T* sizeColumnWidget(QFontDialog& dialog, int row) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  QLayoutItem* item = grid ? grid->itemAtPosition(row, 4) : nullptr;
  return item ? qobject_cast<T*>(item->widget()) : nullptr;
}

// The dialog fills its size list afresh for every face and style; each
// filling is trimmed to the sizes we offer.
void hideSizesOutsideTheRange(QListView* list) {
  const QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const int points = model->index(row, 0).data().toInt();
    list->setRowHidden(row, points < kSmallestFontSize || points > kLargestFontSize);
  }
}

}  // namespace

void shapeFontChooser(QFontDialog& dialog) {
  dialog.setWindowTitle(QStringLiteral("Quib Font Select"));
  if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
    sample->setText(QStringLiteral("AaBb... Quib... YyZz"));
  if (auto* field = sizeColumnWidget<QLineEdit>(dialog, 1))
    field->setValidator(new QIntValidator(kSmallestFontSize, kLargestFontSize, field));
  if (auto* list = sizeColumnWidget<QListView>(dialog, 2)) {
    hideSizesOutsideTheRange(list);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list,
                     [list] { hideSizesOutsideTheRange(list); });
  }
}

std::optional<std::pair<std::string, int>> chooseFont(QWidget* parent, const std::string& face,
                                                      int size, const std::string& defaultLabel,
                                                      bool& asDefault) {
  int height = size;
  int weight = 0;
  while (height > 100) {
    height -= 100;
    weight += 100;
  }
  // A stored size the chooser does not offer opens at the nearest it does.
  if (height > 0) height = std::clamp(height, kSmallestFontSize, kLargestFontSize);
  // The fonts of the desktop's font database are the ones that exist, and
  // every one of them draws on the screen.
  QFontDialog dialog(makeFont(face, height, weight), parent);
  dialog.setObjectName(QStringLiteral("fontSelect"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  shapeFontChooser(dialog);
  QCheckBox* byDefault = nullptr;
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && !defaultLabel.empty()) {
    byDefault = new QCheckBox(QStringLiteral("Set as default ") + decodeBytes(defaultLabel));
    byDefault->setObjectName(QStringLiteral("setAsDefault"));
    grid->addWidget(byDefault, grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  asDefault = byDefault && byDefault->isChecked();
  const QFont font = dialog.selectedFont();
  const int points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
  const int hundreds = std::clamp((font.weight() + 50) / 100 * 100, 100, 900);
  return std::make_pair(cutTo(encodeText(font.family()), 99),
                        hundreds + std::clamp(points, kSmallestFontSize, kLargestFontSize));
}

}  // namespace quib::ui
