#include "ui/optionsdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/windowservices.h"
#include "config/loadini.h"
#include "config/settings.h"
#include "ui/convert.h"
#include "ui/dialogbutton.h"
#include "ui/helpviewer.h"
#include "util/text.h"

namespace quib::ui {

namespace {

// The help topic of each page, in page order.
constexpr int kPageTopics[kOptionPages] = {64, 76, 75, 11, 66, 83, 58, 57, 65, 67, 70, 14};
constexpr int kPlacementTopic = 6;

// The most a log file shown in the viewer may hold; a longer one shows its end.
constexpr qint64 kMostShown = 8 * 1024 * 1024;

QLineEdit* lineField(const char* name, int length, const std::string& value) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(length);
  edit->setText(decodeBytes(value));
  return edit;
}

QPlainTextEdit* linesField(const char* name) {
  auto* edit = new QPlainTextEdit;
  edit->setObjectName(QString::fromLatin1(name));
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setTabChangesFocus(true);
  return edit;
}

// Radio buttons named name0, name1, ... in one group, laid out in a row.
QButtonGroup* choice(QWidget* owner, QBoxLayout* layout, const char* name,
                     std::initializer_list<const char*> labels, int checked) {
  auto* group = new QButtonGroup(owner);
  int id = 0;
  for (const char* label : labels) {
    auto* radio = new QRadioButton(QString::fromUtf8(label));
    radio->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(id));
    group->addButton(radio, id++);
    layout->addWidget(radio);
  }
  if (QAbstractButton* b = group->button(checked)) b->setChecked(true);
  return group;
}

std::string text(const QLineEdit* edit) { return encodeText(edit->text()); }

QString joined(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << decodeBytes(line);
  return out.join(QLatin1Char('\n'));
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, int stretchAt = -1) {
  auto* layout = new QHBoxLayout;
  int i = 0;
  for (QWidget* w : widgets) layout->addWidget(w, i++ == stretchAt ? 1 : 0);
  return layout;
}

QString folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? QString() : decodeBytes(path.substr(0, slash + 1));
}

