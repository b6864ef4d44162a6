#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;

// The support account's editor of single server-side settings values: find a
// column by name, read its value, write a new one.
class Tapplication_settings_f : public QDialog {
    Q_OBJECT
public:
    explicit Tapplication_settings_f(QWidget* parent = nullptr);
    ~Tapplication_settings_f() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void search(const QString& text);
    void readValue();
    void writeValue();
    void showCurrentRow();

    DataSet* m_found = nullptr; // CDS_4501
    DataSet* m_value = nullptr; // CDS_4502
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_search = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_tableName = nullptr;
    QLineEdit* m_columnName = nullptr;
    QLineEdit* m_newValue = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace kv
