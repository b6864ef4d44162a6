/*
 * Builds two dialogs in which the user marks several rows of a server list. The shared base lays
 * out a search box, buttons and a grid that colours some rows, and it restores and saves the
 * window's place. It also hands the subclass's FormShow to a first-show helper. Each subclass
 * opens its list by its operation, sets titles and widths, and marks the previous choice from the
 * program state. On OK it writes the marked codes and names back to the program state and accepts.
 * The expert picker also lets the user type the mark and the display order, and send one row's
 * order to the server.
 */
#include "core/ui/markingpicker.h"
#include "core/base/clientconfig.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/net/gateway.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formoptions.h"
#include "core/ui/pickerrules.h"
#include "core/ui/windowparts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Every list is opened with the picker's list parameter and the current session's token and user
// code.
void openList(DataSet& table, int operation) {
    const LoginSession& s = Login_Session();
    Server_Open_DataSet(table, operation, pickerListParam(), s.sessionToken, s.userCodeText);
}

// A closed table counts as having no rows, so callers need no separate active check.
bool hasRows(const DataSet& table) {
    return table.isActive() && !table.isEmpty();
}

} // namespace

// ---- shared

MarkingPicker::MarkingPicker(const Names& names, QWidget* parent) : QDialog(parent), m_names(names) {
    setLayoutDirection(Qt::RightToLeft);
    m_list = new DataSet(QLatin1String(names.table), this);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QLatin1String(names.search));
    m_search->setPlaceholderText(QStringLiteral("جستجو"));
    m_grid = new DataGrid(m_list, this);
    m_grid->setObjectName(QLatin1String(names.grid));
    m_grid->setToolTip(QLatin1String(names.gridHint));
    // Rows that isMarkedRowColoured picks are painted money green in every column. Other rows keep
    // the grid's default colour.
    m_grid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (isMarkedRowColoured(table, row))
            return moneyGreen;
        return std::nullopt;
    });

    m_buttons = new QWidget(this);
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_ok = addButton(names.okButton, QStringLiteral("OK"));
    QPushButton* all = addButton("BB_select_all", QStringLiteral("select all"));
    QPushButton* none = addButton("BB_un_select_all", QStringLiteral("un select all"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_search, 1);
    top->addWidget(m_buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(560, 460);

    // This runs after the default resize, so a saved size replaces 560 by 460.
    restoreLocationSize(this, locationSizePath());

    // Double-click only: Enter and typing edit the cells of an editable grid.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { toggleSelected(*m_list); });
    connect(all, &QPushButton::clicked, this, [this] { setAllSelected(*m_list, true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllSelected(*m_list, false); });
}

MarkingPicker::~MarkingPicker() {
    disconnectForDeletion(this);
}

QPushButton* MarkingPicker::addButton(const char* name, const QString& text) {
    auto* button = formButton(m_buttons, name, text);
    m_buttons->layout()->addWidget(button);
    return button;
}

QString MarkingPicker::locationSizePath() const {
    return windowLocationSizePath(QLatin1String(m_names.form));
}

void MarkingPicker::done(int result) {
    // Accept and reject both end in done, so the place and size are saved however the dialog
    // closes.
    keepLocationSize(this, locationSizePath());
    QDialog::done(result);
}

void MarkingPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow is handed over after Qt's own show handling, so the window is already showing when
    // the list loads.
    m_firstShow([this] { FormShow(); });
}

void MarkingPicker::markPrevious(const QString& codes, const QString& missingMessage) {
    // The lambda captures the message by reference, which holds only while markPreviousChoice
    // runs. Each report is the message followed by the code it was given.
    markPreviousChoice(*m_list, m_names.keyField, codes,
                       [&](int code) { interaction().showMessage(missingMessage + QString::number(code)); });
}

void MarkingPicker::search(const QString& typed) {
    m_list->setFilter(nameSearch(m_names.nameField, typed));
    // Filtering is switched on only when nameSearch gives a non-empty filter.
    m_list->setFiltered(!m_list->filter().isEmpty());
}

// ---- experts

Texpert_f::Texpert_f(QWidget* parent)
    : MarkingPicker({"expert_f", "CDS_expert", "DBG_expert", "1565 Dblclick to select", "E_Search_Expert",
                     "BB_expert_select", QStringLiteral("cp"), QStringLiteral("np_expert")},
                    parent) {
    setObjectName(QStringLiteral("expert_f"));
    setWindowTitle(Translate_Text(QStringLiteral("expert_f"), Login_Session().languageCode));
    QPushButton* order = addButton("BB_Update_Order", QStringLiteral("Update order"));
    // The mark and the display order are typed into the grid; code and name are not.
    grid()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Making the model editable lets cells be typed at all. titleGrid then makes the code and name
    // columns read-only field by field.
    static_cast<DataSetModel*>(grid()->model())->setEditable(true);

    connect(okButton(), &QPushButton::clicked, this, &Texpert_f::BB_expert_selectClick);
    connect(order, &QPushButton::clicked, this, &Texpert_f::BB_Update_OrderClick);
    connect(searchBox(), &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
}

Texpert_f::~Texpert_f() {
    disconnectForDeletion(this);
}

void Texpert_f::FormShow() {
    Write_Prog_Log(QStringLiteral("CDS_expert 1565"));
    loadList();
    // The cursor's expert is reset before marking, so a dialog closed without OK leaves 0.
    programState().selected_cp_expert = 0;
    markPrevious(programState().expert_select_codes, QStringLiteral(" کد متخصص انتخاب شده قبلی پیدا نشد "));
}

void Texpert_f::loadList() {
    openList(*list(), 1565);
    titleGrid();
}

void Texpert_f::titleGrid() {
    DataSet& table = *list();
    grid()->translateTitles();
    for (int i = 0; i < table.fieldCount(); ++i)
        table.fieldDef(i).readOnly = i == 1 || i == 2; // the code and the name
    grid()->setColumnWidths(80, {{2, 200}});
    if (table.isActive())
        table.first();
}

void Texpert_f::BB_expert_selectClick() {
    DataSet& table = *list();
    ProgramState& state = programState();
    // The cursor row's code is taken whether or not that row is marked. An empty list leaves 0.
    if (hasRows(table) && table.hasField(u"cp"))
        state.selected_cp_expert = trimmedText(table.value(u"cp")).toInt();
    state.expert_select_codes.clear();
    state.expert_select_names.clear();
    // Only marked rows reach the program state. Accepting then goes through done, which saves the
    // window's place.
    const MarkedRows marked = collectMarked(table, QStringLiteral("cp"), QStringLiteral("np_expert"));
    state.expert_select_codes = marked.codes;
    state.expert_select_names = marked.names;
    accept();
}

void Texpert_f::BB_Update_OrderClick() {
    if (!interaction().askYesNo(QStringLiteral(" ترتیب نمایس بروز شود     ? ")))
        return;
    DataSet& table = *list();
    if (!hasRows(table) || !table.hasField(u"cp") || !table.hasField(u"vo"))
        return;
    // Posting writes a value still in the editor into the table, so the cp and vo read next are
    // current.
    table.post(); // an order still being typed counts
    const LoginSession& s = Login_Session();
    // Only the current row's code and order are sent. A positive result reloads the list so it
    // shows the new order.
    if (Server_Exec_Operation(2808, expertOrderParam(table.value(u"cp"), table.value(u"vo")), s.sessionToken,
                              s.userCodeText) > 0)
        loadList();
}

// ---- services

Tservice_select_f::Tservice_select_f(QWidget* parent)
    : MarkingPicker({"service_select_f", "CDS_Ser", "DBG_ser", "1562    Dbl Click  to select", "E_Search_Ser",
                     "BB_service_select", QStringLiteral("cs"), QStringLiteral("ns")},
                    parent) {
    setObjectName(QStringLiteral("service_select_f"));
    setWindowTitle(Translate_Text(QStringLiteral("service_select_f"), Login_Session().languageCode));
    connect(okButton(), &QPushButton::clicked, this, &Tservice_select_f::BB_service_selectClick);
    connect(searchBox(), &QLineEdit::textChanged, this,
            [this](const QString& text) { search(trimmedText(text)); });
}

Tservice_select_f::~Tservice_select_f() {
    disconnectForDeletion(this);
}

void Tservice_select_f::FormShow() {
    Write_Prog_Log(QStringLiteral("CDS_Ser 1562"));
    openList(*list(), 1562);
    titleGrid();
    // Unlike the expert picker, no cursor code is kept; only marked rows matter.
    markPrevious(programState().service_select_codes, QStringLiteral(" کد سرویس انتخاب شده قبلی پیدا نشد "));
}

void Tservice_select_f::titleGrid() {
    DataSet& table = *list();
    // An empty or closed list keeps the translated title set in the constructor and leaves the
    // grid untitled.
    if (!hasRows(table))
        return;
    // The title becomes the row count framed by fixed text, so a list of 12 services shows 12 in
    // the title.
    setWindowTitle(QStringLiteral("  سرویس ها   ") + QString::number(table.recordCount()) +
                   QStringLiteral("   "));
    grid()->translateTitles();
    grid()->setColumnWidths(100, {{0, 40}, {2, 300}});
    table.first();
}

void Tservice_select_f::BB_service_selectClick() {
    ProgramState& state = programState();
    state.service_select_codes.clear();
    state.service_select_names.clear();
    const MarkedRows marked = collectMarked(*list(), QStringLiteral("cs"), QStringLiteral("ns"));
    state.service_select_codes = marked.codes;
    state.service_select_names = marked.names;
    accept();
}

} // namespace kv
