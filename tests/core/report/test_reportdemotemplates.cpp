/*
 * Loads every .fr3 template under the demo's FR folder and prepares it against data sets
 * registered under the names the demo windows use. Each template must give at least one page and
 * no notes. The data sets are locals filled with made-up rows and registered by address in the
 * shared reportDataSets() registry, so they stay alive until the loop ends and the state is reset.
 * A few templates get exact checks on counts, sums and page numbers traced from those rows.
 * Setting KV_REPORT_PNG_DIR saves a picture of each first page.
 */
#include "core/data/dataset.h"
#include "core/report/reportengine.h"
#include "core/report/reportpainter.h"
#include "core/report/reportsources.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kv;

namespace {

QString demoTemplates() {
    // KV_SOURCE_DIR is pasted as a string literal in front of the relative path.
    return QStringLiteral(KV_SOURCE_DIR "/demo/program/FR");
}

// Adds the fields, opens the table, appends row(0) to row(rows - 1), and leaves the table
// positioned at its first record.
void fill(DataSet& table, const QStringList& fields, int rows, const std::function<QStringList(int)>& row) {
    for (const QString& f : fields)
        table.addField(f);
    table.open();
    for (int i = 0; i < rows; ++i)
        table.appendRecord(row(i));
    table.first();
}

} // namespace

