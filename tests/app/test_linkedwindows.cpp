#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "tests/reports/reportsfixture.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace kv;

namespace {

// Windows linked as the program links them, opened by their factories. Which of two inline functions of
// one name the linker keeps depends on the order it meets them; this suite meets them as the program does.
class LinkedWindows : public test::ReportsFormTest {};

// Leaving the result tab of the batch operations window gathers the marked operations. Their record once
// shared its name with the pickers' record of another shape: the program kept the pickers' destructor and
// ran it on this record, which the sanitizer build stopped at the first click away from the result tab.
TEST_F(LinkedWindows, TheBatchOperationsWindowLeavesItsResultTabOnAClick) {
    server.answerRows(4110, {{{"c_permission", "4111"}, {"name", "Open visits"}}});
    server.answerRows(4130, {{{"c_permission", "4131"}, {"name", "Close"}}});
    server.answerRows(4111, {{{"selected", "1"}, {"id_operation", "17"}, {"cp", "2"}, {"np", "Reza"}},
                             {{"selected", "0"}, {"id_operation", "23"}, {"cp", "3"}, {"np", "Ali"}},
                             {{"selected", "1"}, {"id_operation", "42"}, {"cp", "5"}, {"np", "Reza"}}});
    server.answerRows(4182, {{{"x", "second detail"}}});
    const FormFactory factory = formRegistry().factory(QStringLiteral("Tdo_operation_f"));
    ASSERT_TRUE(factory);
    std::unique_ptr<QWidget> window(factory(nullptr));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    server.clearRequests();

    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl_2"));
    ASSERT_TRUE(pages);
    auto* bar = pages->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(pages->currentIndex(), 2);
    ASSERT_EQ(sentIds(), QStringList{"4182"});
    const QStringList v = paramValues(server.requests().constFirst().spParam());
    ASSERT_EQ(v.size(), 33);
    EXPECT_EQ(v[31], "17,42");
    auto* detail = window->findChild<DataGrid*>(QStringLiteral("DBG_4182"));
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->table()->recordCount(), 1);
    EXPECT_EQ(detail->table()->value(u"x"), "second detail");
    EXPECT_TRUE(ui.messages().isEmpty());
}

} // namespace
