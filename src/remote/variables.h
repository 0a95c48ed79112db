#pragma once
// Script variables: "%name value" lines of the list szvars (config/settings.h),
// read from and saved to the [Variables] section of vfile, and the commands
// that change them. Names compare ignoring case, "%" included. Main thread
// only.

#include <optional>
#include <string>
#include <string_view>

#include "app/windowservices.h"
#include "script/commands.h"
#include "util/linelist.h"

namespace quib {

// What setvar reports: "*** Set", "*** Inc" or "*** Dec".
enum class VarChange { Set = 0, Inc = 1, Dec = 2 };

// Appends the value of the variable to out and answers its line, or clears
// out and answers null when it is not defined. A line holding only a name is
// not defined; the value "" is the empty value, which appends nothing.
const LineNode* getvar(std::string_view name, std::string& out);

// Sets the variable to value, or removes it when value is missing or empty;
// with wildcard the name is a pattern and every variable matching it goes.
// Later lines of the same name are dropped, so one line is left. With show
// the change is reported in the window (the status window when it is gone).
// Answers false only when memory ran out (reported; the old value stays).
bool setvar(Hwnd report, std::string_view name, std::optional<std::string_view> value, bool show,
            VarChange kind, bool wildcard);

// set [-s|-q] %name [value]; unset [-s|-q] name...; unsetall [-s];
// inc and dec [-s|-q] %name [amount].
int dosetcommand(CommandCall& call);
int dounsetcommand(CommandCall& call);
int dounsetallcommand(CommandCall& call);
int doinccommand(CommandCall& call);  // inc and dec

}  // namespace quib
