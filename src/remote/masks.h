#pragma once
// Address masks of the form nick!user@host with the wildcards "*" (any run
// of characters) and "?" (one character): the matcher every list uses, the
// mask-against-mask test for bans, and the builder of the five mask types.

#include <string>
#include <string_view>

namespace quib {

// Whether pattern matches text, ignoring ASCII case. There is no escape
// character; several stars in a row act as one.
bool findmatch(std::string_view pattern, std::string_view text);

// Whether two texts that may both hold wildcards can name the same person
// (a ban mask against a user-list mask). Not symmetric: "a?c" against "a*"
// holds, "a*" against "a?c" does not.
bool findbanmatch(std::string_view a, std::string_view b);

// Rewrites a full address "nick!user@host" in place into a mask:
//   0 nick!*user@host   1 *!*user@host   2 *!*@host
//   3 *!*user@*.domain  4 *!*@*.domain
// A "~" before the user goes; types 0, 1 and 3 keep the user's last 9
// characters. A numeric host is widened in its last part instead
// (10.1.2.* for 10.1.2.3). Any other type counts as 0. False when the text
// lacks a "!" (text unchanged) or the "@" after it (text cut at the "!").
bool donickaddr(std::string& address, int type);

// The mask type a command's type word selects: 1 to 4, anything else 0.
int masktype(std::string_view word);

// A word that is already a mask or an address rather than a nick (nicks
// never hold "!", "@", "*" or "?").
bool isaddressmask(std::string_view word);

}  // namespace quib
