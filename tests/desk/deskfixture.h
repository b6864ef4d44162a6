#pragma once

#include "core/base/inifile.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/openers.h"
#include "desk/desk.h"
#include "desk/internal/deskconfig.h"
#include "reception/reception.h"
#include "tests/support/formtest.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

namespace kv::test {

// A logged-in user 12 against the fixture server, with the main window's
// shared lists, the server date 1402/05/10 and the desk's config file in place.
class DeskTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        Login_Session().sessionPrefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','mid'");
        resetMainTables();
        MainTables& t = mainTables();
        fill(t.CDS_insura, {"c_insura", "vo", "n_insura"}, {{"1", "1", "Azad"}, {"5", "2", "Tamin"}});
        fill(t.CDS_expert, {"cp", "vo", "name_expert"}, {{"7", "1", "Dr Expert"}});
        grant({});
        ProgramState& s = programState();
        s.serverDate = QStringLiteral("1402/05/10");
        s.selected_cp = 0;
        s.selected_np.clear();
        s.selected_cp_expert = 0;
        s.person_cp_to_edit = 0;
        deskState() = {};
        deskSettings() = {};
        applyDeskPresets(deskSettings());
        deskHandOff() = {};
        receptionHandOff() = {};
        writeConfig({});
    }
    void TearDown() override {
        // Latest first, so that each window gets back the factory it had before the test.
        for (auto it = replaced.crbegin(); it != replaced.crend(); ++it)
            formRegistry().replace(it->first, it->second);
        programState().permissionSet = nullptr;
        FormTest::TearDown();
    }

public:
    static void fill(DataSet& table, const QStringList& fields, const QList<QStringList>& rows) {
        table.clearFields();
        for (const QString& f : fields)
            table.addField(f);
        table.open();
        for (const QStringList& row : rows)
            table.appendRecord(row);
        table.first();
    }

    // The user's permission set becomes exactly these codes.
    static void grant(const QStringList& codes) {
        QList<QStringList> rows;
        for (const QString& c : codes)
            rows << QStringList{c};
        fill(mainTables().CDS_users_permission, {"c_permission"}, rows);
        programState().permissionSet = &mainTables().CDS_users_permission;
    }

protected:
    // The desk's config file: the given (section, key, value) lines on top of a
    // file that holds every key.
    void writeConfig(const QList<QStringList>& lines, bool complete = true) {
        QDir().mkpath(deskFolder());
        QFile::remove(deskConfigPath());
        IniFile ini(deskConfigPath());
        IniFile::Update update(ini);
        if (complete)
            ini.writeString(QStringLiteral("Form"), QStringLiteral("Timer"), QStringLiteral("600"));
        for (const QStringList& l : lines)
            ini.writeString(l[0], l[1], l[2]);
        update.commit();
    }

    // The window opened in a dialog's place: `seen` runs when it opens, and it opens nothing.
    void stub(const QString& form, std::function<void()> seen) {
        replaced.append({form, formRegistry().replace(form, [seen](QWidget*) -> QWidget* {
                             seen();
                             return nullptr;
                         })});
    }

    QStringList sentIds() const {
        QStringList out;
        for (const auto& r : server.requests())
            out << r.id();
        return out;
    }

    QList<QPair<QString, FormFactory>> replaced;
};

} // namespace kv::test
