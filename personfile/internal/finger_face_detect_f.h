#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

namespace kv {

class DataGrid;
class DataSet;
class IniFile;

// Fingerprints: a person's finger enrolled through the fingerprint agent and linked to
// the person on the server, and a finger on the sensor turned back into its person.
class Tfinger_face_detect_f : public QWidget {
    Q_OBJECT
public:
    explicit Tfinger_face_detect_f(QWidget* parent = nullptr);
    ~Tfinger_face_detect_f() override;

    QSize sizeHint() const override;

    // What the window keeps for the whole run.
    struct Kept {
        int cp = 0; // the chosen person; 0: none
        QString np;
        QString lastTemplate;
    };
    static Kept& kept();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchPersons(QLineEdit* changed);
    void choosePerson();
    void loadDetails(int cp);
    QString takeTemplate();
    qint64 matchOrInsert(const QString& fingerTemplate);
    // Takes the finger on the sensor and matches it at the agent: its finger id, or 0 once the
    // user has been told why there is none.
    qint64 scanFinger(const QString& idLogText);
    void searchByFinger();
    void enrol();

    DataSet* m_per = nullptr;
    DataSet* m_detail = nullptr;
    DataGrid* m_perGrid = nullptr;
    DataGrid* m_detailGrid = nullptr;
    QList<QLineEdit*> m_edits;
    QWidget* m_lowerPanel = nullptr;
    QTabWidget* m_lower = nullptr;
    QPlainTextEdit* m_request = nullptr;
    QPlainTextEdit* m_response = nullptr;
    QMenu* m_menu = nullptr;
    std::unique_ptr<IniFile> m_option;
    QString m_scanLink;
    QString m_insertLink;
};

} // namespace kv
