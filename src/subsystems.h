#pragma once
// Puts every subsystem above the connection into the program: each fills in
// the hooks and subscribes to the lifecycle moments it acts on, from its own
// folder. Called once before start-up; calling it again (each test) starts
// the subscriptions afresh.

namespace quib {

void wireSubsystems();

}  // namespace quib
