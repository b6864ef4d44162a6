/*
 * Prepares each appointment-book form test on top of the admin form fixture. Shared session,
 * program, book and national state are reset, canned server answers are queued, and a settings
 * file is written. Tests then open forms, swap forms for recording stubs through stubForm, grant
 * permission codes and read sent calls back with sentOf. TearDown restores every replaced form
 * factory and clears the pointer to the fixture-owned permission set before the base fixture tears
 * down.
 */
#pragma once

#include "appointments/appointments.h"
#include "appointments/internal/sepasrules.h"
#include "appointments/internal/timeingrules.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/openers.h"
#include "tests/admin/adminfixture.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace kv::test {

// The appointment book against the fixture server: three days, two experts, two slots.
class TimeingTest : public AdminFormTest {
protected:
    using P = QPair<QString, QString>;
    // Matches the session fields that SetUp writes below, so texts built from the session start
    // with exactly this.
    static inline const QString prefix = QStringLiteral("'TOK','12','1','2','PC','Machine#IP','m'");

    void SetUp() override {
        AdminFormTest::SetUp();
        LoginSession& s = Login_Session();
        s.shiftCodeText = QStringLiteral("1");
        s.branchCodeText = QStringLiteral("2");
        s.computerName = QStringLiteral("PC");
        s.machineIpPlaceholder = QStringLiteral("Machine#IP");
        s.machineId = QStringLiteral("m");
        s.sessionPrefix = prefix;
        ProgramState& state = programState();
        state.serverDate = QStringLiteral("1402/10/20");
        state.selected_cp = 0;
        state.selected_np.clear();
        state.selected_cp_expert = 0;
        state.person_cp_to_edit = 0;
        state.rights = RunRights{};
        timeingState() = TimeingState{};
        mainTables();
        // The permission set starts with one field and no records, and grant appends one record
        // per code. programState only keeps a pointer to it.
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        state.permissionSet = &permissions;
        // Canned rows for the fixture server, each list under its request id. They are three days
        // (only the 21st has _off "True"), two experts, two slots (the second with cp 0 and no np)
        // and one empty answer.
        server.answerRows(1509, {day("1402/10/19", "6", "False"), day("1402/10/20", "0", "False"),
                                 day("1402/10/21", "1", "True")});
        server.answerRows(2334, {expert("7", "Dr Karimi", "1"), expert("8", "Dr Ahmadi", "2")});
        server.answerRows(2331, {slot("55", "9", "Ali Rezaei"), slot("56", "0", "")});
        server.answerRows(1538, {});
        sepasSettings() = SepasSettings{};
        nationalAppointmentValues() = NationalAppointmentValues{};
        exchangeValues().patient_nid.clear();
        exchangeValues().selected_TQ_ID.clear();
        exchangeValues().selected_id_timeing = 0;
        // The settings file starts with Act_Sepas_Timeing at 0, and a test can rewrite it with
        // other keys.
        writeSepasSettings({{"Act_Sepas_Timeing", "0"}});
    }
    void TearDown() override {
        sepasSettings() = SepasSettings{};
        // Cleared here because the permissions member it points to is destroyed with the fixture.
        programState().permissionSet = nullptr;
        // Each entry holds the factory that stubForm displaced, so putting it back undoes the
        // stub.
        for (auto& [form, factory] : replaced)
            formRegistry().replace(form, factory);
        timeingState() = TimeingState{};
        AdminFormTest::TearDown();
    }

    // The book's national settings file: the keys given, the rest at working values.
    void writeSepasSettings(const QList<QPair<const char*, QString>>& keys) {
        // The given keys override these defaults. QMap keeps its keys sorted, so the file lists
        // them in key order under one [Form] section.
        QMap<QString, QString> values{{"Act_Sepas_Timeing", "0"},
                                      {"Act_Take_TQ_ID_After_Charting", "0"},
                                      {"default_cs_to_create_time", "0"},
                                      {"default_cp_expert_to_create_time", "0"},
                                      {"Synchronization_Sepas_Timer", "0"}};
        for (const auto& [key, value] : keys)
            values[QString::fromLatin1(key)] = value;
        // Creates the Temp/timeing_f folder under the test directory first. ASSERT_TRUE returns
        // from this function if opening fails, so nothing is written.
        QDir().mkpath(dir.path() + QStringLiteral("/Temp/timeing_f"));
        QFile file(sepasSettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "[Form]\n";
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            text += (it.key() + u'=' + it.value() + u'\n').toUtf8();
        file.write(text);
    }

    static Row day(const char* daysy, const char* week, const char* off) {
        return Row{{"daysy", daysy}, {"c_week", week}, {"_off", off}};
    }
    static Row expert(const char* cp, const char* name, const char* vo) {
        // code_per_sub is cp with "0" appended, so expert "7" gets "70", a value distinct from its
        // cp and vo.
        return Row{{"cp", cp}, {"name_expert", name}, {"vo", vo}, {"code_per_sub", QString::fromLatin1(cp) + "0"}};
    }
    static Row slot(const char* id, const char* cp, const char* np, const char* extra = "") {
        Row r{{"id_timeing", id}, {"cp", cp},         {"np", np},          {"nid", "0012345678"},
              {"sdate", "1402/10/20"}, {"stime", "09:00"}, {"etime", "09:15"}, {"cs", "40"},
              {"cp_expert", "7"}, {"c_unit", "2"},     {"descr", "d"},      {"cr", "0"},
              {"c_kind", "1"},    {"c_cansel", "0"},   {"TQ_ID", ""}};
        const QString flags = QString::fromLatin1(extra);
        // Every name in slotFlagNames gets a column. A flag is "True" when extra contains its
        // name, so one text can switch on several flags.
        for (const char* f : slotFlagNames)
            r.append(test::NameValue{QString::fromLatin1(f), QString::fromLatin1(flags.contains(QLatin1String(f)) ? "True" : "False")});
        return r;
    }

    // The form opened in its place records that it opened and runs `body`.
    void stubForm(const QString& form, std::function<void()> body = {}) {
        // replace returns the factory it displaced, which is kept for TearDown. The stub adds the
        // form name to opened, runs body when one is given and returns no widget.
        replaced.append({form, formRegistry().replace(form, [this, form, body](QWidget*) -> QWidget* {
                             opened << form;
                             if (body)
                                 body();
                             return nullptr;
                         })});
    }
    void grant(std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            permissions.appendRecord({QString::fromLatin1(c)});
    }
    QList<P> sentOf(const char* id) const {
        // Keeps the order of sent() and only the pairs whose first part equals id.
        QList<P> out;
        for (const P& p : sent())
            if (p.first == QLatin1String(id))
                out << p;
        return out;
    }

    DataSet permissions;
    QStringList opened;
    QList<QPair<QString, FormFactory>> replaced;
};

} // namespace kv::test
