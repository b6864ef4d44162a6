#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/ui/openers.h"
#include "tests/support/catalogueprogram.h"
#include "tests/support/focus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

using namespace kv;

// In the sanitizer build a report of undefined behaviour stops these tests as an address error
// does: a handler run on a window half destroyed shows first as a call on the wrong type.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

namespace {

// What a user types or picks in. The line edit and the list of a combo box or a spin box are
// parts of that box, not boxes of their own.
bool isBox(const QWidget* window, QWidget* w) {
    if (w->window() != window || w->focusPolicy() == Qt::NoFocus)
        return false;
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) &&
        !qobject_cast<QTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) &&
        !qobject_cast<QAbstractItemView*>(w))
        return false;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            return false;
    return true;
}

// The boxes of the window; a window without any offers what else takes the focus (its buttons).
QList<QWidget*> boxesOf(QWidget* window) {
    QList<QWidget*> boxes;
    QList<QWidget*> others;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (isBox(window, w))
            boxes << w;
        else if (w->window() == window && (w->focusPolicy() & Qt::TabFocus))
            others << w;
    }
    return boxes.isEmpty() ? others : boxes;
}

// What the user leaves typed in a box before the window goes: a box that acts when it is left
// acts on it.
void typeInto(QWidget* box) {
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* combo = qobject_cast<QComboBox*>(box);
    if ((line && !line->isReadOnly()) || (combo && combo->isEditable()))
        QTest::keyClicks(box, QStringLiteral("1"));
}

// Turns the tabs that hold the box to it, as the user's clicks on them would. False when the box
// stays out of reach: on a page only the window turns to, under a panel it keeps hidden, or disabled.
bool bringIntoView(QWidget* window, QWidget* box) {
    for (QWidget* w = box; w != window; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack || stack->currentWidget() == w)
            continue;
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        const int page = tabs ? tabs->indexOf(w) : -1;
        if (page < 0 || !tabs->isTabEnabled(page) || !tabs->isTabVisible(page))
            return false;
        tabs->setCurrentIndex(page);
    }
    return box->isVisibleTo(window) && box->isEnabled();
}

// What a box is called in a failure: its name, or its class and place among the window's boxes.
std::string boxName(QWidget* box, int index) {
    const QString name =
        box->objectName().isEmpty() ? QString::fromLatin1(box->metaObject()->className()) : box->objectName();
    return QStringLiteral("%1 (box %2)").arg(name).arg(index).toStdString();
}

// A window that asks with a modal window of its own while it opens is answered "close" at once:
// this test looks only at what its deletion does.
class ModalCloser {
public:
    explicit ModalCloser(const QPointer<QWidget>& under) : m_under(under) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_under)
                return;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
        });
        m_timer.start();
    }

private:
    const QPointer<QWidget>& m_under;
    QTimer m_timer;
};

// How many of the boxes nothing listens to are tried in each window.
constexpr int quietBoxesPerWindow = 6;

// The user holds every right, so that the pages and panels rights hide are there to reach, and
// the report window shows its filter panel as a user who left it open finds it.
class WindowDeletion : public test::CatalogueProgram {
protected:
    void SetUp() override {
        test::CatalogueProgram::SetUp();
        for (int code = 1000; code <= 9999; ++code)
            if (!hasPermission(code))
                m_permissions.appendRecord({QString::number(code)});
        test::writeFile(windowOptionFilePath(QStringLiteral("Report_1_F")),
                        "[Form]\r\nShow_ScrollBox_Filter=-1\r\n");
    }
};

// Deleting a window never runs anything of it: with the focus in any box a user can reach, the
// window goes without a request, a message or a read of what it has freed (the sanitizer build
// shows the last).
TEST_F(WindowDeletion, EveryWindowDeletedWithTheFocusInABoxSendsAndShowsNothing) {
    for (const OpenerEntry& row : openerTable()) {
        SCOPED_TRACE(row.formClass.toStdString());
        const FormFactory make = formRegistry().factory(row.formClass);
        if (!make)
            continue; // a stand-in: FormCatalogue.EveryRowHasARegisteredFactory names it
        const auto open = [&]() -> QWidget* {
            QWidget* window = make(nullptr);
            if (window)
                window->show();
            return window;
        };

        // The boxes the user can reach, on a window of its own: every box the window listens to,
        // and a few of the others spread over the window (the application's focus is heard
        // wherever it leaves from). -1: a window with nothing that takes the focus is left active.
        QList<int> chosen;
        int boxCount = 0;
        {
            QPointer<QWidget> window;
            ModalCloser closer(window);
            window = open();
            ASSERT_TRUE(window) << "it did not open";
            const QList<QWidget*> boxes = boxesOf(window);
            boxCount = boxes.size();
            QList<int> quiet;
            for (int i = 0; i < boxes.size(); ++i) {
                if (!bringIntoView(window, boxes[i]))
                    continue;
                // Taking the window's handlers off the box tells whether it had any; this window
                // is only looked at.
                (QObject::disconnect(boxes[i], nullptr, window, nullptr) ? chosen : quiet) << i;
            }
            const qsizetype step = quiet.size() / quietBoxesPerWindow + 1;
            for (qsizetype i = 0; i < quiet.size(); i += step)
                chosen << quiet[i];
            std::sort(chosen.begin(), chosen.end());
            if (chosen.isEmpty())
                chosen << -1;
            delete window.data();
            test::flushDeletes();
        }

        for (int index : chosen) {
            QPointer<QWidget> window;
            ModalCloser closer(window);
            window = open();
            ASSERT_TRUE(window);
            const QList<QWidget*> boxes = boxesOf(window);
            ASSERT_EQ(boxes.size(), boxCount) << "the window is made differently each time";
            if (index < 0) {
                window->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            } else {
                QWidget* box = boxes[index];
                SCOPED_TRACE(boxName(box, index));
                ASSERT_TRUE(bringIntoView(window, box));
                EXPECT_TRUE(test::giveFocus(box));
                typeInto(box);
            }
            QCoreApplication::processEvents();
            const std::string focus = index < 0 ? "the window" : boxName(boxes[index], index);

            m_server.clearRequests();
            m_ui.clear();
            delete window.data();
            test::flushDeletes();
            EXPECT_TRUE(m_server.requests().isEmpty())
                << "focus in " << focus << ": sent " << m_server.requests().first().id().toStdString();
            EXPECT_TRUE(m_ui.shown.isEmpty())
                << "focus in " << focus << ": showed " << m_ui.shown.first().text.toStdString();
        }
    }
}

} // namespace
