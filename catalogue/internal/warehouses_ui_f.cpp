/*
 * A dialog that adds or edits one stock document. The header is kept in the single-record table
 * m_hdrUi and the item rows in m_itmUi. Both are filled from the server tables m_hdr and m_itm
 * (operations 3226 and 3236) and written back through stockDocumentCheck and stockDocumentCommit.
 * The constructor only builds the tables, widgets and menu and reads the options. The first
 * showEvent opens the lookup lists, then either loads the document named in warehouseHandOff or
 * starts a new one for the person from programState. Every item edit passes through settleItemRow
 * before rows change, and setState decides which buttons work. Save posts, checks, commits, keeps
 * the server keys, reloads and closes Accepted.
 */
#include "catalogue/internal/warehouses_ui_f.h"

#include "catalogue/internal/keycombo.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// Marks line edits whose background the event filter switches to white on focus and back to sky
// blue when focus leaves.
constexpr const char* focusColourProperty = "kvFocusColour";

// Opened after construction, Editing while a document is typed, Saved after a full commit;
// setState maps each one to enabled buttons.
enum ButtonState { Opened, Editing, Saved };

// Header fields copied by name from m_hdr into m_hdrUi by reloadDocument.
const char* const headerFields[] = {"wh_hdr", "num", "cp", "c_wh", "c_kind", "sdate", "descr", "c_shift", "c_branch"};
// Item fields copied by name from m_itm into m_itmUi; "written" and "a_stock" are not among them,
// so reloaded rows leave those empty.
const char* const itemFields[] = {"wh_itm", "wh_hdr", "cs", "inum", "onum", "c_unit", "a_cost", "cost", "descr", "exp_date"};

// The login user code as text, passed to the document check and commit.
QString user() {
    return QString::number(Login_Session().userCode);
}

QString valueOf(const DataSet& table, const char* field) {
    return recordValue(table, QLatin1String(field));
}

} // namespace

