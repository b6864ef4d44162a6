#pragma once

// The exported functions of libTolvane, as Kv_Client calls them (the conventions are described in
// bridge/cistext.h).

#include "bridge/cisrecords.h"
#include "bridge/tolvaneexport.h"

extern "C" {

// Makes a new service handle in *Srv (overwriting what it held; unload an old handle first).
// Returns null, or "Exception: " and the message when the service cannot be made (*Srv unchanged).
TOLVANE_API KvText CIS_Load(void** Srv);
// Frees the service that *Srv refers to (nothing for null) and sets *Srv to null; returns null.
TOLVANE_API KvText CIS_Unload(void** Srv);
// The SDK's version text into *Return; needs no handle.
TOLVANE_API KvText CIS_Version(KvText* Return);

} // extern "C"
