/*
 * Tests the tooth chart in two parts. quantityFromTeeth turns a count of chosen teeth into the
 * quantity text, the quantity value and whether to reprice. ToothChartWidget has one named button
 * per tooth label; a click toggles the tooth's selection only while the click gate allows it. A
 * selected button shows its full label in 14 point green, and an unselected one shows its position
 * in 8 point.
 */
#include "reception/internal/toothchart.h"

#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;

TEST(ToothChart, QuantityFollowsTheTeeth) {
    struct Case {
        const char* name;
        int count;
        QString cs;
        bool noMoneyChange;
        QString text;
        std::optional<double> onum;
        bool reprice;
    };
    const Case cases[] = {
        {"no tooth: 1, no new price", 0, "1001", false, "1", std::nullopt, false},
        {"three teeth re-price", 3, "1001", false, "3", 3.0, true},
        {"no service: no price", 3, " ", false, "3", 3.0, false},
        {"money fields kept", 3, "1001", true, "3", 3.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuantityFromTeeth q = quantityFromTeeth(c.count, c.cs, c.noMoneyChange);
        EXPECT_EQ(q.onumText, c.text);
        EXPECT_EQ(q.onum, c.onum);
        EXPECT_EQ(q.reprice, c.reprice);
    }
}

TEST(ToothChartWidget, ButtonsClicksAndLooks) {
    ToothChartWidget chart;
    // Each label has a button named BB_ plus the label. Its text is the tooth's position and its
    // tooltip the label.
    for (const QString& label : toothLabels()) {
        SCOPED_TRACE(label.toStdString());
        QPushButton* b = chart.findChild<QPushButton*>(QStringLiteral("BB_") + label);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), toothPosition(label));
        EXPECT_EQ(b->toolTip(), label);
    }
    // Quadrants 1 and 4 on the left, the upper jaw above.
    EXPECT_LT(chart.button("11")->x(), chart.button("21")->x());
    EXPECT_LT(chart.button("18")->x(), chart.button("11")->x());
    EXPECT_LT(chart.button("11")->y(), chart.button("41")->y());
    EXPECT_LT(chart.button("41")->y(), chart.button("1A")->y());

    bool editing = false;
    // The gate captures editing by reference, so flipping the bool later opens the gate without
    // setting it again.
    chart.setClickGate([&] { return editing; });
    QSignalSpy clicked(&chart, &ToothChartWidget::toothClicked);
    // With the gate closed, the click changes neither the selection nor the button's text and
    // emits nothing.
    QTest::mouseClick(chart.button("21"), Qt::LeftButton);
    EXPECT_FALSE(chart.selection().isSelected("21")); // not editing: nothing, not even the button
    EXPECT_EQ(chart.button("21")->text(), "1");
    EXPECT_EQ(clicked.count(), 0);

    editing = true;
    QTest::mouseClick(chart.button("21"), Qt::LeftButton);
    EXPECT_TRUE(chart.selection().isSelected("21"));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "21");
    QPushButton* b = chart.button("21");
    EXPECT_EQ(b->text(), "21");
    EXPECT_EQ(b->font().pointSize(), 14);
    EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0, 128, 0));

    QTest::mouseClick(chart.button("21"), Qt::LeftButton);
    EXPECT_FALSE(chart.selection().isSelected("21"));
    EXPECT_EQ(b->text(), "1");
    EXPECT_EQ(b->font().pointSize(), 8);

    // The LNUM text selects teeth 21 and 1A, and both buttons switch to their full labels.
    chart.selectFromLnum(QStringLiteral("é1,Aç"));
    EXPECT_EQ(chart.button("21")->text(), "21");
    EXPECT_EQ(chart.button("1A")->text(), "1A");
    // Clearing empties the selection and puts each button back to its position text.
    chart.clear();
    EXPECT_EQ(chart.selection().count(), 0);
    EXPECT_EQ(chart.button("1A")->text(), "A");
}