Twarehouses_ui_f::Twarehouses_ui_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("warehouses_ui_f"));
    setWindowTitle(QStringLiteral("اضافه / ویرایش "));
    setLayoutDirection(Qt::RightToLeft);

    // All tables are children of the dialog, so Qt deletes them with it.
    m_ser = new DataSet(QStringLiteral("CDS_lookup_ser"), this);
    m_wh = new DataSet(QStringLiteral("CDS_lookup_n_wh"), this);
    m_kind = new DataSet(QStringLiteral("CDS_lookup_n_kind"), this);
    m_unit = new DataSet(QStringLiteral("CDS_lookup_n_unit"), this);
    m_tools = new DataSet(QStringLiteral("CDS_Ser_For_Tools_1557"), this);
    m_price = new DataSet(QStringLiteral("CDS_Ser_Cost_For_Tools"), this);
    m_hdr = new DataSet(QStringLiteral("CDS_HDR"), this);
    m_itm = new DataSet(QStringLiteral("CDS_ITM"), this);

    // m_hdrUi is the editable header record; n_wh and n_kind are lookup fields that show the
    // n_combo of the m_wh or m_kind row whose c_combo equals c_wh or c_kind.
    m_hdrUi = new DataSet(QStringLiteral("CDS_HDR_UI"), this);
    for (const char* field : {"wh_hdr", "num", "cp", "c_wh", "c_kind"})
        m_hdrUi->addField(QLatin1String(field), FieldType::Integer);
    m_hdrUi->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_hdrUi->addField(QStringLiteral("descr"), FieldType::Text, 1000);
    m_hdrUi->addField(QStringLiteral("c_shift"), FieldType::Integer);
    m_hdrUi->addField(QStringLiteral("c_branch"), FieldType::Integer);
    m_hdrUi->addLookupField(QStringLiteral("n_wh"), QStringLiteral("c_wh"), m_wh, QStringLiteral("c_combo"),
                            QStringLiteral("n_combo"));
    m_hdrUi->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"), m_kind, QStringLiteral("c_combo"),
                            QStringLiteral("n_combo"));
    // Any change to c_kind reruns kindCheck, which decides whether the incoming or the outgoing
    // quantity box is shown.
    m_hdrUi->onFieldChange = [this](DataSet& table, int column) {
        if (table.fieldDef(column).name == QLatin1String("c_kind"))
            kindCheck();
    };

    // The grid shows the fields in their order; the keys, the unit code and the stock stay hidden.
    m_itmUi = new DataSet(QStringLiteral("CDS_ITM_UI"), this);
    m_itmUi->addField(QStringLiteral("cs"), FieldType::Integer);
    m_itmUi->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_ser, QStringLiteral("cs"),
                            QStringLiteral("ns"));
    m_itmUi->addLookupField(QStringLiteral("n_unit"), QStringLiteral("c_unit"), m_unit, QStringLiteral("c_combo"),
                            QStringLiteral("n_combo"));
    m_itmUi->addField(QStringLiteral("inum"), FieldType::Float);
    m_itmUi->addField(QStringLiteral("onum"), FieldType::Float);
    m_itmUi->addField(QStringLiteral("a_cost"), FieldType::Money);
    m_itmUi->addField(QStringLiteral("cost"), FieldType::Money);
    m_itmUi->addField(QStringLiteral("descr"), FieldType::Text, 1000);
    m_itmUi->addField(QStringLiteral("exp_date"), FieldType::Text, 10);
    for (const char* hidden : {"wh_itm", "wh_hdr", "c_unit"})
        m_itmUi->addField(QLatin1String(hidden), FieldType::Integer);
    m_itmUi->addField(QStringLiteral("a_stock"), FieldType::Float);
    // Holds "1" once keepWrittenKeys has marked the row as stored on the server; itemValues reads
    // it back as a bool.
    m_itmUi->addField(QStringLiteral("written"));
    for (const char* required : {"cs", "a_cost", "cost"})
        m_itmUi->fieldDef(m_itmUi->fieldIndex(QString::fromLatin1(required))).required = true;
    for (const char* hidden : {"wh_itm", "wh_hdr", "c_unit", "a_stock", "written"})
        m_itmUi->fieldDef(m_itmUi->fieldIndex(QString::fromLatin1(hidden))).visible = false;
    // Both money fields are attached here, after they exist, because attachMoneyFields works on
    // fields already added.
    attachMoneyFields(*m_itmUi, {QStringLiteral("a_cost"), QStringLiteral("cost")});

    // A button without a hint of its own shows its caption as one.
    auto button = [this](const char* name, const QString& caption, const QString& hint = {}) {
        // Without its own hint, a button uses its caption as the hint.
        return formButton(this, name, caption, hint.isEmpty() ? caption : hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert"));
    m_update = button("BB_update", QStringLiteral("ویرایش"), QStringLiteral("Update"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("3223,3224,3233,3234 Save"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"));
    QPushButton* del = button("BB_Del", QStringLiteral("حذف"));
    QPushButton* menuButton = button("BB_Menu", QStringLiteral("..."));
    m_insertItm = button("BB_Insert_Itm", QStringLiteral("قلم جدید"));
    m_saveItm = button("BB_Save_itm", QStringLiteral("ثبت قلم"));
    m_cancelItm = button("BB_Cancel_Itm", QStringLiteral("لغو قلم"));
    m_deleteItm = button("BB_Delete_Itm", QStringLiteral("حذف قلم"));
    QPushButton* updateItm = button("BB_update_itm", QStringLiteral("ویرایش قلم"));
    del->setEnabled(false);

    // Every line edit gets the dialog as its event filter, so the focus colours, the Enter moves
    // and the focus-out rules all run in eventFilter.
    auto edit = [this](const char* name, QWidget* parent, const QString& hint = {}) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        box->installEventFilter(this);
        return box;
    };
    auto coloured = [](QLineEdit* box) {
        box->setProperty(focusColourProperty, true);
        setBaseColour(box, skyBlue);
    };
    // A LookupCombo shows nameField from list and writes the chosen key into field of record; it
    // also goes through the event filter for Enter and focus-out.
    auto combo = [this](const char* name, DataSet* list, const char* key, const char* nameField, QWidget* parent,
                        DataSet* record, const char* field) {
        auto* box = new LookupCombo(list, QLatin1String(key), QLatin1String(nameField), parent);
        box->setObjectName(QLatin1String(name));
        box->bindTo(record, QLatin1String(field));
        box->setMinimumWidth(140);
        box->installEventFilter(this);
        return box;
    };

    // Header.
    auto* headerPanel = new QWidget(this);
    headerPanel->setObjectName(QStringLiteral("Panel_hdr"));
    m_hdrBinder = new FieldBinder(m_hdrUi, this);
    m_whBox = combo("DBLCB_n_wh", m_wh, "c_combo", "n_combo", headerPanel, m_hdrUi, "c_wh");
    m_kindBox = combo("DBLCB_n_kind", m_kind, "c_combo", "n_combo", headerPanel, m_hdrUi, "c_kind");
    QLineEdit* sdate = edit("DBE_sdate", headerPanel, QStringLiteral("sdate"));
    QLineEdit* num = edit("DBE_num", headerPanel, QStringLiteral("num"));
    QLineEdit* descrHdr = edit("DBE_descr_hdr", headerPanel, QStringLiteral("descr"));
    m_hdrBinder->bind(sdate, QStringLiteral("sdate"));
    m_hdrBinder->bind(num, QStringLiteral("num"));
    m_hdrBinder->bind(descrHdr, QStringLiteral("descr"));
    m_searchPer = edit("E_Search_Per", headerPanel, QStringLiteral("جستجوی شخص"));
    m_selectedCp = edit("E_selected_cp", headerPanel, QStringLiteral("کد شخص"));
    m_selectedNp = edit("E_selected_np", headerPanel, QStringLiteral("نام شخص"));
    // The person boxes are display-only; showEvent fills them from programState.
    for (QLineEdit* box : {m_selectedCp, m_selectedNp}) {
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
    }
    for (QLineEdit* box : {sdate, num, descrHdr, m_searchPer})
        coloured(box);
    auto* headerGrid = new QGridLayout(headerPanel);
    headerGrid->setContentsMargins(4, 4, 4, 4);
    auto headerLabel = [&](const QString& caption, QWidget* box, int row, int column) {
        auto* label = new QLabel(caption, headerPanel);
        headerGrid->addWidget(label, row, column);
        headerGrid->addWidget(box, row, column + 1);
    };
    headerLabel(QStringLiteral("انبار"), m_whBox, 0, 0);
    headerLabel(QStringLiteral("نوع"), m_kindBox, 0, 2);
    headerLabel(QStringLiteral("تاریخ"), sdate, 0, 4);
    headerLabel(QStringLiteral("شماره"), num, 0, 6);
    headerLabel(QStringLiteral("شخص"), m_selectedCp, 1, 0);
    headerGrid->addWidget(m_selectedNp, 1, 2, 1, 2);
    headerGrid->addWidget(m_searchPer, 1, 4, 1, 2);
    headerLabel(QStringLiteral("توضیحات"), descrHdr, 2, 0);
    headerGrid->setColumnStretch(7, 1);
    headerGrid->addWidget(descrHdr, 2, 1, 1, 7);

    // Item panel.
    m_itemPanel = new QWidget(this);
    m_itemPanel->setObjectName(QStringLiteral("Panel_itm"));
    m_itmBinder = new FieldBinder(m_itmUi, this);
    m_searchSer = edit("E_Search_Ser", m_itemPanel, QStringLiteral("جستجوی کالا"));
    m_searchSer->setPlaceholderText(QStringLiteral("جستجوی کالا"));
    m_cs = edit("DBE_cs", m_itemPanel, QStringLiteral("cs"));
    m_nsBox = combo("DBLCB_ns", m_ser, "cs", "ns", m_itemPanel, m_itmUi, "cs");
    m_nsBox->setMinimumWidth(240);
    m_unitBox = combo("DBLCB_n_unit", m_unit, "c_combo", "n_combo", m_itemPanel, m_itmUi, "c_unit");
    m_inum = edit("DBE_inum", m_itemPanel, QStringLiteral("inum"));
    m_onum = edit("DBE_onum", m_itemPanel, QStringLiteral("onum"));
    m_aCost = edit("DBE_a_cost", m_itemPanel, QStringLiteral("a_cost"));
    QLineEdit* descrItm = edit("DBE_descr_itm", m_itemPanel, QStringLiteral("descr"));
    QLineEdit* expDate = edit("DBE_exp_date", m_itemPanel, QStringLiteral("exp_date"));
    m_cost = edit("DBE_cost", m_itemPanel, QStringLiteral("cost"));
    // The amount is not typed: amountRule computes it from quantity and unit price when focus
    // leaves those boxes.
    m_cost->setReadOnly(true);
    // The stock is display-only, filled by stockAndPrice when focus leaves the unit box.
    QLineEdit* stock = edit("DBE_a_stock", m_itemPanel, QStringLiteral("a_stock"));
    stock->setReadOnly(true);
    setBaseColour(stock, infoBackground);
    const std::pair<QLineEdit*, const char*> bound[] = {{m_cs, "cs"},         {m_inum, "inum"},
                                                        {m_onum, "onum"},     {m_aCost, "a_cost"},
                                                        {descrItm, "descr"},  {expDate, "exp_date"},
                                                        {m_cost, "cost"},     {stock, "a_stock"}};
    for (const auto& [box, field] : bound)
        m_itmBinder->bind(box, QLatin1String(field));
    for (QLineEdit* box : {m_cs, m_inum, m_onum, m_aCost, m_cost, descrItm, expDate, m_searchSer})
        coloured(box);
    // The quantity labels are members so kindCheck and BB_InsertClick can hide or show each one
    // together with its box.
    m_input = new QLabel(QStringLiteral("تعداد وارده"), m_itemPanel);
    m_input->setObjectName(QStringLiteral("L_input"));
    m_output = new QLabel(QStringLiteral("تعداد صادره"), m_itemPanel);
    m_output->setObjectName(QStringLiteral("L_output"));
    auto* itemGrid = new QGridLayout(m_itemPanel);
    itemGrid->setContentsMargins(4, 4, 4, 4);
    auto itemLabel = [&](const QString& caption, QWidget* box, int row, int column) {
        auto* label = new QLabel(caption, m_itemPanel);
        itemGrid->addWidget(label, row, column);
        itemGrid->addWidget(box, row, column + 1);
    };
    itemGrid->addWidget(m_searchSer, 0, 0, 1, 2);
    itemLabel(QStringLiteral("کد کالا"), m_cs, 0, 2);
    itemLabel(QStringLiteral("نام کالا"), m_nsBox, 0, 4);
    itemLabel(QStringLiteral("واحد"), m_unitBox, 0, 6);
    itemGrid->addWidget(m_input, 1, 0);
    itemGrid->addWidget(m_inum, 1, 1);
    itemGrid->addWidget(m_output, 1, 2);
    itemGrid->addWidget(m_onum, 1, 3);
    itemLabel(QStringLiteral("فی"), m_aCost, 1, 4);
    itemLabel(QStringLiteral("مبلغ"), m_cost, 1, 6);
    itemLabel(QStringLiteral("موجودی"), stock, 2, 0);
    itemLabel(QStringLiteral("اکسپایر"), expDate, 2, 2);
    itemLabel(QStringLiteral("توضیحات"), descrItm, 2, 4);
    itemGrid->addWidget(descrItm, 2, 5, 1, 3);
    auto* itemButtons = new QHBoxLayout;
    for (QPushButton* b : {m_insertItm, m_saveItm, m_cancelItm, m_deleteItm, updateItm})
        itemButtons->addWidget(b);
    itemButtons->addStretch(1);
    itemGrid->addLayout(itemButtons, 3, 0, 1, 8);

    // The goods search results sit hidden inside the item panel; goodsSearch stretches them over
    // the whole panel and raises them when the filter finds rows.
    m_toolsGrid = new DataGrid(m_tools, m_itemPanel);
    m_toolsGrid->setObjectName(QStringLiteral("DBG_Ser_For_Tools_1557"));
    m_toolsGrid->installEventFilter(this);
    m_toolsGrid->hide();

    m_itemGrid = new DataGrid(m_itmUi, this);
    m_itemGrid->setObjectName(QStringLiteral("DBG_Itm"));
    m_itemGrid->setLayoutDirection(Qt::RightToLeft);
    m_itemGrid->installEventFilter(this);
    // The filter also goes on the viewport, because mouse presses that change the row reach the
    // viewport rather than the grid.
    m_itemGrid->viewport()->installEventFilter(this);

    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {m_insert, m_update, m_save, m_cancel, del, menuButton})
        tools->addWidget(b);
    tools->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(headerPanel);
    layout->addWidget(m_itemPanel);
    layout->addWidget(m_itemGrid, 1);
    resize(900, 600);

    // Enter moves along the fields; the unit goes on to the quantity box that is shown.
    m_enterOrder = {m_whBox, m_kindBox, sdate, num, descrHdr, m_searchSer, m_cs, m_nsBox, m_unitBox, m_aCost, descrItm, expDate};

    buildMenu();
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(m_insert, &QPushButton::clicked, this, &Twarehouses_ui_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Twarehouses_ui_f::BB_updateClick);
    connect(m_save, &QPushButton::clicked, this, &Twarehouses_ui_f::BB_SaveClick);
    connect(m_insertItm, &QPushButton::clicked, this, &Twarehouses_ui_f::insertItem);
    connect(m_saveItm, &QPushButton::clicked, this, &Twarehouses_ui_f::saveItem);
    connect(m_cancelItm, &QPushButton::clicked, this, &Twarehouses_ui_f::cancelItem);
    connect(m_deleteItm, &QPushButton::clicked, this, &Twarehouses_ui_f::deleteItem);
    connect(m_searchSer, &QLineEdit::textChanged, this, &Twarehouses_ui_f::goodsSearch);
    connect(m_toolsGrid, &DataGrid::activated, this, &Twarehouses_ui_f::chooseGoods);
    // Opened enables insert and update, which showEvent later tests before starting a document.
    setState(Opened);
    // The saved bounds are read after resize(900, 600), so a stored size replaces the default
    // size.
    readOptions();
}

Twarehouses_ui_f::~Twarehouses_ui_f() {
    disconnectForDeletion(this);
}

void Twarehouses_ui_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_warehouses_ui"));
    // Each action is added both to the popup and to the dialog, so its shortcut works while the
    // menu is closed.
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        m_menu->addAction(action);
        addAction(action);
    };
    add("MN_ConfigFile", QStringLiteral("Config File"), QKeySequence(), [this] { configFile(); });
    add("MN_Insert_All_Tools_For_Start", QStringLiteral("ثبت کلیه کالا ها برای موجودی اول دوره"), QKeySequence(),
        [this] { openingStockFill(); });
    // The F5 and F8 shortcuts obey the button's enabled state, so a key cannot insert or save in a
    // state where setState turned the button off.
    add("MN_Insert", QStringLiteral("جدید"), QKeySequence(Qt::Key_F5), [this] {
        if (m_insert->isEnabled())
            BB_InsertClick();
    });
    add("MN_Save", QStringLiteral("ذخیره"), QKeySequence(Qt::Key_F8), [this] {
        if (m_save->isEnabled())
            BB_SaveClick();
    });
}

