#pragma once

#include "core/ui/markingpicker.h"

namespace kv {

// The insurer picker: several insurers marked in a list. Opened by
// Show_insura_f; the program state's insura_select_codes are shown marked when
// it opens, and OK hands the marks back in insura_select_codes and
// insura_select_names.
class Tinsura_f : public MarkingPicker {
    Q_OBJECT
public:
    explicit Tinsura_f(QWidget* parent = nullptr);
    ~Tinsura_f() override;

    void FormShow() override;
    void BB_SelectClick();
};

} // namespace kv
