#include "lists/channelcriteria.h"

#include <fmt/printf.h>

#include "app/toolbar.h"
#include "app/window.h"
#include "app/windowservices.h"
#include "config/filestore.h"
#include "config/listfile.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "config/settings.h"
#include "irc/hooks.h"
#include "irc/numerics.h"
#include "lists/channellist.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "util/digest.h"
#include "util/text.h"

namespace quib {

std::string liststr, xliststr;
std::vector<std::string> ckm, ckx;

namespace {

constexpr int kRangeTop = 999;
constexpr std::size_t kTextMax = 256;
constexpr std::size_t kMaxWords = 92;
constexpr std::size_t kHistory = 11;
constexpr std::size_t kLockMinimum = 5;
constexpr int kLockIterations = 100000;
constexpr std::size_t kSaltBytes = 16;
constexpr std::string_view kLockForm = "pbkdf2-sha256$";
constexpr char kScramble = 0x2a;

std::string cplock;  // "pbkdf2-sha256$iterations$salt$digest", hex; empty while unlocked
bool oldLock = false;
void (*criteriaDialog)(bool) = nullptr;

std::vector<std::string> words(std::string_view line) { return blankWords(line, kMaxWords); }

bool anyIn(const std::vector<std::string>& list, std::string_view tested) {
  for (const std::string& w : list)
    if (tested.find(w) != std::string_view::npos) return true;
  return false;
}

bool inRange(long long users) {
  return users >= opt.listmin && users <= opt.listmax;
}

bool alphanumericOk(std::string_view name) {
  if (!opt.hnanc) return true;
  const char c = name.size() > 1 ? name[1] : '\0';
  return isLetter(c) || isDigit(c);
}

// The stored hide text is kept from casual reading; it reads back as written.
std::string scramble(std::string_view plain) {
  std::string out(plain);
  for (char& c : out) c = static_cast<char>(c ^ kScramble);
  return toHex(out);
}

std::string unscramble(std::string_view stored) {
  std::string bytes;
  if (!fromHex(stored, bytes)) return std::string(stored);
  for (char& c : bytes) c = static_cast<char>(c ^ kScramble);
  return bytes;
}

std::string lockdigest(const std::string& password, std::string_view salt, int iterations) {
  const Sha256Digest d = pbkdf2Sha256(password, salt, iterations);
  return toHex({reinterpret_cast<const char*>(d.data()), d.size()});
}

// The parts of a stored lock; false when it is not in the digest form.
bool readlock(std::string_view stored, int& iterations, std::string& salt, std::string& digest) {
  if (!stored.starts_with(kLockForm)) return false;
  stored.remove_prefix(kLockForm.size());
  const std::size_t a = stored.find('$');
  const std::size_t b = a == std::string_view::npos ? a : stored.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  const std::string_view count = stored.substr(0, a);
  if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos ||
      count.size() > 7)
    return false;
  iterations = static_cast<int>(toNumber(count));
  digest = stored.substr(b + 1);
  std::string raw;
  return iterations > 0 && digest.size() == 64 && fromHex(digest, raw) &&
         fromHex(stored.substr(a + 1, b - a - 1), salt);
}

}  // namespace

void parseck() {
  ckm = words(liststr);
  ckx = opt.exclude ? words(xliststr) : std::vector<std::string>{};
}

void checkminmax() {
  if (opt.listmin < 0) opt.listmin = 0;
  if (opt.listmin > kRangeTop) opt.listmin = kRangeTop;
  if (opt.listmax < 0 || opt.listmax > kRangeTop) opt.listmax = kRangeTop;
  if (opt.listmax < opt.listmin) opt.listmax = opt.listmin;
}

void sendlistrequest() {
  InListing = 1;
  SetList(false);
  clearlistwindow();
  std::string line = "LIST\n";
  if (toLower(szCHN).find("undernet") != std::string::npos ||
      (!serversion.empty() && lowerAscii(serversion[0]) == 'u')) {
    line = opt.listmin > 0 ? fmt::sprintf("LIST >%d,<%d\n", opt.listmin - 1, opt.listmax + 1)
                           : fmt::sprintf("LIST >0,<%d\n", opt.listmax + 1);
  }
  Sendline(line, 0);
}

std::string matchtextof(std::string_view name, std::string_view topic) {
  std::string tested = toLower(name);
  if (opt.matchtext) tested += toLower(topic);
  return tested;
}

bool channelshown(std::string_view name, long long users, std::string_view tested) {
  if (!inRange(users) || anyIn(ckx, tested)) return false;
  if (!ckm.empty() && !anyIn(ckm, tested)) return false;
  return alphanumericOk(name);
}

