/*
 * Lets the user find a server-side settings column by typing part of its name, then read its
 * current value and overwrite it. Typing in the search box runs operation 4501 into m_found, and
 * the grid shows the result. Each move of the current row copies that row's table and column names
 * into the read-only boxes. Double-click or Enter on the grid runs 4502 for that row and puts the
 * value in the New Value box. OK asks for confirmation and then runs 4503 with the edited text.
 * Each server call catches and shows its own errors, so a failure leaves the dialog as it was.
 */
#include "admin/internal/applicationsettings_f.h"

#include "admin/internal/applicationsettingsrules.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/net/gateway.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/windowparts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kv {

namespace {


} // namespace

Tapplication_settings_f::Tapplication_settings_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("application_settings_f"));
    setWindowTitle(QStringLiteral("Application settings"));
    // Both datasets are Qt children of the dialog and are destroyed with it.
    m_found = new DataSet(QStringLiteral("CDS_4501"), this);
    m_value = new DataSet(QStringLiteral("CDS_4502"), this);

    m_pages = new QTabWidget(this);
    auto* page = new QWidget(m_pages);
    m_pages->addTab(page, QString());
    m_pages->addTab(new QWidget(m_pages), QString()); // present but empty

    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("E_Search_Str"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("COLUMN NAME  Search :"), page));
    top->addWidget(m_search, 1);

    m_grid = new DataGrid(m_found, page);
    m_grid->setObjectName(QStringLiteral("DBG_4501"));

    m_tableName = new QLineEdit(page);
    m_tableName->setObjectName(QStringLiteral("DBE_TABLE_NAME"));
    m_tableName->setReadOnly(true);
    m_columnName = new QLineEdit(page);
    m_columnName->setObjectName(QStringLiteral("DBE_COLUMN_NAME"));
    m_columnName->setReadOnly(true);
    m_newValue = new QLineEdit(page);
    m_newValue->setObjectName(QStringLiteral("E_New_Value"));
    m_ok = formButton(page, "BB_OK", QStringLiteral("OK"));

    auto* bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("TABLE NAME :"), page), 0, 0);
    bottom->addWidget(m_tableName, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("COLUMN NAME :"), page), 1, 0);
    bottom->addWidget(m_columnName, 1, 1);
    bottom->addWidget(new QLabel(QStringLiteral("New Value :"), page), 2, 0);
    bottom->addWidget(m_newValue, 2, 1);
    bottom->addWidget(m_ok, 2, 2);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top);
    pageLayout->addWidget(m_grid, 1);
    pageLayout->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    resize(854, 387);
    m_pages->setCurrentIndex(0);

    // Every change of text re-runs the server search, except when the box holds only blanks.
    connect(m_search, &QLineEdit::textChanged, this, &Tapplication_settings_f::search);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { readValue(); });
    connect(m_ok, &QPushButton::clicked, this, &Tapplication_settings_f::writeValue);
    // A cursor move and a full reload both refresh the name boxes and bring the grid selection
    // back into line.
    connect(m_found, &DataSet::currentChanged, this, [this] { showCurrentRow(); });
    connect(m_found, &DataSet::rowsReset, this, [this] { showCurrentRow(); });
    // With the filter installed, Enter in these three widgets moves on through the form and is
    // consumed here, so it never reaches the dialog's own key handling.
    m_search->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_newValue->installEventFilter(this);
}

Tapplication_settings_f::~Tapplication_settings_f() {
    disconnectForDeletion(this);
}

void Tapplication_settings_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the search box every time the dialog is shown, not only the first time.
    m_search->setFocus();
}

