/*
 * Declares the SingleLineReception fixture for TReception_1_F window tests. SetUp resets the
 * shared single-line and program state and fills the service and expert lists. It grants 8211,
 * sets the session's machine, shift and branch texts, and answers the server requests that the
 * window's start and line loading make. Helpers write the window's ini keys, open and activate the
 * window with the logs cleared, and drive it as a user would by typing, clicking and reading row
 * fields. newLine starts a line for person 77 without going through the person list.
 */
#pragma once

// The single-line reception against the fixture server: a logged-in user with
// the shared lists, a person with two lines and the answers a window start needs.

#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/toothdelegate.h"
#include "receptionforms/internal/reception_1_f.h"
#include "tests/reception/receptionfixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>


namespace kv::test {

using P = QPair<QString, QString>;


// The leading values of request parameters include the 'mid', '1' and '2' texts that SetUp puts
// into the session.
inline const char* const prefix = "'TOK','12','1','2','PC','Machine#IP','mid'";

// Every line belongs to person 77 and differs only in its key and selected flag, so tests tell
// lines apart by id_reception.
inline Row line(const char* id, const char* selected = "0") {
    return Row{{"id_reception", id}, {"cp", "77"},      {"np", "Ali Rezaei"},    {"selected", selected},
               {"cs", "5"},          {"onum", "1"},     {"sdate", "1402/05/01"}, {"a_price", "1000"},
               {"a_cost", "1000"},   {"cost", "1000"},  {"payment", "0"},        {"name_expert", "Dr Expert"},
               {"ns", "Visit"},      {"c_insura", "2"}, {"descr", "x"}};
}

class SingleLineReception : public ReceptionTest {
protected:
    void SetUp() override {
        ReceptionTest::SetUp();
        // These objects outlive a single test, so they are reset here to keep one test's choices
        // out of the next.
        singleLineState() = SingleLineState();
        programState().selected_cp = 0;
        programState().selected_np.clear();
        programState().selected_cp_expert = 0;
        fill(mainTables().CDS_ser, {"cs", "ns", "rc", "rc1", "cc", "ccs"},
             {{"5", "Visit", "", "", "1", "11"}, {"6", "Injection", "", "", "1", "11"}});
        fill(mainTables().CDS_expert, {"cp", "vo", "name_expert"},
             {{"7", "12", "Dr Expert"}, {"12", "2", "Dr Twelve"}, {"8", "3", "Dr Other"}});
        grant({"8211"});
        Login_Session().machineId = QStringLiteral("mid");
        Login_Session().shiftCodeText = QStringLiteral("1");
        Login_Session().branchCodeText = QStringLiteral("2");
        server.answerRows(2590, {{{"cp", "77"}, {"np", "Ali Rezaei"}}, {{"cp", "78"}, {"np", "Sara"}}});
        server.answerRows(2600, {{{"cp", "77"}, {"np", "Ali Rezaei"}, {"c_insura", "2"}}});
        server.answerRows(2605, {line("511"), line("512")});
        server.answerRows(2604, {line("512")});
        server.answerRows(2591, {{{"remain", "1000"}}});
        // a_cost arrives with thousands separators while cost is plain digits.
        server.answerRows(2674, {{{"a_cost", "1,250,000"},
                                  {"a_insura", "0"},
                                  {"cost", "1250000"},
                                  {"expert_perc", "30"},
                                  {"a_discount2", "5"}}});
        for (int id : {2670, 2601, 2603, 2602, 2431})
            server.answerStatus(id, "1");
    }

    void writeConfig(const QList<QPair<const char*, const char*>>& keys) {
        // The window's temp folder is created first, then the Form section keys are written into
        // its _1005_config.ini.
        QDir().mkpath(windowTempFolder(QStringLiteral("Reception_1_F")));
        IniFile ini(windowTempFolder(QStringLiteral("Reception_1_F")) + QStringLiteral("/_1005_config.ini"));
        for (const auto& [k, v] : keys)
            ini.writeString(QStringLiteral("Form"), QLatin1String(k), QString::fromUtf8(v));
    }

    // The request and message logs are cleared after the window starts, so a test sees only what
    // its own actions cause. EXPECT lets the test go on even if activation times out.
    std::unique_ptr<TReception_1_F> open() {
        auto w = std::make_unique<TReception_1_F>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        server.clearRequests();
        ui.clear();
        return w;
    }
    QList<P> sentOf(int id) const {
        // sent() pairs are matched on their first element against the id written as decimal text.
        QList<P> out;
        for (const P& p : sent())
            if (p.first == QString::number(id))
                out << p;
        return out;
    }
    static QLineEdit* edit(QWidget& w, const char* name) { return child<QLineEdit>(w, name); }
    static void click(QWidget& w, const char* name) {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }
    static QString rowText(TReception_1_F& w, const char* f) {
        return w.row()->fieldByName(QString::fromLatin1(f)).asString();
    }
    // Types into an edit as a user does and leaves it for the next one.
    static void typeInto(QWidget& w, const char* name, const char* text, const char* next) {
        QLineEdit* e = edit(w, name);
        e->setFocus();
        // Selecting all first makes the typed text replace the old value rather than add to it.
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(text));
        edit(w, next)->setFocus();
    }
    // A person chosen from the default list and a new line started.
    void newLine(TReception_1_F& w) {
        // form_cp is set directly instead of picking the person from the list. The insert's own
        // requests are then cleared from the log.
        singleLineState().form_cp = 77;
        click(w, "BB_Insert");
        server.clearRequests();
    }
};


} // namespace kv::test