// Every template the demo carries reads completely with the data sets its windows register.
TEST(DemoTemplates, PrepareWithNothingLeftOut) {
    // Clears any registrations left behind before this test registers its own.
    resetReportState();
    DataSet person;
    // Seventy people, so the person list runs to two pages, as checked below.
    fill(person, {"cp", "np", "father", "nid", "mobil"}, 70, [](int i) {
        return QStringList{QString::number(1001 + i), QStringLiteral("علی محمدی %1").arg(i + 1),
                           QStringLiteral("حسن"),
                           QStringLiteral("00123456%1").arg(i % 10, 2, 10, QLatin1Char('0')),
                           QStringLiteral("0912000%1").arg(i, 4, 10, QLatin1Char('0'))};
    });
    DataSet ser;
    // Service i costs 250,000 + 10,000 i and has cost_a 180,000 + 5,000 i, so the difference is
    // 70,000 + 5,000 i. Row 0 gives the 70,000 checked as MemoShare.
    fill(ser, {"cs", "ns", "cost", "cost_a"}, 12, [](int i) {
        return QStringList{QString::number(10 + i), QStringLiteral("ویزیت پزشک عمومی %1").arg(i + 1),
                           QString::number(250000 + i * 10000), QString::number(180000 + i * 5000)};
    });
    DataSet settings;
    fill(settings, {"center_name"}, 1, [](int) { return QStringList{QStringLiteral("درمانگاه نمونه")}; });
    reportDataSets().add(QStringLiteral("Person"), &person);
    reportDataSets().add(QStringLiteral("Ser"), &ser);
    reportDataSets().add(QStringLiteral("msetting"), &settings);
    // The warehouse browser's lists.
    DataSet whPerson, whDocs, whSums, whItems, kardex, dayGoods, operatorRows, dayRows, stock;
    fill(whPerson, {"cp", "np", "count_doc"}, 1, [](int) {
        return QStringList{"1001", QStringLiteral("علی محمدی"), "2"};
    });
    fill(whDocs, {"wh_hdr", "num", "sdate", "n_wh", "n_kind", "descr", "cost"}, 2, [](int i) {
        return QStringList{QString::number(40 + i),
                           QString::number(12 + i),
                           "1402/05/10",
                           QStringLiteral("انبار مرکزی"),
                           QStringLiteral("رسید انبار"),
                           QString(),
                           "1250000"};
    });
    fill(whSums, {"sum_inum", "sum_onum", "sum_cost"}, 1, [](int) {
        return QStringList{"60", "0", "1250000"};
    });
    // Each value is chosen by field name. ns, np and n_ names get numbered text, cost gets 250,000
    // × (i + 1), names containing "date" get a fixed date, and any other field gets i + 1.
    auto goodsRows = [](DataSet& table, const QStringList& fields, int rows) {
        // The inner lambda holds fields by reference; fill calls it only during this call, while
        // fields is still alive.
        fill(table, fields, rows, [&fields](int i) {
            QStringList row;
            for (const QString& f : fields)
                row << (f == QLatin1String("ns") || f == QLatin1String("np") ||
                                f.startsWith(QLatin1String("n_"))
                            ? QStringLiteral("دستکش %1").arg(i + 1)
                        : f == QLatin1String("cost")        ? QString::number(250000 * (i + 1))
                        : f.contains(QLatin1String("date")) ? QStringLiteral("1402/05/10")
                                                            : QString::number(i + 1));
            return row;
        });
    };
    goodsRows(whItems, {"cs", "ns", "n_unit", "inum", "onum", "a_cost", "cost", "exp_date"}, 2);
    goodsRows(kardex, {"sdate", "wh_hdr", "n_kind", "np", "inum", "onum", "remain"}, 3);
    goodsRows(dayGoods, {"cs", "ns", "inum", "onum"}, 2);
    goodsRows(operatorRows, {"wh_hdr", "wh_itm", "np", "ns", "inum", "onum", "cost"}, 3);
    goodsRows(dayRows, {"wh_hdr", "wh_itm", "np", "ns", "inum", "onum", "cost"}, 3);
    goodsRows(stock, {"cs", "ns", "a_stock"}, 2);
    // The names the warehouse templates read each set by.
    const std::pair<const char*, DataSet*> warehouse[] = {
        {"per_3212", &whPerson},       {"detail_3213", &whDocs}, {"sum_3214_3216", &whSums},
        {"sub_detail_3215", &whItems}, {"BD_3241", &kardex},     {"DB_3242", &dayGoods},
        {"DB_3243", &operatorRows},    {"DB_3244", &dayRows},    {"DB_3245", &stock}};
    for (const auto& [name, table] : warehouse)
        reportDataSets().add(QLatin1String(name), table);
    // The reception editor's stored reception.
    DataSet hdr;
    fill(hdr, {"id_hdr", "cp", "np", "name_expert", "sdate"}, 1, [](int) {
        return QStringList{"501", "1001", QStringLiteral("علی محمدی"), QStringLiteral("دکتر سارا احمدی"),
                           "1402/05/10"};
    });
    DataSet itm;
    fill(itm, {"ns", "onum", "a_cost", "a_insura", "cost"}, 3, [](int i) {
        return QStringList{QStringLiteral("ویزیت %1").arg(i + 1), "1", "1500000", "1050000", "450000"};
    });
    reportDataSets().add(QStringLiteral("UI0_Hdr"), &hdr);
    reportDataSets().add(QStringLiteral("UI0_Itm"), &itm);
    // The dental chart's list.
    DataSet chart;
    fill(chart, {"sdate", "np", "d_num", "ns", "cl", "n_expert"}, 2, [](int i) {
        return QStringList{"1402/05/10",
                           QStringLiteral("علی محمدی"),
                           QString::number(16 + i),
                           QStringLiteral("ترمیم کامپوزیت"),
                           "0",
                           QStringLiteral("دکتر سارا احمدی")};
    });
    reportDataSets().add(QStringLiteral("Dental_Chart"), &chart);
    // The treatment plan's header and items.
    DataSet planHdr;
    fill(planHdr, {"cp", "np", "sdate", "np_expert", "cost"}, 1, [](int) {
        return QStringList{"1001", QStringLiteral("علی محمدی"), "1402/05/10",
                           QStringLiteral("دکتر سارا احمدی"), "3,000,000"};
    });
    DataSet planItm;
    fill(planItm, {"vo", "ns", "onum", "a_price", "a_cost", "cost"}, 2, [](int i) {
        return QStringList{
            QString::number(i + 1), QStringLiteral("ترمیم کامپوزیت"), "2", "750000", "1500000", "1500000"};
    });
    reportDataSets().add(QStringLiteral("DB_HDR_5312"), &planHdr);
    reportDataSets().add(QStringLiteral("DB_ITM_5313"), &planItm);
    // The dental-laboratory orders.
    DataSet labOrders;
    fill(labOrders, {"id_den_lab", "np", "ns", "onum", "sdate", "deliver_date", "n_den_lab"}, 2, [](int i) {
        return QStringList{QString::number(8101 + i),
                           QStringLiteral("علی محمدی"),
                           QStringLiteral("روکش پرسلن"),
                           "2",
                           "1403/09/25",
                           "1403/10/02",
                           QStringLiteral("لابراتوار مهر")};
    });
    reportDataSets().add(QStringLiteral("DB_den_lab"), &labOrders);
    // The front desk's person, rows and sums, its cash box and its filtered-reception prints.
    DataSet deskPerson, deskRows, deskSums, deposits, visits, receipt;
    goodsRows(deskPerson, {"cp", "np", "num", "n_insura", "mobil", "remain"}, 1);
    goodsRows(
        deskRows,
        {"id_reception", "sdate", "ns", "name_expert", "n_insura", "a_cost", "a_insura", "cost", "payment"},
        2);
    goodsRows(deskSums, {"a_cost", "a_insura", "cost", "payment", "remain"}, 1);
    goodsRows(deposits, {"id_deposit", "sdate", "n_pay", "n_bnk", "payment", "remain_settlement"}, 2);
    goodsRows(visits, {"cost", "creditor", "payment", "remain"}, 2);
    goodsRows(receipt, {"sdate", "cp", "np", "ns", "a_cost", "a_insura", "cost", "payment", "remain"}, 2);
    reportDataSets().add(QStringLiteral("per"), &deskPerson);
    reportDataSets().add(QStringLiteral("detail"), &deskRows);
    reportDataSets().add(QStringLiteral("sum"), &deskSums);
    reportDataSets().add(QStringLiteral("DB_3501"), &deposits);
    reportDataSets().add(QStringLiteral("DB_3504"), &visits);
    reportDataSets().add(QStringLiteral("DB_3602"), &receipt);
    // Held through unique_ptr, so each DataSet keeps its address when the vector grows; the
    // registry keeps those addresses.
    std::vector<std::unique_ptr<DataSet>> filtered;
    // Eight sets, DB_3603 to DB_3610, each with the same fields and two rows.
    for (int op = 3603; op <= 3610; ++op) {
        filtered.push_back(std::make_unique<DataSet>());
        goodsRows(*filtered.back(), {"sdate", "ns", "n_expert", "cost", "payment"}, 2);
        reportDataSets().add(QStringLiteral("DB_%1").arg(op), filtered.back().get());
    }
    // The header-and-items reception's header list.
    DataSet headers;
    fill(headers, {"id_hdr", "np", "sdate", "n_insura", "n_expert"}, 3, [](int i) {
        return QStringList{QString::number(5101 + i), QStringLiteral("علی محمدی"), "1403/02/15",
                           QStringLiteral("تامین اجتماعی"), QStringLiteral("دکتر سارا احمدی")};
    });
    reportDataSets().add(QStringLiteral("R_Hdr"), &headers);

    int templates = 0;
    // Searches subfolders too, taking only files that match *.fr3.
    QDirIterator it(demoTemplates(), {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++templates;
        // A fresh Report for each file, so nothing from the previous template carries over.
        Report report;
        report.loadFromFile(path);
        const PreparedReport& prepared = report.prepare();
        EXPECT_GE(prepared.pages.size(), 1) << path.toStdString();
        EXPECT_TRUE(report.notes().isEmpty())
            << path.toStdString() << ": " << report.notes().join(QLatin1Char('\n')).toStdString();
        // KV_REPORT_PNG_DIR=<folder> keeps a picture of each first page to look at.
        if (!qEnvironmentVariableIsEmpty("KV_REPORT_PNG_DIR"))
            renderPreparedPage(prepared.pages.first(), 96)
                .save(qEnvironmentVariable("KV_REPORT_PNG_DIR") + QLatin1Char('/') +
                      QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
        // Seventy people over two pages; the count and page-number texts come from the template's
        // own memos.
        if (path.endsWith(QLatin1String("_List_Person_1_.fr3"))) {
            ASSERT_EQ(prepared.pages.size(), 2);
            EXPECT_EQ(prepared.pages.last().itemsNamed(QStringLiteral("MemoCount"))[0]->text,
                      QStringLiteral("تعداد اشخاص: 70"));
            EXPECT_EQ(prepared.pages[0].itemsNamed(QStringLiteral("MemoPage"))[0]->text,
                      QStringLiteral("صفحه 1 از 2"));
        }
        if (path.endsWith(QLatin1String("_ser_2_.fr3"))) {
            // A bill with two groups of services, computed shares, group sums and a grand total.
            QStringList groupShares;
            QStringList groups;
            for (const PreparedPage& page : prepared.pages) {
                for (const PreparedItem* item : page.itemsNamed(QStringLiteral("MemoGroupShare")))
                    groupShares.append(item->text);
                for (const PreparedItem* item : page.itemsNamed(QStringLiteral("MemoGroup")))
                    groups.append(item->text);
            }
            // The expected sums fit the first five services (cost 250,000 to 290,000): 5 × 70,000
            // + 5,000 × (0+…+4) = 400,000. The other seven give 7 × 70,000 + 5,000 × (5+…+11) =
            // 770,000.
            EXPECT_EQ(groupShares, (QStringList{"400,000", "770,000"}));
            EXPECT_EQ(groups.first(), QStringLiteral("تا ۳۰۰ هزار ریال"));
            EXPECT_EQ(groups.last(), QStringLiteral("بالای ۳۰۰ هزار ریال"));
            const PreparedPage& last = prepared.pages.last();
            // 400,000 + 770,000 = 1,170,000.
            EXPECT_EQ(last.itemsNamed(QStringLiteral("MemoTotal"))[0]->text,
                      QStringLiteral("قابل پرداخت بیمار: 1,170,000 ریال"));
            // 12 rows, the row count of the Ser set.
            EXPECT_EQ(last.itemsNamed(QStringLiteral("MemoKind"))[0]->text,
                      QStringLiteral("با سهم بیمه  -  12 ردیف"));
            EXPECT_EQ(prepared.pages[0].itemsNamed(QStringLiteral("MemoShare"))[0]->text,
                      QStringLiteral("70,000"));
            // The QR item must come out with bars, not as an empty item.
            EXPECT_FALSE(prepared.pages[0].itemsNamed(QStringLiteral("QrCenter"))[0]->bars.isEmpty());
        }
        // DB_3243's cost column over three rows: 250,000 + 500,000 + 750,000 = 1,500,000.
        if (path.endsWith(QLatin1String("warehouses_f_3243.fr3")))
            EXPECT_EQ(prepared.pages[0].itemsNamed(QStringLiteral("S1_6"))[0]->text,
                      QStringLiteral("1,500,000"));
    }
    // With a wrong folder, the loop would find no template and check nothing, so at least five
    // files must have been prepared.
    EXPECT_GE(templates, 5);
    // Clears the registry, which still holds the addresses of this test's local data sets.
    resetReportState();
}
