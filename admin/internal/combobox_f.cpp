/*
 * Edits two sets of server-held reference data in one dialog. On the first tab, kinds load into
 * m_kinds on first show, and a one-row m_filter record holds the chosen kind code together with
 * its looked-up name. Closing the kind popup loads that kind's items into m_items, where they can
 * be inserted, updated or deleted. The second tab shows countries, provinces and cities in three
 * linked grids. They load when the tab is entered and reload downward as the user moves through
 * them. Each change asks for confirmation, runs a numbered server operation and reloads the
 * affected list only when the result is positive.
 */
#include "admin/internal/combobox_f.h"

#include "admin/internal/comboboxrules.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/data/tablehelpers.h"
#include "core/net/gateway.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

namespace {

// Separator between the kind code and the kind name in the kind box's tooltip.
const QString lfcr = QStringLiteral("\n\r");
// Shown by the item actions when no kind is chosen, and by the place actions when no level is
// chosen.
const QString chooseKind = QStringLiteral(" لطفا نوع انتخاب شود ");
// Shown by insertPlace and deletePlace when the list they need a row from is empty.
const QString noCountry = QStringLiteral(" کشور انتخاب نشده ");
const QString noProvince = QStringLiteral(" استان انتخاب نشده ");

} // namespace

Tcombobox_f::Tcombobox_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("combobox_f"));
    setWindowTitle(QStringLiteral("combobox_f"));

    // Two fields are declared before any load. The structureChanged connection below keeps the
    // display column right when a load replaces them.
    m_kinds = new DataSet(QStringLiteral("CDS_combo_kind"), this);
    m_kinds->addField(QStringLiteral("c_kind"));
    m_kinds->addField(QStringLiteral("n_kind"));
    // m_filter is rebuilt in showEvent as a single editing record that holds the chosen kind. It
    // is not a query.
    m_filter = new DataSet(QStringLiteral("CDS_Filter"), this);
    m_items = new DataSet(QStringLiteral("CDS_combo"), this);
    m_countries = new DataSet(QStringLiteral("CDS_country_2881"), this);
    m_provinces = new DataSet(QStringLiteral("CDS_province_2882"), this);
    m_cities = new DataSet(QStringLiteral("CDS_city_2883"), this);

    m_kindCombo = new PopupComboBox(this);
    m_kindCombo->setObjectName(QStringLiteral("DBLCB_n_kind"));
    m_kindCombo->setModel(new DataSetModel(m_kinds, m_kindCombo));
    // The list gets its columns when it loads: the box shows the names then.
    const auto showKindNames = [this] {
        // If n_kind is missing, its negative index is clamped so the box falls back to column 0.
        m_kindCombo->setModelColumn(std::max(0, m_kinds->fieldIndex(u"n_kind")));
    };
    showKindNames();
    connect(m_kinds, &DataSet::structureChanged, m_kindCombo, showKindNames);
    m_kindCombo->setMinimumWidth(250);
    m_kindSearch = new QLineEdit(this);
    m_kindSearch->setObjectName(QStringLiteral("E_Search_n_combo"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_kindCombo);
    top->addWidget(m_kindSearch);
    top->addStretch(1);

    m_pages = new QTabWidget(this);
    m_pages->addTab(buildItemsPage(), QString());
    m_pages->addTab(buildPlacesPage(), QStringLiteral("شهر"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    resize(760, 520);

    // Restores the position and size saved at the last close. done saves them again.
    restoreLocationSize(this, locationSizePath());
    m_pages->setCurrentIndex(0);

    // Picking a row copies that kind's code into the filter record. post stores it, and the second
    // edit reopens the record so the next pick can write into it. Rows outside the list are
    // ignored.
    connect(m_kindCombo, &PopupComboBox::picked, this, [this](int row) {
        if (row < 0 || row >= m_kinds->recordCount())
            return;
        m_filter->edit();
        m_filter->setValue(m_filter->fieldIndex(u"c_kind"),
                           m_kinds->valueAt(row, m_kinds->fieldIndex(u"c_kind")));
        m_filter->post();
        m_filter->edit();
    });
    // Items load when the popup closes, using whatever kind the filter then holds. Closing without
    // a new pick therefore reloads the current kind.
    connect(m_kindCombo, &PopupComboBox::closedUp, this, &Tcombobox_f::kindChosen);
    // After every reload or refilter of the kinds, the combo is pointed back at the filter's kind.
    connect(m_kinds, &DataSet::rowsReset, this, &Tcombobox_f::syncKindCombo);
    connect(m_kindSearch, &QLineEdit::textChanged, this, &Tcombobox_f::searchKinds);
    // Countries reload each time the places tab is entered, and that load also refreshes provinces
    // and cities.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            loadCountries();
    });
    // Watched only for the hover event that refreshes the kind tooltip.
    m_kindCombo->installEventFilter(this);
}

