#pragma once
// INI files with private-profile semantics: sections and keys compare
// ignoring case, the first of duplicate keys wins, LF and CR LF are both read,
// values written read back unchanged. Every rewrite goes through a temporary
// file in the target's own folder and a rename, so a crash never leaves a
// half-written file. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// The value of key in section, or fallback when absent; at most size-1 bytes.
std::string getProfile(std::string_view section, std::string_view key, std::string_view fallback,
                       std::size_t size, const std::string& file);
long long getProfileInt(std::string_view section, std::string_view key, long long fallback,
                        const std::string& file);
// The section's key names in file order; empty when the section is missing.
std::vector<std::string> profileKeys(std::string_view section, const std::string& file);
bool hasSection(std::string_view section, const std::string& file);
// Sets key (creating file and section); no value deletes the key. False when
// the file could not be written.
bool writeProfile(std::string_view section, std::string_view key,
                  std::optional<std::string_view> value, const std::string& file);
bool deleteProfileSection(std::string_view section, const std::string& file);
// Replaces the whole section (moving it to the end of the file) with these
// keys and values in one change; keys that cannot be stored are left out.
// With no keys the section is only deleted.
struct ProfileKey {
  std::string key, value;
};
bool replaceProfileSection(std::string_view section, const std::vector<ProfileKey>& keys,
                           const std::string& file);
// Writes the key only when value is not empty.
void wpps(std::string_view section, std::string_view key, std::string_view value,
          const std::string& file);
// Writes out changes still held back by a ProfileBatch.
bool flushProfile(const std::string& file);

// While a batch lives, writes to any file are held in memory and written once
// when the last batch ends (the save routines write hundreds of keys).
class ProfileBatch {
 public:
  ProfileBatch();
  ~ProfileBatch();
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;
};

// Forgets every cached file (tests; a file changed behind our back).
void resetProfiles();

}  // namespace quib