// ---- option file

QString Twarehouses_ui_f::optionFolder() const {
    return windowTempFolder(QStringLiteral("warehouses_ui_f"));
}

QString Twarehouses_ui_f::optionPath() const {
    return windowOptionFilePath(QStringLiteral("warehouses_ui_f"));
}

// The IniFile object is created even when no file exists, so done can still write one. Without a
// file, the bounds and m_searchOnChange stay as they were, and the default true applies only when
// a file exists without that key.
void Twarehouses_ui_f::readOptions() {
    m_options = std::make_unique<IniFile>(optionPath());
    if (!QFileInfo::exists(optionPath()))
        return;
    placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
    m_searchOnChange = optionBoolean(*m_options, QStringLiteral("Search_Per_On_Change_warehouses_ui_f"),
                                     QStringLiteral("Enabled"), true);
}

// Bounds and the search flag are written once. m_options is reset afterwards, so a later call to
// done writes nothing. An Error while writing is shown, and the dialog still closes.
void Twarehouses_ui_f::done(int result) {
    if (m_options) {
        try {
            // The folder is created first, because the file may not exist yet on a first close.
            QDir().mkpath(optionFolder());
            IniFile::Update update(*m_options);
            writeFormBounds(*m_options, normalBounds(this));
            m_options->writeBool(QStringLiteral("Search_Per_On_Change_warehouses_ui_f"), QStringLiteral("Enabled"),
                                 m_searchOnChange);
            update.commit();
        } catch (const Error&) {
            showEscapedException(std::current_exception());
        }
        m_options.reset();
    }
    QDialog::done(result);
}