// The question with Yes and No: Yes answers true; No or closing false.
bool confirm(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Please Confirm..."), question,
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName(QStringLiteral("confirm"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

QString chooseFolder(QWidget* parent, const QString& title, const std::string& current) {
  std::string start = current;
  checkdir(start);
  const QString chosen =
      QFileDialog::getExistingDirectory(parent, title, decodeBytes(start.empty() ? szPATH : start));
  if (chosen.isEmpty()) return {};
  return chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
}

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OPTIONS_DLG"));
  setWindowTitle(QStringLiteral("Quib Options"));
  form_ = openoptions();
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  // Every page's label in sight: the dialog widens to the tabs.
  pages_->setUsesScrollButtons(false);
  QWidget* made[kOptionPages] = {switchesPage(), notifyPage(), controlPage(), clicksPage(),
                                 beepsPage(),    dropsPage(),  soundsPage(),  urlPage(),
                                 performPage(),  loggingPage(), serversPage(), extrasPage()};
  for (int i = 0; i < kOptionPages; ++i)
    pages_->addTab(made[i], QString::fromLatin1(kOptionPageNames[i]));
  for (std::size_t i = 0; i < kSwitchFields.size(); ++i)
    switches_.at(kSwitchFields[i].name)->setChecked(form_.switches[i]);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  addHelpButton(buttons, [this] { return kPageTopics[pages_->currentIndex()]; });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);

  // Extras: the tooltip box and its delay only with the tool bar.
  QCheckBox* tbar = switches_.at("tbar");
  auto follow = [this, tbar] {
    switches_.at("ttips")->setEnabled(tbar->isChecked());
    tipDelay_->setEnabled(tbar->isChecked());
  };
  connect(tbar, &QCheckBox::toggled, this, follow);
  follow();

  pages_->setCurrentIndex(optionpage());
  connect(pages_, &QTabWidget::currentChanged, this, [](int page) { setoptionpage(page); });
  if (browserunknown()) {
    pages_->setCurrentIndex(static_cast<int>(OptionPage::UrlCatcher));
    browser_->setFocus();
  } else {
    pages_->tabBar()->setFocus();
  }
}

QCheckBox* OptionsDialog::switchBox(const char* name) {
  for (const SwitchField& s : kSwitchFields) {
    if (std::string_view(s.name) != name) continue;
    auto* box = new QCheckBox(QString::fromUtf8(s.label));
    box->setObjectName(QString::fromLatin1(s.name));
    switches_[s.name] = box;
    return box;
  }
  return nullptr;
}

QWidget* OptionsDialog::switchesPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  const char* left[] = {"cosu", "rcod", "aap", "omh", "pom", "iqw", "udmw", "woq"};
  const char* middle[] = {"ajcoi", "rcwk", "caok", "tse", "bom", "boqm", "bmwb"};
  int r = 0;
  for (const char* name : left) grid->addWidget(switchBox(name), r++, 0);
  r = 0;
  for (const char* name : middle) grid->addWidget(switchBox(name), r++, 1);
  auto* show = new QGroupBox(QStringLiteral("Show:"));
  auto* showLayout = new QVBoxLayout(show);
  for (const char* name : {"ajpf", "sua", "sqoc", "sjpc", "smic", "siaw", "sqaw", "snotaw"})
    showLayout->addWidget(switchBox(name));
  grid->addWidget(show, 0, 2, 8, 1);
  // Servers reached over TLS or with a SASL account negotiate whatever the box says.
  auto* ircv3 = new QGroupBox(QStringLiteral("IRCv3:"));
  auto* ircv3Layout = new QHBoxLayout(ircv3);
  caps_ = new QCheckBox(QStringLiteral("Negotiate capabilities with every server"));
  caps_->setObjectName(QStringLiteral("caps"));
  caps_->setChecked(form_.caps);
  ircv3Layout->addWidget(caps_);
  ircv3Layout->addStretch(1);
  ircv3Layout->addWidget(new QLabel(QStringLiteral("When SASL fails:")));
  saslFailure_ = choice(page, ircv3Layout, "saslFailure", {"Go on without it", "Disconnect"},
                        form_.saslFailure);
  grid->addWidget(ircv3, 8, 0, 1, 3);
  grid->setRowStretch(9, 1);
  return page;
}

QWidget* OptionsDialog::notifyPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(switchBox("notify"));
  notifyList_ = new QListWidget;
  notifyList_->setObjectName(QStringLiteral("notifyList"));
  layout->addWidget(notifyList_, 1);
  notifyNick_ = lineField("notifyNick", 30, {});
  notifyNote_ = lineField("notifyNote", 90, {});
  notifyWave_ = lineField("notifyWave", 255, {});
  notifyWhois_ = new QCheckBox(QStringLiteral("perform /whois"));
  notifyWhois_->setObjectName(QStringLiteral("notifyWhois"));
  auto* browse = dialogButton("notifyBrowse", QStringLiteral("?"));
  auto* play = dialogButton("notifyPlay", QStringLiteral("!"));
  notifyAdd_ = dialogButton("notifyAdd", QStringLiteral("&Add"));
  notifyDelete_ = dialogButton("notifyDelete", QStringLiteral("&Delete"));
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Nickname"), notifyNick_);
  fields->addRow(QStringLiteral("Note"), notifyNote_);
  fields->addRow(QStringLiteral("Play wave"), row({notifyWave_, browse, play}, 0));
  layout->addLayout(fields);
  layout->addLayout(row({notifyWhois_, notifyAdd_, notifyDelete_}));
  for (const char* name : {"pnoc", "osnnw", "snaw"}) layout->addWidget(switchBox(name));

  connect(notifyList_, &QListWidget::currentRowChanged, this, [this] { notifyChosen(); });
  connect(notifyNick_, &QLineEdit::textEdited, this, [this] { notifyTyped(); });
  connect(notifyAdd_, &QPushButton::clicked, this, [this] { notifyAdd(); });
  connect(notifyDelete_, &QPushButton::clicked, this, [this] { notifyDelete(); });
  connect(browse, &QPushButton::clicked, this, [this] {
    const bool none = notifyWave_->text().isEmpty();
    const QString chosen =
        chooseFile(QStringLiteral("Quib Select Notify wave"),
                   none ? decodeBytes(szWAVEL) : decodeBytes(notifyFolder_),
                   QStringLiteral("WAV files (*.wav)"));
    if (chosen.isEmpty()) return;
    notifyFolder_ = encodeText(QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
    notifyWave_->setText(QFileInfo(chosen).fileName());
  });
  connect(play, &QPushButton::clicked, this, [this] {
    if (notifyWave_->text().isEmpty())
      ws().beep();
    else
      ws().playWave(notifyFolder_ + text(notifyWave_));
  });
  fillNotify();
  return page;
}

