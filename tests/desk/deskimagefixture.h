#pragma once

#include "core/base/helpers.h"
#include "desk/internal/reception_0_f.h"
#include "tests/desk/deskfixture.h"

#include <QDir>
#include <QImage>
#include <memory>

namespace kv::test {

// The desk with a picture root in the test folder, pictures shown from it, and
// the picture page's rights.
class DeskImageTest : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        root = dir.path() + QStringLiteral("/images");
        QDir().mkpath(root);
        writeConfig({{"Form", "MyImage_Path", root},
                     {"Load_Images_Direct_From_Folder", "Enabeld", "1"},
                     {"Show_Images_AfterScroll_CDS_images", "Enabeld", "1"}});
        grant({"2533", "2834"});
    }

    // The desk on person 500.
    std::unique_ptr<Treception_0_f> open() {
        auto form = std::make_unique<Treception_0_f>();
        form->show();
        server.clearRequests(); // the cash box's payment modes, loaded as the desk shows
        deskState().desk_cp = 500;
        deskState().desk_np = QStringLiteral("Ali Rezaei");
        return form;
    }

    // A picture `width` pixels wide in person `cp`'s folder.
    void picture(const QString& name, int width = 20, int cp = 500) {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(Person_Folder_Path(root, cp) + QLatin1Char('/') + name, "PNG"));
    }

    QString root;
};

} // namespace kv::test
