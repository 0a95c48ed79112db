#pragma once
// Moments in the life of the program that several subsystems act on. The
// layer that causes a moment announces it here; each subsystem subscribes
// from its own folder when the program is put together (wiring.cpp), so the
// lower layers never include the upper ones. Main thread only.

#include <functional>

namespace quib::lifecycle {

enum class Moment {
  SettingsLoaded, // start-up has read quib.ini; the subsystems read their own files
  Connect,        // a new connect starts; whatever the last session left is forgotten
  LogonDone,      // the server welcomed us (the first MOTD has ended)
  Disconnect,     // the server connection has ended, by either side
  Tick,           // the main timer, once a second (the connection's own work done)
  Shutdown,       // the program ends; subsystems save and release what they hold
  SettingsSaved,  // quib.ini and the list files were written
};

using Subscriber = std::function<void()>;

// Subscribers run in the order they subscribed.
void subscribe(Moment moment, Subscriber subscriber);
void announce(Moment moment);
// Forgets every subscriber (tests that put the program together again).
void clearSubscribers();

}  // namespace quib::lifecycle