void OptionsDialog::fillNotify() {
  notifyList_->clear();
  for (const NotifyRow& r : form_.notify) {
    auto* item = new QListWidgetItem(decodeBytes(r.nick + "\t" + r.note + "\t" + r.wave));
    notifyList_->addItem(item);
  }
  notifyTyped();
}

void OptionsDialog::notifyChosen() {
  const int at = notifyList_->currentRow();
  notifyDelete_->setEnabled(at >= 0);
  if (at < 0 || at >= static_cast<int>(form_.notify.size())) return;
  const NotifyRow& r = form_.notify[static_cast<std::size_t>(at)];
  notifyNick_->setText(decodeBytes(r.nick));
  notifyNote_->setText(decodeBytes(r.note));
  notifyFolder_ = encodeText(folderOf(r.wave));
  notifyWave_->setText(decodeBytes(r.wave.substr(notifyFolder_.size())));
  notifyWhois_->setChecked(r.whois);
  notifyAdd_->setText(QStringLiteral("&Update"));
  notifyAdd_->setEnabled(true);
}

void OptionsDialog::notifyTyped() {
  const std::string nick = squeezed(text(notifyNick_));
  int found = -1;
  for (std::size_t i = 0; i < form_.notify.size(); ++i)
    if (equalsIgnoreCase(form_.notify[i].nick, nick)) found = static_cast<int>(i);
  if (found >= 0 && found != notifyList_->currentRow()) {
    const QString typed = notifyNick_->text();
    notifyList_->setCurrentRow(found);
    notifyNick_->setText(typed);
  } else if (found < 0) {
    notifyList_->setCurrentRow(-1);
  }
  notifyAdd_->setText(found >= 0 ? QStringLiteral("&Update") : QStringLiteral("&Add"));
  notifyAdd_->setEnabled(!notifyNick_->text().isEmpty());
  notifyDelete_->setEnabled(notifyList_->currentRow() >= 0);
}

void OptionsDialog::notifyAdd() {
  const std::string nick = squeezed(text(notifyNick_));
  if (nick.empty()) {
    ws().beep();
    return;
  }
  NotifyRow entry{nick, text(notifyNote_),
                  notifyWave_->text().isEmpty() ? std::string() : notifyFolder_ + text(notifyWave_),
                  notifyWhois_->isChecked()};
  auto same = std::find_if(form_.notify.begin(), form_.notify.end(),
                           [&](const NotifyRow& r) { return equalsIgnoreCase(r.nick, nick); });
  if (same != form_.notify.end()) {
    *same = entry;
  } else {
    // The list stays sorted by nick, as the notify list keeps it.
    same = form_.notify.insert(
        std::find_if(form_.notify.begin(), form_.notify.end(),
                     [&](const NotifyRow& r) { return compareIgnoreCase(r.nick, nick) > 0; }),
        entry);
  }
  form_.notifyChanged = true;
  const int at = static_cast<int>(same - form_.notify.begin());
  fillNotify();
  notifyList_->setCurrentRow(at);
}

