#pragma once
// The desktop's secret service (through libsecret) as the store of the
// passwords, when one answers on the session bus.

namespace quib::ui {

// Makes the secret service the logic's password store when it answers; the
// password file stays in use otherwise.
void installSecretService();

}  // namespace quib::ui