Tcombobox_f::~Tcombobox_f() {
    disconnectForDeletion(this);
}

// The hint becomes the grid's tooltip. Callers pass the number of the operation that fills the
// grid.
QTableView* Tcombobox_f::makeGrid(const char* name, DataSet* table, const QString& hint, QWidget* parent) {
    auto* grid = new DataGrid(table, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setToolTip(hint);
    return grid;
}

QWidget* Tcombobox_f::buildItemsPage() {
    auto* page = new QWidget;
    m_itemGrid = makeGrid("DBG_combo", m_items, QStringLiteral("2874"), page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("E_n_combo"));
    m_name->setPlaceholderText(QStringLiteral("نام"));
    m_order = new QLineEdit(page);
    m_order->setObjectName(QStringLiteral("E_vo"));
    m_order->setPlaceholderText(QStringLiteral("ترتیب"));
    m_active = new QCheckBox(QStringLiteral("فعال"), page);
    m_active->setObjectName(QStringLiteral("CB_act"));
    auto button = [page](const char* name, const QString& text, const QString& hint) {
        return formButton(page, name, text, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("Insert"), QStringLiteral("2871"));
    m_update = button("BB_Update", QStringLiteral("Update"), QStringLiteral("2872"));
    m_delete = button("BB_Del", QStringLiteral("Delete"), QStringLiteral("2873"));
    m_save = button("BB_Save", QStringLiteral("Save"),
                    QStringLiteral("Insert : 2871 , update : 2872 , select : 2874"));
    // Save is enabled only while an insert or update is being typed. Its enabled state is the
    // edit-in-progress flag read by showCurrentItem and the Enter handling.
    m_save->setEnabled(false);

    auto* edits = new QHBoxLayout;
    edits->addWidget(m_name, 3);
    edits->addWidget(m_order, 1);
    edits->addWidget(m_active);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_update, m_delete, m_save})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_itemGrid, 1);
    layout->addLayout(edits);
    layout->addLayout(buttons);

    // Moving through the items refreshes the edit boxes, except while an edit is in progress.
    connect(m_items, &DataSet::currentChanged, this, &Tcombobox_f::showCurrentItem);
    connect(m_items, &DataSet::rowsReset, this, &Tcombobox_f::showCurrentItem);
    connect(m_insert, &QPushButton::clicked, this, &Tcombobox_f::insertItem);
    connect(m_update, &QPushButton::clicked, this, &Tcombobox_f::updateItem);
    connect(m_save, &QPushButton::clicked, this, &Tcombobox_f::saveItem);
    connect(m_delete, &QPushButton::clicked, this, &Tcombobox_f::deleteItem);
    for (QWidget* w :
         {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_order), static_cast<QWidget*>(m_active)})
        w->installEventFilter(this);
    // The name and order boxes are tinted while unfocused. The event filter turns them white on
    // focus and tints them again when focus leaves.
    setBaseColour(m_name, skyBlue);
    setBaseColour(m_order, skyBlue);
    return page;
}