bool Tapplication_settings_f::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterPress(event)) {
        if (watched == m_search) {
            // Enter in the search box moves to the grid only when a non-blank search has produced
            // rows. Either way the key is swallowed.
            if (!m_search->text().trimmed().isEmpty() && m_found->isActive() && !m_found->isEmpty())
                m_grid->setFocus();
            return true;
        }
        if (watched == m_grid) {
            // Enter on the grid does the same as a double-click: it reads the current row's value.
            readValue();
            return true;
        }
        if (watched == m_newValue) {
            // Enter after typing a value moves focus to OK instead of writing straight away, so a
            // write always goes through the button.
            m_ok->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tapplication_settings_f::search(const QString& text) {
    // An emptied box keeps the last list on screen.
    if (text.trimmed().isEmpty())
        return;
    const LoginSession& session = Login_Session();
    try {
        // The session's token and user code go with every call. On an error the previous list
        // stays on screen.
        Server_Open_DataSet(*m_found, 4501, settingsSearchParam(text), session.sessionToken,
                            session.userCodeText);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return;
    }
    if (!m_found->isEmpty())
        m_found->first(); // a fresh list starts at its first row
    // Widths are applied again after every search, once the dataset has been reopened.
    m_grid->setColumnWidths(100, {{0, 200}, {1, 400}});
    // This is called directly as well as through the dataset signals, so the name boxes show the
    // new first row straight away.
    showCurrentRow();
}

void Tapplication_settings_f::showCurrentRow() {
    // The name boxes are refreshed in every case. Only moving the grid selection needs a real row.
    const bool hasRow = m_found->isActive() && !m_found->isEmpty();
    m_tableName->setText(currentText(*m_found, u"TABLE_NAME"));
    m_columnName->setText(currentText(*m_found, u"COLUMN_NAME"));
    if (hasRow) {
        const QModelIndex current = m_grid->model()->index(m_found->currentRow(), 0);
        // Comparing rows first means an unchanged selection is left alone, not set again.
        if (m_grid->currentIndex().row() != current.row())
            m_grid->setCurrentIndex(current);
    }
}

void Tapplication_settings_f::readValue() {
    // With no active, non-empty list there is no row to read, so nothing is sent.
    if (!m_found->isActive() || m_found->isEmpty())
        return;
    const LoginSession& session = Login_Session();
    try {
        // Table and column come from m_found's current row, so the value read belongs to the row
        // the name boxes show.
        Server_Open_DataSet(*m_value, 4502,
                            settingsReadParam(m_found->value(QStringLiteral("TABLE_NAME")),
                                              m_found->value(QStringLiteral("COLUMN_NAME"))),
                            session.sessionToken, session.userCodeText);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return;
    }
    // A reply with no rows or no Field_Value column leaves the New Value box as it was, with no
    // message.
    if (!m_value->isActive() || m_value->isEmpty() || !m_value->hasField(QStringLiteral("Field_Value")))
        return;
    m_newValue->setText(m_value->value(QStringLiteral("Field_Value")));
    m_newValue->setFocus();
}

void Tapplication_settings_f::writeValue() {
    // Nothing is written without a current row and a non-blank new value. Text made only of
    // whitespace counts as blank.
    if (!m_found->isActive() || m_found->isEmpty() || m_newValue->text().trimmed().isEmpty())
        return;
    const QString table = m_found->value(QStringLiteral("TABLE_NAME"));
    const QString column = m_found->value(QStringLiteral("COLUMN_NAME"));
    // The untrimmed text is passed on, because the rules functions trim it themselves for both the
    // question and the parameter.
    const QString value = m_newValue->text();
    // If the user declines, the method ends here and nothing is sent.
    if (!interaction().askYesNo(settingsWriteQuestion(table, column, value)))
        return;
    const LoginSession& session = Login_Session();
    int result = 0;
    try {
        result = Server_Exec_Operation(4503, settingsWriteParam(table, column, value), session.sessionToken,
                                       session.userCodeText);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return;
    }
    // Only a positive result counts as success, and it returns focus to the grid. The list is not
    // reloaded in either case.
    if (result > 0)
        m_grid->setFocus();
}

} // namespace kv
