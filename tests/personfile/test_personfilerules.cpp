/*
 * Checks the pure helpers behind the person-file windows: document file names and roots, the
 * new-event decision, picture-archive parameter strings, and picture-sheet counts and names. Each
 * helper is called directly with fixed inputs and compared to exact strings or enum values, so no
 * window, server or file is involved.
 */
#include "personfile/internal/personfilerules.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kv;

// The expected names join the person code, the digits, the trimmed description with slashes and
// backslashes turned into underscores, the stamp and a trailing underscore, then the source's
// extension; empty digits leave a double underscore, and a source without an extension ends on
// that underscore.
TEST(DocumentNames, NameCarriesPersonDateDescriptionStampAndExtension) {
    // The stamp concatenates the clock fields unpadded in order year, month, day, hour, minute,
    // second, millisecond, so this clock gives 2024359746.
    const QDateTime clock(QDate(2024, 3, 5), QTime(9, 7, 4, 6));
    struct Case {
        const char* digits;
        QString description;
        const char* source;
        QString name;
    };
    const Case cases[] = {
        {"14020509", QStringLiteral("scan"), "/in/x.pdf", QStringLiteral("1234_14020509_scan_2024359746_.pdf")},
        {"14020509", QStringLiteral(" a/b\\c "), "/in/x.pdf", QStringLiteral("1234_14020509_a_b_c_2024359746_.pdf")},
        {"", QStringLiteral("scan"), "/in/x.pdf", QStringLiteral("1234__scan_2024359746_.pdf")},
        {"14020509", QStringLiteral("scan"), "/in/noext", QStringLiteral("1234_14020509_scan_2024359746_")},
        // A description of dots only still names a file inside the person's folder.
        {"14020509", QStringLiteral(".."), "/in/x.jpg", QStringLiteral("1234_14020509_.._2024359746_.jpg")},
    };
    // The source path is streamed on failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(documentFileName(1234, QString::fromLatin1(c.digits), c.description, clock,
                                   QString::fromLatin1(c.source)),
                  c.name)
            << c.source;
}

// The description is trimmed before the underscore and name are added, so an empty description
// still yields a leading underscore.
TEST(DocumentNames, PersonNameJoinsTheDescriptionOnce) {
    EXPECT_EQ(describedWithPersonName(QStringLiteral(" scan "), QStringLiteral("N")), QStringLiteral("scan_N"));
    EXPECT_EQ(describedWithPersonName(QString(), QStringLiteral("N")), QStringLiteral("_N"));
}

TEST(DocumentKinds, RootsDefaultUnderHomeAndShortRootsAreRefused) {
    EXPECT_EQ(defaultDocumentRoot(1), QDir::homePath() + QStringLiteral("/MyKv/MyDoc"));
    EXPECT_EQ(defaultDocumentRoot(6), QDir::homePath() + QStringLiteral("/MyKv/MyDoc/MyPDF"));
    // The expected text is compared verbatim, spacing and spelling included, so any edit to the
    // message breaks this check.
    EXPECT_EQ(documentInsertRootMessage(1),
              QStringLiteral("): Set Config File a valid path for MyDoc_Path   path lenght >= 4 "));
    EXPECT_EQ(documentInsertRootMessage(2),
              QStringLiteral("): Set Config File a valid path for MyPicture_Path   path lenght >= 4 "));
    // The minimum differs by kind: kind 1 needs 4 and kind 3 needs 3.
    EXPECT_EQ(documentKind(1).openMinimum, 4);
    EXPECT_EQ(documentKind(3).openMinimum, 3);
    // Source and target are each set off by the same two line-break pairs.
    EXPECT_EQ(documentCopyFailedMessage("s", "t"),
              QStringLiteral("): Not Copy  FROM : \n\r\n\rs\n\r\n\rTo :\n\r\n\rt"));
}

// A false first argument or a zero count gives Nothing before the code is read; the code is
// trimmed, and "0" or empty gives NoInsertCode.
TEST(PersonFileEvents, NewOpensOnlyAnInsertCodeOfOneOrMore) {
    EXPECT_EQ(newEventAction(false, 5, "1024"), NewEventAction::Nothing);
    EXPECT_EQ(newEventAction(true, 0, "1024"), NewEventAction::Nothing);
    EXPECT_EQ(newEventAction(true, 5, "0"), NewEventAction::NoInsertCode);
    EXPECT_EQ(newEventAction(true, 5, ""), NewEventAction::NoInsertCode);
    EXPECT_EQ(newEventAction(true, 5, " 1024 "), NewEventAction::Open);
    EXPECT_TRUE(isPersonFileFormCode(1024));
    EXPECT_FALSE(isPersonFileFormCode(1030));
    // The set holds exactly 15 codes, 1024 among them and 1030 not.
    EXPECT_EQ(personFileFormCodes().size(), 15);
}

TEST(PictureArchive, ParametersKeepTheirOrderAndCount) {
    // A fixed '0' is slipped in as the third value between the date and the last argument.
    EXPECT_EQ(pictureListParam("7", "1402/05/09", "12"), QStringLiteral("'7','1402/05/09','0','12'"));
    EXPECT_EQ(personPicturesParam("7", "12"), QStringLiteral("'7','12'"));
    QStringList values;
    for (int i = 0; i < pictureRecordFields().size(); ++i)
        values << QString::number(i);
    // One value per record field plus the trailing argument gives 18 values; the update form below
    // carries one more, its key first.
    EXPECT_EQ(pictureInsertParam(values, "12").count(QLatin1Char(',')) + 1, 18);
    EXPECT_EQ(pictureUpdateParam("99", values, "12").count(QLatin1Char(',')) + 1, 19);
    EXPECT_TRUE(pictureUpdateParam("99", values, "12").startsWith(QStringLiteral("'99','0','1'")));
    // A name ending in ".jp" is refused, and an empty id refuses even a ".jpg" name.
    EXPECT_FALSE(rowHasPicture("5", "a.jp"));
    EXPECT_FALSE(rowHasPicture("", "abc.jpg"));
    EXPECT_TRUE(rowHasPicture("5", "a.jpg"));
}

TEST(PictureSheets, CountsTemplatesAndObjects) {
    // Zero marked gives NoneMarked, 10 still prints and 11 is TooMany.
    EXPECT_EQ(sheetCount(0), SheetCount::NoneMarked);
    EXPECT_EQ(sheetCount(10), SheetCount::Print);
    EXPECT_EQ(sheetCount(11), SheetCount::TooMany);
    EXPECT_EQ(sheetTemplateName(10), QStringLiteral("_10_Images_1_.fr3"));
    EXPECT_EQ(sheetPictureObject(1), QStringLiteral("Picture1"));
    EXPECT_EQ(sheetPictureObject(9), QStringLiteral("Picture9"));
    // Object names stay eight characters long, so a two-digit number displaces the last letter of
    // "Picture".
    EXPECT_EQ(sheetPictureObject(10), QStringLiteral("Pictur10"));
    EXPECT_EQ(toggledMark("1"), QStringLiteral("0"));
    EXPECT_EQ(toggledMark(""), QStringLiteral("1"));
    // Widths of 1000 and 1001 both give 500.
    EXPECT_EQ(rightPanelWidth(1001), 500);
    EXPECT_EQ(rightPanelWidth(1000), 500);
}