void OptionsDialog::notifyDelete() {
  const int at = notifyList_->currentRow();
  if (at < 0 || at >= static_cast<int>(form_.notify.size())) {
    ws().beep();
    return;
  }
  form_.notify.erase(form_.notify.begin() + at);
  form_.notifyChanged = true;
  fillNotify();
  notifyList_->setCurrentRow(std::min(at, static_cast<int>(form_.notify.size()) - 1));
  for (QLineEdit* edit : {notifyNick_, notifyNote_, notifyWave_}) edit->clear();
  notifyWhois_->setChecked(false);
  notifyAdd_->setText(QStringLiteral("&Add"));
  notifyAdd_->setEnabled(false);
}

QWidget* OptionsDialog::controlPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* choices = new QHBoxLayout;
  controlChoice_ = choice(page, choices, "control", {"Ignore", "Auto-Op", "Protect"}, controlShown_);
  controlActive_ = new QCheckBox(QStringLiteral("Active"));
  controlActive_->setObjectName(QStringLiteral("controlActive"));
  choices->addStretch();
  choices->addWidget(controlActive_);
  layout->addLayout(choices);
  controlLines_ = linesField("controlLines");
  layout->addWidget(controlLines_, 1);
  layout->addWidget(switchBox("raod"));
  connect(controlChoice_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == controlShown_) return;
    storeControl();
    showControl(id);
  });
  showControl(controlShown_);
  return page;
}

void OptionsDialog::storeControl() {
  form_.control[controlShown_] = fieldlines(encodeText(controlLines_->toPlainText()));
  form_.controlActive[controlShown_] = controlActive_->isChecked();
}

void OptionsDialog::showControl(int which) {
  controlShown_ = which;
  controlLines_->setPlainText(joined(form_.control[which]));
  controlActive_->setChecked(form_.controlActive[which]);
  controlLines_->setFocus();
}

QWidget* OptionsDialog::clicksPage() {
  auto* page = new QWidget;
  auto* layout = new QFormLayout(page);
  const char* names[] = {"clickStatus", "clickQuery", "clickChannel", "clickNicklist"};
  const char* labels[] = {"Status", "Query", "Channel", "Nick List"};
  for (int i = 0; i < 4; ++i) {
    clicks_[i] = lineField(names[i], kClickMax, form_.clicks[i]);
    layout->addRow(QString::fromLatin1(labels[i]), clicks_[i]);
  }
  return page;
}

QWidget* OptionsDialog::beepsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  times_ = lineField("times", 10, form_.times);
  delay_ = lineField("delay", 10, form_.delay);
  auto* counts = new QHBoxLayout;
  counts->addWidget(new QLabel(QStringLiteral("On event, beep")));
  counts->addWidget(times_);
  counts->addWidget(new QLabel(QStringLiteral("times, with")));
  counts->addWidget(delay_);
  counts->addWidget(new QLabel(QStringLiteral("ms delay")));
  layout->addLayout(counts);
  auto* events = new QGroupBox(QStringLiteral("On Event:"));
  auto* eventsLayout = new QHBoxLayout(events);
  soundChoice_ = choice(page, eventsLayout, "event",
                        {kSoundEventNames[0], kSoundEventNames[1], kSoundEventNames[2],
                         kSoundEventNames[3], kSoundEventNames[4]},
                        soundShown_);
  layout->addWidget(events);
  auto* actions = new QVBoxLayout;
  soundAction_ = choice(page, actions, "action", {"Do nothing", "Event beep", "Play wave"}, 0);
  layout->addLayout(actions);
  soundWave_ = lineField("eventWave", kEventWaveMax, {});
  soundBrowse_ = dialogButton("eventBrowse", QStringLiteral("?"));
  soundPlay_ = dialogButton("eventPlay", QStringLiteral("!"));
  layout->addLayout(row({soundWave_, soundBrowse_, soundPlay_}, 0));
  layout->addStretch();
  auto enable = [this] {
    const bool wave = soundAction_->checkedId() == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{soundWave_, soundBrowse_, soundPlay_})
      w->setEnabled(wave);
  };
  connect(soundAction_, &QButtonGroup::idToggled, this, enable);
  connect(soundChoice_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == soundShown_) return;
    storeSound();
    showSound(id);
  });
  connect(soundBrowse_, &QPushButton::clicked, this, [this] {
    const QString title =
        QStringLiteral("Quib Select %1 wave")
            .arg(soundShown_ == 0 ? QStringLiteral("Query")
                                  : QString::fromLatin1(kSoundEventNames[soundShown_]));
    const std::string current = text(soundWave_);
    const QString chosen = chooseFile(title, current.empty() ? decodeBytes(szWAVEL) : folderOf(current),
                                      QStringLiteral("WAV files (*.wav)"));
    if (!chosen.isEmpty()) soundWave_->setText(chosen);
  });
  connect(soundPlay_, &QPushButton::clicked, this, [this] {
    if (soundWave_->text().isEmpty())
      ws().beep();
    else
      ws().playWave(text(soundWave_));
  });
  showSound(soundShown_);
  enable();
  return page;
}

