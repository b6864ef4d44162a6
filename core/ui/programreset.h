#pragma once

namespace kv {

// Puts the configuration, the program state, the session, the log's secrets,
// the report data sets and the openers' arguments back to their start values (tests).
void resetProgramWideState();

} // namespace kv
