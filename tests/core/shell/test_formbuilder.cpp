/*
 * Opens the form builder twice and checks each opening. A zero-interval timer polls the event loop
 * for the active modal dialog, records its name, caption, modality, tab pages and the messages
 * shown so far, then rejects it so the blocking call returns. After each opening, no further
 * message may have appeared and no instance stays registered.
 */
#include "core/shell/buttonlauncher.h"
#include "core/shell/formbuilder.h"
#include "core/ui/openers.h"
#include "tests/support/recordinginteraction.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

TEST(FormBuilder, OpensModallyWithItsCaptionAndAlwaysSaysItIsNotConfigured) {
    kv::test::RecordingInteraction ui;

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ui.clear();
        struct Seen {
            QString objectName, caption;
            bool modal = false;
            int pages = -1;
            int emptyPages = 0;
            QStringList shownSoFar;
        };
        std::optional<Seen> seen;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Records only the first sighting; later ticks in the same round do nothing.
            if (!dialog || seen)
                return;
            Seen s;
            s.objectName = dialog->objectName();
            s.caption = dialog->windowTitle();
            s.modal = dialog->isModal();
            if (const auto* pages = dialog->findChild<QTabWidget*>()) {
                s.pages = pages->count();
                for (int i = 0; i < pages->count(); ++i)
                    s.emptyPages += pages->widget(i)->children().isEmpty() ? 1 : 0;
            }
            s.shownSoFar = ui.messages();
            seen = s;
            dialog->reject();
        });
        closer.start();
        // Blocks in the dialog's modal loop until the timer rejects it.
        Show_form_builder_f();
        closer.stop();

        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->objectName, "form_builder_f");
        EXPECT_EQ(seen->caption, QStringLiteral(" فرم ساز "));
        EXPECT_TRUE(seen->modal);
        EXPECT_EQ(seen->pages, 2);
        EXPECT_EQ(seen->emptyPages, 2);
        // The message comes as the window shows, once per opening.
        EXPECT_EQ(seen->shownSoFar, QStringList{QStringLiteral(". تنظیمات فرم ساز انجام نشده است  ")});
        // Nothing more is shown after the dialog closes.
        EXPECT_EQ(ui.messages(), seen->shownSoFar);
        EXPECT_FALSE(isFormOpen(QStringLiteral("Tform_builder_f")));
    }
}