void OptionsDialog::storeSound() {
  form_.sounds[soundShown_] = std::max(soundAction_->checkedId(), 0);
  form_.waves[soundShown_] = text(soundWave_);
}

void OptionsDialog::showSound(int which) {
  soundShown_ = which;
  soundAction_->button(form_.sounds[which])->setChecked(true);
  soundWave_->setText(decodeBytes(form_.waves[which]));
}

QWidget* OptionsDialog::dropsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* keys = new QHBoxLayout;
  keys->addWidget(new QLabel(QStringLiteral("File dropped with:")));
  dropChoice_ = choice(page, keys, "dropKey", {"No key", "Shift key"}, dropShown_);
  keys->addStretch();
  layout->addLayout(keys);
  dropLines_ = linesField("dropLines");
  layout->addWidget(dropLines_, 1);
  connect(dropChoice_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == dropShown_) return;
    storeDrops();
    showDrops(id);
  });
  showDrops(dropShown_);
  return page;
}

void OptionsDialog::storeDrops() {
  auto& rules = form_.drops[dropShown_];
  rules = fieldlines(encodeText(dropLines_->toPlainText()));
  if (rules.empty()) rules = defaultdrops(static_cast<DropKey>(dropShown_));
}

void OptionsDialog::showDrops(int which) {
  dropShown_ = which;
  dropLines_->setPlainText(joined(form_.drops[which]));
  dropLines_->setFocus();
}

QWidget* OptionsDialog::soundsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (const char* name : {"esounds", "insr", "dwse"}) layout->addWidget(switchBox(name));
  waveFolder_ = lineField("waveFolder", kPathFieldMax, form_.waveFolder);
  auto* browse = dialogButton("waveBrowse", QStringLiteral("?"));
  layout->addWidget(new QLabel(QStringLiteral("Location of wave files")));
  layout->addLayout(row({waveFolder_, browse}, 0));
  layout->addStretch();
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = chooseFolder(this, QStringLiteral("Quib Waves directory"), text(waveFolder_));
    if (!chosen.isEmpty()) waveFolder_->setText(chosen);
  });
  return page;
}

QWidget* OptionsDialog::urlPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(switchBox("eurl"));
  auto* view = new QGroupBox(QStringLiteral("On view:"));
  auto* viewLayout = new QVBoxLayout(view);
  viewLayout->addWidget(switchBox("unw"));
  viewLayout->addWidget(switchBox("anw"));
  layout->addWidget(view);
  layout->addWidget(switchBox("anqu"));
  layout->addWidget(switchBox("daqu"));
  auto* send = new QGroupBox(QStringLiteral("On Send:"));
  auto* sendLayout = new QHBoxLayout(send);
  sendTopic_ = choice(page, sendLayout, "sutwa", {"Send only URL", "Send Topic and URL"},
                      form_.sendTopic);
  auto* click = new QGroupBox(QStringLiteral("On Double-click:"));
  auto* clickLayout = new QHBoxLayout(click);
  viewOnClick_ = choice(page, clickLayout, "uedit", {"Edit URL(s)", "View URL"}, form_.viewOnClick);
  layout->addLayout(row({send, click}));
  browser_ = lineField("browser", kPathFieldMax, form_.browser);
  auto* browse = dialogButton("browserBrowse", QStringLiteral("?"));
  layout->addWidget(new QLabel(QStringLiteral("Location and name of Web Browser")));
  layout->addLayout(row({browser_, browse}, 0));
  layout->addStretch();
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = chooseFile(QStringLiteral("Quib Web Browser"),
                                      folderOf(text(browser_)), QStringLiteral("All files (*)"));
    if (!chosen.isEmpty()) browser_->setText(chosen);
  });
  return page;
}

