#pragma once

#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/ui/openers.h"
#include "tests/admin/adminfixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QStringList>
#include <QTest>

namespace kv::test {

// User 12 with a permission set of its own; stand-ins for the windows a test opens.
class PersonFileTest : public AdminFormTest {
protected:
    using P = QPair<QString, QString>;

    void SetUp() override {
        AdminFormTest::SetUp();
        programState().selected_cp = 0;
        programState().selected_np.clear();
        programState().person_cp_to_edit = 0;
        programState().serverDate = QStringLiteral("1402/05/09");
        mainTables(); // made first: making it points the permission set at its own table
        permissions.addField(QStringLiteral("c_permission"));
        permissions.open();
        programState().permissionSet = &permissions;
    }
    void TearDown() override {
        programState().permissionSet = nullptr;
        programState().selected_cp = 0;
        programState().selected_np.clear();
        for (auto& [form, factory] : replaced)
            formRegistry().replace(form, factory);
        AdminFormTest::TearDown();
    }
    void grant(std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            permissions.appendRecord({QString::fromLatin1(c)});
    }
    // The window opened in a form's place records that it was asked for and may set a person.
    void stubForm(const QString& form, int selectCp = -1) {
        replaced.append({form, formRegistry().replace(form, [this, form, selectCp](QWidget*) -> QWidget* {
                             opened << form;
                             if (selectCp >= 0)
                                 programState().selected_cp = selectCp;
                             return nullptr;
                         })});
    }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // The application server's operations, without the requests of the device stand-ins.
    QList<P> operations() const {
        QList<P> out;
        for (const auto& r : server.requests())
            if (!r.id().isEmpty())
                out << P{r.id(), r.spParam()};
        return out;
    }

    DataSet permissions;
    QStringList opened;
    QList<QPair<QString, FormFactory>> replaced;
};

} // namespace kv::test
