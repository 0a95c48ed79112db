#pragma once
// Definitions of earlier releases: CTCP commands and events kept in the main
// settings file under "cm" and "ev" keys, whose command part was followed by
// one more field of parameter words that the command referred to by number
// ("*2" for the words from the second on, "$1" for the first). At start-up
// they are found, the settings file is copied to a backup the user names,
// and they are rewritten with the words in place. Main thread only.

#include <string>
#include <string_view>

namespace quib {

// Every character up to the end of the text or a ":" is a decimal digit, or
// with dash a "-"; an empty text is true.
bool tisid(std::string_view text, bool dash);

// The command field with its placeholders replaced by words of the
// parameter field.
std::string reparse(std::string_view command, std::string_view parameters);

// which 0: the [Commands] list, 1: the [Events] list. With checkonly, true
// as soon as one line is in the old form, changing nothing; without, every
// such line is rewritten and the answer is whether any was.
bool convert(int which, bool checkonly);

// At the end of the start-up load: converts old definitions after the
// user has named the backup.
void checkformat();

}  // namespace quib