QWidget* OptionsDialog::performPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(row({switchBox("highlight"), switchBox("bohw")}));
  words_ = lineField("words", kHighlightMax, form_.highlightWords);
  layout->addWidget(words_);
  layout->addWidget(switchBox("perform"));
  perform_ = linesField("performLines");
  perform_->setPlainText(joined(form_.perform));
  layout->addWidget(perform_, 1);
  fingerReply_ = lineField("fingerReply", kPathFieldMax, form_.fingerReply);
  quitMessage_ = lineField("quitMessage", kPathFieldMax, form_.quitMessage);
  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("Ctcp finger reply"), fingerReply_);
  texts->addRow(QStringLiteral("Quit Message"), quitMessage_);
  layout->addLayout(texts);
  return page;
}

QWidget* OptionsDialog::loggingPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(row({new QLabel(QStringLiteral("Automatically log:")), switchBox("autolc"),
                         switchBox("autolqc")}));
  logs_ = new QListWidget;
  logs_->setObjectName(QStringLiteral("logs"));
  logs_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  logView_ = dialogButton("logView", QStringLiteral("&View"));
  logDelete_ = dialogButton("logDelete", QStringLiteral("&Delete"));
  auto* side = new QVBoxLayout;
  side->addWidget(logView_);
  side->addWidget(logDelete_);
  side->addStretch();
  auto* lists = new QHBoxLayout;
  lists->addWidget(logs_, 1);
  lists->addLayout(side);
  layout->addLayout(lists, 1);
  logFolder_ = lineField("logFolder", kPathFieldMax, form_.logFolder);
  auto* browse = dialogButton("logBrowse", QStringLiteral("?"));
  layout->addWidget(new QLabel(QStringLiteral("Location of logs and buffer saves")));
  layout->addLayout(row({logFolder_, browse}, 0));
  connect(logs_, &QListWidget::itemSelectionChanged, this, [this] { checkLogButtons(); });
  connect(logs_, &QListWidget::itemDoubleClicked, this, [this] {
    if (logs_->selectedItems().size() == 1)
      viewLog();
    else
      ws().beep();
  });
  connect(logView_, &QPushButton::clicked, this, [this] { viewLog(); });
  connect(logDelete_, &QPushButton::clicked, this, [this] { deleteLogs(); });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = chooseFolder(this, QStringLiteral("Quib Logs directory"), text(logFolder_));
    if (chosen.isEmpty()) return;
    logFolder_->setText(chosen);
    fillLogs();
  });
  fillLogs();
  return page;
}

void OptionsDialog::fillLogs() {
  logs_->clear();
  for (const std::string& name : logfiles(text(logFolder_))) logs_->addItem(decodeBytes(name));
  checkLogButtons();
}

void OptionsDialog::checkLogButtons() {
  const auto chosen = logs_->selectedItems().size();
  logView_->setEnabled(chosen == 1);
  logDelete_->setEnabled(chosen >= 1);
}

void OptionsDialog::viewLog() {
  const auto chosen = logs_->selectedItems();
  if (chosen.size() != 1) {
    ws().beep();
    return;
  }
  std::string folder = text(logFolder_);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  showTextFile(this, decodeBytes(folder) + chosen.front()->text());
}

