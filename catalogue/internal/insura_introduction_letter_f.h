#pragma once

#include <QDialog>

namespace kv {

// The insurer introduction letter window: a modal dialog under its caption, with no behaviour of its
// own. Only its opener, Show_insura_introduction_letter_f, shows it.
class Tinsura_introduction_letter_f : public QDialog {
    Q_OBJECT
public:
    explicit Tinsura_introduction_letter_f(QWidget* parent = nullptr);
};

} // namespace kv