QWidget* Tcombobox_f::buildPlacesPage() {
    auto* page = new QWidget;
    m_level = new QComboBox(page);
    m_level->setObjectName(QStringLiteral("CB_location_codeing"));
    // level() casts the current index straight to PlaceLevel, so the order of these entries has to
    // match that enum's numbering.
    m_level->addItems({placeLevelName(PlaceLevel::Country), placeLevelName(PlaceLevel::Province),
                       placeLevelName(PlaceLevel::City)});
    m_level->setPlaceholderText(QStringLiteral(" کشور - استان - شهر"));
    // With no selection at the start, the placeholder shows and no level is chosen.
    m_level->setCurrentIndex(-1);
    m_placeCode = new QLineEdit(page);
    m_placeCode->setObjectName(QStringLiteral("E_c_codeing"));
    m_placeCode->setPlaceholderText(QStringLiteral("کد"));
    m_placeCode->setToolTip(QStringLiteral("پیش شماره کشور - استان - شهر"));
    m_placeName = new QLineEdit(page);
    m_placeName->setObjectName(QStringLiteral("E_n_codeing"));
    m_placeName->setPlaceholderText(QStringLiteral("نام"));
    m_insertPlace = formButton(page, "BB_Insert_location", QStringLiteral("New"), QStringLiteral("New"));
    m_deletePlace =
        formButton(page, "BB_delete_location", QStringLiteral("Delete"), QStringLiteral("Delete"));
    m_countryGrid = makeGrid("DBG_country_2881", m_countries, QStringLiteral("2881"), page);
    m_provinceGrid = makeGrid("DBG_province_2882", m_provinces, QStringLiteral("2882"), page);
    m_cityGrid = makeGrid("DBG_city_2883", m_cities, QStringLiteral("2883"), page);

    auto* edits = new QHBoxLayout;
    edits->addWidget(m_level);
    edits->addWidget(m_placeCode);
    edits->addWidget(m_placeName, 1);
    edits->addWidget(m_insertPlace);
    edits->addWidget(m_deletePlace);
    auto* grids = new QHBoxLayout;
    grids->addWidget(m_countryGrid);
    grids->addWidget(m_provinceGrid);
    grids->addWidget(m_cityGrid);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(edits);
    layout->addLayout(grids, 1);

    // Only a move the user makes in a grid reloads the levels below it.
    connect(m_countries, &DataSet::currentChanged, this, [this] {
        // Provinces reload before cities, because the cities query reads the current province from
        // the list just loaded.
        if (m_countryGrid->hasFocus()) {
            loadProvinces();
            loadCities();
        }
    });
    connect(m_provinces, &DataSet::currentChanged, this, [this] {
        if (m_provinceGrid->hasFocus())
            loadCities();
    });
    connect(m_insertPlace, &QPushButton::clicked, this, &Tcombobox_f::insertPlace);
    connect(m_deletePlace, &QPushButton::clicked, this, &Tcombobox_f::deletePlace);
    // Watched for Enter, which moves from level to code to name to the New button.
    for (QWidget* w : {static_cast<QWidget*>(m_level), static_cast<QWidget*>(m_placeCode),
                       static_cast<QWidget*>(m_placeName)})
        w->installEventFilter(this);
    return page;
}

QString Tcombobox_f::locationSizePath() const {
    return windowLocationSizePath(QStringLiteral("combobox_f"));
}

void Tcombobox_f::done(int result) {
    // Every close that goes through done, accept and reject included, records position and size
    // first.
    keepLocationSize(this, locationSizePath());
    QDialog::done(result);
}

void Tcombobox_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Title, kinds and filter are set up on the first show only. Later shows keep the chosen kind
    // and the loaded items.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    Write_Prog_Log(QStringLiteral("Begin combobox_f show"));
    setWindowTitle(Translate_Text(QStringLiteral("combobox_f"), Login_Session().languageCode));
    // Kinds must load before the filter is built, because its lookup field takes names from
    // m_kinds.
    openTable(*m_kinds, 1519, Login_Session().userLast({}));
    // The filter gets an integer code and a name looked up from m_kinds by that code. Appending
    // and posting one row, then editing it, leaves a single record in edit mode for the pick
    // handler to write into.
    m_filter->clearFields();
    m_filter->addField(QStringLiteral("c_kind"), FieldType::Integer);
    m_filter->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"), m_kinds,
                             QStringLiteral("c_kind"), QStringLiteral("n_kind"));
    m_filter->fieldDef(m_filter->fieldIndex(u"n_kind")).size = 50;
    m_filter->open();
    m_filter->append();
    m_filter->post();
    m_filter->edit();
    // The new record's code is blank, so this clears the combo's selection.
    syncKindCombo();
    Write_Prog_Log(QStringLiteral("End combobox_f show"));
}

