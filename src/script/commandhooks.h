#pragma once
// What the built-in commands ask of subsystems that are not built yet. Each
// hook does nothing, or answers "nothing there", until its owner arrives;
// the owner then replaces it with the real function and removes it from
// here.

#include <string>
#include <string_view>

#include "app/windowservices.h"
#include "dcc/chat.h"  // findchat, chatrecord, SendChat
#include "remote/masks.h"  // donickaddr
#include "remote/uwho.h"   // InUwho, clearuwho, setuwhonick

