#include "config/lists.h"

#include "config/listfile.h"
#include "config/settings.h"

namespace quib {

namespace {

struct RemoteSection {
  RemoteList which;
  const char* header;
  const char* section;
  std::string* file;
  LineList* list;
};

const RemoteSection kRemote[] = {
    {RemoteList::Users, "[Users]", "Users", &ufile, &szfr},
    {RemoteList::Variables, "[Variables]", "Variables", &vfile, &szvars},
    {RemoteList::Commands, "[Commands]", "Commands", &cfile, &szcoms},
    {RemoteList::Events, "[Events]", "Events", &efile, &szevs},
    {RemoteList::Raw, "[Raw]", "Raw", &rfile, &szraw},
};

bool selected(RemoteList which, const RemoteSection& s) {
  return which == RemoteList::All || which == s.which;
}

}  // namespace

void readpopups() {
  szmp = load("[mPopup]", "", pfile, ListType::Plain);
  szqp = load("[qPopup]", "", pfile, ListType::Plain);
  szlp = load("[lPopup]", "", pfile, ListType::Plain);
  szbp = load("[bPopup]", "", pfile, ListType::Plain);
}

void readremote(RemoteList which) {
  for (const RemoteSection& s : kRemote)
    if (selected(which, s)) *s.list = load(s.header, "", *s.file, ListType::Plain);
}

bool savealiases() {
  const bool ok = rewriteSection("Aliases", "n", szals, afile);
  if (ok) aliasesChanged = false;
  return ok;
}

bool savepopups() {
  return rewriteSections(
      {{"mPopup", &szmp}, {"qPopup", &szqp}, {"lPopup", &szlp}, {"bPopup", &szbp}}, "n", pfile);
}

bool saveremote(RemoteList which) {
  bool ok = true;
  for (const RemoteSection& s : kRemote)
    if (selected(which, s)) ok = rewriteSection(s.section, "n", *s.list, *s.file) && ok;
  if (ok && which == RemoteList::All) remoteChanged = false;
  return ok;
}

bool saveprofilelists() {
  bool ok = savesection(szignore, "Ignore", "n", 0);
  ok = savesection(szop, "AutoOp", "n", 0) && ok;
  ok = savesection(szprotect, "Protect", "n", 0) && ok;
  ok = savesection(szjoin, "Channels", "n", 0) && ok;
  ok = savesection(szfinger, "Finger", "n", 20) && ok;
  ok = savesection(szuwho, "UserCentral", "n", 0) && ok;
  return ok;
}

}  // namespace quib
