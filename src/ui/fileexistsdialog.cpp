#include "ui/fileexistsdialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/convert.h"

namespace quib::ui {

FileExistsDialog::FileExistsDialog(QWidget* parent, const std::string& name,
                                   std::optional<std::uint64_t> size, int seconds)
    : QDialog(parent) {
  setObjectName(QStringLiteral("FILE_DLG"));
  setWindowTitle(QStringLiteral("DCC Get: Warning!"));

  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  auto* text = new QLabel(QStringLiteral("The file you are about to DCC Get already exists."));
  auto* file = new QLabel(decodeBytes(name));
  file->setObjectName(QStringLiteral("file"));
  auto* shown = new QLabel(size ? QStringLiteral("%1 bytes").arg(*size)
                                : QStringLiteral("Unable to access"));
  shown->setObjectName(QStringLiteral("size"));

  auto* buttons = new QDialogButtonBox(this);
  const struct {
    const char* name;
    const char* label;
    FileExists answer;
  } choices[] = {{"overwrite", "Overwrite", FileExists::Overwrite},
                 {"resume", "Resume", FileExists::Resume},
                 {"rename", "Rename", FileExists::None}};
  for (const auto& c : choices) {
    auto* button = buttons->addButton(QString::fromLatin1(c.label), QDialogButtonBox::ActionRole);
    button->setObjectName(QString::fromLatin1(c.name));
    const FileExists answer = c.answer;
    connect(button, &QPushButton::clicked, this, [this, answer] {
      choice_ = answer;
      QDialog::accept();
    });
  }
  // Nothing to continue from a file that cannot be read. Enter never
  // overwrites.
  auto* resume = buttons->findChild<QPushButton*>(QStringLiteral("resume"));
  resume->setEnabled(size.has_value());
  (size ? resume : buttons->findChild<QPushButton*>(QStringLiteral("rename")))->setDefault(true);

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* lines = new QVBoxLayout;
  lines->addWidget(text);
  lines->addWidget(file);
  lines->addWidget(shown);
  top->addLayout(lines, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);

  if (seconds > 0) QTimer::singleShot(seconds * 1000, this, &QDialog::reject);
}

}  // namespace quib::ui
