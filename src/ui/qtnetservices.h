#pragma once
// The network platform of the Qt build: socket notifiers watch what the
// readiness rules (net/readiness.h) ask for, and work from lookup threads
// comes back as queued calls. Lives on the main thread.

#include <QObject>
#include <map>

#include "net/netservices.h"
#include "net/readiness.h"

class QSocketNotifier;

namespace quib {

class QtNetServices : public QObject, public NetServices {
  Q_OBJECT

 public:
  // Installs itself as the network platform; the destructor removes it.
  explicit QtNetServices(QObject* parent = nullptr);
  ~QtNetServices() override;

  void selectEvents(int sock, Hwnd target, int message, unsigned events) override;
  void rearm(int sock, unsigned events) override;
  void post(std::function<void()> task) override;
  void deliver(Hwnd target, int message, std::intptr_t a, std::intptr_t b) override;

 private:
  struct Notifiers {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };
  // Makes the notifiers of sock match its interest, creating or dropping them.
  void sync(int sock);
  void activated(int sock, bool readable, bool writable);

  Readiness readiness_;
  std::map<int, Notifiers> notifiers_;
};

}  // namespace quib
