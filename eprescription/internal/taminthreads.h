#pragma once

#include "eprescription/internal/taminwebservice.h"

namespace kv {

// Sends the current request to the social-security web service on a worker thread while
// the "Please wait" window is up, modally; returns when the wait window has closed. The
// worker takes a copy of the request and the rows when it is made, so a later change is
// not sent. The result box is shown on the main thread, then the wait window closes.
void runTaminSend(TaminDocument document, const QList<TaminRow>& rows = {});

// The same with a call made by the caller (the test bench's own address, for one).
void runTaminSend(const TaminWebCall& call);

} // namespace kv
