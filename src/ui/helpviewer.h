#pragma once
// The help viewer: the manual's pages in a text browser of our own window.
// Only pages of the manual's folder are shown; a link elsewhere is refused,
// and nothing in a page is run.

#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <string>

class QDialogButtonBox;

namespace quib::ui {

// A browser that loads nothing from outside the manual's folder.
class ManualBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit ManualBrowser(QWidget* parent);
  // Shows the page, scrolled to the anchor; false for a file outside the
  // folder.
  bool open(const QString& page, const QString& anchor);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  bool inFolder(const QUrl& url) const;
  void follow(const QUrl& link);
};

class HelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit HelpViewer(QWidget* parent);
  ManualBrowser* browser() const { return browser_; }

 private:
  ManualBrowser* browser_;
};

// The manual's folder: the installed one beside the program, else the
// source tree's of this build.
std::string findManual();

// A Help button on the box, and F1 in its dialog, opening the topic;
// a dialog of pages answers the topic of the page shown.
void addHelpButton(QDialogButtonBox* buttons, std::function<int()> topic);
inline void addHelpButton(QDialogButtonBox* buttons, int topic) {
  addHelpButton(buttons, [topic] { return topic; });
}

}  // namespace quib::ui