void OptionsDialog::deleteLogs() {
  const auto chosen = logs_->selectedItems();
  if (chosen.isEmpty()) {
    ws().beep();
    return;
  }
  if (!confirm(this, QStringLiteral("Delete log file(s)?"))) return;
  std::vector<std::string> names;
  for (const QListWidgetItem* item : chosen) names.push_back(encodeText(item->text()));
  std::string folder = text(logFolder_);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (!deletelogs(folder, names).empty()) ws().beep();
  fillLogs();
}

QWidget* OptionsDialog::serversPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* ddeBox = new QGroupBox(QStringLiteral("DDE"));
  auto* ddeLayout = new QFormLayout(ddeBox);
  dde_ = new QCheckBox(QStringLiteral("Enable DDE Server"));
  dde_->setObjectName(QStringLiteral("dde"));
  dde_->setChecked(form_.dde);
  ddeName_ = lineField("ddeName", 50, form_.ddeName);
  ddeDelay_ = lineField("ddeDelay", 10, form_.ddeDelay);
  ddeLayout->addRow(dde_);
  ddeLayout->addRow(QStringLiteral("Service Name"), ddeName_);
  ddeLayout->addRow(QStringLiteral("DDE delay ms"), ddeDelay_);
  layout->addWidget(ddeBox);
  auto* fingerBox = new QGroupBox(QStringLiteral("Finger"));
  auto* fingerLayout = new QVBoxLayout(fingerBox);
  fingerServer_ = new QCheckBox(QStringLiteral("Enable Finger server"));
  fingerServer_->setObjectName(QStringLiteral("fident"));
  fingerServer_->setChecked(form_.fingerServer);
  fingerLayout->addWidget(fingerServer_);
  fingerLayout->addWidget(switchBox("fshow"));
  fingerFile_ = lineField("fingerFile", kPathFieldMax, form_.fingerFile);
  auto* browse = dialogButton("fingerBrowse", QStringLiteral("?"));
  auto* edit = dialogButton("fingerEdit", QStringLiteral("&Edit"));
  fingerLayout->addWidget(new QLabel(QStringLiteral("Location and name of finger file")));
  fingerLayout->addLayout(row({fingerFile_, browse, edit}, 0));
  layout->addWidget(fingerBox);
  layout->addStretch();
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = chooseFile(QStringLiteral("Quib Finger file"), folderOf(text(fingerFile_)),
                                      QStringLiteral("TXT files (*.txt)"));
    if (!chosen.isEmpty()) fingerFile_->setText(chosen);
  });
  connect(edit, &QPushButton::clicked, this, [this] {
    const QString file = fingerFile_->text().isEmpty()
                             ? decodeBytes(szPATH) + QStringLiteral("finger.txt")
                             : fingerFile_->text();
    // The desktop's own editor for the file, by its address: no shell.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file))) ws().beep();
  });
  return page;
}

QWidget* OptionsDialog::extrasPage() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  int r = 0;
  for (const char* name : {"fupdate", "mleb", "colors"}) layout->addWidget(switchBox(name), r++, 0);
  tipDelay_ = lineField("timdelay", 10, form_.tipDelay);
  layout->addWidget(switchBox("tbar"), 0, 1);
  layout->addLayout(row({switchBox("ttips"), tipDelay_}), 1, 1);
  layout->addWidget(switchBox("ekmw"), 2, 1);
  separator_ = lineField("separator", kSeparatorFieldMax, form_.separator);
  prefix_ = lineField("commandPrefix", 1, form_.commandPrefix);
  scrollback_ = lineField("scrollback", 10, form_.scrollback);
  title_ = lineField("title", kTitleFieldMax, form_.title);
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Line separator"), separator_);
  fields->addRow(QStringLiteral("Command Prefix"), prefix_);
  fields->addRow(QStringLiteral("Scrollback buffer lines"), scrollback_);
  layout->addLayout(fields, 3, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Show this text in the application title bar")), 4, 0,
                    1, 2);
  layout->addWidget(title_, 5, 0, 1, 2);
  layout->setRowStretch(6, 1);
  return page;
}

