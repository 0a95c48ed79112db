// Wave files: played here (wavplay), or played here and asked of others
// with a CTCP SOUND request (sound).
#include <fmt/printf.h>

#include <filesystem>
#include <optional>

#include "app/print.h"
#include "config/settings.h"
#include "net/connection.h"
#include "script/clientcommands.h"
#include "script/commandhandlers.h"
#include "script/commandhooks.h"
#include "util/text.h"

namespace quib {

namespace {

// A name without a folder is taken from the wave folder, or from the
// program folder when there is none.
std::string wavepath(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return std::string(name);
  return (szWAVEL.empty() ? szPATH : szWAVEL) + std::string(name);
}

// Starts the wave when the file is there.
bool play(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  ws().playWave(path);
  return true;
}

// Where a sound request goes: a DCC chat, the current window's channel or
// query, or a named nick or channel.
struct SoundTarget {
  Hwnd chat = 0;         // the chat of "=nick"
  bool current = false;  // the current window's conversation
  std::string name;      // channel or nick
  std::size_t file = 2;  // the word that names the file
};

std::nullopt_t refuse(Hwnd window, std::string_view message, int colour) {
  fail(window, message, colour);
  return std::nullopt;
}

// Answers nothing after its message.
std::optional<SoundTarget> soundtarget(const CommandCall& call) {
  const std::string& first = call.word(1);
  SoundTarget target;
  if (first[0] == '=') {
    target.name = first.substr(1);
    if (target.name.empty()) return refuse(here(call), "*** /sound: No nick specified", kFeedback);
    bool active = false;
    target.chat = findchat(target.name, call.remote, &active);
    if (!target.chat) return refuse(here(call), "*** /sound: No such nick in DCC Chat", kFeedback);
    if (!active) return refuse(here(call), "*** /sound: DCC Chat is not active", kFeedback);
    return target;
  }
  if (first.find('.') == std::string::npos) {
    target.name = first;
    return target;
  }
  const WindowRecord* rec = findhwnd(call.window);
  if (!rec || rec->kind == WindowKind::Status)
    return refuse(statwin, "*** /sound: You are not on a channel", kFeedback);
  if (isMessageWindow(rec))
    return refuse(rec->handle, "*** /sound: You must use /msg in this window", kInfo);
  target.current = true;
  target.name = rec->name;
  target.file = 1;
  return target;
}

}  // namespace

int dosoundcommand(CommandCall& call) {
  if (call.word(1).empty()) return fail(here(call), "* /sound: Insufficient parameters", kFeedback);
  const auto target = soundtarget(call);
  if (!target) return 0;
  const std::string& file = call.word(target->file);
  if (file.empty()) return fail(here(call), "* /sound: Insufficient parameters", kFeedback);
  if (file.find('.') == std::string::npos)
    return fail(here(call), "* /sound: Invalid filename specified", kFeedback);
  if (!play(wavepath(file)))
    return fail(here(call), fmt::sprintf("* /sound: Unable to play %s", file), kFeedback);

  const std::string words = call.from(target->file + 1);
  const std::string said = words.empty() ? words : " " + words;
  const std::string request = fmt::sprintf("\x01SOUND %s%s\x01\n", file, said);
  const WindowRecord* rec = findhwnd(call.window);
  Hwnd chat = target->chat;
  if (!chat && ischatwindow(rec)) {
    if (!chatrecord(rec->handle)) return 0;
    chat = rec->handle;
  }
  if (chat) {
    SendChat(chat, request);
  } else {
    if (!connected()) return notconnected();
    send(call, fmt::sprintf("PRIVMSG %s :%s", target->name, request));
  }
  if (!call.show) return 1;
  const Hwnd shown = target->chat ? target->chat : here(call);
  if (words.empty())
    echo(shown,
         target->current ? std::string("[SOUND]") : fmt::sprintf("-> [%s] SOUND", target->name),
         kError);
  else
    echo(shown,
         target->current ? fmt::sprintf("* %s%s", currentnick(), said)
                         : fmt::sprintf("-> *%s*%s", target->name, said),
         actioncolour());
  return 1;
}

int dowavplaycommand(CommandCall& call) {
  const std::string& name = call.word(1);
  if (name.empty()) return fail(here(call), "* /wavplay: No wave file specified", kFeedback);
  std::string path = wavepath(name);
  if (!std::filesystem::path(path).has_extension()) path += ".wav";
  if (!play(path))
    return fail(here(call), fmt::sprintf("* /wavplay: Unable to play %s", path), kFeedback);
  return 1;
}

}  // namespace quib
