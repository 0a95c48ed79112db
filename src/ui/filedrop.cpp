#include "ui/filedrop.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace quib::ui {

std::vector<std::string> droppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    // The bytes of the name as stored, whatever they decode to.
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    if (!path.isEmpty()) paths.emplace_back(path.constData(), path.size());
  }
  return paths;
}

}  // namespace quib::ui
