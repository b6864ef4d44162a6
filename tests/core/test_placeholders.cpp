/*
 * Tests the placeholder registry. placeholderForms lists, in opener-table order, each opener class
 * that has a placeholder entry and no registered form, with the table's caption and whether the
 * window is a dialog. findPlaceholder looks up an entry by class name. createPlaceholder builds a
 * window with that caption that says it is not available. registerForm takes a class off the list,
 * and registering an empty factory puts it back, so the list follows the registrations as they
 * stand when it is read.
 */
#include "core/placeholders.h"

#include "core/openers.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSet>

#include <gtest/gtest.h>

#include <iostream>

using namespace kv;

namespace {
// Windows that exist and must never fall back to a stand-in.
const QStringList builtForms = {"Tconfig_f", "Tprog_log_f", "Tconfirm_showmessage_f"};
} // namespace

// The list each later piece of work starts from.
TEST(Placeholders, PrintsTheWindowsStillToBuild) {
    // Prints the remaining classes for whoever reads the test output. The test fails only if the
    // list is empty.
    const QList<PlaceholderForm> left = placeholderForms();
    std::cout << "Placeholders left: " << left.size() << "\n";
    for (const PlaceholderForm& form : left)
        std::cout << "  " << form.formClass.toStdString()
                  << (form.modal ? "  (dialog)  " : "  (module window)  ") << form.caption.toStdString()
                  << "\n";
    EXPECT_FALSE(left.isEmpty());
}

TEST(Placeholders, EveryOpenerOpensItsWindowOrAStandIn) {
    // Built windows are not listed; every other form of the table is, with the table's caption and kind.
    for (const OpenerEntry& entry : openerTable()) {
        SCOPED_TRACE(entry.formClass.toStdString());
        // Built forms have no placeholder entry at all, so findPlaceholder returns nothing for
        // them.
        const auto form = findPlaceholder(entry.formClass);
        if (builtForms.contains(entry.formClass)) {
            EXPECT_FALSE(form.has_value());
            continue;
        }
        ASSERT_TRUE(form.has_value());
        EXPECT_EQ(form->caption, entry.caption);
        // A placeholder is modal exactly when the opener table marks its form as a Dialog.
        EXPECT_EQ(form->modal, entry.kind == FormKind::Dialog);
    }
}

TEST(Placeholders, ListHoldsEachFormOnceInOpenerOrder) {
    QStringList listed;
    for (const OpenerEntry& entry : openerTable())
        if (findPlaceholder(entry.formClass))
            listed << entry.formClass;
    // 84 opener entries have placeholder entries, whether or not a form is registered for them.
    EXPECT_EQ(listed.size(), 84);

    QStringList left;
    for (const PlaceholderForm& form : placeholderForms())
        left << form.formClass;
    // Building a set and comparing sizes shows that no class appears twice.
    EXPECT_EQ(QSet<QString>(left.begin(), left.end()).size(), left.size());
    QStringList expected;
    for (const QString& formClass : listed)
        if (!isFormRegistered(formClass))
            expected << formClass;
    // The list must equal the entries with placeholders minus the registered forms, in the same
    // order.
    EXPECT_EQ(left, expected);
}

TEST(Placeholders, WindowsBeingBuiltStayListedUntilTheyRegister) {
    for (const char* formClass : {"Tdashboard_f", "Tform_builder_f", "Tbutton_f"})
        EXPECT_TRUE(findPlaceholder(formClass).has_value()) << formClass;

    // The steps below end by registering an empty factory, which would undo a real About box, so
    // the test is skipped when Tabout_f is already registered.
    const bool wasRegistered = isFormRegistered("Tabout_f");
    if (wasRegistered)
        GTEST_SKIP() << "the About box is built";
    auto contains = [](const QString& formClass) {
        for (const PlaceholderForm& form : placeholderForms())
            if (form.formClass == formClass)
                return true;
        return false;
    };
    EXPECT_TRUE(contains("Tabout_f"));
    // Registering a factory removes the class from the list at once.
    registerForm("Tabout_f", [](QWidget* parent) -> QWidget* { return new QDialog(parent); });
    EXPECT_FALSE(contains("Tabout_f"));
    // The empty factory returns the registry to the state the test found it in.
    registerForm("Tabout_f", {});
    EXPECT_TRUE(contains("Tabout_f"));
}

TEST(Placeholders, StandInIsOfTheRightKindAndSaysItIsNotAvailable) {
    struct Case {
        const char* formClass;
        bool modal;
        const char* caption;
    };
    const Case cases[] = {
        {"Tticketing_f", true, "تیکت"},
        {"Tsecond_password_f", true, "لطفا رمز دوم وارد شود"},
        {"Tdental_chart_f", false, "چارت دندانی"},
        {"TReport_1_F", false, "  گزارشات و اجرای عملیات "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formClass);
        QPointer<QWidget> window = createPlaceholder(c.formClass);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->objectName(), c.formClass);
        EXPECT_EQ(window->windowTitle(), c.caption);
        auto* dialog = qobject_cast<QDialog*>(window.data());
        // Dialog placeholders are modal QDialogs. Module-window placeholders are widgets that
        // delete themselves when closed.
        EXPECT_EQ(dialog != nullptr, c.modal);
        if (dialog)
            EXPECT_TRUE(dialog->isModal());
        else
            EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
        const auto* text = window->findChild<QLabel*>("L_Not_Available");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->text().contains("not available yet"));
        // Deleted directly, because neither kind of window is shown or closed here.
        delete window.data();
    }
}

TEST(Placeholders, FormsOutsideTheListHaveNoStandIn) {
    // A built form such as Tconfig_f and an unknown class both give a null window.
    EXPECT_EQ(createPlaceholder("Tconfig_f"), nullptr);
    EXPECT_EQ(createPlaceholder("Tnothing_f"), nullptr);
    EXPECT_FALSE(findPlaceholder("Tnothing_f").has_value());
}
