#pragma once
// What the setup dialog shows and stores: the identity and the server list,
// the local host and address, the connection options, the ident server and
// the firewall. The dialog itself belongs to the front end, which installs
// it at start-up; this holds everything it decides. Main thread only.

#include <string>
#include <vector>

#include "config/entrylogin.h"
#include "config/serverentry.h"

namespace quib {

// The dialog's pages, in order; setuptab is the one it opens on.
enum SetupPage { ServersPage, LocalPage, OptionsPage, IdentPage, FirewallPage, SetupPages };
extern int setuptab;

// The fields of every page as text and ticks.
struct SetupForm {
  std::string user, email, nick, anick;
  std::string localhost, address;
  bool addressChanged = false;  // the address field was typed in
  bool aglh = false, agip = false;
  int ipmethod = 0;  // 0 normal, 1 quick
  bool pusd = false, totop = false, rtc = false;
  std::string rtct, rtod;
  bool identserver = false, idisplay = false;
  std::string userid, system, identport;
  bool ufw = false;
  std::string sockshost, socksuser, sockspassword, socksport;
};

// The fields as the dialog opens; an empty firewall host shows SOCKS_HOST.
SetupForm setupform();

// The field the dialog goes back to when it cannot close.
enum class SetupField { None, User, Email, Nick, Address };

// The dialog opened: the server list is copied, so Cancel can restore it.
void opensetup();
// Cancel: the server list as it was when the dialog opened.
void cancelsetup();

// OK (connect false) or Connect! with the entries selected in the list
// (indices in list order). Stores the fields and saves the settings; the
// dialog then closes. When it must stay open the answer is false, with a
// beep given and *focus the field to go back to. Connect! also makes the
// selected entries the connect list and starts the connect.
bool applysetup(const SetupForm& form, const std::vector<int>& selected, bool connect,
                SetupField* focus);

// The server dialog's check of its fields, in its order: the description,
// whether another entry (not editnl) has it, the server and the ports. A
// field that would end another early when the entry is read back is refused
// too: a "SERVER:" or "GROUP:" in the description, a ":" in the server, ports
// other than numbers and commas, a "GROUP:" in the password.
enum class ServerCheck {
  Ok,
  NoDescription,
  BadDescription,
  Duplicate,
  NoServer,
  BadServer,
  NoPorts,
  BadPorts,
  BadPassword
};
ServerCheck checkserver(ServerFields* fields, const LineNode* editnl);

// The list's entries by index, for the dialog's list.
LineNode* serverat(int index);
// Add: the new entry goes to the end; answers its index.
int addserver(const ServerFields& fields);
// Edit: replaces the entry and makes it the current server. A renamed
// entry's login is staged away from its old name, a deleted entry's login
// staged away altogether, so OK leaves none without its entry.
void editserver(int index, const ServerFields& fields);
// Delete: answers the entry to select next (-1 when the list is empty).
int deleteserver(int index);
// The SASL account and client certificate an entry of the dialog logs on
// with: as the dialog holds them (staged by the server dialog), else as
// stored. Staged logins are stored by OK and Connect! and forgotten by Cancel.
EntryLogin entrylogin(std::string_view description);
void stagelogin(std::string_view description, const EntryLogin& login);

// What a connect is missing, named as in the dialog: "Real Name", "E-Mail",
// "Nick Name", "IRC Server". Empty when the connect can go ahead.
std::vector<std::string> missingsetup();

// Opens the setup dialog (a beep until the front end has installed it).
void setSetupDialog(void (*dialog)());
void showSetupDialog();

}  // namespace quib
