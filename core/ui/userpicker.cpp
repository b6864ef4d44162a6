/*
 * A dialog for picking one user from the list that server operation 2450 returns for a typed name.
 * Each change of the search text asks the server again. The rows go into a data set, which a
 * multi-select grid shows. When the dialog first shows, it resets the program state's
 * user_select_code to 0 and loads the list with no filter. Ok writes the current row's cp into
 * user_select_code and closes the dialog; when the report window TReport_1_F is open, it first
 * copies that row's np into the filter table.
 */
#include "core/ui/userpicker.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "core/ui/pickerrules.h"
#include "core/ui/windowparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

Tuser_select_f::Tuser_select_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("user_select_f"));
    setWindowTitle(QStringLiteral("انتخاب کاربر"));
    setLayoutDirection(Qt::RightToLeft);

    // The dialog owns this data set. Each call to loadList fills it again, and the grid shows
    // whatever it holds.
    m_list = new DataSet(QStringLiteral("CDS_2450"), this);
    auto* hint = new QLabel(QStringLiteral("Ctrl+Click To select"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Search_name_user"));
    m_search->setPlaceholderText(QStringLiteral("جستجوی نام کاربری"));
    auto* searchButton = new QPushButton(QStringLiteral("Search"), this);
    searchButton->setObjectName(QStringLiteral("BB_Search"));
    searchButton->setToolTip(QStringLiteral("Search"));
    // Not auto-default, so pressing Enter in the search box never triggers this button.
    searchButton->setAutoDefault(false);
    m_grid = new DataGrid(m_list, this);
    m_grid->setObjectName(QStringLiteral("DBG_2450"));
    // Extended selection lets Ctrl+Click mark several rows, as the hint says, but only the current
    // row is read when Ok is pressed.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("BB_Select"));
    ok->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 1);
    top->addWidget(searchButton);
    top->addWidget(hint);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(520, 420);

    // Every change of the text, typed or pasted, reloads the list from the server through
    // loadList.
    connect(m_search, &QLineEdit::textChanged, this, &Tuser_select_f::E_Search_name_userChange);
    connect(ok, &QPushButton::clicked, this, &Tuser_select_f::BB_SelectClick);
}

Tuser_select_f::~Tuser_select_f() {
    // Done before the members go away, so signals sent while Qt tears the dialog down (focus
    // changes, the grid's model going) never reach the slots above.
    disconnectForDeletion(this);
}

void Tuser_select_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base show runs first, so the dialog is already on screen when m_firstShow is given
    // FormShow to run.
    m_firstShow([this] { FormShow(); });
}

void Tuser_select_f::FormShow() {
    // Cleared before the list loads, so a caller reading the code after the dialog closes without
    // Ok sees 0 rather than an earlier pick.
    programState().user_select_code = 0;
    loadList(QString());
}

void Tuser_select_f::E_Search_name_userChange() {
    // Only errors of type Error are shown in a message; an exception of any other type still
    // leaves the slot.
    try {
        loadList(m_search->text());
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
}

void Tuser_select_f::loadList(const QString& typed) {
    const LoginSession& s = Login_Session();
    // Operation 2450 goes out with the filter built from the typed text, plus the login session's
    // token and user code.
    Server_Open_DataSet(*m_list, 2450, userListParam(typed), s.sessionToken, s.userCodeText);
    // Titles and widths are set again after every open, so they apply to the columns of the answer
    // just loaded.
    m_grid->translateTitles();
    m_grid->setColumnWidths(120);
    // Puts the cursor on the first row, so Ok picks it even if the user clicks no row. An inactive
    // set is left alone.
    if (m_list->isActive())
        m_list->first();
}

void Tuser_select_f::BB_SelectClick() {
    // Without an open, non-empty list that has a cp column, nothing is written and the dialog
    // stays open.
    if (m_list->isActive() && !m_list->isEmpty() && m_list->hasField(u"cp")) {
        // The np value is copied only while that report form is open and the list carries an np
        // column. The filter table must also be open and have an ins_np field.
        if (isFormOpen(QStringLiteral("TReport_1_F")) && m_list->hasField(u"np")) {
            DataSet& filter = mainTables().CDS_Filter;
            if (filter.isActive() && filter.hasField(u"ins_np")) {
                filter.edit();
                filter.fieldByName(u"ins_np").setAsString(m_list->value(u"np"));
                filter.post();
            }
        }
        // The cp text is trimmed and converted with toInt, so a code that is not a number is
        // stored as 0.
        programState().user_select_code = trimmedText(m_list->value(u"cp")).toInt();
        accept();
    }
    // Only the row under the cursor counts, though the grid lets several be marked.
    interaction().showMessage(QStringLiteral(":) select multi user coming soon"));
}

} // namespace kv
