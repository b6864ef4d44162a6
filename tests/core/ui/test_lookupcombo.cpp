/*
 * Tests how a LookupCombo over a list of insurers writes a choice into the record it is bound to,
 * and how Escape on an open list behaves in windows that also exit on Escape. The fixture binds
 * the box to a record holding code 1. On each closedUp it keeps the record's value and the shown
 * row, so a test sees whether the choice was written before the close was reported; chosen counts
 * the box's reports of a choice. Mouse and keyboard choices write, while Escape, a click beside
 * the list, the program's own setCurrentIndex and hiding the window write nothing.
 */
#include "core/data/dataset.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "tests/support/combochoice.h"
#include "tests/support/focus.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A list of three insurers and a record holding the first one, edited by a
// drop-down; what the record holds when the list reports its close is kept.
class LookupComboChoice : public ::testing::Test {
protected:
    void SetUp() override {
        list.addField(QStringLiteral("c_insura"));
        list.addField(QStringLiteral("n_insura"));
        list.open();
        list.appendRecord({QStringLiteral("1"), QStringLiteral("آزاد")});
        list.appendRecord({QStringLiteral("2"), QStringLiteral("تامین اجتماعی")});
        list.appendRecord({QStringLiteral("3"), QStringLiteral("سلامت")});
        list.first();
        record.addField(QStringLiteral("c_insura"));
        record.open();
        record.appendRecord({QStringLiteral("1")});
        record.first();

        // The box lists n_insura from list and stands for c_insura; bindTo makes the record's
        // c_insura the value it edits.
        box = new LookupCombo(&list, QStringLiteral("c_insura"), QStringLiteral("n_insura"), &window);
        box->bindTo(&record, QStringLiteral("c_insura"));
        // The record is read inside the handler, so the kept value shows what was written by the
        // time the close is reported.
        QObject::connect(box, &PopupComboBox::closedUp, [this] {
            atClose << record.value(QStringLiteral("c_insura"));
            shownAtClose << box->currentIndex();
        });
        QObject::connect(box, &LookupCombo::chosen, [this] { ++chosen; });
        window.resize(300, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString held() const { return record.value(QStringLiteral("c_insura")); }

    // showPopup may return before the list is visible, so this waits up to two seconds for it.
    bool openList() {
        box->showPopup();
        return QTest::qWaitFor([this] { return box->view()->isVisible(); }, 2000);
    }

    DataSet list;
    DataSet record;
    QWidget window;
    LookupCombo* box = nullptr;
    QStringList atClose;
    QList<int> shownAtClose;
    int chosen = 0;
};

TEST_F(LookupComboChoice, AClickOnTheOpenListIsInTheRecordWhenTheCloseIsReported) {
    ASSERT_TRUE(kv::test::clickListItem(box, QStringLiteral("تامین اجتماعی")));
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(atClose, QStringList{QStringLiteral("2")});
    EXPECT_EQ(shownAtClose, QList<int>{1});
    EXPECT_EQ(held(), QStringLiteral("2"));
    EXPECT_EQ(chosen, 1); // Qt's own report of the same click writes nothing more

    // Clicking the row it already holds is a choice too, reported once.
    ASSERT_TRUE(kv::test::clickListRow(box, 1));
    // Choosing the same row again adds a second close with 2 and a second choice.
    EXPECT_EQ(atClose, (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_EQ(chosen, 2);
}

TEST_F(LookupComboChoice, EnterOnTheOpenListIsInTheRecordWhenTheCloseIsReported) {
    ASSERT_TRUE(openList());
    // Two Downs from the held first row reach the third row, code 3.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(atClose, QStringList{QStringLiteral("3")});
    EXPECT_EQ(chosen, 1);
}

// Escape and a click beside the list close it and choose nothing.
TEST_F(LookupComboChoice, AListClosedWithoutAChoiceWritesNothing) {
    ASSERT_TRUE(openList());
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Escape);
    EXPECT_FALSE(box->view()->isVisible());

    ASSERT_TRUE(openList());
    // A row is highlighted, then the click lands 20 pixels above and to the left of the popup's
    // window, outside the list.
    box->view()->setCurrentIndex(box->view()->model()->index(2, box->modelColumn()));
    QTest::mouseClick(box->view()->window(), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(box->view()->isVisible());

    // The close is reported each time with the record still holding 1, and the record never leaves
    // browsing.
    EXPECT_EQ(atClose, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(held(), QStringLiteral("1"));
    EXPECT_EQ(record.state(), DataSet::State::Browse);
}

// Rows the program sets, and a list closed by hiding its window, are nobody's choice.
TEST_F(LookupComboChoice, TheProgramAndAHiddenListChooseNothing) {
    // The program moves the box to the third row and the list highlights the second. Hiding the
    // window closes the list without a close report, and the record keeps 1.
    box->setCurrentIndex(2);
    ASSERT_TRUE(openList());
    box->view()->setCurrentIndex(box->view()->model()->index(1, box->modelColumn()));
    window.hide();
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_TRUE(atClose.isEmpty());
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(held(), QStringLiteral("1"));
}

// The keys on the closed box choose the next row, written at once.
TEST_F(LookupComboChoice, KeysOnTheClosedBoxChooseEveryTime) {
    // Down writes 2, the click on the third row writes 3, and Up writes 2 again. That makes three
    // choices, but only the click goes through an open list, so only one close is seen.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(held(), QStringLiteral("2"));
    ASSERT_TRUE(kv::test::clickListRow(box, 2));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(held(), QStringLiteral("2"));
    EXPECT_EQ(chosen, 3);
    EXPECT_TRUE(atClose == QStringList{QStringLiteral("3")});
}

// Escape on an open list closes the list only, whatever the box and however the
// window binds Escape to its exit; with the list closed, Escape exits as before.
TEST(OpenListEscape, ClosesOnlyTheListInEveryWindowWhoseEscapeExits) {
    // Three ways a window ties Escape to its exit: a window-wide action, a menu item made by
    // addMenuItem, and the dialog's own Escape, which rejects it with nothing added.
    enum class Exit { WindowShortcut, ModuleWindowItem, DialogOwnKey };
    struct Case {
        const char* name;
        Exit exit;
        std::function<QComboBox*(QWidget*, DataSet*)> box;
    };
    const auto plainBox = [](QWidget* parent, DataSet*) {
        auto* box = new QComboBox(parent);
        box->addItems({QStringLiteral("آزاد"), QStringLiteral("سلامت")});
        return box;
    };
    const auto lookupBox = [](QWidget* parent, DataSet* list) -> QComboBox* {
        return new LookupCombo(list, QStringLiteral("c_insura"), QStringLiteral("n_insura"), parent);
    };
    const QList<Case> cases{
        {"a plain box, a window shortcut", Exit::WindowShortcut, plainBox},
        {"a lookup box, a window shortcut", Exit::WindowShortcut, lookupBox},
        {"a plain box, a module window's menu item", Exit::ModuleWindowItem, plainBox},
        {"a lookup box, a module window's menu item", Exit::ModuleWindowItem, lookupBox},
        {"a lookup box, the dialog's own Escape", Exit::DialogOwnKey, lookupBox},
    };
    // Each case builds its own list, dialog and menu, so nothing carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataSet list;
        list.addField(QStringLiteral("c_insura"));
        list.addField(QStringLiteral("n_insura"));
        list.open();
        list.appendRecord({QStringLiteral("1"), QStringLiteral("آزاد")});
        list.appendRecord({QStringLiteral("2"), QStringLiteral("سلامت")});
        QDialog window;
        window.setLayoutDirection(Qt::RightToLeft);
        auto* typed = new QLineEdit(&window);
        QComboBox* box = c.box(&window, &list);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(typed);
        layout->addWidget(box);
        int exits = 0;
        // Counts rejections, whatever shortcut caused them.
        QObject::connect(&window, &QDialog::rejected, [&] { ++exits; });
        QMenu menu;
        if (c.exit == Exit::WindowShortcut) {
            auto* exit = new QAction(QStringLiteral("Exit"), &window);
            exit->setShortcut(QKeySequence(Qt::Key_Escape));
            exit->setShortcutContext(Qt::WindowShortcut);
            window.addAction(exit);
            QObject::connect(exit, &QAction::triggered, &window, &QDialog::reject);
        } else if (c.exit == Exit::ModuleWindowItem) {
            QObject::connect(
                addMenuItem(&window, &menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
                &QAction::triggered, &window, &QDialog::reject);
        }
        window.resize(300, 120);
        window.show();
        ASSERT_TRUE(kv::test::giveFocus(typed));
        QTest::keyClicks(typed, QStringLiteral("Ali"));

        ASSERT_TRUE(kv::test::openListByClick(box));
        // The first Escape closes only the list: the window stays, nothing rejects it, and the
        // text typed before is untouched.
        ASSERT_TRUE(kv::test::pressKey(&window, Qt::Key_Escape));
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(typed->text(), QStringLiteral("Ali"));

        // With the list closed, the next Escape exits the window exactly once.
        ASSERT_TRUE(kv::test::pressKey(&window, Qt::Key_Escape));
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(exits, 1);
    }
}

} // namespace
