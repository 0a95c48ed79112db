#pragma once
// Identifiers: the "$" words of a command line that the evaluator replaces
// by a value. Names match by their beginning, in a fixed order within their
// first letter; identifiers with "(" take one to three arguments, which are
// evaluated first. Main thread only.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "script/invocation.h"

namespace quib {

// The identifier token at ("$name", "$$name", "#$name" ...): its value takes
// the token's place; an unknown name stays as written (in a remote handler
// it goes to the remote identifiers). Answers 0 to stop the command list: a
// message was printed, a dialog may not open, or a "$$" found no value.
int evaluateidentifier(Invocation& inv, TokenList& tokens, TokenList::iterator at,
                       TokenList::iterator limit);

// What a handler gets and gives.
struct IdentifierCall {
  Invocation& inv;
  TokenList& tokens;
  TokenList::iterator at;                  // the identifier's token
  TokenList::iterator limit;               // the words after it end here
  char prefix = 0;                         // '#', '&' or '+' written before the "$"
  bool required = false;                   // written "$$"
  std::string_view rest;                   // the text after the matched name
  std::array<std::string_view, 3> args{};  // evaluated arguments, none empty
  std::string value;
  // The handler put its value into the command as words of their own, the
  // first in the identifier's token: they are evaluated like the others.
  bool spread = false;
};

using IdentifierHandler = int (*)(IdentifierCall& call);

enum class IdKind : std::uint8_t {
  Plain,            // the text after the name is appended to the value
  NoSuffix,         // the text after the name is dropped
  SuffixWithValue,  // appended only when there is a value
  Exact,            // the name must be the whole word
  Arguments,        // name "(" arguments ")"; text after the last ")" is lost
  Words,            // takes the words that follow it, or a quoted text
};

struct Identifier {
  const char* name;  // with "(" for identifiers with arguments
  IdKind kind;
  int arguments;  // 1 to 3 for Arguments
  IdentifierHandler handler;
  bool remote = false;  // a remote handler asks the remote identifiers instead
};

// The identifier the name (the word after its "$") begins with, or null.
const Identifier* findidentifier(std::string_view name);

// The random numbers of $rand and of $read's random line.
std::mt19937_64& generator();

// The text starts with a digit. (Numbers are read with toNumber, like atol.)
bool startsdigit(std::string_view text);

// The handlers, by topic.

// Text (identifiers_text.cpp).
int doabsid(IdentifierCall& call);
int doascid(IdentifierCall& call);
int dochrid(IdentifierCall& call);
int docountid(IdentifierCall& call);
int docrid(IdentifierCall& call);
int dofalseid(IdentifierCall& call);
int doleftid(IdentifierCall& call);
int dolenid(IdentifierCall& call);
int dolfid(IdentifierCall& call);
int dolongipid(IdentifierCall& call);
int dolowerid(IdentifierCall& call);
int domidid(IdentifierCall& call);
int donopathid(IdentifierCall& call);
int donullid(IdentifierCall& call);
int doposid(IdentifierCall& call);
int dorandid(IdentifierCall& call);
int doremoveid(IdentifierCall& call);
int doreplaceid(IdentifierCall& call);
int dorightid(IdentifierCall& call);
int dostrid(IdentifierCall& call);
int dostripid(IdentifierCall& call);  // the text without its formatting codes
int dotokenid(IdentifierCall& call);
int dotrueid(IdentifierCall& call);
int doupperid(IdentifierCall& call);

// Dates and times (identifiers_time.cpp).
int doadateid(IdentifierCall& call);
int doasctimeid(IdentifierCall& call);
int doctimeid(IdentifierCall& call);
int dodateid(IdentifierCall& call);
int dodayid(IdentifierCall& call);
int dofulldateid(IdentifierCall& call);
int dotimeid(IdentifierCall& call);
int dotimestampid(IdentifierCall& call);

// The client, the connection, windows and nick lists (identifiers_state.cpp).
int doactiveid(IdentifierCall& call);
int doaddressid(IdentifierCall& call);
int doanswerid(IdentifierCall& call);
int doawayid(IdentifierCall& call);
int docbid(IdentifierCall& call);
int dochanid(IdentifierCall& call);
int dochannelid(IdentifierCall& call);
int dochatid(IdentifierCall& call);
int dogetdirid(IdentifierCall& call);
int dogetid(IdentifierCall& call);
int dohostid(IdentifierCall& call);
int doipid(IdentifierCall& call);
int dolevelid(IdentifierCall& call);
int dologdirid(IdentifierCall& call);
int domaddressid(IdentifierCall& call);
int domaskid(IdentifierCall& call);
int domeid(IdentifierCall& call);
int domodeid(IdentifierCall& call);
int donickid(IdentifierCall& call);
int donicklistid(IdentifierCall& call);
int donopnickid(IdentifierCall& call);
int donotifyid(IdentifierCall& call);
int doopnickid(IdentifierCall& call);
int dopnickid(IdentifierCall& call);
int doportid(IdentifierCall& call);
int doqueryid(IdentifierCall& call);
int doquibdirid(IdentifierCall& call);
int doresultid(IdentifierCall& call);
int dosendid(IdentifierCall& call);
int doserverid(IdentifierCall& call);
int dosnickid(IdentifierCall& call);
int dosnicksid(IdentifierCall& call);
int dosnotifyid(IdentifierCall& call);
int dotopicid(IdentifierCall& call);
int dourlid(IdentifierCall& call);
int dowavedirid(IdentifierCall& call);

// Files, DDE and the words that follow (identifiers_files.cpp).
int doddeid(IdentifierCall& call);
int doexistsid(IdentifierCall& call);
int dolinesid(IdentifierCall& call);
int dolofid(IdentifierCall& call);
int doreadid(IdentifierCall& call);
int doreadiniid(IdentifierCall& call);

// Dialogs (identifiers_dialogs.cpp).
int doquestionid(IdentifierCall& call);
int dodirid(IdentifierCall& call);
int dofileid(IdentifierCall& call);
int dohfileid(IdentifierCall& call);

}  // namespace quib
