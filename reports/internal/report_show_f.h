#pragma once

#include "core/data/dataset.h"

#include <QDialog>
#include <memory>

class QMenu;

namespace kv {

class DataGrid;
class IniFile;
class TReport_1_F;

// The result of a run as a read-only grid, with the server's row operations
// (4001) that run on the current result row.
class TReport_Show_F : public QDialog {
    Q_OBJECT
public:
    explicit TReport_Show_F(TReport_1_F* runner);
    ~TReport_Show_F() override;

    QSize sizeHint() const override { return {1000, 600}; }
    // "نمایش لیست عملیات": shows the operations, or hides them when shown.
    void toggleOperations();
    // "اجرای عملیات".
    void runOperation();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeOptions();
    void configFile();

    TReport_1_F* m_runner;
    DataSet m_operations{QStringLiteral("CDS_4001")};
    std::unique_ptr<IniFile> m_options;
    QString m_fontName = QStringLiteral("Tahoma");
    int m_fontSize = 10;
    bool m_shown = false;
    bool m_written = false;
    DataGrid* m_grid = nullptr;
    DataGrid* m_operationsGrid = nullptr;
    QWidget* m_right = nullptr;
    QWidget* m_bottom = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace kv
