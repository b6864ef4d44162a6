/*
 * A read-only dialog that lists the deposits of one person through operation 3501. On its first
 * show it takes cp and np from the program state and keeps them in a record that lasts for the
 * whole run; when the state has no value, the kept one is used. Nothing is loaded unless there is
 * both a positive cp and a non-empty name. The window's bounds are read from its option file when
 * it is built and written back in done(), so the placement carries over between openings.
 */
#include "desk/internal/deposit_reception_f.h"

#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "desk/internal/cashbox.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// One name serves as the object name, the title, and the key of the option file and temp folder,
// so these stay in step.
const QString formName = QStringLiteral("deposit_reception_f");

// The dialog's own person, kept for the program run.
struct DialogPerson {
    int cp = 0;
    QString np;
};
// This is a function-local static, so it is created on first use and shared by every instance of
// the dialog for the rest of the run.
DialogPerson& dialogPerson() {
    static DialogPerson person;
    return person;
}

} // namespace

Tdeposit_reception_f::Tdeposit_reception_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(formName);
    setLayoutDirection(Qt::RightToLeft);
    m_deposits = new DataSet(QStringLiteral("CDS_3501"), this);

    m_count = new QLabel(QStringLiteral("---"), this);
    m_count->setObjectName(QStringLiteral("L_Count_3501"));
    m_count->setToolTip(QStringLiteral("تعداد صندوق"));
    m_cp = new QLineEdit(this);
    m_cp->setObjectName(QStringLiteral("E_selected_cp"));
    m_cp->setToolTip(QStringLiteral("Selected cp"));
    m_np = new QLineEdit(this);
    m_np->setObjectName(QStringLiteral("E_selected_np"));
    m_np->setToolTip(QStringLiteral("Selected np"));
    // Both boxes only show the person; they take no typing.
    for (QLineEdit* e : {m_cp, m_np})
        e->setReadOnly(true);
    auto* top = new QHBoxLayout;
    top->addWidget(m_cp);
    top->addWidget(m_np, 1);
    top->addWidget(m_count);

    auto* pages = new QTabWidget(this);
    auto* first = new QWidget;
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new DataGrid(m_deposits, first);
    m_grid->setObjectName(QStringLiteral("DBG_3501"));
    m_grid->setAlternateMoneyGreen(true);
    firstLayout->addWidget(m_grid);
    pages->addTab(first, QStringLiteral("0"));
    // Pages "1" and "2" are left empty; only the first page holds the list.
    pages->addTab(new QWidget, QStringLiteral("1"));
    pages->addTab(new QWidget, QStringLiteral("2"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    resize(760, 420);

    const QString option = windowOptionFilePath(formName);
    // Saved bounds are applied only when an option file exists; otherwise the 760x420 size stands.
    if (QFileInfo::exists(option))
        placeWindow(this, readFormBounds(IniFile(option), normalBounds(this)));
}

void Tdeposit_reception_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, which come from the window system, are ignored, and m_shown limits the
    // load to the first show of each dialog.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tdeposit_reception_f::FormShow() {
    const ProgramState& state = programState();
    DialogPerson& person = dialogPerson();
    // The state overrides the kept person only where it has a value. A state cp of 0 with a kept
    // cp of 57 still shows 57.
    if (state.selected_cp > 0)
        person.cp = state.selected_cp;
    if (!state.selected_np.isEmpty())
        person.np = state.selected_np;
    if (person.cp > 0)
        m_cp->setText(QString::number(person.cp));
    m_np->setText(person.np);
    // A kept cp without a name leaves the list unopened and the count at "---".
    if (person.cp <= 0 || person.np.isEmpty())
        return;
    // The values are the cp and three empties, with the user appended last by userLast.
    openTable(*m_deposits, 3501,
              Login_Session().userLast({QString::number(person.cp), QString(), QString(), QString()}));
    Set_Deposit_List_Captions();
}

void Tdeposit_reception_f::Set_Deposit_List_Captions() {
    // An empty result leaves the count and titles as they were.
    if (!hasRows(*m_deposits))
        return;
    m_count->setText(QString::number(m_deposits->recordCount()));
    m_grid->translateTitles();
    m_grid->setColumnWidths(80, {{1, 40}, {2, 100}});
    // This runs after the fixed widths, so any title still cut gets a wider column.
    widenToTitles(*m_grid);
}

// The temp folder is created first so the option file can be written. The update is committed only
// after the bounds are written, and an exception becomes a message without stopping the close.
void Tdeposit_reception_f::done(int result) {
    try {
        QDir().mkpath(windowTempFolder(formName));
        IniFile option(windowOptionFilePath(formName));
        IniFile::Update update(option);
        writeFormBounds(option, normalBounds(this));
        update.commit();
    } catch (const std::exception& e) {
        interaction().showMessage(QString::fromUtf8(e.what()));
    }
    QDialog::done(result);
}

} // namespace kv