bool channelkept(std::string_view name, long long users, std::string_view tested) {
  if (inRange(users) && anyIn(ckx, tested)) return false;
  return alphanumericOk(name);
}

void loadcparms() {
  szcparms = loadsection("ChannelsList", "n", ListType::Plain);
  if (szcparms.empty()) szcparms = loadsection("ChannelsList", "c", ListType::Plain);
  while (szcparms.size() > kHistory) szcparms.rline(std::prev(szcparms.end()));
  if (!szcparms.empty()) liststr = cutTo(toLower(szcparms.begin()->text), kTextMax - 1);
  xliststr =
      cutTo(toLower(unscramble(getProfile("ChannelsList", "hide", "", 700, szINI))), kTextMax - 1);
  cplock = getProfile("ChannelsList", "lock", "", 700, szINI);
  int iterations = 0;
  std::string salt, digest;
  if (!cplock.empty() && !readlock(cplock, iterations, salt, digest)) {
    cplock.clear();
    oldLock = true;
  }
  parseck();
}

bool savecparms() {
  ProfileBatch batch;
  bool ok = savesection(szcparms, "ChannelsList", "n", static_cast<int>(kHistory) - 1);
  if (!xliststr.empty()) ok = writeProfile("ChannelsList", "hide", scramble(xliststr), szINI) && ok;
  ok = writeProfile("ChannelsList", "lock",
                    cplock.empty() ? std::nullopt : std::optional<std::string_view>(cplock),
                    szINI) &&
       ok;
  return flushProfile(szINI) && ok;
}

bool cplocked() {
  return !cplock.empty();
}

LockResult lockcparms(const std::string& password, const std::string& again) {
  if (password.size() < kLockMinimum) return LockResult::TooShort;
  if (password != again) return LockResult::Mismatch;
  std::string salt;
  if (!randomBytes(kSaltBytes, salt)) return LockResult::Wrong;
  cplock = fmt::format("{}{}${}${}", kLockForm, kLockIterations, toHex(salt),
                       lockdigest(password, salt, kLockIterations));
  oldLock = false;
  savecparms();
  return LockResult::Done;
}

LockResult unlockcparms(const std::string& password) {
  if (password.size() < kLockMinimum) return LockResult::TooShort;
  int iterations = 0;
  std::string salt, digest;
  if (!readlock(cplock, iterations, salt, digest)) return LockResult::Wrong;
  if (lockdigest(password, salt, iterations) != digest) return LockResult::Wrong;
  cplock.clear();
  savecparms();
  return LockResult::Done;
}

bool oldLockDropped() {
  return oldLock;
}
void forgetOldLock() {
  oldLock = false;
  savecparms();
}

CriteriaFields criteriafields() {
  checkminmax();
  CriteriaFields f;
  f.match = liststr;
  for (const LineNode& n : szcparms) f.history.push_back(n.text);
  f.topics = opt.matchtext;
  f.nosort = opt.dscl;
  f.min = opt.listmin;
  f.max = opt.listmax;
  f.hide = opt.exclude;
  f.hideText = xliststr;
  f.alphanumeric = opt.hnanc;
  f.locked = cplocked();
  f.canApply = statFile(szPATH + "channels.txt", nullptr) == FileState::Ok;
  return f;
}

bool storecriteria(const CriteriaFields& f) {
  liststr = cutTo(toLower(f.match), kTextMax - 1);
  if (!liststr.empty()) {
    szcparms.atopline(liststr, true);
    while (szcparms.size() > kHistory) szcparms.rline(std::prev(szcparms.end()));
  }
  if (!cplocked()) {
    xliststr = cutTo(toLower(f.hideText), kTextMax - 1);
    opt.exclude = f.hide;
    opt.hnanc = f.alphanumeric;
  }
  opt.matchtext = f.topics;
  opt.dscl = f.nosort;
  opt.listmin = f.min;
  opt.listmax = f.max;
  checkminmax();
  const bool ok = savecparms() && saveoptions();
  parseck();
  return ok;
}

void clearmatchhistory() {
  szcparms.freelines();
  savecparms();
}

void setCriteriaDialog(void (*dialog)(bool)) {
  criteriaDialog = dialog;
}

void showCriteriaDialog(bool fromMenu) {
  if (criteriaDialog)
    criteriaDialog(fromMenu);
  else
    ws().beep();
}

void resetChannelCriteria() {
  liststr.clear();
  xliststr.clear();
  ckm.clear();
  ckx.clear();
  cplock.clear();
  oldLock = false;
}

}  // namespace quib
