#pragma once
// The user id the ident server answers with, when the user has not set one.

namespace quib {

// With an e-mail address and no user id, the user id becomes the part of the
// address before the at sign ("user" when there is none) and the ident
// server is switched on. The user id is then cut to 10 characters and at its
// first blank; an empty one switches the ident server off.
void checkuid();

}  // namespace quib
