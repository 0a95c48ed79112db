// The watch lists' place in the program.
#include "lists/wiring.h"

#include "app/hooks.h"
#include "lists/urls.h"
#include "lists/urlwindow.h"

namespace quib {

void wireLists() {
  catchUrls = [](std::string_view text) { collecturls(text); };
  saveUrlList = [](bool dropMarked) { saveurls(dropMarked); };
  urlWindowCommand = toggleURLwindow;
  urlDoubleClick = urlrowaction;
  urlMenu = urlwindowmenu;
}

}  // namespace quib
