#pragma once

#include <QDialog>

namespace kv {

// The form builder: a modal window that only says that it is not configured.
class Tform_builder_f : public QDialog {
    Q_OBJECT
public:
    explicit Tform_builder_f(QWidget* parent = nullptr);
    ~Tform_builder_f() override;

    static QString caption();       // " فرم ساز "
    static QString notConfigured(); // ". تنظیمات فرم ساز انجام نشده است  "

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_shownOnce = false;
};

} // namespace kv
