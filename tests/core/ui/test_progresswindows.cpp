/*
 * Checks that F_PW hands out one program-wide top-level window, which starts out hidden and is
 * returned again, not rebuilt, after it has been shown and hidden.
 */
#include "core/ui/progresswindows.h"

#include <QApplication>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace kv;

TEST(PleaseWait, OneProgramWideWindowMadeHiddenAndKeptBetweenShowings) {
    TF_PW& first = F_PW();
    EXPECT_EQ(first.objectName(), QStringLiteral("F_PW"));
    EXPECT_TRUE(first.isWindow());
    EXPECT_FALSE(first.isVisible());
    first.show();
    first.hide();
    EXPECT_EQ(&F_PW(), &first);
    // Counts top-level widgets by object name, to show that no second copy exists.
    int found = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        found += w->objectName() == QStringLiteral("F_PW");
    EXPECT_EQ(found, 1);
}
