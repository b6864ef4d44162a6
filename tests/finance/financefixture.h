/*
 * Builds the base fixture for finance form tests. SetUp logs in user 12 with shift 1 and branch 2
 * and builds the session prefix from those fields. It also refills the shared main tables with
 * small lookup lists, sets the server date, and clears any selected person or pending deposit or
 * cheque payment. The static helpers simulate user input on named child widgets: typing, focus
 * changes and Enter. processDeferredDeletes lets tests run the deferred deletions of closed
 * windows. The helpers writeIni and sentIds help set up files and read back what was posted.
 */
#pragma once

#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/openers.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kv::test {

// User 12 with a session prefix and shift 1, branch 2, the main window's lists filled.
class FinanceFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        LoginSession& s = Login_Session();
        s.shiftCode = 1;
        s.branchCode = 2;
        s.shiftCodeText = QStringLiteral("1");
        s.branchCodeText = QStringLiteral("2");
        s.computerName = QStringLiteral("PC");
        s.machineIpPlaceholder = QStringLiteral("Machine#IP");
        s.machineId = QStringLiteral("mid");
        // The prefix is built from the fields set above, so they must be assigned before this
        // call.
        s.sessionPrefix = s.buildSessionPrefix(); // 'TOK','12','1','2','PC','Machine#IP','mid'
        s.supportMode = false;
        // The main tables are shared across tests, so they are reset before the lookups are
        // refilled.
        resetMainTables();
        MainTables& t = mainTables();
        fill(t.CDS_combo_10_pay, {"c_combo", "n_combo"}, {{"1", "نقد"}, {"2", "کارت"}, {"3", "چک"}});
        fill(t.CDS_combo_6_bnk, {"c_combo", "n_combo"}, {{"3", "ملت"}, {"4", "ملی"}});
        fill(t.CDS_combo_11_bnk_c, {"c_combo", "n_combo"}, {{"5", "تجارت"}});
        fill(t.CDS_combo_12_cheque_c_kind, {"c_combo", "n_combo"}, {{"1", "عادی"}});
        fill(t.CDS_Lookup_c_follow_29, {"c_combo", "n_combo"}, {{"1", "تماس"}});
        fill(t.CDS_lookup_shift, {"c_shift", "n_shift"}, {{"1", "صبح"}});
        fill(t.CDS_lookup_branch, {"c_branch", "n_branch"}, {{"2", "مرکزی"}});
        fill(t.CDS_expert, {"cp", "name_expert"}, {{"7", "Dr Expert"}});
        fill(t.CDS_ser, {"cs", "ns"}, {{"101", "Visit"}});
        ProgramState& p = programState();
        p.serverDate = QStringLiteral("1402/05/10");
        p.selected_cp = 0;
        p.selected_np.clear();
        // Pending payments left in the shared opener arguments would otherwise reach the next form
        // opened.
        openerArguments().depositPayment.reset();
        openerArguments().chequePayment.reset();
    }


    // Writes an INI file under the program folder.
    void writeIni(const QString& relative, const QString& section, const QList<QPair<QString, QString>>& keys) {
        const QString path = dir.path() + QLatin1Char('/') + relative;
        // Creates any missing folders, so a nested path such as Config_Pc_Pos/... can be written.
        QDir().mkpath(QFileInfo(path).path());
        IniFile ini(path);
        // The writes are collected in an update and saved together by commit().
        IniFile::Update update(ini);
        for (const auto& [key, value] : keys)
            ini.writeString(section, key, value);
        update.commit();
    }

    QStringList sentIds() const {
        QStringList out;
        for (const auto& r : server.requests())
            out << r.id();
        return out;
    }

    template <class T = QLineEdit> static T* child(const QWidget& form, const char* name) {
        return FormTest::child<T>(form, name);
    }
    static QPushButton* button(const QWidget& w, const char* name) { return child<QPushButton>(w, name); }
    static void type(const QWidget& w, const char* name, const QString& text) {
        QLineEdit* box = child(w, name);
        // setText does not emit textEdited, so the signal is emitted by hand to trigger the form's
        // typing handlers.
        box->setText(text);
        emit box->textEdited(text);
    }
    static void focusOut(QWidget* w) {
        // Synthetic focus events reach the widget's handlers without changing the real focus,
        // which a test window may not have.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    static void focusIn(QWidget* w) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w, &in);
    }
    static void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    static void processDeferredDeletes() {
        // Windows closed with deleteLater are deleted only when DeferredDelete events are
        // processed. sendPostedEvents forces that here, outside a running event loop.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

} // namespace kv::test
