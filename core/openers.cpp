#include "core/openers.h"

#include "core/placeholders.h"

namespace kv {

void Show_ticketing_f(QWidget* parent) { showPlaceholderDialog(QStringLiteral("Tticketing_f"), parent); }

} // namespace kv
