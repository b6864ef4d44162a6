#pragma once

#include "ehealth/ehealth.h"

namespace kv {

// The national service as libTolvane's exports offer it.
NationalService& tolvaneService();

// A text for the library: null for the empty text. The caller releases it.
KvText newKvText(const QString& value);

} // namespace kv
