#pragma once

#include <QWidget>
#include <memory>

class QLineEdit;
class QMenu;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class IniFile;
class MyDocPanel;
struct DocumentPerson;

// The documents window: a person search and the documents panel with its own settings.
class TMyDoc_F : public QWidget {
    Q_OBJECT
public:
    explicit TMyDoc_F(QWidget* parent = nullptr);
    ~TMyDoc_F() override;

    QSize sizeHint() const override;
    // The window's person, kept for the whole run.
    static DocumentPerson& windowPerson();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool search();
    void choose();

    DataSet* m_found = nullptr;
    DataGrid* m_foundGrid = nullptr;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_cpBox = nullptr;
    QLineEdit* m_npBox = nullptr;
    QTabWidget* m_pages = nullptr;
    QMenu* m_menu = nullptr;
    MyDocPanel* m_docs = nullptr;
    std::unique_ptr<IniFile> m_option;
    bool m_pageSwitch[6] = {};
    bool m_shownOnce = false;
};

} // namespace kv