// The folder is always opened. The file is opened only if it exists, and only after done has
// closed the dialog and written the current values into it.
void Twarehouses_ui_f::configFile() {
    interaction().openPath(optionFolder());
    if (!QFileInfo::exists(optionPath()))
        return;
    done(QDialog::Rejected);
    interaction().openPath(optionPath());
}

// ---- opening

void Twarehouses_ui_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Goods for the search grid come from operation 1557. Column 0 is hidden, column 2 is 500
    // wide, and the other columns are 100 wide.
    openTable(*m_tools, 1557, Login_Session().userLast({}));
    m_toolsGrid->translateTitles();
    m_toolsGrid->setColumnWidths(100, {{2, 500}});
    m_toolsGrid->setColumnHidden(0, true);
    if (hasRows(*m_tools))
        m_tools->first();
    loadLookups();

    const ProgramState& state = programState();
    if (state.selected_cp > 0) {
        m_cp = state.selected_cp;
        m_selectedCp->setText(QString::number(m_cp));
    }
    if (!state.selected_np.isEmpty()) {
        m_np = state.selected_np;
        m_selectedNp->setText(m_np);
    }
    m_itemGrid->translateTitles();
    // Visible item columns run cs 0, ns 1, n_unit 2, inum 3, onum 4, a_cost 5, cost 6, descr 7,
    // exp_date 8, so ns gets 270, descr 156 and exp_date 82.
    m_itemGrid->setColumnWidths(100, {{1, 270}, {7, 156}, {8, 82}});

    // A handed-off document id wins. Otherwise a new document starts only when both the person
    // code and the person name are known.
    if (warehouseHandOff().wh_hdr_to_edit > 0 && m_update->isEnabled())
        BB_updateClick();
    else if (m_cp > 0 && !m_np.isEmpty() && m_insert->isEnabled())
        BB_InsertClick();
}

