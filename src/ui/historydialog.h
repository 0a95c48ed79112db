#pragma once
// A one-line entry over a drop-down of earlier entries, with a button that
// empties them (the finger dialog's form).

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace quib {

// The entry typed or picked; nothing when cancelled. cleared tells whether
// the history was emptied while the dialog was open.
std::optional<QString> runHistoryDialog(QWidget* parent, const QString& title,
                                        const QString& prompt, const QStringList& history,
                                        int maxLength, bool& cleared);

}  // namespace quib
