#pragma once
// Opening a caught address in the web browser: [Files] browser, else the
// desktop's handler, started with the address as its one argument and never
// through a shell.

#include <optional>
#include <string>
#include <string_view>

namespace quib {

// The address as the browser gets it: http, https, ftp and gopher addresses
// as they are, "www." with "http://" and "ftp." with "ftp://" in front;
// nothing for any other (a "-" in front would read as a browser option).
std::optional<std::string> browsable(std::string_view address);

// Opens the address; a browser that cannot be started beeps and opens the
// options on the URL page. Answers whether the browser started.
bool OpenURL(std::string_view address);

// Opens the options dialog on its URL Catcher page.
void urloptions();

}  // namespace quib
