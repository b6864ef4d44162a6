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
#include "tests/support/catalogueprogram.h"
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

// Copies what later checks need; the caller passes dialogKind because only it knows whether the
// window came up modal or was found in the host.
SeenWindow look(QWidget* window, bool dialogKind) {
    return {window->objectName(), window->windowTitle(), dialogKind,
            window->findChild<QLabel*>("L_Not_Available") != nullptr};
}

// Runs an opener; the first modal window that comes up is looked at and closed.
std::optional<SeenWindow> runClosingModal(const std::function<void()>& open) {
    std::optional<SeenWindow> seen;
    // The values are copied inside the callback, while the modal window is still there to be read.
    test::runClosingModal(open, [&](QWidget* modal) { seen = look(modal, modal->isModal()); });
    return seen;
}

// The call that opens a row's window; openers with arguments get neutral ones.
std::function<void()> openerCall(const OpenerEntry& row) {
    // Each opener that takes arguments is called by name with fixed values: zero and false, an
    // amount of 1000 whole units, or payment hand-offs built from ones. The confirm-message row is
    // opened through openDialog by its class name.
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

// The catalogue's program with a frame to open windows in.
class FormCatalogueTest : public test::CatalogueProgram {
protected:
    // The base program is set up first, and the area becomes the form host only once the frame
    // holding it is shown, so windows a test opens land in a visible area.
    void SetUp() override {
        test::CatalogueProgram::SetUp();
        m_window.resize(1000, 700);
        auto* layout = new QVBoxLayout(&m_window);
        m_area = new QMdiArea(&m_window);
        layout->addWidget(m_area);
        m_window.show();
        setFormHost(m_area);
    }

    void TearDown() override {
        // Subwindows are closed and their deferred deletions run while the host is still set; only
        // then is the host cleared and the base program torn down.
        m_area->closeAllSubWindows();
        test::flushDeletes();
        setFormHost(nullptr);
        test::CatalogueProgram::TearDown();
    }

    QWidget m_window;
    QMdiArea* m_area = nullptr;
};

} // namespace

// Every window of the catalogue is built: a row without a factory would open a stand-in.
TEST(FormCatalogue, EveryRowHasARegisteredFactory) {
    // The message names the form class, whether it is a dialog or a module window, and its
    // caption, so each missing factory can be found from the output alone.
    for (const OpenerEntry& row : openerTable())
        EXPECT_TRUE(isFormRegistered(row.formClass))
            << "stand-in: " << row.formClass.toStdString()
            << (row.kind == FormKind::Dialog ? "  (dialog)  " : "  (module window)  ")
            << row.caption.toStdString();
}

// Each row needs a Show_ opener, a T-prefixed form class and a caption, and no opener or class may
// appear twice.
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
        // Pointer equality: both lookups must hand back this very entry of the table, not a copy.
        EXPECT_EQ(findOpener(row.opener), &row);
        EXPECT_EQ(findOpenerOfForm(row.formClass), &row);
        if (row.opensByCode) {
            // A code opens one window, and only a window that opens without arguments.
            EXPECT_GT(row.code, 0);
            EXPECT_NE(row.open, nullptr);
            // The permission-code lookup gives one opener per code, so no two rows opened by code
            // may share a code.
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
    // replace hands back the factory it displaces; putting an empty one in leaves the class
    // unregistered, as the next assertion checks.
    const FormFactory built = formRegistry().replace(standIn->formClass, {});
    // The destructor puts the saved factory back, so the shared registry is restored even when an
    // ASSERT ends the test early.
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

// Opens every row in turn: dialogs are caught while modal and closed, and module windows are
// opened in the host and found by class name. The ASSERT stops the loop at the first row that
// shows nothing.
TEST_F(FormCatalogueTest, EveryRowOpensAsItsWindowOrAsAStandInOfItsKind) {
    for (const OpenerEntry& row : openerTable()) {
        SCOPED_TRACE(row.formClass.toStdString());
        const bool built = isFormRegistered(row.formClass);
        std::optional<SeenWindow> seen;
        if (row.kind == FormKind::Dialog) {
            seen = runClosingModal(openerCall(row));
        } else {
            // Cleared before each module window, so no row opens with a second password left
            // stored by an earlier one.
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
            // Trimmed prefix match: a catalogue caption of "Patients " is carried by "Patients -
            // 12", since that starts with "Patients".
            return caption == row.caption || caption.trimmed().startsWith(row.caption.trimmed());
        };
        QString designCaption = seen->caption;
        if (built) {
            // For a built class, a second parentless instance is made straight from its factory to
            // read the caption it was designed with; the unique_ptr deletes it at the end of the
            // block.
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

// Each menu item under a parent must name a command for which mf.hasCommand holds, and an item
// shown by code must carry its row's code. Each launcher button except BB_Exit must share its
// opener with a catalogue row and carry that row's code.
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

// A fresh registry throws Error for a class outside the catalogue, for a second add of a class it
// already holds, and for an empty factory. The refused empty factory leaves its class
// unregistered.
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
        // Deleted by hand, since it is never shown or closed here.
        delete window.data();
    }
}
