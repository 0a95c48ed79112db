#include "ui/ddebus.h"

#include <QCoreApplication>
#include <QTimer>

#include "script/evaluate.h"
#include "services/dde.h"

namespace quib::ui {

namespace {

constexpr const char* kPath = "/dde";
constexpr const char* kInterface = "quib32.dde.Server";
constexpr const char* kNoAnswer = "quib32.dde.Error.NoAnswer";
// Calls to the bus itself answer at once; this only bounds a stuck bus.
constexpr int kBusWait = 5000;
// How often a deferred call looks whether the evaluation has ended.
constexpr int kRetryMs = 10;
// The bus's own limit on a name.
constexpr qsizetype kBusNameMax = 255;

std::string bytes(const QString& text) {
  return text.toUtf8().toStdString();
}

// The wire carries UTF-8 only; other bytes of ours become replacement
// characters.
QString wire(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An element of a bus name may not begin with a digit, and a name has at
// most 255 characters: such a service cannot be on the bus at all.
bool valid(const std::string& busName) {
  const auto last = busName.rfind('.');
  return busName.size() <= kBusNameMax && last != std::string::npos &&
         last + 1 < busName.size() && !(busName[last + 1] >= '0' && busName[last + 1] <= '9');
}

}  // namespace

QString DdeServer::Request(const QString& topic, const QString& item) {
  if (deferred()) return {};
  const auto reply = ddeRequest(bytes(topic), bytes(item));
  if (!reply) {
    sendErrorReply(kNoAnswer, "No answer for this topic and item");
    return {};
  }
  return wire(*reply);
}

bool DdeServer::Poke(const QString& topic, const QString& item, const QString& data) {
  if (deferred()) return false;
  return ddePoke(bytes(topic), bytes(item), bytes(data));
}

bool DdeServer::deferred() {
  if (!evaluating() && waiting_.empty()) return false;
  setDelayedReply(true);
  waiting_.push_back(message());
  if (waiting_.size() == 1) QTimer::singleShot(kRetryMs, this, [this] { drain(); });
  return true;
}

void DdeServer::drain() {
  while (!waiting_.empty() && !evaluating()) {
    const QDBusMessage call = std::move(waiting_.front());
    waiting_.pop_front();
    answer(call);
  }
  if (!waiting_.empty()) QTimer::singleShot(kRetryMs, this, [this] { drain(); });
}

void DdeServer::answer(const QDBusMessage& call) {
  const QVariantList args = call.arguments();
  auto arg = [&](int i) { return i < args.size() ? bytes(args[i].toString()) : std::string(); };
  QDBusMessage reply;
  if (call.member() == QLatin1String("Request")) {
    const auto text = ddeRequest(arg(0), arg(1));
    reply = text ? call.createReply(wire(*text))
                 : call.createErrorReply(kNoAnswer, "No answer for this topic and item");
  } else {
    reply = call.createReply(ddePoke(arg(0), arg(1), arg(2)));
  }
  connection().send(reply);
}

QtDdeBus::QtDdeBus(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), server_(new DdeServer(this)) {
  bus_.registerObject(kPath, server_, QDBusConnection::ExportAllSlots);
}

QDBusMessage QtDdeBus::busCall(const char* method, const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method);
  call.setArguments(arguments);
  return bus_.call(call, QDBus::Block, kBusWait);
}

bool QtDdeBus::claim(const std::string& busName) {
  if (!valid(busName)) return false;
  // Not queued for the name, and never handing it over to a later program.
  constexpr uint kDoNotQueue = 4;
  constexpr uint kPrimaryOwner = 1;
  const QDBusMessage reply = busCall("RequestName", {wire(busName), kDoNotQueue});
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments()[0].toUInt() == kPrimaryOwner;
}

void QtDdeBus::release(const std::string& busName) {
  busCall("ReleaseName", {wire(busName)});
}

bool QtDdeBus::hasOwner(const std::string& busName) {
  if (!valid(busName)) return false;
  const QDBusMessage reply = busCall("NameHasOwner", {wire(busName)});
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments()[0].toBool();
}

std::optional<std::string> QtDdeBus::request(const std::string& busName, const std::string& topic,
                                             const std::string& item, int timeoutMs) {
  if (!hasOwner(busName)) return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(wire(busName), kPath, kInterface, "Request");
  call.setArguments({wire(topic), wire(item)});
  if (timeoutMs < 0) {
    if (!bus_.send(call)) return std::nullopt;
    return std::string();
  }
  const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  return bytes(reply.arguments()[0].toString());
}

bool QtDdeBus::poke(const std::string& busName, const std::string& topic, const std::string& item,
                    const std::string& data, int timeoutMs) {
  if (!hasOwner(busName)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(wire(busName), kPath, kInterface, "Poke");
  call.setArguments({wire(topic), wire(item), wire(data)});
  if (timeoutMs < 0) return bus_.send(call);
  const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments()[0].toBool();
}

void installDdeBus() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // The application owns it; the logic only uses it.
  ddebus = new QtDdeBus(bus, QCoreApplication::instance());
}

}  // namespace quib::ui