// Goods come from operation 1534. Warehouses, kinds and units all come from 1539, told apart by
// the parameters 23, 24 and 25.
void Twarehouses_ui_f::loadLookups() {
    openTable(*m_ser, 1534, QString());
    openTable(*m_wh, 1539, Login_Session().userLast({QStringLiteral("23")}));
    openTable(*m_kind, 1539, Login_Session().userLast({QStringLiteral("24")}));
    openTable(*m_unit, 1539, Login_Session().userLast({QStringLiteral("25")}));
    // For example, if m_wh did not answer and has no fields, it gets c_combo and n_combo and is
    // opened empty. The n_wh lookup and m_whBox then still resolve, only to nothing.
    for (DataSet* list : {m_ser, m_wh, m_kind, m_unit})
        if (!list->isActive()) {
            // An unanswered list still serves its lookup, empty.
            if (list->fieldCount() == 0) {
                list->addField(list == m_ser ? QStringLiteral("cs") : QStringLiteral("c_combo"));
                list->addField(list == m_ser ? QStringLiteral("ns") : QStringLiteral("n_combo"));
            }
            list->open();
        }
    // The header is put in edit at once, so its boxes take typing even before Insert.
    m_hdrUi->open();
    editRecord(*m_hdrUi);
    m_itmUi->open();
    for (LookupCombo* box : {m_whBox, m_kindBox, m_nsBox, m_unitBox})
        box->refresh();
}

// ---- the document

void Twarehouses_ui_f::setState(int state) {
    const bool editing = state == Editing;
    m_insert->setEnabled(state != Editing);
    m_update->setEnabled(state != Editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_insertItm->setEnabled(state != Saved);
    m_cancelItm->setEnabled(editing);
    m_deleteItm->setEnabled(state != Saved);
}

void Twarehouses_ui_f::BB_InsertClick() {
    if (m_cp <= 0) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب شود "));
        m_searchPer->setFocus();
        return;
    }
    // A new document: whatever document was loaded before no longer counts.
    m_storedDocument = false;
    // Pending edits are cancelled before both tables are emptied, so nothing half-typed is posted
    // into the new document.
    m_hdrUi->cancel();
    m_hdrUi->emptyDataSet();
    m_itmUi->cancel();
    m_itmUi->emptyDataSet();
    m_hdrUi->append();
    const LoginSession& s = Login_Session();
    // wh_hdr 0 marks a header that is not yet on the server; keepWrittenKeys replaces it with the
    // server key.
    setRecordValue(*m_hdrUi, QStringLiteral("wh_hdr"), QStringLiteral("0"));
    setRecordValue(*m_hdrUi, QStringLiteral("cp"), QString::number(m_cp));
    setRecordValue(*m_hdrUi, QStringLiteral("sdate"), programState().serverDate);
    setRecordValue(*m_hdrUi, QStringLiteral("c_shift"), QString::number(s.shiftCode));
    setRecordValue(*m_hdrUi, QStringLiteral("c_branch"), QString::number(s.branchCode));
    // Both quantity boxes are shown until a kind is chosen, at which point kindCheck hides one of
    // them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_inum, m_input, m_onum, m_output})
        w->show();
    setState(Editing);
    m_whBox->setFocus();
    // An empty row is ready for typing; settleItemRow drops it later if nothing is typed into it.
    newItemRow();
}

void Twarehouses_ui_f::BB_updateClick() {
    const int id = warehouseHandOff().wh_hdr_to_edit;
    if (id <= 0) {
        interaction().showMessage(QStringLiteral("  لطفا ای دی انبار مشخص شود   "));
        return;
    }
    // Header and items are read with the same parameter, the handed-off id.
    const QString param = Login_Session().userLast({QString::number(id)});
    openTable(*m_hdr, 3226, param);
    openTable(*m_itm, 3236, param);
    // A loaded document is stored, which turns off stockWarning for its rows.
    m_storedDocument = true;
    reloadDocument();
    m_searchPer->setFocus();
    setState(Editing);
    if (m_itmUi->isEmpty())
        newItemRow();
    else
        m_itmUi->edit();
}