bool Tcombobox_f::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_kindCombo && event->type() == QEvent::Enter) {
        // Hovering the kind box shows the chosen code and name on separate lines.
        m_kindCombo->setToolTip(currentText(*m_filter, u"c_kind") + lfcr + currentText(*m_filter, u"n_kind"));
    } else if (event->type() == QEvent::FocusIn && (watched == m_name || watched == m_order)) {
        setBaseColour(static_cast<QWidget*>(watched), Qt::white);
    } else if (event->type() == QEvent::FocusOut && (watched == m_name || watched == m_order)) {
        setBaseColour(static_cast<QWidget*>(watched), skyBlue);
    } else if (isEnterPress(event)) {
        QWidget* next = nullptr;
        if (watched == m_name)
            next = m_order;
        else if (watched == m_order)
            next = m_active;
        else if (watched == m_active)
            next = m_save->isEnabled() ? m_save : nullptr;
        else if (watched == m_level)
            next = m_placeCode;
        else if (watched == m_placeCode)
            next = m_placeName;
        else if (watched == m_placeName)
            next = m_insertPlace;
        if (next)
            next->setFocus();
        if (next || watched == m_active)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- kinds and items

int Tcombobox_f::chosenKind() const {
    // A blank or non-numeric code converts to 0, and callers treat anything below 1 as no kind
    // chosen.
    return currentText(*m_filter, u"c_kind").toInt();
}

void Tcombobox_f::syncKindCombo() {
    // The combo shows the filter record's kind, whatever rows the search leaves.
    const QString kind = currentText(*m_filter, u"c_kind");
    int row = -1;
    // A blank kind skips the loop. If a search has filtered the kind out, row stays at -1 and the
    // combo shows no selection instead of a wrong one. If codes repeat, the last match wins.
    for (int i = 0, n = m_kinds->isActive() ? m_kinds->recordCount() : 0; i < n && !kind.isEmpty(); ++i) {
        if (m_kinds->valueAt(i, m_kinds->fieldIndex(u"c_kind")) == kind)
            row = i;
    }
    m_kindCombo->setCurrentIndex(row);
}

void Tcombobox_f::kindChosen() {
    // A kind below 1 closes the items list instead of loading it, and m_kind keeps its previous
    // value.
    if (chosenKind() < 1) {
        m_items->close();
        return;
    }
    // saveItem uses m_kind, so inserts go to the kind whose items were last loaded here.
    m_kind = chosenKind();
    loadItems(2874);
}

void Tcombobox_f::searchKinds(const QString& text) {
    if (!m_kinds->isActive())
        return;
    const KindSearch search = kindSearch(text);
    // An empty search text turns the filter off, which shows every kind again.
    if (search.text.isEmpty()) {
        m_kinds->setFiltered(false);
        syncKindCombo();
        return;
    }
    m_kinds->setFilter(search.filter);
    m_kinds->setFiltered(true);
    Write_Prog_Log(search.text);
    Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(m_kinds->recordCount()));
    syncKindCombo();
    // The popup opens after each filtered keystroke so the narrowed list can be seen.
    m_kindCombo->showPopup();
}

void Tcombobox_f::loadItems(int operation) {
    // The kind sent is chosenKind() at the moment of loading, not m_kind.
    openTable(*m_items, operation, comboItemsParam(QString::number(chosenKind())));
    translateFieldTitles(*m_items);
    static_cast<DataGrid*>(m_itemGrid)->setColumnWidths(80, {{1, 300}});
    showCurrentItem();
}

void Tcombobox_f::showCurrentItem() {
    if (!hasRows(*m_items) || m_save->isEnabled())
        return; // an edit in progress keeps what is typed
    m_name->setText(currentText(*m_items, u"n_combo"));
    m_order->setText(currentText(*m_items, u"vo"));
    const QString act = currentText(*m_items, u"act");
    m_active->setChecked(hasRows(*m_items) && m_items->hasField(u"act") &&
                         m_items->fieldByName(u"act").asBoolean());
    Q_UNUSED(act);
}

