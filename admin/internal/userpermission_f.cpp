/*
 * Dialog that edits which permission codes the person in selected_cp holds, one section at a time.
 * On first show it loads the sections with operation 2453 and prepares m_filter, a single
 * always-editable record whose cc field holds the chosen section. Picking in the combo writes cc
 * there, and closing the popup loads that section's codes into m_codes with 2454. Codes are
 * toggled one by one, a whole section is granted or revoked with 2455 or 2456, holders of a code
 * are listed with 2738 and descriptions are saved with 2457. Window bounds come from the option
 * file at construction and are written back in done.
 */
#include "admin/internal/userpermission_f.h"

#include "admin/internal/userpermissionrules.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/net/gateway.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

namespace {

// Small framed counter that starts at 0; loadSection and showHolders overwrite it with record
// counts.
QLabel* countLabel(const char* name, const QString& hint, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(hint);
    label->setMinimumWidth(40);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

} // namespace

Tuser_permission_f::Tuser_permission_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("user_permission_f"));
    setWindowTitle(QStringLiteral("حقوق کاربر"));
    setLayoutDirection(Qt::RightToLeft);
    m_option = std::make_unique<IniFile>(windowOptionFilePath(QStringLiteral("user_permission_f")));

    m_sections = new DataSet(QStringLiteral("CDS_c"), this);
    m_sections->addField(QStringLiteral("cc"));
    m_sections->addField(QStringLiteral("nc"));
    m_filter = new DataSet(QStringLiteral("CDS_Filter"), this);
    m_codes = new DataSet(QStringLiteral("CDS_2454_up_itm"), this);
    m_holders = new DataSet(QStringLiteral("CDS_2738_all_users"), this);

    // Three tabs are made, but only the first, which holds every control, is visible.
    m_pages = new QTabWidget(this);
    auto* page = new QWidget(m_pages);
    m_pages->addTab(page, QString());
    m_pages->addTab(new QWidget(m_pages), QString());
    m_pages->addTab(new QWidget(m_pages), QString());
    m_pages->setTabVisible(1, false);
    m_pages->setTabVisible(2, false);

    // Top panel
    m_sectionCombo = new PopupComboBox(page);
    m_sectionCombo->setObjectName(QStringLiteral("DBLCB_nc"));
    m_sectionCombo->setToolTip(QStringLiteral("بخش بندی مجوز ها  2453"));
    m_sectionCombo->setModel(new DataSetModel(m_sections, m_sectionCombo));
    // The list gets its columns when it loads: the box shows the names then.
    const auto showSectionNames = [this] {
        // If no nc field is found yet the index is clamped to column 0; after each load the names
        // column is shown.
        m_sectionCombo->setModelColumn(std::max(0, m_sections->fieldIndex(u"nc")));
    };
    showSectionNames();
    connect(m_sections, &DataSet::structureChanged, m_sectionCombo, showSectionNames);
    m_sectionCombo->setMaxVisibleItems(50);
    m_sectionCombo->setMinimumWidth(220);
    m_search = new QLineEdit(page);
    m_search->setObjectName(QStringLiteral("E_Search_Descr"));
    m_search->setMinimumWidth(160);
    m_descr = new QLineEdit(page);
    m_descr->setObjectName(QStringLiteral("DBE_descr"));
    setBaseColour(m_descr, infoBackground);
    m_codeCount = countLabel("Label_Permission_Count", QStringLiteral("تعداد مجوز ها"), page);
    m_holderCount = countLabel("Label_user_Count", QStringLiteral("تعداد کاربران"), page);
    auto* top = new QHBoxLayout;
    top->addWidget(m_sectionCombo);
    top->addWidget(m_search);
    top->addWidget(m_descr, 1);
    top->addWidget(m_codeCount);
    top->addWidget(m_holderCount);

    // Middle: the codes, and on their left the users holding the current one
    m_codeGrid = new DataGrid(m_codes, page);
    m_codeGrid->setObjectName(QStringLiteral("DBG_2454_up_itm"));
    m_codeGrid->setToolTip(QStringLiteral("2454    Dblclick or press Enter"));
    m_codeGrid->setLayoutDirection(Qt::RightToLeft);
    m_codeGrid->setAlternateMoneyGreen(true);
    // Only the selected column is coloured: a code whose mark is 0 shows red, and every other cell
    // keeps the grid's own colours.
    m_codeGrid->setCellColour([](const DataSet& table, int row, int field) -> std::optional<QColor> {
        if (field == table.fieldIndex(u"selected") && table.valueAt(row, field) == QLatin1String("0"))
            return QColor(Qt::red);
        return std::nullopt;
    });
    m_holderGrid = new DataGrid(m_holders, page);
    m_holderGrid->setObjectName(QStringLiteral("DBG_2738_all_users"));
    m_holderGrid->setAlternateMoneyGreen(true);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_codeGrid, 3);
    middle->addWidget(m_holderGrid, 1);

    // Bottom panel
    m_name = new QLabel(page);
    m_name->setObjectName(QStringLiteral("DBT_n_permission"));
    auto button = [page](const char* name, const QString& text) { return formButton(page, name, text); };
    m_revokeAll = button("BB_Deactive_All", QStringLiteral("غیر فعال همه"));
    m_revokeAll->setToolTip(QStringLiteral("2456"));
    m_grantAll = button("BB_Active_All", QStringLiteral("فعال همه"));
    m_grantAll->setToolTip(QStringLiteral("2455"));
    m_ok = button("BB_OK", QStringLiteral("تایید"));
    m_ok->setToolTip(QStringLiteral("2460 , 2461"));
    m_holdersButton = button("BB_All_Users", QStringLiteral("کاربران داری مجوز"));
    m_holdersButton->setToolTip(QStringLiteral("2738"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_name, 1);
    for (QPushButton* b : {m_revokeAll, m_grantAll, m_ok, m_holdersButton})
        bottom->addWidget(b);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top);
    pageLayout->addLayout(middle, 1);
    pageLayout->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    resize(910, 506);
    m_pages->setCurrentIndex(0);

    // The description box and the name label follow whichever record of m_codes is current.
    m_binder = new FieldBinder(m_codes, this);
    m_binder->bind(m_descr, QStringLiteral("descr"));
    m_binder->bind(m_name, QStringLiteral("n_permission"));

    // The description menu
    m_popup = new QMenu(this);
    m_update = m_popup->addAction(QStringLiteral("Update    ویرایش   "));
    m_update->setObjectName(QStringLiteral("MN_Update"));
    m_update->setShortcut(QKeySequence(Qt::Key_F7));
    m_save = m_popup->addAction(QStringLiteral("Save      ذخیره      "));
    m_save->setObjectName(QStringLiteral("MN_Save"));
    m_save->setShortcut(QKeySequence(Qt::Key_F8));
    // Adding the actions to the dialog lets F7 and F8 work while the menu is closed.
    addAction(m_update);
    addAction(m_save);
    connect(m_update, &QAction::triggered, this, &Tuser_permission_f::startDescriptionEdit);
    connect(m_save, &QAction::triggered, this, &Tuser_permission_f::saveDescription);
    popUpMenuOn(m_popup, {this, m_search, m_descr, m_sectionCombo});

    // Without a saved option file the window keeps the 910 by 506 size set above.
    if (QFileInfo::exists(m_option->fileName()))
        placeWindow(this, readFormBounds(*m_option, normalBounds(this)));

    connect(m_sectionCombo, &PopupComboBox::picked, this, [this](int row) {
        // Picks made before the filter is open, or outside the section list, are ignored.
        if (row < 0 || row >= m_sections->recordCount() || !m_filter->isActive())
            return;
        if (m_filter->state() == DataSet::State::Browse)
            m_filter->edit();
        m_filter->setValue(m_filter->fieldIndex(u"cc"),
                           m_sections->valueAt(row, m_sections->fieldIndex(u"cc")));
        // Posting stores the section, and editing again keeps the single filter record ready for
        // the next pick.
        m_filter->post();
        m_filter->edit();
    });
    // The section loads when the popup closes; sectionChosen reads cc from m_filter, so it depends
    // on picked having written it first.
    connect(m_sectionCombo, &PopupComboBox::closedUp, this, &Tuser_permission_f::sectionChosen);
    // When the section list reloads, the combo is realigned with the section held in the filter.
    connect(m_sections, &DataSet::rowsReset, this, &Tuser_permission_f::syncSectionCombo);
    connect(m_codeGrid, &DataGrid::activated, this, &Tuser_permission_f::DBG_2454_up_itmDblClick);
    // The OK button toggles the current code exactly as a double click or Enter on the grid does.
    connect(m_ok, &QPushButton::clicked, this, &Tuser_permission_f::DBG_2454_up_itmDblClick);
    connect(m_grantAll, &QPushButton::clicked, this, [this] { changeSection(2455); });
    connect(m_revokeAll, &QPushButton::clicked, this, [this] { changeSection(2456); });
    connect(m_holdersButton, &QPushButton::clicked, this, &Tuser_permission_f::showHolders);
    connect(m_search, &QLineEdit::textChanged, this, &Tuser_permission_f::search);
    // The dialog watches the code grid for focus; see eventFilter.
    m_codeGrid->installEventFilter(this);
}

