#include "receptionforms/internal/receptionkit.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/net/multirowsave.h"
#include "core/net/spparam.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/recordinginteraction.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::FixtureServer;
using kv::test::Reply;
using kv::test::Row;

// An exchange that fails mid-save is shown once, and the save counts as
// stopped at the first row it left unwritten: the rows before it keep their keys.
TEST(ReceptionKit, AFailedExchangeStopsTheItemSaveAtTheFirstRowNotWritten) {
    FixtureServer server;
    kv::test::RecordingInteraction ui;
    clientConfig().setPort("Port_01", server.url());
    for (int failing : {0, 2}) {
        SCOPED_TRACE(failing);
        server.answer(2615, Reply::json(kv::test::rowsJson({Row{{"s_result", "950"}, {"s_message", "ok"}}})));
        ui.clear();
        MultiRowSave save(
            OpNumber(2615),
            [failing](int row) {
                if (row == failing)
                    throw Error(QStringLiteral("connection lost"));
                return spParam({QString::number(row)});
            },
            QStringLiteral("s_result"));
        EXPECT_EQ(receptionkit::postRowsShowingFailure(save, 3), failing);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(save.isWritten(row), row < failing) << row;
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("connection lost")});
    }
}