void Tcombobox_f::setEditing(bool on) {
    // Only one mode is active at a time: insert, update and delete enabled with Save disabled, or
    // the reverse.
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_delete->setEnabled(!on);
    m_save->setEnabled(on);
}

void Tcombobox_f::clearEdits() {
    m_name->clear();
    m_order->clear();
    // A new item starts out active.
    m_active->setChecked(true);
}

void Tcombobox_f::insertItem() {
    if (chosenKind() < 1) {
        interaction().showMessage(chooseKind);
        m_kindCombo->setFocus();
        return;
    }
    // A code of 0 tells saveItem to insert.
    m_editedCode = 0;
    setEditing(true);
    clearEdits();
    m_name->setFocus();
}

void Tcombobox_f::updateItem() {
    if (chosenKind() < 1) {
        interaction().showMessage(chooseKind);
        m_kindCombo->setFocus();
        return;
    }
    // A nonzero code makes saveItem update that item. The boxes are refilled from the current row
    // in case they were typed over while browsing.
    m_editedCode = currentText(*m_items, u"c_combo").toInt();
    m_name->setText(currentText(*m_items, u"n_combo"));
    m_order->setText(currentText(*m_items, u"vo"));
    m_active->setChecked(hasRows(*m_items) && m_items->hasField(u"act") &&
                         m_items->fieldByName(u"act").asBoolean());
    setEditing(true);
}

void Tcombobox_f::saveItem() {
    int result = 0;
    // Inserts go to m_kind, while updates address the item by its code alone.
    if (m_editedCode == 0) {
        if (!interaction().askYesNo(QStringLiteral("  Insert New Record  ?  ")))
            return;
        result = execOperation(2871, comboInsertParam(QString::number(m_kind), m_name->text(),
                                                      m_active->isChecked(), m_order->text()));
    } else {
        if (!interaction().askYesNo(QStringLiteral("  Update Record  ? ")))
            return;
        result = execOperation(2872, comboUpdateParam(QString::number(m_editedCode), m_name->text(),
                                                      m_active->isChecked(), m_order->text()));
    }
    if (result <= 0)
        return; // the edits and buttons stay for a correction
    setEditing(false);
    m_editedCode = 0;
    clearEdits();
    // Reloads with the same operation kindChosen uses.
    loadItems(2874);
}

void Tcombobox_f::deleteItem() {
    if (!hasRows(*m_items))
        return;
    const QString code = currentText(*m_items, u"c_combo");
    // Rows whose code is not a positive number are never deleted.
    if (code.toInt() <= 0)
        return;
    if (!interaction().askYesNo(comboDeleteQuestion(code, currentText(*m_items, u"n_combo"))))
        return;
    if (execOperation(2873, comboDeleteParam(code)) > 0)
        loadItems(1518);
}

// ---- places

PlaceLevel Tcombobox_f::level() const {
    // The combo's index is cast straight to the enum, so the order of its entries in
    // buildPlacesPage must follow PlaceLevel.
    return static_cast<PlaceLevel>(m_level->currentIndex());
}

namespace {

// Shared end of every place load: translated titles, every column 130 wide, and the cursor on the
// first row when there is one.
void titlePlaces(DataSet& table, QTableView* grid) {
    translateFieldTitles(table);
    for (int column = 0, n = grid->model()->columnCount(); column < n; ++column)
        grid->setColumnWidth(column, 130);
    if (hasRows(table))
        table.first();
}

} // namespace

void Tcombobox_f::loadCountries() {
    // Loading countries cascades to the provinces of the first country and then, if there are any,
    // to the cities of the first province.
    openTable(*m_countries, 2881, Login_Session().userLast({}));
    titlePlaces(*m_countries, m_countryGrid);
    if (!hasRows(*m_countries))
        return;
    loadProvinces();
    if (hasRows(*m_provinces))
        loadCities();
}

