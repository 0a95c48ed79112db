#include "ui/qtnetservices.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include "app/entrypoints.h"

namespace quib {

namespace {

// A notifier may be dropped from inside its own activation; it goes quietly
// and is freed once the event loop is back.
void drop(QSocketNotifier* n) {
  if (!n) return;
  n->setEnabled(false);
  n->disconnect();
  n->deleteLater();
}

}  // namespace

QtNetServices::QtNetServices(QObject* parent) : QObject(parent) {
  installNetServices(this);
}

QtNetServices::~QtNetServices() {
  // After this no lookup thread can post here.
  if (netplatform == this) installNetServices(nullptr);
  for (auto& [sock, n] : notifiers_) {
    drop(n.read);
    drop(n.write);
  }
}

void QtNetServices::selectEvents(int sock, Hwnd target, int message, unsigned events) {
  readiness_.request(sock, target, message, events);
  sync(sock);
}

void QtNetServices::rearm(int sock, unsigned events) {
  readiness_.rearm(sock, events);
  sync(sock);
}

void QtNetServices::post(std::function<void()> task) {
  // Queued on this object: dropped, not run, should it be gone by then.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtNetServices::deliver(Hwnd target, int message, std::intptr_t a, std::intptr_t b) {
  if (target)
    ChildMessage(target, message, a, b);
  else
    FrameMessage(message, a, b);
}

void QtNetServices::sync(int sock) {
  if (!readiness_.watched(sock)) {
    auto it = notifiers_.find(sock);
    if (it == notifiers_.end()) return;
    drop(it->second.read);
    drop(it->second.write);
    notifiers_.erase(it);
    return;
  }
  Notifiers& n = notifiers_[sock];
  if (!n.read) {
    n.read = new QSocketNotifier(sock, QSocketNotifier::Read, this);
    connect(n.read, &QSocketNotifier::activated, this,
            [this, sock] { activated(sock, true, false); });
    n.write = new QSocketNotifier(sock, QSocketNotifier::Write, this);
    connect(n.write, &QSocketNotifier::activated, this,
            [this, sock] { activated(sock, false, true); });
  }
  NetInterest want = readiness_.interest(sock);
  n.read->setEnabled(want.read);
  n.write->setEnabled(want.write);
}

void QtNetServices::activated(int sock, bool readable, bool writable) {
  auto event = readiness_.ready(sock, readable, writable);
  // The notifiers follow the new state before the logic runs, which may
  // close the socket or ask for other events.
  sync(sock);
  if (event) deliver(event->target, event->message, event->sock, event->word);
}

}  // namespace quib
