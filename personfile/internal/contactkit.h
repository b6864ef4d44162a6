#pragma once

// Pieces the module's windows share: the contact windows (calls, messages, referrals,
// attendance, fingerprints, identity cards, SMS) and the person file, documents and images.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <utility>

class QCloseEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace kv {

class DataSet;
class IniFile;

// The person a window works on (the person file, documents, images, referrals). Each window
// keeps one for the whole run.
struct DocumentPerson {
    int cp = 0;
    QString np;
};

// At a window's first show: the program's selected person replaces the window's code when
// above 0 and its name when not empty, each shown in its box.
void takeSelectedPerson(DocumentPerson& person, QLineEdit* cpBox, QLineEdit* npBox);

// A named box with its hint shown while it is empty.
QLineEdit* contactBox(QWidget* parent, const char* name, const QString& hint = {});

// A window's place from its option file, when there is one: true then, so that its own keys
// are read too.
bool placeFromOptionFile(QWidget* window, const IniFile& option);
// The close of such a window: its place and the extra lines go back to the file.
void closeWithLocationSize(QWidget* window, QCloseEvent* event, const QString& form,
                           const QStringList& extraLines = {});

// "Config File": opens the window's temporary folder and, when `file` is there, leaves the
// window and opens the file.
void openOptionFile(const QString& form, QString file, const std::function<void()>& leave);
// A window's option file written as it closes: the temporary folder is made when missing, then
// the place and the keys `writeMore` writes go in as one update.
void writeWindowOptions(QWidget* window, const QString& form, IniFile& option,
                        const std::function<void()>& writeMore = {});

// A window's refresh timer with its period typed in seconds in its own box E_Timer (see
// refreshIntervalMs): a period of 0 leaves it stopped. The box takes effect when it loses the
// focus, and at each restart.
class RefreshTimer : public QTimer {
public:
    RefreshTimer(QWidget* window, const char* name, const QString& typedSeconds, int fallbackMs);

    QLineEdit* periodBox() const { return m_periodBox; }
    void restart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_periodBox;
    int m_fallbackMs;
};

// The Insert, Update, Save and Cancel buttons of a window that edits one record at a time, and
// the key of the record under change.
struct RecordEdit {
    QPushButton* insert = nullptr;
    QPushButton* update = nullptr;
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
    int editedKey = 0;
    bool editing = false;

    // Save and Cancel while a record is open, Insert and Update otherwise.
    void setButtons(bool open) const;
    // A save from here on updates the record `key`.
    void changing(int key);
    // A save from here on adds a new record.
    void forget();
    bool updating() const { return editing && editedKey > 0; }
};

// The trimmed key field of the current row; empty when the table is closed or has no rows.
QString currentKey(const DataSet& table, QStringView field);

// "Delete Record" with the key, asked before a row is deleted.
bool confirmDelete(const QString& key);

// Enter in a window's box moves the focus to the widget paired with it in `chain` (a null one
// keeps it where it is). False when `watched` is not in the chain, so the event goes on.
bool enterMovesFocus(QObject* watched, std::initializer_list<std::pair<const QObject*, QWidget*>> chain);

} // namespace kv