// The header is copied only when m_hdr has a non-empty wh_hdr. The items are replaced only when
// m_itm's first row has a wh_itm. For example, an answer of one row with an empty wh_itm leaves
// the current items untouched.
void Twarehouses_ui_f::reloadDocument() {
    if (m_hdr->isActive() && !currentText(*m_hdr, u"wh_hdr").isEmpty()) {
        editRecord(*m_hdrUi);
        for (const char* field : headerFields)
            setRecordValue(*m_hdrUi, QLatin1String(field), currentText(*m_hdr, QString::fromLatin1(field)));
        m_hdrUi->post();
    }
    if (!m_itm->isActive() || m_itm->isEmpty())
        return;
    const int firstKey = m_itm->fieldIndex(u"wh_itm");
    if (firstKey < 0 || m_itm->valueAt(0, firstKey).isEmpty())
        return;
    m_itmUi->cancel();
    m_itmUi->emptyDataSet();
    // Bound widgets are not refreshed during the bulk append; they update once at enableControls.
    m_itmUi->disableControls();
    for (int row = 0; row < m_itm->recordCount(); ++row) {
        m_itmUi->append();
        for (const char* field : itemFields) {
            const int from = m_itm->fieldIndex(QString::fromLatin1(field));
            if (from >= 0)
                m_itmUi->setValue(m_itmUi->fieldIndex(QString::fromLatin1(field)), m_itm->valueAt(row, from));
        }
        m_itmUi->post();
    }
    m_itmUi->enableControls();
    m_itmUi->first();
}

// An empty kind leaves the boxes alone. Operation 3271 answering 1 shows the incoming quantity,
// and any other answer shows the outgoing one.
void Twarehouses_ui_f::kindCheck() {
    const QString kind = valueOf(*m_hdrUi, "c_kind");
    if (trimmedText(kind).isEmpty())
        return;
    const bool input = execOperation(3271, Login_Session().userLast({kind})) == 1;
    m_inum->setVisible(input);
    m_input->setVisible(input);
    m_onum->setVisible(!input);
    m_output->setVisible(!input);
}

// On an Error the message is shown and false returned, so BB_SaveClick stops before reading any
// values.
bool Twarehouses_ui_f::postHeader() {
    try {
        m_hdrUi->post();
        return true;
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return false;
    }
}

// A new row whose non-lookup fields are all blank after trimming is cancelled, not posted, and
// counts as success. For example, an untouched row or one with only spaces in descr is dropped,
// while a row with cs 12 is posted. Any other row is posted, and a failing post shows its Error
// and returns false.
bool Twarehouses_ui_f::settleItemRow() {
    if (m_itmUi->state() == DataSet::State::Insert) {
        bool touched = false;
        for (int c = 0; c < m_itmUi->fieldCount() && !touched; ++c)
            touched = !m_itmUi->fieldDef(c).isLookup && !m_itmUi->value(c).trimmed().isEmpty();
        if (!touched) {
            m_itmUi->cancel();
            return true;
        }
    }
    try {
        m_itmUi->post();
        return true;
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return false;
    }
}

void Twarehouses_ui_f::newItemRow() {
    m_itmUi->append();
}

StockHeader Twarehouses_ui_f::headerValues() const {
    StockHeader h;
    h.wh_hdr = valueOf(*m_hdrUi, "wh_hdr");
    h.num = valueOf(*m_hdrUi, "num");
    h.cp = valueOf(*m_hdrUi, "cp");
    h.c_wh = valueOf(*m_hdrUi, "c_wh");
    h.c_kind = valueOf(*m_hdrUi, "c_kind");
    h.sdate = valueOf(*m_hdrUi, "sdate");
    h.descr = valueOf(*m_hdrUi, "descr");
    h.c_shift = valueOf(*m_hdrUi, "c_shift");
    h.c_branch = valueOf(*m_hdrUi, "c_branch");
    return h;
}

// Every row is returned in table order, including rows already stored. Their written flag and keys
// let the commit tell them apart.
QList<StockItem> Twarehouses_ui_f::itemValues() {
    QList<StockItem> items;
    auto at = [this](int row, const char* field) {
        return m_itmUi->valueAt(row, m_itmUi->fieldIndex(QString::fromLatin1(field)));
    };
    for (int row = 0; row < m_itmUi->recordCount(); ++row) {
        StockItem item;
        item.wh_itm = at(row, "wh_itm");
        item.wh_hdr = at(row, "wh_hdr");
        item.cs = at(row, "cs");
        item.c_unit = at(row, "c_unit");
        item.inum = at(row, "inum");
        item.onum = at(row, "onum");
        item.a_cost = at(row, "a_cost");
        item.cost = at(row, "cost");
        item.descr = at(row, "descr");
        item.exp_date = at(row, "exp_date");
        item.written = at(row, "written") == QLatin1String("1");
        items << item;
    }
    return items;
}

