#include "core/report/reportpainter.h"

#include <QPainter>
#include <QPicture>

#include <numeric>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// How much ink each column of a page holds: where the words stand, and in what order.
QList<double> inkByColumn(const QImage& image) {
    QList<double> ink(image.width(), 0.0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink[x] += (255 - qGray(image.pixel(x, y))) / 255.0;
    return ink;
}

// 0 when two pages put the same ink in the same columns; 2 when their ink never meets.
double inkDistance(const QImage& a, const QImage& b) {
    const QList<double> inkA = inkByColumn(a);
    const QList<double> inkB = inkByColumn(b);
    double apart = 0;
    double total = 0;
    for (int x = 0; x < inkA.size(); ++x) {
        apart += qAbs(inkA[x] - inkB[x]);
        total += inkA[x];
    }
    return total > 0 ? apart / total : 0;
}

} // namespace

// The print preview records each page as a picture and plays it back; what it
// shows must be what the printer and the PDF get, Persian mixed with digits included.
TEST(ReportPainter, APageRecordedAsAPictureShowsWhatIsPrinted) {
    const char* texts[] = {"صفحه 1 از 12", "تعداد اشخاص: 3", "Total 1,250 ریال"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        PreparedPage page;
        page.paperMm = QSizeF(80, 20);
        PreparedItem item;
        item.text = QString::fromUtf8(text);
        item.rect = QRectF(10, 10, 280, 40);
        item.font.family = QStringLiteral("Tahoma");
        item.font.pixelSize = 20;
        item.rightToLeft = true;
        item.alignment = Qt::AlignRight | Qt::AlignTop;
        page.items.append(item);

        const QImage printed = renderPreparedPage(page);

        QPicture picture;
        {
            QPainter recorder(&picture);
            paintPreparedPage(recorder, page, 1.0);
        }
        QImage previewed(printed.size(), printed.format());
        previewed.fill(Qt::white);
        {
            QPainter player(&previewed);
            player.setRenderHint(QPainter::Antialiasing);
            picture.play(&player);
        }
        const QList<double> ink = inkByColumn(printed);
        ASSERT_GT(std::accumulate(ink.cbegin(), ink.cend(), 0.0), 10.0); // something was drawn
        EXPECT_LT(inkDistance(printed, previewed), 0.2);
    }
}
