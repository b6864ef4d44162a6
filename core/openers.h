#pragma once

class QWidget;

namespace kv {

// The support-ticket window, modal.
void Show_ticketing_f(QWidget* parent = nullptr);

} // namespace kv
