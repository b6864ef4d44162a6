/*
 * Each catalogue form test starts from this fixed login and these lookup lists: insurers,
 * sub-insurers, service groups and subgroups, services, cost kinds, experts, labs and one
 * permission. The server date is also set, because the forms read all of these when they are
 * built. The helpers report the ids of the requests sent, find named child widgets, and deliver
 * focus events straight to a widget.
 */
#pragma once

#include "core/base/clientconfig.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "tests/support/formtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPair>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv::test {

// A logged-in user 12 against the fixture server, with the main window's
// shared lists filled.
class CatalogueFormTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The fixture server receives this prefix before every request's parameters, so the tests'
        // expected parameter strings start with it.
        Login_Session().sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
        // The main tables are reset before filling, so no rows from an earlier test remain.
        resetMainTables();
        MainTables& t = mainTables();
        fill(t.CDS_insura, {"c_insura", "n_insura"}, {{"1", "Azad"}, {"2", "Tamin"}});
        fill(t.CDS_insura_sub, {"c_insura_sub", "c_insura", "n_insura_sub"},
             {{"11", "1", "Azad"}, {"21", "2", "Main"}, {"22", "2", "Pensioner"}});
        fill(t.CDS_ser_c, {"cc", "nc", "vo"}, {{"1", "Visit", "1"}, {"2", "Dental", "2"}});
        fill(t.CDS_ser_cs, {"ccs", "cc", "ncs"}, {{"11", "1", "General"}, {"21", "2", "Filling"}});
        fill(t.CDS_ser_g, {"cg", "ng"}, {{"1", "Base"}});
        fill(t.CDS_ser_gs, {"cgs", "cg", "ngs"}, {{"11", "1", "Outpatient"}});
        fill(t.CDS_ser, {"cs", "ns"}, {{"101", "Visit GP"}, {"201", "Filling"}});
        fill(t.lookup_ser_cost_c_kind, {"c_combo", "n_combo"}, {{"1", "Normal"}, {"2", "Night"}});
        fill(t.CDS_Lookup_Ser_c_kind_27, {"c_combo", "n_combo"}, {{"1", "Service"}, {"2", "Goods"}});
        fill(t.CDS_expert, {"cp", "name_expert"}, {{"7", "Dr Expert"}});
        fill(t.CDS_den_lab, {"cp", "n_den_lab"}, {{"31", "Lab Pars"}});
        // Only permission 1019 is granted; a test adds 2465 itself when it needs that right.
        fill(t.CDS_users_permission, {"c_permission"}, {{"1019"}});
        programState().serverDate = QStringLiteral("1402/05/10");
    }


    // Request ids in send order, for tests that care which requests went out but not their
    // parameters.
    QStringList sentIds() const {
        QStringList out;
        for (const auto& r : server.requests())
            out << r.id();
        return out;
    }

    template <class T = QLineEdit> static T* child(const QWidget& form, const char* name) {
        return FormTest::child<T>(form, name);
    }
    // sendEvent delivers the event at once without moving real focus, so the focus handlers run
    // even when the window is not active.
    static void focusOut(QWidget* w) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }
    static void focusIn(QWidget* w, Qt::FocusReason reason = Qt::OtherFocusReason) {
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(w, &in);
    }
};

} // namespace kv::test
