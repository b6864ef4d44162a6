#pragma once

#include <QString>

namespace kv {

class Error;

// A failed exchange in the user's words: an error status of the server, or an answer that cannot be
// read, is said first as what happened, with the technical text below it for whoever looks into it; a
// request that got no answer already says what failed and what to check. Any other error: its message.
QString exchangeFailureText(const Error& error);

} // namespace kv
