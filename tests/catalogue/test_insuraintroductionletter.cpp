/*
 * Checks the introduction-letter opener. Run through runClosingModal, it must show a right-to-left
 * QDialog whose object name and title are both insura_introduction_letter_f and whose frame fits
 * inside the primary screen's available area. It must also send no server request and record
 * nothing in ui.shown.
 */
#include "core/ui/openers.h"
#include "tests/catalogue/cataloguefixture.h"
#include "tests/support/modalwindows.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

using namespace kv;

namespace {

class IntroductionLetter : public test::CatalogueFormTest {};

} // namespace

TEST_F(IntroductionLetter, ItsOpenerShowsAModalRightToLeftWindowOnTheScreenThatAsksNothing) {
    server.clearRequests();
    // Stays false unless the callback runs, so an opener that shows no window fails the test.
    bool seen = false;
    ASSERT_TRUE(test::runClosingModal(Show_insura_introduction_letter_f, [&](QWidget* window) {
        seen = true;
        EXPECT_TRUE(qobject_cast<QDialog*>(window));
        EXPECT_EQ(window->objectName(), "insura_introduction_letter_f");
        EXPECT_EQ(window->windowTitle(), "insura_introduction_letter_f");
        EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(window->frameGeometry()));
    }));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
}
