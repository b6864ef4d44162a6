/*
 * Checks the tooth picker in two layers: its pure rules (Build_Tooth_Lists, toothCountText,
 * toothNumbersFromBoxes) are called directly, and the picker window is driven through its named
 * buttons and boxes. Modal runs go through runClosingModal, whose second callback acts on the open
 * picker before it is closed. The result travels through openerResults().toothNumbers, which the
 * fixture clears before each test, so an empty result shows the picker closed without OK.
 * ToothRecord shows how a caller copies the picked values only when Show_tooth_number_f reports
 * OK.
 */
#include "core/ui/openers.h"
#include "dental/internal/tooth_number_f.h"
#include "dental/internal/toothpickerrules.h"
#include "tests/dental/dentalfixture.h"
#include "tests/support/modalwindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kv;

namespace {

// Marks each label in turn; a repeated label only sets the same mark again, and the order of the
// labels does not change the texts built from the selection.
ToothSelection selectionOf(const QStringList& labels) {
    ToothSelection s;
    for (const QString& label : labels)
        s.setSelected(label, true);
    return s;
}

class ToothPicker : public test::DentalTest {
protected:
    void SetUp() override {
        DentalTest::SetUp();
        // Cleared so that a result left by an earlier test cannot pass for this one; the tests
        // that close without OK rely on it staying empty.
        openerResults().toothNumbers.reset();
    }
    // A missing button fails the test through ASSERT_TRUE, which returns from this helper only,
    // and the name is printed to show which one.
    static void click(QWidget* picker, const QString& name) {
        auto* b = picker->findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << qPrintable(name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QString box(QWidget* picker, const char* name) {
        return picker->findChild<QLineEdit*>(QLatin1String(name))->text();
    }
};

// A caller's record of teeth, copied from the picker only when it closed with OK.
struct ToothRecord {
    // Starting values of an earlier pick; they must survive a picker closed without OK.
    QString UL = QStringLiteral("6,1");
    QString LNUM = QStringLiteral("6ç,1ç");
    int onum = 2;
    // All three fields are overwritten together, and only when the picker reports OK; any other
    // close returns before openerResults() is read.
    void pick() {
        if (!Show_tooth_number_f())
            return;
        UL = openerResults().toothNumbers->UL;
        LNUM = openerResults().toothNumbers->LNUM;
        onum = openerResults().toothNumbers->onum;
    }
};

} // namespace

// Each case gives the marked labels and the expected texts, which follow chart order rather than
// marking order: marking 1B, 11, 16 yields 6,1,B and the notation 6ç,1ç,Bç. An empty selection
// gives empty texts.
TEST(ToothPickerRules, ListsAndNotationFollowTheChartOrder) {
    struct Case {
        QStringList marked;
        ToothTexts texts;
    };
    const Case cases[] = {
        {{"1B", "11", "16"}, {"6ç,1ç,Bç", "6,1,B", "", "", ""}},
        {{"3A", "38", "31"}, {"è1,è8,èA", "", "", "1,8,A", ""}},
        {{"4A", "21", "16"}, {"6ç,é1,Aê", "6", "1", "", "A"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Build_Tooth_Lists(selectionOf(c.marked)), c.texts) << qPrintable(c.marked.join(','));

    const ToothSelection all = selectionOf(toothLabels());
    const ToothTexts texts = Build_Tooth_Lists(all);
    // The upper-left list runs from 8 down to 1 before its letters, while the other three run 1 to
    // 8; in every quadrant the letters A to E follow the digits.
    EXPECT_EQ(texts.UL, "8,7,6,5,4,3,2,1,A,B,C,D,E");
    for (const QString& list : {texts.UR, texts.LR, texts.LL})
        EXPECT_EQ(list, "1,2,3,4,5,6,7,8,A,B,C,D,E");
    // Marking all 52 labels puts one entry per tooth in the notation.
    EXPECT_EQ(texts.LNUM.split(',').size(), 52);
    EXPECT_TRUE(texts.LNUM.startsWith(QStringLiteral("8ç,7ç")));
    EXPECT_TRUE(texts.LNUM.contains(QStringLiteral("8ê,Aç"))); // the permanent quadrants first
    EXPECT_EQ(all.count(), 52);
    EXPECT_EQ(toothCountText(52), "52");
    // A count of zero is shown as 1, which is why unmarking the last tooth leaves E_Onum at 1
    // rather than 0.
    EXPECT_EQ(toothCountText(0), "1");
}

TEST(ToothPickerRules, OkTakesTheTrimmedBoxesAndRefusesACountThatIsNoWholeNumber) {
    // The boxes are passed in the picker's order; here the first, third, fifth and sixth hold the
    // UL list, the LR list, the notation and the count, and each value is trimmed before use.
    const ToothPickerOutcome typed = toothNumbersFromBoxes({" 6 ", "", "1,2", "", " 6ç ", " 3 "});
    ASSERT_TRUE(typed.numbers);
    EXPECT_EQ(typed.numbers->UL, "6");
    EXPECT_EQ(typed.numbers->LR, "1,2");
    EXPECT_EQ(typed.numbers->LNUM, "6ç");
    EXPECT_EQ(typed.numbers->onum, 3);
    // With no boxes at all the count is 0 rather than a refusal, so an empty count box is
    // accepted.
    EXPECT_EQ(toothNumbersFromBoxes({}).numbers->onum, 0);
    // Text, a fraction and a value beyond the int range are all refused with the same message
    // quoting the typed count, and no numbers are produced.
    for (const char* count : {"abc", "1.5", "99999999999"}) {
        const ToothPickerOutcome refused = toothNumbersFromBoxes({"6", "", "", "", "6ç", QLatin1String(count)});
        EXPECT_FALSE(refused.numbers) << count;
        EXPECT_EQ(refused.refusal, QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(count)));
    }
}

// An OK with nothing marked yields empty lists and a count of 0; the 1 from toothCountText only
// appears in the count box after a click.
TEST_F(ToothPicker, OkUntouchedHandsEmptyListsAndACountOfZero) {
    bool chosen = false;
    test::runClosingModal([&] { chosen = Show_tooth_number_f(); },
                          [&](QWidget* picker) {
                              EXPECT_EQ(picker->windowTitle(), "Tooth Number");
                              click(picker, "BB_OK");
                          });
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(openerResults().toothNumbers);
    const ToothNumbers& n = *openerResults().toothNumbers;
    EXPECT_EQ(QStringList({n.UL, n.UR, n.LR, n.LL, n.LNUM}), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(n.onum, 0);
}

TEST_F(ToothPicker, MarkingShowsTheTeethAndUnmarkingLeavesACountOfOne) {
    bool chosen = false;
    test::runClosingModal([&] { chosen = Show_tooth_number_f(); },
                          [&](QWidget* picker) {
                              // A marked button shows its full label in green (0,128,0) and fills
                              // the boxes: UL 6, notation 6ç, count 1.
                              click(picker, "BB_16");
                              auto* b16 = picker->findChild<QPushButton*>("BB_16");
                              EXPECT_EQ(b16->text(), "16");
                              EXPECT_EQ(b16->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
                              EXPECT_EQ(box(picker, "E_UL"), "6");
                              EXPECT_EQ(box(picker, "E_tooth_number"), "6ç");
                              EXPECT_EQ(box(picker, "E_Onum"), "1");
                              // Unmarking drops back to the position digit in black and empties
                              // the UL box, but the count stays at 1, as toothCountText(0) gives.
                              click(picker, "BB_16");
                              EXPECT_EQ(b16->text(), "6");
                              EXPECT_EQ(b16->palette().color(QPalette::ButtonText), QColor(Qt::black));
                              EXPECT_EQ(box(picker, "E_UL"), "");
                              EXPECT_EQ(box(picker, "E_Onum"), "1");
                              click(picker, "BB_OK");
                          });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(openerResults().toothNumbers->onum, 1);
    EXPECT_EQ(openerResults().toothNumbers->LNUM, "");
}

// Boxes edited after the last click win over the values computed from the marks; the typed count
// and LL list are trimmed and handed over.
TEST_F(ToothPicker, WhatIsTypedAfterTheLastClickIsHandedOver) {
    test::runClosingModal([&] { Show_tooth_number_f(); },
                          [&](QWidget* picker) {
                              // Both 21 and 2C fall in the UR list, so the computed count is 2
                              // before it is overwritten.
                              click(picker, "BB_21");
                              click(picker, "BB_2C");
                              EXPECT_EQ(box(picker, "E_Onum"), "2");
                              picker->findChild<QLineEdit*>("E_Onum")->setText(" 4 ");
                              picker->findChild<QLineEdit*>("E_LL")->setText(" 8 ");
                              click(picker, "BB_OK");
                          });
    ASSERT_TRUE(openerResults().toothNumbers);
    EXPECT_EQ(openerResults().toothNumbers->UR, "1,C");
    EXPECT_EQ(openerResults().toothNumbers->LL, "8");
    EXPECT_EQ(openerResults().toothNumbers->onum, 4);
}

// runClosingModal without a picker callback closes the picker without OK; the record's starting
// values must survive and ui.shown must stay empty.
TEST_F(ToothPicker, ClosedWithoutOkTheCallerKeepsItsTeeth) {
    ToothRecord record;
    EXPECT_TRUE(test::runClosingModal([&] { record.pick(); }, [&](QWidget* picker) { click(picker, "BB_11"); }));
    EXPECT_FALSE(openerResults().toothNumbers);
    EXPECT_EQ(record.UL, "6,1");
    EXPECT_EQ(record.LNUM, "6ç,1ç");
    EXPECT_EQ(record.onum, 2);
    EXPECT_TRUE(ui.shown.isEmpty());
}

// Shown non-modally so the test can see the picker stay open after a refused OK; the refusal
// appears as a message, nothing is published, and a valid count lets the same OK close it.
TEST_F(ToothPicker, ACountThatIsNoWholeNumberKeepsThePickerOpen) {
    Ttooth_number_f picker;
    picker.show();
    click(&picker, "BB_11");
    picker.findChild<QLineEdit*>("E_Onum")->setText("abc");
    click(&picker, "BB_OK");
    EXPECT_EQ(ui.messages(), QStringList{"'abc' is not a valid integer value"});
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(openerResults().toothNumbers);
    picker.findChild<QLineEdit*>("E_Onum")->setText("1");
    click(&picker, "BB_OK");
    EXPECT_FALSE(picker.isVisible());
    ASSERT_TRUE(openerResults().toothNumbers);
    EXPECT_EQ(openerResults().toothNumbers->UL, "1");
}

// Before marking, a button shows toothPosition(label), after marking the label itself; its tooltip
// is the label in both states.
TEST_F(ToothPicker, EveryButtonShowsItsOwnNameWhenMarked) {
    Ttooth_number_f picker;
    picker.show();
    for (const QString& label : toothLabels()) {
        auto* b = picker.findChild<QPushButton*>(QStringLiteral("BB_") + label);
        ASSERT_TRUE(b) << qPrintable(label);
        EXPECT_EQ(b->text(), toothPosition(label));
        EXPECT_EQ(b->toolTip(), label);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(b->text(), label);
        // Every button lies inside the picker.
        EXPECT_TRUE(picker.rect().contains(QRect(b->mapTo(&picker, QPoint(0, 0)), b->size()))) << qPrintable(label);
    }
    // With all 52 marked the count box reads 52.
    EXPECT_EQ(picker.findChild<QLineEdit*>("E_Onum")->text(), "52");
    // The whole chart must fit within a width of 1366 pixels.
    EXPECT_LE(picker.width(), 1366);
}