QString OptionsDialog::chooseFile(const QString& title, const QString& start,
                                  const QString& pattern) {
  return QFileDialog::getOpenFileName(
      this, title, start.isEmpty() ? decodeBytes(szPATH) : start,
      pattern + QStringLiteral(";;All files (*)"));
}

void OptionsDialog::accept() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (std::size_t i = 0; i < kSwitchFields.size(); ++i)
    form_.switches[i] = switches_.at(kSwitchFields[i].name)->isChecked();
  storeControl();
  for (int i = 0; i < 4; ++i) form_.clicks[i] = text(clicks_[i]);
  form_.times = text(times_);
  form_.delay = text(delay_);
  storeSound();
  storeDrops();
  form_.waveFolder = text(waveFolder_);
  form_.caps = caps_->isChecked();
  form_.saslFailure = std::max(saslFailure_->checkedId(), 0);
  form_.sendTopic = std::max(sendTopic_->checkedId(), 0);
  form_.viewOnClick = std::max(viewOnClick_->checkedId(), 0);
  form_.browser = text(browser_);
  form_.highlightWords = text(words_);
  form_.perform = fieldlines(encodeText(perform_->toPlainText()));
  form_.fingerReply = text(fingerReply_);
  form_.quitMessage = text(quitMessage_);
  form_.logFolder = text(logFolder_);
  form_.dde = dde_->isChecked();
  form_.ddeName = text(ddeName_);
  form_.ddeDelay = text(ddeDelay_);
  form_.fingerServer = fingerServer_->isChecked();
  form_.fingerFile = text(fingerFile_);
  form_.tipDelay = text(tipDelay_);
  form_.separator = text(separator_);
  form_.commandPrefix = text(prefix_);
  form_.scrollback = text(scrollback_);
  form_.title = text(title_);
  storeoptions(std::move(form_));
  QApplication::restoreOverrideCursor();
  QDialog::accept();
}

void OptionsDialog::reject() {
  resetoptions();
  QDialog::reject();
}

PlacementDialog::PlacementDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MDI_DLG"));
  setWindowTitle(QStringLiteral("Quib Windows"));
  auto* group = new QGroupBox(QStringLiteral("Open as Desktop windows:"));
  auto* grid = new QGridLayout(group);
  const std::array<bool, 10> shown = placementshown();
  for (std::size_t i = 0; i < kPlacementBoxes.size(); ++i) {
    auto* box = new QCheckBox(QString::fromLatin1(kPlacementBoxes[i].label));
    box->setObjectName(QString::fromLatin1(kPlacementBoxes[i].name));
    box->setChecked(shown[i]);
    boxes_[i] = box;
    grid->addWidget(box, static_cast<int>(i % 5), static_cast<int>(i / 5));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  addHelpButton(buttons, kPlacementTopic);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
}

void PlacementDialog::accept() {
  std::array<bool, 10> desktop{};
  for (std::size_t i = 0; i < boxes_.size(); ++i) desktop[i] = boxes_[i]->isChecked();
  storeplacement(desktop);
  QDialog::accept();
}

void showTextFile(QWidget* parent, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ws().beep();
    return;
  }
  if (file.size() > kMostShown) file.seek(file.size() - kMostShown);
  const QByteArray bytes = file.readAll();
  QDialog viewer(parent);
  viewer.setObjectName(QStringLiteral("textViewer"));
  viewer.setWindowTitle(QFileInfo(path).fileName());
  auto* view = new QPlainTextEdit(&viewer);
  view->setObjectName(QStringLiteral("text"));
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setPlainText(decodeBytes(std::string_view(bytes.constData(), bytes.size())));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
  auto* layout = new QVBoxLayout(&viewer);
  layout->addWidget(view);
  layout->addWidget(buttons);
  viewer.resize(640, 480);
  viewer.exec();
}

void installOptionsDialogs() {
  setOptionsDialogs(
      [] {
        OptionsDialog dialog(QApplication::activeWindow());
        dialog.exec();
      },
      [] {
        PlacementDialog dialog(QApplication::activeWindow());
        dialog.exec();
      });
}

}  // namespace quib::ui
