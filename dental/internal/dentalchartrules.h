#pragma once

#include "core/data/dataset.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// ---- teeth and regions of the chart

// The 32 permanent teeth in FDI numbers, in the chart's order 11-18, 21-28, 31-38, 41-48.
const QStringList& chartToothNumbers();
// The seven regions as their record columns, in the order the selection text
// looks at them: _ur, _ul, _ll, _lr, _upper, _lower, _all.
const QStringList& chartRegionNames();
bool isChartRegion(const QString& item);
bool isChartTooth(const QString& item);

// What a tooth or region button shows.
enum class ChartButtonState { Plain = 0, Marked = 1, HasRecords = 3 };

// The picture of a tooth button in a state: BB_16.bmp, SBB_16.bmp or DBB_16.bmp.
QString toothPictureName(const QString& tooth, ChartButtonState state);

// The selection text of an open entry: the marked teeth joined by "," in the
// chart's order, or, when a region is marked, the region's name instead.
QString selectedTeethText(const QSet<QString>& markedTeeth, const QSet<QString>& markedRegions);

// The items a save sends one record for, in order: the region of a region
// text, else each two-character step of the text that is one of the 32 teeth.
QStringList chartItemsToSave(const QString& selectionText);

// The teeth and regions that have records in the loaded list: a tooth whose
// d_num begins with its number, a region whose column begins with "True".
QSet<QString> chartItemsWithRecords(const DataSet& records);

// ---- one new chart record (operation 2781)

// The values of the entry being saved, as their fields' texts.
struct ChartEntry {
    QString cp_expert, cp_technician, c_kind, cc, ccs, c_kind_ser, cs, cl, descr;
};

// The 21 values of 2781 for one tooth or region.
QString chartRecordParam(const QString& serverDate, int chartCp, const ChartEntry& entry, const QString& item,
                         const QString& userCode);

// The names the save question lists.
struct ChartEntryNames {
    QString n_kind, np, n_expert, n_technician, nc, ncs, ns;
};
QString chartInsertQuestion(const ChartEntryNames& names, const QString& item);
QString chartDeleteQuestion(const QString& id, const QString& sdate, const QString& np, const QString& ns);

// Puts a filter in force on the table; an empty filter shows every row.
void applyFilter(DataSet& table, const Filter& filter);

// ---- record hints of a tooth or region button

Filter toothRecordsFilter(const QString& tooth);
Filter regionRecordsFilter(const QString& region);
// Narrows the list to the item's records and gives one line per record; the
// filter stays so the list shows them. A closed or empty list: no filter, "".
QString itemRecordsHint(DataSet& records, const QString& item);

// ---- the list: marks and transfer to reception (operation 2599)

enum class MarkOutcome { Nothing, Marked, Unmarked, AlreadySent };
// Marks or unmarks the current row of the list (in the client only) and moves
// to the next row. A marked row's sdate becomes `chartSdate`'s new value; a row
// already sent to reception stays unmarked.
MarkOutcome toggleChartMark(DataSet& list, QString& chartSdate);
inline const QString alreadySentMessage = QStringLiteral(" قبلن ارسال شده ");

Filter markedRowsFilter();
// The marked rows of the user's own records of that date that were never sent.
Filter rowsToSendFilter(int userCode, const QString& sdate);
// The keys of the rows from the current one to the last, joined by ",".
QString rowsToSendIds(DataSet& list);

struct TransferValues {
    QString sdate;
    int cp = 0;
    int cp_expert = 0;
    int c_insura = 0;
    int c_insura_sub = 0;
    QString ids;
    QString shift, branch, userCode;
};
QString transferParam(const TransferValues& v);
inline const QString transferDescription = QStringLiteral(" انتقال از چارت دندانی  transfer from dental chart  ");
QString transferQuestion(const QString& n_insura, const QString& n_insura_sub);
inline const QString emptyTransferMessage =
    QStringLiteral(" لیست انتخاب خالی میباشد \n\r    موارد انتخابی برای کاربری که متخصص است و تا کنون ارسال نشده   ");
inline const QString chooseInsurerMessage = QStringLiteral(" لطفا بیمه و زیر بیمه انتخاب شود ");
inline const QString notSentMessage = QStringLiteral(" عدم ارسال ");

// ---- settings of the window

// The refresh period of the default person list: a whole number of seconds
// above 0 in the box; nothing keeps the list without refresh.
std::optional<int> refreshIntervalMs(const QString& timerText);

// The template of a print item "0" to "3".
QString chartPrintTemplate(int item);

// The location-size file's two lines after the window's place.
struct ChartListSettings {
    bool showDefaultList = false;
    QString timerText = QStringLiteral("20");
};
ChartListSettings chartListSettings(const QStringList& extraLines);
QStringList chartListSettingsLines(const ChartListSettings& settings);

} // namespace kv
