/*
 * Tests the two-picture viewer, which takes both file paths and both captions from program state
 * when it is shown. TearDown clears those four fields so one test's pictures do not reach the
 * next. picture() saves a green PNG of a chosen width into the temporary folder, so a loaded image
 * can be identified by its width.
 */
#include "core/base/programstate.h"
#include "personfile/internal/images_show_two_picture_f.h"
#include "tests/support/formtest.h"

#include <QImage>
#include <QLabel>

using namespace kv;
using namespace kv::test;

namespace {

class TwoPictures : public FormTest {
protected:
    void TearDown() override {
        ProgramState& s = programState();
        s.two_picture_file_1.clear();
        s.two_picture_descr_1.clear();
        s.two_picture_file_2.clear();
        s.two_picture_descr_2.clear();
    }
    QString picture(const char* name, int width) {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
        image.save(path, "PNG");
        return path;
    }
};

} // namespace

TEST_F(TwoPictures, ShowsBothHalvesAndTheRightTakesTheSmallerHalf) {
    ProgramState& s = programState();
    // Different widths, 30 and 40, tell the left and right images apart once loaded.
    s.two_picture_file_1 = picture("a.png", 30);
    s.two_picture_descr_1 = QStringLiteral("قبل");
    s.two_picture_file_2 = picture("b.png", 40);
    Timages_show_two_picture_f window;
    window.show();
    EXPECT_EQ(child<ScaledPicture>(window, "Image_Left")->image().width(), 30);
    EXPECT_EQ(child<ScaledPicture>(window, "Image_Right")->image().width(), 40);
    EXPECT_EQ(child<QLabel>(window, "L_Left")->text(), QStringLiteral("قبل"));
    EXPECT_TRUE(child<QLabel>(window, "L_Right")->text().isEmpty());
    // Leaves any maximized state first, so the resize actually sets the window to 1001 pixels.
    window.setWindowState(Qt::WindowNoState);
    window.resize(1001, 600);
    // 1001 splits into 500 for the right panel, the smaller half of an odd width.
    EXPECT_EQ(child<QWidget>(window, "P_Right")->width(), 500);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(TwoPictures, AMissingPictureIsReportedAndTheOtherStillShown) {
    ProgramState& s = programState();
    // The path points at a file that was never written.
    s.two_picture_file_1 = dir.path() + QStringLiteral("/none.jpg");
    s.two_picture_file_2 = picture("b.png", 40);
    Timages_show_two_picture_f window;
    window.show();
    EXPECT_EQ(ui.of("error").size(), 1);
    // The missing left picture gives one error and a null image, and the right one still loads.
    EXPECT_TRUE(child<ScaledPicture>(window, "Image_Left")->image().isNull());
    EXPECT_EQ(child<ScaledPicture>(window, "Image_Right")->image().width(), 40);
}
