#pragma once
// The option switches kept in the [Options] vectors of quib.ini. Owned by the
// configuration layer; everything else reads them. Main thread only.

#include <span>

namespace quib {

struct Options {
  // options
  int cosu = 0;  // connect on start-up
  int sua = 1;  // show user addresses in join, part and quit lines
  int bom = 0;  // beep on channel message
  int idisplay = 0;  // show ident requests
  int highlight = 0;  // highlight text containing the listed words
  int notify = 0;  // notify list active
  int ddedelay = 200;  // DDE delay in milliseconds (negative stored as 0)
  int rcwk = 0;  // rejoin channel when kicked
  int caok = 0;  // cancel away on keypress
  int ignore = 0;  // ignore list active
  int mp = 1;  // main window popup menu active
  int lp = 1;  // nick list popup menu active
  int doop = 0;  // auto-op list active
  int protect = 0;  // protect list active
  int sad = 0;  // on DCC send request: 0 show the get dialog, 1 get automatically, 2 ignore all
  int gfsrm = 0;  // minimize the window of an automatic get
  int bsc = 1;  // beep when a DCC send completes
  int das = 0;  // on DCC chat request: 0 show the chat dialog, 1 accept automatically, 2 ignore all
  int perform = 0;  // perform commands on connect
  int accrm = 0;  // minimize an automatically accepted chat
  int psize = 512;  // DCC send packet size in bytes; clamped to 512..4096 when read
  int udmw = 0;  // dedicated query window
  int pom = 1;  // prefix own messages
  int qp = 1;  // query/chat window popup menu active
  int bgc = 0;  // beep when a DCC get completes
  int bcc = 0;  // beep when a DCC chat completes
  // options2
  int times = 5;  // event beep: number of beeps (negative stored as 0)
  int delay = 50;  // event beep: delay between beeps in milliseconds, 0..5000
  int olt = 0;  // online timer on
  int oltc = 0;  // online timer: 0 reset to zero on connect, 1 keep time until reset
  int olth = 0;  // kept online time, hours
  int oltm = 0;  // kept online time, minutes
  int olts = 0;  // kept online time, seconds; when minutes or seconds read above 59, all three are reset to 0
  int mleb = 0;  // multi-line editbox
  int aap = 1;  // actions shown in the action colour
  int bod = 1;  // event sound on disconnect: 0 nothing, 1 beep, 2 play the [Waves] `disconnect` file
  int spap = 1;  // show transfer progress as percent; always set to 1 after reading
  int aglh = 1;  // on connect, always get the local host name
  int autolc = 0;  // log channels automatically
  int autolqc = 0;  // log private chats automatically
  int boq = 1;  // event sound on query or chat, coded as `bod` ([Waves] `query`)
  int bon = 1;  // event sound on notice, coded as `bod` ([Waves] `notice`)
  int sqoc = 1;  // show quits in channel
  int iqw = 1;  // iconify query window
  int woq = 0;  // whois on query
  int omh = 0;  // highlight own messages
  int bmwb = 1;  // beep on message while in buffer
  int boi = 1;  // event sound on invite, coded as `bod` ([Waves] `invite`)
  // options3
  int accw = 0;  // close the window when a DCC chat completes
  int pusd = 1;  // pop up the setup dialog on start-up
  int minget = 0;  // minimize DCC get windows
  int bos = 1;  // event sound on DCC send request, coded as `bod` ([Waves] `send`)
  int ipmethod = 1;  // IP address method: 0 normal, 1 quick
  int lfr = 0;  // raw definitions listening (on)
  int lfc = 0;  // CTCP command definitions listening (on)
  int rdl = 1;  // default user level
  int colors = 0;  // use the desktop's window colours
  int tod = 60;  // time-out of the get and chat dialogs, seconds (at least 5)
  int tod2 = 120;  // time-out of a stalled send or get transfer, seconds (at least 5)
  int acgw = 0;  // close the window when a DCC get completes
  int acsw = 0;  // close the window when a DCC send completes
  int lfe = 0;  // event definitions listening (on)
  int linksbox = 1;  // links list shown as a list box
  int osnnw = 0;  // only show notifies in the notify window
  int bohw = 0;  // beep on highlight
  int fshow = 1;  // show finger requests
  int ajpf = 0;  // alternative join, part and quit format
  int tod3 = 120;  // file-server idle time-out, seconds (at least 5)
  int msgs = 20;  // maximum number of DCC sends started by remote definitions that may be offered or running at once (at least 1; sends the user starts are not counted)
  int mfs = 10;  // maximum number of file-server sessions started by remote definitions at once (at least 1; sessions the user starts are not counted)
  // options4
  int sbbs = 500;  // scrollback buffer lines, 200..30000
  int ekmw = 0;  // Escape key minimizes the window
  int anqu = 0;  // place "?"-marked URLs at the top of the list
  int rcod = 0;  // reconnect on disconnection
  int rjoc = 0;  // keep channel windows across connects and join them again at logon
  int minsend = 0;  // minimize DCC send windows
  int raod = 1;  // random delay before auto-op
  int tbar = 1;  // tool bar shown
  int ttips = 1;  // tool tips shown
  int fsend = 0;  // fast send
  int ajcoi = 0;  // auto-join channel on invite
  int agip = 1;  // on connect, always get the IP address; forced to 1 when `aglh` is 1
  int eurl = 0;  // URL catcher enabled
  int unw = 0;  // use a new browser window for each URL
  int anw = 0;  // activate the browser window
  int sutwa = 0;  // on send: 0 send only the URL, 1 send topic and URL
  int daqu = 1;  // delete all "?"-marked URLs on exit
  int esounds = 0;  // accept sound requests
  int insr = 1;  // ignore a sound request while a sound is playing
  int dwse = 0;  // warn when a requested sound does not exist
  int uedit = 0;  // on double-click in the URL list: 0 edit the URL, 1 view it
  int mil = 0;  // keep the internal address list
  int snaw = 0;  // show notifies in the active window
  int sjpc = 1;  // show joins and parts in channel
  int siaw = 1;  // show invites in the active window
  int aref = 0;  // auto-resume existing files
  int optiontab = 0;  // last shown page of the options dialog
  int fident = 0;  // finger server enabled
  // options5
  int timdelay = 800;  // tool-tip delay in milliseconds (at least 1)
  int boqm = 0;  // beep on query message
  int fillspaces = 1;  // fill spaces in names of sent files
  int smic = 1;  // show modes in channel
  int sqaw = 0;  // show queries in the active window
  int listmin = 3;  // channels list: minimum number of users
  int listmax = 999;  // channels list: maximum number of users
  int matchtext = 0;  // channels list: match text in topics
  int exclude = 0;  // channels list: hide channels that match the criteria
  int hnanc = 1;  // channels list: hide non-alphanumeric channels
  int tse = 0;  // timestamp events
  int bp = 1;  // menu bar popup menu active
  int totop = 0;  // move the server to the top of the list on connect
  int rtc = 0;  // retry the connection on failure
  int rtct = 0;  // number of connection retries
  int rtod = 10;  // connection time-out delay, seconds
  int pnoc = 0;  // pop up the notify window on connect
  int dscl = 0;  // do not sort the channels list
  int pfoc = 1;  // pop up the channels folder on connect
  // options6
  int smdi = 1;  // opens inside the frame
  int chmdi = 1;  // opens inside the frame
  int qmdi = 1;  // opens inside the frame
  int dccmdi = 1;  // opens inside the frame
  int fmdi = 1;  // opens inside the frame
  int nmdi = 1;  // opens inside the frame
  int umdi = 1;  // opens inside the frame
  int clmdi = 1;  // opens inside the frame
  int llmdi = 1;  // opens inside the frame
  int fsmdi = 1;  // opens inside the frame
  int pdcc = 0;  // value set by /pdcc
  int snotaw = 0;  // show notices in the active window
  int fupdate = 0;  // fast screen update
  int nocodes = 0;  // formatting codes are left out of the display (logs keep them)
};

extern Options opt;

// One position of an option vector: the member it fills (null for a reserved
// position, written as 0 and ignored when read) and its default.
struct OptionSlot {
  int Options::*member;
  int fallback;
};

struct OptionVector {
  const char* key;
  std::span<const OptionSlot> positions;
};

// The six vectors, in the order they are stored.
std::span<const OptionVector> optionVectors();

}  // namespace quib
