/*
 * Checks how tooth texts are split and drawn. toothTokens turns comma- or dash-separated text into
 * labels with a quadrant number, 0 for plain typed labels. paintToothText draws each token with a
 * bracket whose bars sit on the sides its quadrant chooses. When the notation font is absent or
 * own drawing is forced, the delegate computes widths and draws itself. ToothTextEdit must then
 * look exactly like the grid's drawing of the same text.
 */
#include "core/ui/toothdelegate.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kv;

// A quadrant mark before or after the character sets quadrant 1 to 4. Empty parts between
// separators are skipped rather than giving empty tokens.
TEST(ToothDelegate, Tokens) {
    struct Case {
        const char* name;
        QString text;
        QList<ToothToken> tokens;
    };
    const Case cases[] = {
        {"the four quadrant marks", QStringLiteral("1ç,é1,èA,8ê"), {{"1", 1}, {"1", 2}, {"A", 3}, {"8", 4}}},
        {"the all-rows form", QStringLiteral("1ç-é1"), {{"1", 1}, {"1", 2}}},
        {"typed labels stay plain", "11,21", {{"11", 0}, {"21", 0}}},
        {"empty parts are dropped", ",,1ç,", {{"1", 1}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toothTokens(c.text), c.tokens);
    }
}

TEST(ToothDelegate, OwnDrawingPutsTheBracketOnTheQuadrantsSides) {
    // One token drawn alone: its bars lie on the midline side and toward the other jaw.
    struct Case {
        const char* name;
        QString token;
        bool barRight, barBelow;
    };
    const Case cases[] = {
        {"quadrant 1", QStringLiteral("1ç"), true, true},
        {"quadrant 2", QStringLiteral("é1"), false, true},
        {"quadrant 3", QStringLiteral("è1"), false, false},
        {"quadrant 4", QStringLiteral("1ê"), true, false},
    };
    QFont font;
    font.setPixelSize(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // The last argument asks for own drawing, as in the edit-box test, so the result does not
        // depend on an installed font. w is the drawn width.
        const int w = paintToothText(p, image.rect(), c.token, font, Qt::black, Qt::AlignLeft | Qt::AlignVCenter,
                                     true);
        p.end();
        ASSERT_GT(w, 0);
        auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
        // Find the box the bars span.
        int top = -1, bottom = -1;
        // Scans the column on the expected bar side, the last drawn column or the first, to find
        // the vertical bar's extent.
        for (int y = 0; y < image.height(); ++y)
            if (dark(c.barRight ? w - 1 : 0, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        ASSERT_GE(top, 0) << "no vertical bar on the expected side";
        EXPECT_GT(bottom - top, 8);
        // The opposite edge must be light at mid-height, so there is only one vertical bar.
        EXPECT_FALSE(dark(c.barRight ? 0 : w - 1, (top + bottom) / 2)) << "a bar on the wrong side";
        // The horizontal bar lies at the bottom of the vertical bar for quadrants 1 and 2 and at
        // its top for 3 and 4.
        const int barY = c.barBelow ? bottom : top;
        EXPECT_TRUE(dark(w / 2, barY)) << "no horizontal bar on the expected side";
    }
}

TEST(ToothDelegate, FontDetection) {
    // The font is named, never shipped: without it the delegate draws the brackets itself.
    EXPECT_EQ(toothNotationFamily, "Vararov2");
    // Only when the font is missing must the normal width equal the forced own-drawn width.
    if (!toothNotationFontInstalled()) {
        QFont font;
        EXPECT_EQ(toothTextWidth(QStringLiteral("1ç"), font), toothTextWidth(QStringLiteral("1ç"), font, true));
    }
}

// Without the tooth-notation font an edit box shows a tooth text as the grids draw it, not "é5,é6".
TEST(ToothDelegate, TheEditBoxDrawsTheTeethAsTheGridDoes) {
    // Both directions are checked because the teeth are right-aligned in right-to-left layout and
    // left-aligned otherwise.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        const QString teeth = QStringLiteral("é5,é6");
        ToothTextEdit box;
        box.setLayoutDirection(direction);
        box.setForceOwnDrawing(true);
        box.resize(160, 28);
        box.setText(teeth);
        const QImage shown = box.grab().toImage();

        // The same box empty, with the teeth drawn where its text goes.
        ToothTextEdit empty;
        empty.setLayoutDirection(direction);
        empty.resize(box.size());
        // The expected image starts from an empty box of the same size, so frame and background
        // match pixel for pixel.
        QImage expected = empty.grab().toImage();
        QPainter p(&expected);
        paintToothText(p, empty.toothTextRect(), teeth, empty.font(), empty.palette().color(QPalette::Text),
                       (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, true);
        p.end();
        EXPECT_EQ(shown, expected);

        // Typed labels without quadrant marks show as they are.
        ToothTextEdit plain;
        QLineEdit line;
        for (QLineEdit* e : {static_cast<QLineEdit*>(&plain), &line}) {
            e->setLayoutDirection(direction);
            e->resize(box.size());
            e->setText(QStringLiteral("11,21"));
        }
        // Forced own drawing changes nothing for text without quadrant marks: the box matches a
        // plain QLineEdit.
        plain.setForceOwnDrawing(true);
        EXPECT_EQ(plain.grab().toImage(), line.grab().toImage());
    }
}
