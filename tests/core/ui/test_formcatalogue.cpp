#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/shell/buttonlauncher.h"
#include "core/shell/mainmenu.h"
#include "core/shell/mainwindow.h"
#include "core/ui/openers.h"
#include "core/ui/standins.h"
#include "tests/support/fixtureserver.h"
#include "tests/support/modalwindows.h"
#include "tests/support/recordinginteraction.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include <optional>

using namespace kv;

namespace {

// What a window looked like once its opener had made it.
struct SeenWindow {
    QString objectName;
    QString caption;
    bool dialogKind = false; // a modal window of its own
    bool standIn = false;
};

SeenWindow look(QWidget* window, bool dialogKind) {
    return {window->objectName(), window->windowTitle(), dialogKind,
            window->findChild<QLabel*>("L_Not_Available") != nullptr};
}

// Runs an opener; the first modal window that comes up is looked at and closed.
std::optional<SeenWindow> runClosingModal(const std::function<void()>& open) {
    std::optional<SeenWindow> seen;
    test::runClosingModal(open, [&](QWidget* modal) { seen = look(modal, modal->isModal()); });
    return seen;
}

// The call that opens a row's window; openers with arguments get neutral ones.
std::function<void()> openerCall(const OpenerEntry& row) {
    if (row.opener == "Show_per_insert_edit_f")
        return [] { Show_per_insert_edit_f(0, false); };
    if (row.opener == "Show_timeing_insert_edit_f")
        return [] { Show_timeing_insert_edit_f(0, false); };
    if (row.opener == "Show_send_pos_f")
        return [] { Show_send_pos_f(Money::fromWhole(1000)); };
    if (row.opener == "Show_deposit_f")
        return [] { Show_deposit_f(PaymentHandOff{1, Money::fromWhole(1000), 1, 1}); };
    if (row.opener == "Show_cheque_f")
        return [] { Show_cheque_f(PaymentHandOff{1, Money::fromWhole(1000)}); };
    if (row.opener == "Show_Confirm_Message")
        return [] { openDialog(QStringLiteral("Tconfirm_showmessage_f")); };
    return row.open;
}

// A program folder with a configuration file, a frame to open windows in, an
// application server that answers nothing, and a recorder for every message.
class FormCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        clientConfig().programFolder = m_folder.path() + QLatin1Char('/');
        for (const QString& key : portKeys())
            clientConfig().setPort(key, m_server.url());
        test::writeFile(m_folder.filePath("Config/Client_Config.ini"), "[config]\r\n");
        // The deposit and card-scan windows open only with their setting files; the laboratory says
        // when it lacks its own.
        test::writeFile(m_folder.filePath("Temp/deposit_f/_1012_deposit_f_Config.ini"), "[Form]\r\n");
        test::writeFile(
            m_folder.filePath("Temp/_1066_scan_identity_doc_f/_1066_scan_identity_doc_f_setting.ini"),
            "[Form]\r\n");
        test::writeFile(m_folder.filePath("Temp/den_lab_f/_1021_den_lab_f_Config.ini"), "[Form]\r\n");
        m_window.resize(1000, 700);
        auto* layout = new QVBoxLayout(&m_window);
        m_area = new QMdiArea(&m_window);
        layout->addWidget(m_area);
        m_window.show();
        setFormHost(m_area);
        // Windows that check the user's code when they open find it held (the shared
        // tables are made first: making them points the permission set at their own).
        mainTables();
        m_permissions.addField(QStringLiteral("c_permission"));
        m_permissions.open();
        for (const char* code : {"1031", "1061", "1062"})
            m_permissions.appendRecord({QLatin1String(code)});
        programState().permissionSet = &m_permissions;
    }

    void TearDown() override {
        programState().permissionSet = nullptr;
        m_area->closeAllSubWindows();
        test::flushDeletes();
        setFormHost(nullptr);
    }

    QTemporaryDir m_folder;
    DataSet m_permissions;
    test::FixtureServer m_server;
    test::RecordingInteraction m_ui;
    QWidget m_window;
    QMdiArea* m_area = nullptr;
};

} // namespace

// Every window of the catalogue is built: a row without a factory would open a stand-in.
TEST(FormCatalogue, EveryRowHasARegisteredFactory) {
    for (const OpenerEntry& row : openerTable())
        EXPECT_TRUE(isFormRegistered(row.formClass))
            << "stand-in: " << row.formClass.toStdString()
            << (row.kind == FormKind::Dialog ? "  (dialog)  " : "  (module window)  ")
            << row.caption.toStdString();
}

TEST(FormCatalogue, RowsAreWellFormedAndUnique) {
    QSet<QString> openers;
    QSet<QString> forms;
    QSet<int> codesByCode;
    for (const OpenerEntry& row : openerTable()) {
        SCOPED_TRACE(row.formClass.toStdString());
        EXPECT_TRUE(row.opener.startsWith("Show_"));
        EXPECT_TRUE(row.formClass.startsWith("T"));
        EXPECT_FALSE(row.caption.isEmpty());
        EXPECT_FALSE(openers.contains(row.opener));
        EXPECT_FALSE(forms.contains(row.formClass));
        openers.insert(row.opener);
        forms.insert(row.formClass);
        EXPECT_EQ(findOpener(row.opener), &row);
        EXPECT_EQ(findOpenerOfForm(row.formClass), &row);
        if (row.opensByCode) {
            // A code opens one window, and only a window that opens without arguments.
            EXPECT_GT(row.code, 0);
            EXPECT_NE(row.open, nullptr);
            EXPECT_FALSE(codesByCode.contains(row.code));
            codesByCode.insert(row.code);
            EXPECT_EQ(openerOfPermissionCode(row.code), row.open);
        }
    }
}

