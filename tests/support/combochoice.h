#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace kv::test {

// Opens the box's list as the user does, with a click on the box. True once
// the list is on show.
inline bool openListByClick(QComboBox* box) {
    if (!box)
        return false;
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    return list && QTest::qWaitFor([list] { return list->isVisible(); }, 2000);
}

// Chooses a row of a combo box as the user does: opens its list, waits until
// the list is on show and clicks the row's place in it. False when the list
// did not show or has no such row.
inline bool clickListRow(QComboBox* box, int row) {
    if (!box || row < 0 || row >= box->count())
        return false;
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!list || !QTest::qWaitFor([list] { return list->isVisible(); }, 2000))
        return false;
    const QModelIndex index = list->model()->index(row, box->modelColumn(), box->rootModelIndex());
    list->scrollTo(index);
    // The part of the row on show: a row wider than a narrow list runs past its edge.
    const QRect place = list->visualRect(index).intersected(list->viewport()->rect());
    if (!place.isValid())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    return true;
}

// The same by the row's text as the box shows it.
inline bool clickListItem(QComboBox* box, const QString& text) {
    return box && clickListRow(box, box->findText(text));
}

} // namespace kv::test
