#pragma once
// The DDE service's object on the session bus (never the system bus, so
// only the same user reaches it): "/dde" with the interface
// quib32.dde.Server, Request(topic, item) -> s and Poke(topic, item, data)
// -> b; a request without an answer gets the error
// quib32.dde.Error.NoAnswer. Calls out wait without an event loop.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <deque>

#include "services/ddebus.h"

namespace quib::ui {

class DdeServer : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "quib32.dde.Server")

 public:
  explicit DdeServer(QObject* parent) : QObject(parent) {}

 public Q_SLOTS:
  QString Request(const QString& topic, const QString& item);
  bool Poke(const QString& topic, const QString& item, const QString& data);

 private:
  // A call that arrives while a line is being evaluated (the window system
  // may deliver events during a long script) waits until it has ended.
  bool deferred();
  void drain();
  void answer(const QDBusMessage& call);

  std::deque<QDBusMessage> waiting_;
};

class QtDdeBus : public QObject, public DdeBus {
 public:
  QtDdeBus(QDBusConnection bus, QObject* parent);

  bool claim(const std::string& busName) override;
  void release(const std::string& busName) override;
  bool hasOwner(const std::string& busName) override;
  std::optional<std::string> request(const std::string& busName, const std::string& topic,
                                     const std::string& item, int timeoutMs) override;
  bool poke(const std::string& busName, const std::string& topic, const std::string& item,
            const std::string& data, int timeoutMs) override;

 private:
  QDBusMessage busCall(const char* method, const QVariantList& arguments);

  QDBusConnection bus_;
  DdeServer* server_;
};

// Puts in the session bus when there is one.
void installDdeBus();

}  // namespace quib::ui