Tuser_permission_f::~Tuser_permission_f() {
    disconnectForDeletion(this);
}

void Tuser_permission_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loading happens on the first show only; later shows keep the lists as they are.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    Load_Permission_Sections();
    setWindowTitle(permissionEditorCaption(programState().selected_cp, programState().selected_np));
    m_sectionCombo->setFocus();
}

void Tuser_permission_f::done(int result) {
    if (m_option) {
        // A write error is shown but does not stop the dialog closing, and dropping the file
        // afterwards means a second done call writes nothing more.
        try {
            writeFormBounds(*m_option, normalBounds(this));
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
        m_option.reset();
    }
    QDialog::done(result);
}

bool Tuser_permission_f::eventFilter(QObject* watched, QEvent* event) {
    // Going back to the codes puts the list of holders away.
    if (watched == m_codeGrid && event->type() == QEvent::FocusIn && m_holders->isActive()) {
        m_holders->close();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- sections

void Tuser_permission_f::Load_Permission_Sections() {
    openTable(*m_sections, 2453, permissionSectionsParam());
    // The filter is rebuilt on each load: cc as an integer and nc looked up from m_sections by cc,
    // so the name follows the chosen number.
    m_filter->clearFields();
    m_filter->addField(QStringLiteral("cc"), FieldType::Integer);
    m_filter->addLookupField(QStringLiteral("nc"), QStringLiteral("cc"), m_sections, QStringLiteral("cc"),
                             QStringLiteral("nc"));
    m_filter->fieldDef(m_filter->fieldIndex(u"nc")).size = 50;
    m_filter->open();
    // Exactly one empty record is appended, posted and put back into edit, leaving the filter
    // editable with no section chosen yet.
    m_filter->append();
    m_filter->post();
    m_filter->edit();
    // With cc still empty this clears the combo's current item.
    syncSectionCombo();
}

QString Tuser_permission_f::chosenSection() const {
    return currentText(*m_filter, u"cc").trimmed();
}

void Tuser_permission_f::syncSectionCombo() {
    const QString section = chosenSection();
    int row = -1;
    const int cc = m_sections->fieldIndex(u"cc");
    // Every row is scanned and the last match wins, e.g. section 3 among cc values 1 and 3 gives
    // row 1. An empty section, an inactive list or a missing cc field leaves row at -1.
    for (int i = 0, n = m_sections->isActive() && cc >= 0 ? m_sections->recordCount() : 0;
         i < n && !section.isEmpty(); ++i)
        if (m_sections->valueAt(i, cc) == section)
            row = i;
    m_sectionCombo->setCurrentIndex(row);
}

void Tuser_permission_f::sectionChosen() {
    if (!canUseSection(programState().selected_cp, chosenSection())) {
        interaction().showMessage(noSectionOrPerson);
        return;
    }
    loadSection();
}

void Tuser_permission_f::loadSection() {
    openTable(*m_codes, 2454, permissionSectionParam(programState().selected_cp, chosenSection()));
    m_codeGrid->translateTitles();
    // Columns default to width 40, with column 3 widened to 600.
    m_codeGrid->setColumnWidths(40, {{3, 600}});
    // Column 4 is hidden and every other column is shown again, since the grid is refilled for
    // each section.
    for (int column = 0, n = m_codeGrid->model()->columnCount(); column < n; ++column)
        m_codeGrid->setColumnHidden(column, column == 4);
    // A search still typed applies to the fresh list too.
    if (!m_search->text().trimmed().isEmpty())
        search(m_search->text());
    // The first code becomes current, so the bound description and name show something straight
    // away.
    if (hasRows(*m_codes))
        m_codes->first();
    // An inactive list counts as 0.
    m_codeCount->setText(QString::number(m_codes->isActive() ? m_codes->recordCount() : 0));
}

void Tuser_permission_f::changeSection(int operation) {
    const int cp = programState().selected_cp;
    const QString section = chosenSection();
    // Same guard as sectionChosen; the operation is 2455 for grant all or 2456 for revoke all, as
    // the buttons pass it.
    if (!canUseSection(cp, section)) {
        interaction().showMessage(noSectionOrPerson);
        return;
    }
    // A refusal is shown by the gateway; the marks stay as the server last reported them.
    if (execOperation(operation, permissionSectionParam(cp, section)) > 0)
        loadSection();
}

// ---- one code

void Tuser_permission_f::DBG_2454_up_itmDblClick() {
    // Needs a current record and both the selected and c_permission fields.
    if (!hasRows(*m_codes) || !m_codes->hasField(u"selected") || !m_codes->hasField(u"c_permission"))
        return;
    // The row is kept before the server call so the mark lands on the same record afterwards.
    const int row = m_codes->currentRow();
    const int selected = m_codes->fieldIndex(u"selected");
    // markToggle derives from the current mark both the operation to send and the mark to write
    // once the call succeeds.
    const MarkToggle toggle = markToggle(m_codes->value(selected));
    const QString code = m_codes->value(QStringLiteral("c_permission"));
    // The mark follows the server: it changes only once the change is accepted.
    if (execOperation(toggle.operation, permissionCodeParam(programState().selected_cp, code)) <= 0)
        return;
    // If the row is no longer within the list, nothing is written.
    if (!hasRows(*m_codes) || row >= m_codes->recordCount())
        return;
    // The position is restored with row + 1, e.g. row 4 is passed as 5.
    if (m_codes->currentRow() != row)
        m_codes->setRecNo(row + 1);
    // Only a browsing record is put into edit; one already in edit is written as it is.
    if (m_codes->state() == DataSet::State::Browse)
        m_codes->edit();
    m_codes->setValue(selected, toggle.mark);
    m_codes->post();
}

void Tuser_permission_f::showHolders() {
    const QString code = currentText(*m_codes, u"c_permission");
    // Without a current code nothing is asked.
    if (code.trimmed().isEmpty())
        return;
    openTable(*m_holders, 2738, permissionHoldersParam(code));
    m_holderGrid->translateTitles();
    // Holder columns default to width 80, with column 1 at 150.
    m_holderGrid->setColumnWidths(80, {{1, 150}});
    if (hasRows(*m_holders))
        m_holders->first();
    m_holderCount->setText(QString::number(m_holders->isActive() ? m_holders->recordCount() : 0));
}

void Tuser_permission_f::search(const QString& text) {
    // Before a section loads there is nothing to filter; loadSection applies the typed text later.
    if (!m_codes->isActive())
        return;
    const PermissionSearch found = permissionSearch(text);
    // An empty readable text means the typed value sets no condition, so all codes show again.
    if (found.text.isEmpty()) {
        m_codes->setFiltered(false);
        return;
    }
    // The search needs both descr and n_permission; if either is missing, the current filter state
    // stays as it is.
    if (!m_codes->hasField(u"descr") || !m_codes->hasField(u"n_permission"))
        return;
    m_codes->setFilter(found.filter);
    m_codes->setFiltered(true);
}

// ---- descriptions

void Tuser_permission_f::setAutoEdit(bool on) {
    // The description box is writable only between Update and a successful Save.
    m_descr->setReadOnly(!on);
}

void Tuser_permission_f::startDescriptionEdit() {
    setAutoEdit(true);
    // White marks the box as being edited; a successful Save gives it the information colour back.
    setBaseColour(m_descr, Qt::white);
    m_descr->setFocus();
}

void Tuser_permission_f::saveDescription() {
    const QString code = currentText(*m_codes, u"c_permission");
    if (code.trimmed().isEmpty())
        return;
    // Operation 2457 gets the person, the code and the box's text exactly as typed.
    if (execOperation(2457, permissionDescriptionParam(programState().selected_cp, code, m_descr->text())) <=
        0)
        return; // the box stays editable for a correction
    // A record left in edit is posted, so the row keeps the saved text.
    if (m_codes->state() == DataSet::State::Edit)
        m_codes->post();
    m_codeGrid->setFocus();
    setAutoEdit(false);
    setBaseColour(m_descr, infoBackground);
}

} // namespace kv