// Nothing changes when the header was not stored (result 0 or less). For example, with header 57
// and written rows {0, 2}, rows 0 and 2 get written "1", wh_itm from rowKeys at 0 and 2, and
// wh_hdr "57". Row 1 keeps no key, so a later save sends it again.
void Twarehouses_ui_f::keepWrittenKeys(const StockCommitResult& result) {
    if (result.headerResult <= 0)
        return;
    // The header is on the server now: saving again updates it instead of adding a second one.
    editRecord(*m_hdrUi);
    setRecordValue(*m_hdrUi, QStringLiteral("wh_hdr"), QString::number(result.headerResult));
    m_hdrUi->post();
    // Each row inserted keeps its server key, so a retry never inserts it again
    // and a delete reaches the row on the server.
    const int written = m_itmUi->fieldIndex(u"written");
    const int itemKey = m_itmUi->fieldIndex(u"wh_itm");
    const int itemHeader = m_itmUi->fieldIndex(u"wh_hdr");
    // rowKeys must hold an entry at every index listed in writtenRows.
    for (int row : result.writtenRows) {
        m_itmUi->setValueAt(row, written, QStringLiteral("1"));
        m_itmUi->setValueAt(row, itemKey, result.rowKeys.at(row));
        m_itmUi->setValueAt(row, itemHeader, QString::number(result.headerResult));
    }
}

// Posting, settling, the empty and unsavable-row tests, the server check and the commit run in
// this order, and any failure leaves the dialog in Editing.
void Twarehouses_ui_f::BB_SaveClick() {
    if (!postHeader() || !settleItemRow())
        return;
    const QList<StockItem> items = itemValues();
    if (items.isEmpty()) {
        interaction().showMessage(unsavableItemsMessage({}));
        return;
    }
    if (const QList<int> rows = unsavableItemRows(items); !rows.isEmpty()) {
        interaction().showMessage(unsavableItemsMessage(rows));
        return;
    }
    const StockHeader header = headerValues();
    const StockExec exec = [](int operation, const QString& param) { return execOperation(operation, param); };
    if (!stockDocumentCheck(header, items, user(), exec).passed)
        return;
    const StockCommitResult result = stockDocumentCommit(header, items, user(), exec);
    // Keys are kept before completeness is tested, so a partly written document keeps what did
    // reach the server.
    keepWrittenKeys(result);
    Write_Prog_Log(QStringLiteral(" warehouses  Save_HDR_ITM  Result HDR =") + QString::number(result.headerResult) +
                   QStringLiteral(" ITM=") + QString::number(result.lastItemResult));
    // An incomplete commit leaves the dialog open for another save.
    if (!result.complete())
        return;
    // The stored document is read back under its new header id before the dialog closes as
    // Accepted.
    const QString param = Login_Session().userLast({QString::number(result.headerResult)});
    openTable(*m_hdr, 3226, param);
    openTable(*m_itm, 3236, param);
    reloadDocument();
    setState(Saved);
    done(QDialog::Accepted);
}

// ---- items

void Twarehouses_ui_f::goodsSearch() {
    if (!filterGoods(*m_tools, m_searchSer->text()) || m_tools->isEmpty()) {
        m_toolsGrid->hide();
        return;
    }
    m_toolsGrid->setGeometry(m_itemPanel->rect());
    m_toolsGrid->show();
    m_toolsGrid->raise();
}

// Enter moves into the results when they are shown and have rows; otherwise it moves to the goods
// code box.
void Twarehouses_ui_f::goodsSearchEnter() {
    if (hasRows(*m_tools) && m_toolsGrid->isVisible())
        m_toolsGrid->setFocus();
    else
        m_cs->setFocus();
}

// The chosen goods go into the shared warehouseHandOff as well as into the current row. A browsing
// row is first put in edit, or appended when the table is empty.
void Twarehouses_ui_f::chooseGoods() {
    if (!hasRows(*m_tools))
        return;
    WarehouseHandOff& state = warehouseHandOff();
    const QString cs = currentText(*m_tools, u"cs");
    state.selected_cs = cs.toInt();
    state.selected_ns = currentText(*m_tools, u"ns");
    if (m_itmUi->state() == DataSet::State::Browse) {
        if (m_itmUi->isEmpty())
            m_itmUi->append();
        else
            m_itmUi->edit();
    }
    m_itmUi->setValue(m_itmUi->fieldIndex(u"cs"), cs);
    // Clearing the search box fires goodsSearch again through textChanged; the hide comes after
    // it, so the grid ends up hidden whatever that search did.
    m_searchSer->clear();
    m_toolsGrid->hide();
    m_cs->setFocus();
}

// The parameters are cs, c_unit, cp, c_wh, c_kind, sdate and two empty values. The answer from
// 1555 is used only when it has at least one row and exactly two fields, and then it sets the unit
// price and the stock.
void Twarehouses_ui_f::stockAndPrice() {
    if (!m_itmUi->isActive() || m_itmUi->isEmpty())
        return;
    auto h = [this](const char* field) { return valueOf(*m_hdrUi, field); };
    const QString param =
        Login_Session().userLast({valueOf(*m_itmUi, "cs"), valueOf(*m_itmUi, "c_unit"), h("cp"), h("c_wh"),
                                  h("c_kind"), h("sdate"), QString(), QString()});
    openTable(*m_price, 1555, param);
    if (!m_price->isActive() || m_price->recordCount() < 1 || m_price->fieldCount() != 2)
        return;
    setRecordValue(*m_itmUi, QStringLiteral("a_cost"), currentText(*m_price, u"a_cost"));
    setRecordValue(*m_itmUi, QStringLiteral("a_stock"), currentText(*m_price, u"a_stock"));
}

