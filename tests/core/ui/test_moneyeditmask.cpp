/*
 * Tests the money-amount helpers and the two widgets built on them. A pure mask function groups
 * digits in threes according to length, and a masked-text and value pair round-trip through it.
 * Separate rules decide when and where a preview shows. MoneyEditMask shows a grouped copy of a
 * typed amount in a separate line edit above the box, and groupMoneyEdit shows a bound amount
 * grouped while its box lacks focus and plain while the user edits it. The widget tests show and
 * activate their window before any typing, because focus decides what is displayed.
 */
#include "core/ui/moneyeditmask.h"

#include "core/data/dataset.h"
#include "core/ui/fieldbinder.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv;

// Lengths below 4 and above 18 get no mask. Between them the mask has one 9 per digit, grouped in
// threes from the right and followed by ;0;. For example, length 7 splits as 1+3+3 and gives
// 9,999,999;0;.
TEST(MoneyEditMaskRules, TheMaskFollowsTheTrimmedLength) {
    struct Case {
        int length;
        const char* mask;
    };
    const Case cases[] = {
        {0, ""},
        {3, ""},
        {4, "9,999;0;"},
        {5, "99,999;0;"},
        {6, "999,999;0;"},
        {7, "9,999,999;0;"},
        {12, "999,999,999,999;0;"},
        {13, "9,999,999,999,999;0;"},
        {16, "9,999,999,999,999,999;0;"},
        {18, "999,999,999,999,999,999;0;"},
        {19, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moneyEditMask(c.length), QString::fromLatin1(c.mask)) << c.length;
}

// Each text is masked with the mask for its own length and then read back, so the value must equal
// the input. Nineteen digits have no mask and pass through unchanged.
TEST(MoneyEditMaskRules, MaskedTextAndItsValue) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"1234", "1,234"},
        {"1234567", "1,234,567"},
        {"123456789012345678", "123,456,789,012,345,678"},
        {"1234567890123456789", "1234567890123456789"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QString mask = moneyEditMask(int(text.size()));
        const QString shown = moneyMaskedText(text, mask);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(moneyMaskValue(shown, mask), text) << c.text;
    }
}

TEST(MoneyEditMaskRules, ThePreviewShowsOnlyWithFocusAndMoreThanThreeCharacters) {
    EXPECT_TRUE(moneyPreviewShown(true, "1234"));
    // The length is counted after trimming: " 123  " trims to three characters, so no preview
    // shows even with focus.
    EXPECT_FALSE(moneyPreviewShown(true, " 123  "));
    EXPECT_FALSE(moneyPreviewShown(false, "1234"));
    // The preview sits 80 to the left of and 30 above the given point, so (200,100) becomes
    // (120,70).
    EXPECT_EQ(moneyPreviewPlace(QPoint(200, 100)), QPoint(120, 70));
}

TEST(MoneyEditMaskWidget, TypingAnAmountShowsItGroupedAbove) {
    QWidget window;
    window.resize(400, 200);
    auto* amount = new QLineEdit(&window);
    amount->setObjectName("E_amount");
    amount->setGeometry(200, 100, 120, 24);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 10, 50, 24);
    // The preview line edit is created as a child of the window and is found below by its object
    // name ME_Mablagh.
    MoneyEditMask mask(&window);
    mask.addAmountEdit(amount);
    window.show();
    window.activateWindow();
    // Focus and key events need an active window, and every preview rule depends on focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto* found = window.findChild<QLineEdit*>("E_amount");
    auto* preview = window.findChild<QLineEdit*>("ME_Mablagh");
    ASSERT_TRUE(found && preview);
    found->setFocus();
    QTest::keyClicks(found, "123");
    // Three digits are not enough for a preview.
    EXPECT_FALSE(preview->isVisible());
    QTest::keyClicks(found, "4567");
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->text(), "1,234,567");
    // Placed from the amount box's position (200,100), the preview lands at (120,70), as the pure
    // rule above gives.
    EXPECT_EQ(preview->pos(), QPoint(120, 70));
    EXPECT_EQ(mask.previewValue(), "1234567");
    // The box itself keeps the plain digits; only the preview is grouped.
    EXPECT_EQ(found->text(), "1234567");

    // Back to three characters: hidden again.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(found, Qt::Key_Backspace);
    EXPECT_FALSE(preview->isVisible());

    // A change made while another box has the focus hides it too.
    QTest::keyClicks(found, "9999");
    EXPECT_TRUE(preview->isVisible());
    other->setFocus();
    // A setText while another box has focus counts as a change without focus, so the preview hides
    // even at five characters.
    found->setText("55555");
    EXPECT_FALSE(preview->isVisible());
}

// Values are read as numbers and rounded to whole amounts, so 1234567.5 becomes 1,234,568. Blank
// or space-only input gives empty text, and abc comes back unchanged.
TEST(MoneyGroupedText, WholeAmountsWithSeparatorsBetweenTheThousands) {
    struct Case {
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"", ""},
        {"  ", ""},
        {"0", "0"},
        {"700", "700"},
        {"1000", "1,000"},
        {" 1250000 ", "1,250,000"},
        {"1234567.5", "1,234,568"},
        {"-1500", "-1,500"},
        {"1,000", "1,000"},
        {"abc", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moneyGroupedText(QString::fromLatin1(c.value)), QString::fromLatin1(c.shown)) << c.value;
}

// FieldBinder ties the line edit to the row's money field before groupMoneyEdit is applied. The
// checks show the row always holds ungrouped text, while the box shows grouped text only when it
// lacks focus.
TEST(MoneyGroupedEdit, ShowsTheAmountGroupedUntilTheUserTypesInIt) {
    DataSet row;
    row.addField(QStringLiteral("TotalCharge"), FieldType::Money);
    row.open();
    row.append();
    row.setValue(0, QStringLiteral("1250000"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* amount = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(amount);
    layout->addWidget(other);
    FieldBinder binder(&row);
    binder.bind(amount, QStringLiteral("TotalCharge"));
    groupMoneyEdit(amount);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    EXPECT_EQ(amount->text(), "1,250,000");

    amount->setFocus();
    EXPECT_EQ(amount->text(), "1250000");
    amount->selectAll();
    QTest::keyClicks(amount, "2,500,000"); // the separators typed are dropped
    EXPECT_EQ(amount->text(), "2500000");
    // The row is written while the user types, not only when the box loses focus.
    EXPECT_EQ(row.value(0), "2500000");
    other->setFocus();
    EXPECT_EQ(amount->text(), "2,500,000");
    EXPECT_EQ(row.value(0), "2500000");

    // A value the row takes from elsewhere shows grouped; typed in again, it shows whole.
    row.setValue(0, QStringLiteral("30000.5"));
    // 30000.5 is rounded to 30,001 for display, while the focused box shows the exact stored text.
    EXPECT_EQ(amount->text(), "30,001");
    amount->setFocus();
    EXPECT_EQ(amount->text(), "30000.5");
}