TEST_F(FormCatalogueTest, AModuleStandInOpensAtItsDesignedSizeInsideTheFrame) {
    // The first module window, with its factory taken away for this test.
    const OpenerEntry* standIn = nullptr;
    for (const OpenerEntry& row : openerTable())
        if (row.kind == FormKind::ModuleWindow && row.open) {
            standIn = &row;
            break;
        }
    ASSERT_TRUE(standIn);
    const FormFactory built = formRegistry().replace(standIn->formClass, {});
    struct Restore {
        QString formClass;
        FormFactory factory;
        ~Restore() { formRegistry().replace(formClass, factory); }
    } restore{standIn->formClass, built};
    ASSERT_FALSE(isFormRegistered(standIn->formClass));
    standIn->open();
    QWidget* window = formInstance(standIn->formClass);
    ASSERT_TRUE(window);
    EXPECT_GE(window->width(), 360);
    EXPECT_GE(window->height(), 140);
    EXPECT_TRUE(m_area->viewport()->rect().contains(window->parentWidget()->geometry()));
    EXPECT_FALSE(window->windowIcon().isNull()); // the program's icon
    window->parentWidget()->close();
}

TEST_F(FormCatalogueTest, EveryRowOpensAsItsWindowOrAsAStandInOfItsKind) {
    for (const OpenerEntry& row : openerTable()) {
        SCOPED_TRACE(row.formClass.toStdString());
        const bool built = isFormRegistered(row.formClass);
        std::optional<SeenWindow> seen;
        if (row.kind == FormKind::Dialog) {
            seen = runClosingModal(openerCall(row));
        } else {
            programState().stored_second_password.clear();
            openerCall(row)();
            if (QWidget* window = formInstance(row.formClass)) {
                seen = look(window, false);
                EXPECT_NE(qobject_cast<QMdiSubWindow*>(window->parentWidget()), nullptr);
            }
        }
        ASSERT_TRUE(seen) << "nothing opened";
        EXPECT_EQ(seen->dialogKind, row.kind == FormKind::Dialog);
        // A built window is designed with the catalogue's caption (it may add to it); once shown it
        // may put the values it was opened for in its place.
        const auto carries = [&](const QString& caption) {
            return caption == row.caption || caption.trimmed().startsWith(row.caption.trimmed());
        };
        QString designCaption = seen->caption;
        if (built) {
            const std::unique_ptr<QWidget> made(formRegistry().factory(row.formClass)(nullptr));
            designCaption = made->windowTitle();
        }
        EXPECT_TRUE(carries(seen->caption) || carries(designCaption))
            << seen->caption.toStdString() << " / " << designCaption.toStdString();
        // A built window carries its form's name; a stand-in its class and says it is not there yet.
        EXPECT_EQ(seen->standIn, !built);
        EXPECT_EQ(seen->objectName, built ? row.formClass.mid(1) : row.formClass);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(FormCatalogue, TheMenuAndTheLauncherReachOnlyCatalogueRows) {
    Tmf mf;
    for (const MenuItemSpec& item : mainMenuSpecs()) {
        SCOPED_TRACE(item.name.toStdString());
        if (item.parent.isEmpty())
            continue; // a top item opens its menu
        EXPECT_TRUE(mf.hasCommand(item.command)) << item.command.toStdString();
        if (const OpenerEntry* row = findOpener(item.command); row && item.shown == MenuShown::Code)
            EXPECT_EQ(item.code, row->code);
    }
    for (const LauncherButton& button : launcherButtons()) {
        SCOPED_TRACE(button.name.toStdString());
        if (button.name == "BB_Exit")
            continue;
        bool found = false;
        for (const OpenerEntry& row : openerTable())
            if (row.open && row.open == button.open) {
                found = true;
                EXPECT_EQ(button.formCode, row.code);
            }
        EXPECT_TRUE(found);
    }
}

TEST(FormRegistry, RefusesAWindowOutsideTheCatalogueATwiceRegisteredOneAndAnEmptyFactory) {
    FormRegistry forms;
    const FormFactory make = [](QWidget* parent) -> QWidget* { return new QDialog(parent); };
    EXPECT_THROW(forms.add("Tnothing_f", make), Error);
    forms.add("Tabout_f", make);
    EXPECT_TRUE(forms.contains("Tabout_f"));
    EXPECT_THROW(forms.add("Tabout_f", make), Error);
    EXPECT_THROW(forms.add("Tsms_send_f", {}), Error);
    EXPECT_FALSE(forms.contains("Tsms_send_f"));
}

TEST(FormCatalogue, StandInOfAModuleWindowFreesItselfAndADialogIsModal) {
    for (const char* formClass : {"Tdental_chart_f", "Tticketing_f"}) {
        SCOPED_TRACE(formClass);
        const OpenerEntry* row = findOpenerOfForm(formClass);
        ASSERT_NE(row, nullptr);
        QPointer<QWidget> window = createStandIn(*row);
        ASSERT_TRUE(window);
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            EXPECT_TRUE(dialog->isModal());
        else
            EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_TRUE(window->findChild<QLabel*>("L_Not_Available")->text().contains("not available yet"));
        EXPECT_TRUE(
            window->findChild<QLabel*>("L_Not_Available")->text().contains(QStringLiteral("آماده نیست")));
        delete window.data();
    }
}