// The row is written only when the computed amount differs, so an unchanged row is not touched.
void Twarehouses_ui_f::amountRule() {
    if (!m_itmUi->isActive() || m_itmUi->isEmpty())
        return;
    StockItem item;
    item.inum = valueOf(*m_itmUi, "inum");
    item.onum = valueOf(*m_itmUi, "onum");
    item.a_cost = valueOf(*m_itmUi, "a_cost");
    item.cost = valueOf(*m_itmUi, "cost");
    const QString cost = stockRowCost(item);
    if (cost != item.cost)
        setRecordValue(*m_itmUi, QStringLiteral("cost"), cost);
}

// Only new documents are warned, because BB_updateClick sets m_storedDocument.
void Twarehouses_ui_f::stockWarning() {
    if (m_storedDocument || !m_itmUi->isActive() || m_itmUi->isEmpty())
        return;
    if (exceedsStock(valueOf(*m_itmUi, "onum"), valueOf(*m_itmUi, "a_stock")))
        interaction().showMessage(QStringLiteral(" موجودی کافی نیست "));
}

// Unlike saveItem, the focus stays where it is.
void Twarehouses_ui_f::insertItem() {
    if (settleItemRow())
        newItemRow();
}

void Twarehouses_ui_f::saveItem() {
    if (!settleItemRow())
        return;
    newItemRow();
    m_searchSer->setFocus();
}

void Twarehouses_ui_f::cancelItem() {
    m_itmUi->cancel();
}

// A row with no key or key 0 exists only here: a new row is cancelled, any other is deleted
// locally. A stored row is deleted on the server through 3235 after a yes, and removed locally
// only when the server answers above 0.
void Twarehouses_ui_f::deleteItem() {
    if (!m_itmUi->isActive() || m_itmUi->isEmpty())
        return;
    const QString key = trimmedText(valueOf(*m_itmUi, "wh_itm"));
    if (key.isEmpty() || key == QLatin1String("0")) {
        if (m_itmUi->state() == DataSet::State::Insert)
            m_itmUi->cancel();
        else
            m_itmUi->deleteRecord();
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + key + QStringLiteral("   ? ")))
        return;
    if (execOperation(3235, Login_Session().userLast({key})) > 0)
        m_itmUi->deleteRecord();
}

void Twarehouses_ui_f::openingStockFill() {
    if (!interaction().askYesNo(QStringLiteral("  ثبت کلیه کالا  ها برای موجودی اول دوره انجام شود   ? ")))
        return;
    // The current row is settled first so it is not lost to the appends; an inactive goods list
    // adds nothing.
    if (!settleItemRow() || !m_ser->isActive())
        return;
    const int cs = m_ser->fieldIndex(u"cs");
    if (cs < 0)
        return;
    // One row is appended for each goods row in m_ser, in its order.
    m_itmUi->disableControls();
    for (int row = 0; row < m_ser->recordCount(); ++row) {
        m_itmUi->append();
        m_itmUi->setValue(m_itmUi->fieldIndex(u"cs"), m_ser->valueAt(row, cs));
        // Unit price and amount start at 0 so that every row can be kept until its quantity is typed.
        for (const char* zero : {"inum", "onum", "a_cost", "cost"})
            m_itmUi->setValue(m_itmUi->fieldIndex(QString::fromLatin1(zero)), QStringLiteral("0"));
        m_itmUi->post();
    }
    m_itmUi->enableControls();
}

// Focus colours, the focus-out rules and Enter moves all run here for the widgets the constructor
// registered.
bool Twarehouses_ui_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool coloured = widget && widget->property(focusColourProperty).toBool();
    // A click on another item row is swallowed when the row being typed fails to post, so the
    // selection stays on it.
    if (m_itemGrid && watched == m_itemGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Moving to another row posts the one being typed; an untouched new row is dropped first.
        if (m_itmUi->state() != DataSet::State::Browse && !settleItemRow())
            return true;
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (coloured)
            setBaseColour(widget, Qt::white);
        break;
    case QEvent::FocusOut:
        if (coloured)
            setBaseColour(widget, skyBlue);
        if (watched == m_unitBox)
            stockAndPrice();
        else if (watched == m_onum) {
            stockWarning();
            amountRule();
        } else if (watched == m_inum || watched == m_aCost)
            amountRule();
        break;
    case QEvent::KeyPress:
        // Arrow and page keys that would leave an edited row are handled the same way as clicks.
        if (watched == m_itemGrid && m_itmUi->state() != DataSet::State::Browse) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) &&
                !settleItemRow())
                return true;
        }
        if (!isEnterPress(event) || !widget)
            break;
        if (watched == m_searchSer) {
            goodsSearchEnter();
            return true;
        }
        if (watched == m_unitBox) {
            (m_inum->isHidden() ? m_onum : m_inum)->setFocus();
            return true;
        }
        if (watched == m_inum || watched == m_onum) {
            m_aCost->setFocus();
            return true;
        }
        // Enter is consumed for every widget in the order, even the last, so it never reaches the
        // dialog's default button.
        if (const int at = m_enterOrder.indexOf(widget); at >= 0) {
            if (at + 1 < m_enterOrder.size())
                m_enterOrder.at(at + 1)->setFocus();
            else if (m_saveItm->isEnabled())
                saveItem();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv
