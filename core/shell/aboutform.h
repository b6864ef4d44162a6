#pragma once

#include <QDialog>

namespace kv {

// The About box: the program's version text and today's date.
class Tabout_f : public QDialog {
    Q_OBJECT
public:
    explicit Tabout_f(QWidget* parent = nullptr);
};

} // namespace kv
