#pragma once
// The list files (aliases.ini, popups.ini, remote.ini, servers.ini,
// urls.ini, or quib.ini itself in older set-ups): sections of numbered
// entries read line by line in file order, and rewritten whole. Profile list
// sections (read key by key through the profile layer) live here too.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/linelist.h"

namespace quib {

// Longest entry kept from a list file.
inline constexpr std::size_t kListEntryMax = 650;

// What a reader keeps and how it converts old entries.
enum class ListType {
  Plain = 0,
  Servers = 1,      // old "host:port" entries become "hostSERVER:host:port"
  Urls = 2,         // only entries holding "URL:"
  UserCentral = 3,  // only entries holding " : "
};

// The full name of a list file: a name with a folder part as it is, any
// other taken from the program folder. Case is kept.
std::string makeininame(std::string_view name);

// A list file opened at a section: the lines after its header.
struct ListReader {
  std::vector<std::string> lines;
  std::size_t next = 0;
};

// Finds the first line holding header (case-sensitive) and no "="; nothing
// when the file or the header is missing.
std::optional<ListReader> openin(std::string_view header, const std::string& name);
// The section's entries up to the next header, in file order.
LineList readin(ListReader&& reader, std::string_view prefix, ListType type);
// The entries of a section, empty when the file or the section is missing.
LineList load(std::string_view header, std::string_view prefix, const std::string& name,
              ListType type);

// Removes the sections with these header lines (e.g. "[mPopup]", compared
// ignoring case) from a list file. With no header given nothing changes.
bool remsection(std::initializer_list<std::string_view> headers, const std::string& name);
// The current content of a file about to be written: empty when missing,
// nothing when it exists but cannot be read (it must then not be replaced).
std::optional<std::string> openout(const std::string& name);
// Appends section [section] with the list's non-empty lines as prefix0,
// prefix1, ...
bool save(std::string_view section, std::string_view prefix, const LineList& list,
          const std::string& name);
// Removes the section and appends it anew from list in one write, so the file
// never goes without it: how every list section is saved.
bool rewriteSection(std::string_view section, std::string_view prefix, const LineList& list,
                    const std::string& name);
// The same for several sections at once (the four popup menus).
struct SectionContent {
  std::string_view section;
  const LineList* list;
};
bool rewriteSections(std::initializer_list<SectionContent> sections, std::string_view prefix,
                     const std::string& name);

// Profile list sections: prefix0, prefix1, ... read until the first missing
// or empty key, from the main settings file unless another is given.
LineList loadsection(std::string_view section, std::string_view prefix, ListType type);
LineList loadsection(std::string_view section, std::string_view prefix, ListType type,
                     const std::string& file);
// Deletes the section and writes the list's non-empty lines as prefix0, ...;
// a limit N stops after prefixN (0: no limit).
bool savesection(const LineList& list, std::string_view section, std::string_view prefix,
                 int limit);

}  // namespace quib