void Tcombobox_f::loadProvinces() {
    // The parent code comes from the country list's current row, so that list must be positioned
    // before this runs.
    openTable(*m_provinces, 2882, Login_Session().userLast({currentText(*m_countries, u"ccountry")}));
    titlePlaces(*m_provinces, m_provinceGrid);
}

void Tcombobox_f::loadCities() {
    openTable(*m_cities, 2883, Login_Session().userLast({currentText(*m_provinces, u"cprovince")}));
    titlePlaces(*m_cities, m_cityGrid);
}

void Tcombobox_f::insertPlace() {
    const PlaceLevel chosen = level();
    if (chosen == PlaceLevel::None) {
        interaction().showMessage(chooseKind);
        m_level->setFocus();
        return;
    }
    // The question comes before the parent check, so a province or city insert can be confirmed
    // and then refused for lack of a parent row.
    if (!interaction().askYesNo(placeInsertQuestion(chosen, m_placeName->text())))
        return;
    // For a country the parent stays empty.
    QString parent;
    if (chosen == PlaceLevel::Province) {
        if (!hasRows(*m_countries)) {
            interaction().showMessage(noCountry);
            return;
        }
        parent = currentText(*m_countries, u"ccountry");
    } else if (chosen == PlaceLevel::City) {
        if (!hasRows(*m_provinces)) {
            interaction().showMessage(noProvince);
            return;
        }
        parent = currentText(*m_provinces, u"cprovince");
    }
    // The level chooses both the operation and the parameter layout. On failure the typed code and
    // name stay in place.
    if (execOperation(placeInsertOperation(chosen),
                      placeInsertParam(chosen, m_placeCode->text(), m_placeName->text(), parent)) <= 0)
        return;
    m_placeCode->clear();
    m_placeName->clear();
    // Only the changed level and the ones below it reload. The focus-gated handlers react only to
    // moves made in a focused grid, so the lower level is reloaded explicitly.
    switch (chosen) {
    case PlaceLevel::Country:
        loadCountries();
        m_countryGrid->setFocus();
        break;
    case PlaceLevel::Province:
        loadProvinces();
        m_provinceGrid->setFocus();
        loadCities();
        break;
    case PlaceLevel::City:
        loadCities();
        m_cityGrid->setFocus();
        break;
    case PlaceLevel::None:
        break;
    }
}

void Tcombobox_f::deletePlace() {
    const PlaceLevel chosen = level();
    if (chosen == PlaceLevel::None) {
        interaction().showMessage(chooseKind);
        m_level->setFocus();
        return;
    }
    // Each level maps to its dataset and its code and name fields. An empty list ends the method
    // before anything is asked.
    DataSet* table = nullptr;
    const char* code = nullptr;
    const char* name = nullptr;
    switch (chosen) {
    case PlaceLevel::Country:
        if (!hasRows(*m_countries))
            return;
        table = m_countries, code = "ccountry", name = "ncountry";
        break;
    case PlaceLevel::Province:
        if (!hasRows(*m_provinces)) {
            interaction().showMessage(noCountry);
            return;
        }
        table = m_provinces, code = "cprovince", name = "nprovince";
        break;
    case PlaceLevel::City:
        if (!hasRows(*m_cities)) {
            interaction().showMessage(noProvince);
            return;
        }
        table = m_cities, code = "ccity", name = "ncity";
        break;
    case PlaceLevel::None:
        return;
    }
    // The code comes from the current row of the chosen level's grid.
    const QString codeText = currentText(*table, QString::fromLatin1(code));
    if (!interaction().askYesNo(
            placeDeleteQuestion(chosen, codeText, currentText(*table, QString::fromLatin1(name)))))
        return;
    if (execOperation(placeDeleteOperation(chosen), placeDeleteParam(codeText)) <= 0)
        return;
    m_placeCode->clear();
    m_placeName->clear();
    // After a delete, the same downward cascade reloads the level and the ones below it.
    switch (chosen) {
    case PlaceLevel::Country:
        loadCountries();
        break;
    case PlaceLevel::Province:
        loadProvinces();
        loadCities();
        break;
    case PlaceLevel::City:
        loadCities();
        m_cityGrid->setFocus();
        break;
    case PlaceLevel::None:
        break;
    }
}

} // namespace kv
