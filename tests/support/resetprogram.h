#pragma once
// Every global of the program back at its start value, so one test or fuzz
// input never sees what the one before left. The windows are destroyed
// through the platform that made them, so set a new platform afterwards.

namespace quib::test {

void resetProgram();

}  // namespace quib::test
