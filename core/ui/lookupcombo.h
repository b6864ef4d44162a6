#pragma once

#include <QComboBox>
#include <QPointer>

class QApplication;

namespace kv {

class DataSet;

// Escape on an open drop-down (a combo box's list of any class, a completer's
// list, a calendar) closes that drop-down only. Qt offers the key to the
// window's shortcuts before the open list sees it, so a window whose Escape
// means exit closed with everything typed in it. Installed once on the
// application object; with no drop-down open, Escape reaches the window as before.
void keepEscapeInOpenPopups(QApplication& app);

// A combo box that says when the user chooses a row and when the user closes
// its list. Qt closes the list (hidePopup) before it reports the row the user
// clicked or took with Enter (activated); this box reports the choice first:
// picked() comes, and the current row is set, before closedUp(), so a close
// sees the row the user chose. Qt also closes the list of a box that is hidden
// (a tab switch, a window closing) through hidePopup(): that close is not the
// user's, so closedUp() fires only when a list that was opened is closed while
// the box stays on show, and picked() only for the user's own click or key.
class PopupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PopupComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

signals:
    // The user chose this row: a click or Enter on the open list, or the keys
    // or the wheel on the closed box. Never for a row set by the program.
    void picked(int row);
    // The user closed the list they opened, with or without a choice.
    void closedUp();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PopupListWatch;
    void watchList();
    void takeActivated(int row);

    bool m_listOpen = false;
    // The row of the open list a click or Enter is taking while Qt handles it.
    int m_taking = -1;
    // The row already reported for a choice on the list, whose activated() follows.
    int m_reported = -1;
    QPointer<QObject> m_listWatch;
    QPointer<QObject> m_watchedList;
};

// A drop-down of a list's names that edits a key field of a record: choosing
// a row writes that row's key into the record (put in edit first; an empty
// record gets its row), and the combo shows the name of the key the record
// holds whenever the list or the record changes.
class LookupCombo : public PopupComboBox {
    Q_OBJECT
public:
    LookupCombo(DataSet* list, const QString& listKey, const QString& listName, QWidget* parent = nullptr);

    void bindTo(DataSet* record, const QString& keyField);
    DataSet* list() const;
    // The record's key as a number, 0 when none.
    int key() const;
    // Shows the name of the record's key (nothing when the list lacks it).
    void refresh();

signals:
    // The user chose a row; the record holds its key already.
    void chosen();

private:
    void choose(int row);

    QPointer<DataSet> m_list;
    QString m_listKey;
    QString m_listName;
    QPointer<DataSet> m_record;
    QString m_keyField;
    bool m_refreshing = false;
};

} // namespace kv
