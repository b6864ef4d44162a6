#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QRect;
class QTableView;
class QWidget;

namespace kv {

class DataGrid;
class DataSet;

// The Enter key and the focus colours of an editor: Enter moves along the
// chain and from its last box to the button (while that is enabled), and is
// consumed; the coloured boxes turn white on entry and sky blue on exit.
class EditorKeys : public QObject {
public:
    EditorKeys(QList<QWidget*> chain, QAbstractButton* last, QObject* parent);
    void colour(QList<QWidget*> boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_chain;
    QPointer<QAbstractButton> m_last;
    QList<QWidget*> m_coloured;
};

// The person a window works on, shown in its read-only boxes E_selected_cp and
// E_selected_np; the code and name live where the window keeps them.
class PersonBoxes : public QObject {
public:
    PersonBoxes(QWidget* parent, int& cp, QString& np);
    QLineEdit* cpBox() const { return m_cpBox; }
    QLineEdit* npBox() const { return m_npBox; }
    // At show: the program-wide selection replaces the code when above 0 and the name when not empty.
    void takeSelection();
    // A person chosen in the window becomes the program-wide selection too.
    void choose(int cp, const QString& np);
    // The boxes show the person as it stands (no code: empty).
    void refresh();

private:
    int& m_cp;
    QString& m_np;
    QLineEdit* m_cpBox;
    QLineEdit* m_npBox;
};

// The quick person search of a box into the window's person list, its grid laid
// over `area` (20 less in height) and shown when it found rows; false without rows.
bool offerPersons(DataSet& persons, DataGrid* grid, const QString& typed, const QRect& area);

// A list's decoration: only with rows, the count label (when given) first, then
// translated titles, `width` for every column, the money fields shown as money
// and the listed columns widened.
void decorateList(DataGrid* grid, int width, QLabel* count = nullptr, const QStringList& moneyFields = {},
                  std::initializer_list<std::pair<int, int>> widths = {});

// The pop-up items "Print" > "1" > "Show" / "Desgin" / "Target" of a template
// under FR/<folder>, and the empty entries "2" to "5".
void addPrintItems(QWidget* window, QMenu* menu, const QString& folder, const QString& file,
                   const QKeySequence& showKey);
// "Save    DBGrid Config", "Load    DBGrid Config" and "Delete DBGrid Config" of a grid's layout file.
void addGridConfigItems(QWidget* window, QMenu* menu, QTableView* grid, const QString& path,
                        const QStringList& moneyFields);
// "Config File": the folder opened first; when the option file exists, the window
// closes (which writes the file) and the file is opened.
void openConfigFile(QWidget* window, const QString& folder, const QString& file);

// A line box with its name, hint and place-holder text.
QLineEdit* makeBox(QWidget* parent, const char* name, const QString& hint = {}, const QString& placeholder = {});

// The program folder with the final separator.
QString programFolder();
QString userText();
QString serverDate();
QString translated(const QString& text);

} // namespace kv
