/*
 * Manages dental laboratory orders. It lists them by day, person, expert, laboratory, key or date,
 * or by an open state, and adds, changes or deletes one order through the one-row dataset m_edit.
 * The first tab holds the button bar, the edit panel and the order grid, and the person, expert,
 * service and reception lists float over that panel while a search is in use. Tabs one to nine
 * each list their own table whenever they are selected. Loading a grid row copies it into m_edit,
 * and m_editId with m_editMode decide whether Save sends an update or an insert. Leaving the count
 * or amount boxes re-prices or re-totals the order.
 */
#include "dental/internal/den_lab_f.h"

#include "dental/internal/denlabrules.h"
#include "core/ui/windowparts.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"
#include "core/ui/toothdelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Serves as the object name, the window title before translation, the temp folder and option file
// name, and the report name when printing.
const QString formName = QStringLiteral("den_lab_f");
const QString choosePersonFirst = QStringLiteral(" لطفا شخص انتخاب شود ");
// What a dataset says when a value is written to a record that is not being edited.
const QString notEditing = QStringLiteral("Dataset not in edit or insert mode");

// Thin wrappers over the session, so the many operation calls below stay short.
QString withPrefix(const QStringList& values) {
    return Login_Session().withPrefix(values);
}

QString userCode() {
    return Login_Session().userCodeText;
}

// Always translates with language code 0, whatever language the session uses.
QString translated(const QString& text) {
    return Translate_Text(text, 0);
}

// The order list's cells in the tooth font, on the grid's own row colours.
class OrderCellDelegate : public ToothTextDelegate {
public:
    // Keeps the grid so each cell can ask it for the colour set through setCellColour.
    explicit OrderCellDelegate(DataGrid* grid) : ToothTextDelegate(grid), m_grid(grid) {}

protected:
    // The base style comes first, which gives the tooth font. The grid's colour replaces the
    // background only when the colour function returns one, so unmarked rows keep the default.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ToothTextDelegate::initStyleOption(option, index);
        if (const auto colour = m_grid->backgroundAt(index.row(), index.column()))
            option->backgroundBrush = *colour;
    }

private:
    DataGrid* m_grid;
};

} // namespace

// A function-local static shared by every instance, which keeps the chosen person after the window
// closes. Zero means no person has been chosen yet.
int& Tden_lab_f::chosenPerson() {
    static int cp = 0;
    return cp;
}

// Read at construction for the tab captions and opened from the menu's Config File item.
QString Tden_lab_f::settingsPath() {
    return windowTempFolder(formName) + QStringLiteral("/_1021_den_lab_f_Config.ini");
}

// Holds the window bounds and the search-while-typing flag; it is read at construction and written
// on close.
QString Tden_lab_f::optionPath() {
    return windowOptionFilePath(formName);
}

Tden_lab_f::Tden_lab_f(QWidget* parent) : QDialog(parent) {
    Write_Prog_Log(QStringLiteral("Begin FormCreate... "));
    setObjectName(formName);
    setWindowTitle(formName);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    setFont(f);

    // The datasets are created first, because the tab grids below are built over them.
    buildTables();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC_00"));
    m_orderPage = buildOrderPage();
    m_orderPage->setObjectName(QStringLiteral("TS_P00_00"));
    m_pages->addTab(m_orderPage, QString());
    // Tabs 1 to 9 are built the same way. For example, tab 4 becomes page TS_P00_04 with grid
    // DBG_5014 over m_tabs[3], whose name is CDS_5014.
    for (int tab = 1; tab <= 9; ++tab) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TS_P00_%1").arg(tab, 2, 10, QLatin1Char('0')));
        m_tabGrids[tab - 1] = new DataGrid(m_tabs[tab - 1], page);
        m_tabGrids[tab - 1]->setObjectName(QStringLiteral("DBG_%1").arg(5010 + tab));
        // The grids of tabs 4 and 5 take typing, which stays on this workstation.
        if (tab == 4 || tab == 5)
            m_tabGrids[tab - 1]->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(m_tabGrids[tab - 1]);
        m_pages->addTab(page, QString());
    }
    // Tab 10 exists only as a disabled placeholder. Both the page and its tab are disabled, and
    // readSettings still gives it a caption and visibility.
    auto* last = new QWidget;
    last->setObjectName(QStringLiteral("TS_P00_10"));
    last->setEnabled(false);
    m_pages->addTab(last, QString());
    m_pages->setTabEnabled(10, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildTopPanel());
    layout->addWidget(m_pages, 1);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    bottom->setFixedHeight(4);
    layout->addWidget(bottom);
    buildMenu();

    resize(sizeHint());
    // Settings are read after all eleven tabs exist, because they set the caption and visibility
    // of indexes 0 to 10.
    readSettings();
    m_pages->setCurrentIndex(0);
    // The tab signal is connected after tab 0 is made current, so construction never opens a tab's
    // list. From then on, every selection of tabs 1 to 9 lists that tab again.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab >= 1 && tab <= 9)
            showTab(tab);
    });
    // The order list is registered for reports under DB_den_lab, and the registration is held for
    // the window's lifetime.
    m_report = std::make_unique<ReportDataSetRegistration>(QStringLiteral("DB_den_lab"), m_list);
    Write_Prog_Log(QStringLiteral("End  FormCreate "));
}

Tden_lab_f::~Tden_lab_f() {
    disconnectForDeletion(this);
}

QSize Tden_lab_f::sizeHint() const {
    return QSize(1180, 660);
}

// Finds a child by object name; it gives null when no child has that name. The callers below use
// names created in buildEditPanel.
QWidget* Tden_lab_f::control(const char* name) const {
    return findChild<QWidget*>(QLatin1String(name));
}

// The current text of one field of the order being edited.
QString Tden_lab_f::orderText(const char* field) const {
    return currentText(*m_edit, QString::fromLatin1(field));
}

void Tden_lab_f::buildTables() {
    m_list = new DataSet(QStringLiteral("CDS_den_lab"), this);
    m_edit = new DataSet(QStringLiteral("CDS_den_lab_IU"), this);
    // The editing record gets the order's fields before any editor is bound to it.
    for (const QString& field : denLabOrderFields())
        m_edit->addField(field);
    m_serLab = new DataSet(QStringLiteral("CDS_ser_lab"), this);
    m_colors = new DataSet(QStringLiteral("CDS_1538_CK32_color"), this);
    m_reception = new DataSet(QStringLiteral("CDS_Reception"), this);
    m_tariff = new DataSet(QStringLiteral("CDS_Ser_Cost"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    for (int i = 0; i < 9; ++i)
        m_tabs[i] = new DataSet(QStringLiteral("CDS_%1").arg(5011 + i), this);
    MainTables& t = mainTables();
    // Two views sit over the same expert table: m_expertList feeds the combo and m_expertSearch
    // feeds the search list.
    m_labs = new TableView(t.CDS_den_lab, this);
    m_expertList = new TableView(t.CDS_expert, this);
    m_techs = new TableView(t.CDS_technician, this);
    m_expertSearch = new TableView(t.CDS_expert, this);
    m_serSearch = new TableView(t.CDS_ser, this);
}

QWidget* Tden_lab_f::buildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Top"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // Each box's placeholder and tooltip show the translated hint.
    auto box = [panel](const char* name, int width, const QString& hint) {
        auto* b = new QLineEdit(panel);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(width);
        b->setPlaceholderText(translated(hint));
        b->setToolTip(translated(hint));
        return b;
    };
    m_selectedCp = box("E_selected_cp", 70, QString());
    m_selectedCp->setReadOnly(true);
    setBaseColour(m_selectedCp, infoBackground);
    m_selectedNp = box("E_selected_np", 170, QString());
    m_selectedNp->setReadOnly(true);
    setBaseColour(m_selectedNp, infoBackground);
    m_keyOrDate = box("E_Search_Id_or_Date", 100, QStringLiteral("شماره / تاریخ"));
    m_cpBox = box("E_cp", 70, QStringLiteral("کد شخص"));
    m_expertBox = box("E_cp_expert", 70, QStringLiteral("کد پزشک"));
    m_labBox = box("E_cp_den_lan", 70, QStringLiteral("کد لابراتوار"));
    // The filter gives these four boxes their listing on Enter or double-click.
    for (QLineEdit* b : {m_keyOrDate, m_cpBox, m_expertBox, m_labBox})
        b->installEventFilter(this);
    row->addWidget(new QLabel(QStringLiteral("شخص"), panel));
    row->addWidget(m_selectedCp);
    row->addWidget(m_selectedNp);
    row->addSpacing(12);
    for (QLineEdit* b : {m_keyOrDate, m_cpBox, m_expertBox, m_labBox})
        row->addWidget(b);
    row->addStretch(1);
    return panel;
}

QWidget* Tden_lab_f::buildOrderPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("P6"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    // Each button is added to the bar as it is created, so the bar keeps the order of creation.
    auto button = [bar, barRow](const char* name, const QString& caption) {
        auto* b = formButton(bar, name, caption);
        barRow->addWidget(b);
        return b;
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"));
    m_update = button("BB_update", QStringLiteral("ویرایش"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"));
    m_cancel = button("BB_Cancel", QStringLiteral("انصراف"));
    m_delete = button("BB_Del", QStringLiteral("حذف"));
    barRow->addSpacing(20);
    auto* notReceived = button("BB_received_date_is_null", QStringLiteral("دریافت نشده"));
    auto* notDelivered = button("BB_deliver_date_to_per_is_null", QStringLiteral("عدم دریافت شخص"));
    auto* notFinished = button("BB_not_finished", QStringLiteral("نا تمام"));
    barRow->addStretch(1);
    auto* menuButton = button("BB_Menu", QStringLiteral("منو"));
    // Save and Cancel start disabled, matching setEditing(false).
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    connect(m_insert, &QPushButton::clicked, this, [this] { insertOrder(); });
    connect(m_update, &QPushButton::clicked, this, [this] { updateOrder(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveOrder(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelOrder(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteOrder(); });
    // The three state buttons share one listing operation and differ only in the values
    // denLabStateValues gives for index 0, 1 or 2, followed by the user's code.
    QPushButton* states[] = {notReceived, notDelivered, notFinished};
    for (int i = 0; i < 3; ++i)
        connect(states[i], &QPushButton::clicked, this,
                [this, i] { listOrders(2768, denLabStateValues(i) << userCode()); });
    // The menu button pops the same menu as F1, but at the cursor.
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    layout->addWidget(bar);

    layout->addWidget(buildEditPanel());

    m_grid = new DataGrid(m_list, page);
    m_grid->setObjectName(QStringLiteral("DBG_den_lab"));
    m_grid->setItemDelegate(new OrderCellDelegate(m_grid));
    // With two rows or more the first, third, fifth ... row is sky blue.
    m_grid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (table.recordCount() >= 2 && row % 2 == 0)
            return skyBlue;
        return std::nullopt;
    });
    // A double-click loads the row into the edit record.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { loadCurrentRow(); });
    // Moving through the list loads rows only while the grid has focus, so reloads and other
    // programmatic moves leave the record being edited alone.
    connect(m_list, &DataSet::currentChanged, this, [this] {
        if (m_grid->hasFocus())
            loadCurrentRow();
    });
    layout->addWidget(m_grid, 1);

    // The search lists lie over the edit panel while they are in use.
    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_expertGrid = new DataGrid(&m_expertSearch->table(), page);
    m_expertGrid->setObjectName(QStringLiteral("DBG_Expert"));
    m_serGrid = new DataGrid(&m_serSearch->table(), page);
    m_serGrid->setObjectName(QStringLiteral("DBG_Ser"));
    m_receptionGrid = new DataGrid(m_reception, page);
    m_receptionGrid->setObjectName(QStringLiteral("DBG_Reception"));
    // All four lists start hidden. The filter hides them when they lose focus, and hides the
    // reception list on Escape.
    for (DataGrid* g : {m_perGrid, m_expertGrid, m_serGrid, m_receptionGrid}) {
        g->hide();
        g->installEventFilter(this);
    }
    connect(m_perGrid, &DataGrid::activated, this, [this] { choosePerson(); });
    connect(m_expertGrid, &DataGrid::activated, this, [this] { chooseExpert(); });
    connect(m_serGrid, &DataGrid::activated, this, [this] { chooseService(); });
    connect(m_receptionGrid, &DataGrid::activated, this, [this] { chooseReception(); });
    return page;
}

QWidget* Tden_lab_f::buildEditPanel() {
    m_editPanel = new QWidget;
    m_editPanel->setObjectName(QStringLiteral("Panel_EDIT"));
    auto* grid = new QGridLayout(m_editPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    m_binder = new FieldBinder(m_edit, this);
    // Boxes made with a null field are search boxes: their text never enters the record. Every box
    // gets the filter for Enter and focus handling.
    auto edit = [this](const char* name, const char* field, int width) {
        auto* box = new QLineEdit(m_editPanel);
        box->setObjectName(QLatin1String(name));
        if (width > 0)
            box->setFixedWidth(width);
        if (field)
            m_binder->bind(box, QString::fromLatin1(field));
        box->installEventFilter(this);
        return box;
    };
    // After a pick, the binder is refreshed so the code box beside the combo shows the new key.
    auto combo = [this](DataSet* list, const char* key, const char* name, const char* field, const char* objectName,
                        int rows, int width) {
        auto* box = new LookupCombo(list, QLatin1String(key), QLatin1String(name), m_editPanel);
        box->setObjectName(QLatin1String(objectName));
        box->bindTo(m_edit, QString::fromLatin1(field));
        box->setMaxVisibleItems(rows);
        box->setFixedWidth(width);
        box->installEventFilter(this);
        connect(box, &LookupCombo::chosen, this, [this] { m_binder->refresh(); });
        m_combos << box;
        return box;
    };
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, m_editPanel);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };

    m_searchPer = edit("E_Search_Per", nullptr, 150);
    m_searchPer->setPlaceholderText(QStringLiteral("شخص"));
    // Typing searches persons only when the options enable it. The search is run without moving
    // focus, so typing can continue.
    connect(m_searchPer, &QLineEdit::textEdited, this, [this] {
        if (m_searchOnChange)
            searchPersons(false);
    });
    m_searchExpert = edit("E_Search_Expert", nullptr, 90);
    m_searchExpert->setPlaceholderText(QStringLiteral("expert"));
    // The expert and service lists follow every edit of their search boxes.
    connect(m_searchExpert, &QLineEdit::textEdited, this, [this] { searchExperts(); });
    auto* cpExpert = edit("DBE_cp_expert", "cp_expert", 55);
    m_nExpert = combo(&m_expertList->table(), "cp", "name_expert", "cp_expert", "DBLCB_n_expert", 40, 170);
    auto* tec = combo(&m_techs->table(), "cp", "n_technician", "cp_tec", "DBLCB_np_tec", 30, 140);
    auto* cpLab = edit("DBE_cp_den_lab", "cp_den_lab", 55);
    m_nDenLab = combo(&m_labs->table(), "cp", "n_den_lab", "cp_den_lab", "DBLCB_n_den_lab", 50, 170);
    m_searchSer = edit("E_Search_Ser", nullptr, 90);
    m_searchSer->setPlaceholderText(QStringLiteral("service"));
    connect(m_searchSer, &QLineEdit::textEdited, this, [this] { searchServices(); });
    auto* cs = edit("DBE_cs", "cs", 55);
    auto* ns = combo(m_serLab, "cs", "ns", "cs", "DBLCB_ns", 40, 220);
    m_onum = edit("DBE_onum", "onum", 45);
    auto* teeth = formButton(m_editPanel, "BB_Select_Tooth_Number", QStringLiteral("..."));
    teeth->setFixedWidth(28);
    connect(teeth, &QPushButton::clicked, this, [this] { pickTeeth(); });
    auto* ur = edit("DBE_UR", "UR", 60);
    auto* ul = edit("DBE_UL", "UL", 60);
    auto* lr = edit("DBE_LR", "LR", 60);
    auto* ll = edit("DBE_LL", "LL", 60);
    auto* color = combo(m_colors, "c_combo", "n_combo", "c_color", "DBLCB_n_color", 30, 120);

    // The amounts show grouped; typing in a box shows and takes the plain amount.
    auto money = [this, &edit](const char* name, const char* field) {
        // Money boxes are not bound. The field name is kept as a property, which refreshOrder and
        // the focus-in handling read to show the grouped or plain amount.
        QLineEdit* box = edit(name, nullptr, 95);
        box->setProperty("field", QString::fromLatin1(field));
        // Typed text goes into the field as entered. Nothing is written while the record is empty,
        // and editRecord puts a browsing record into edit state first.
        connect(box, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            if (m_edit->isEmpty())
                return;
            editRecord();
            m_edit->fieldByName(QString::fromLatin1(field)).setAsString(text);
        });
        m_moneyBoxes << box;
        return box;
    };
    m_aCost = money("DBE_a_cost", "a_cost");
    m_aDiffer = money("DBE_a_differ", "a_differ");
    auto* cost = money("DBE_cost", "cost");
    auto* sdate = edit("DBE_sdate", "sdate", 80);
    auto* deliver = edit("DBE_deliver_date", "deliver_date", 80);
    auto* alarm = edit("DBE_alarm_date", "alarm_date", 80);
    auto* received = edit("DBE_received_date", "received_date", 80);
    auto* toPerson = edit("DBE_deliver_date_to_per", "deliver_date_to_per", 80);
    auto* returnNum = edit("DBE_return_num", "return_num", 45);
    auto* fNum = edit("DBE_f_num", "f_num", 45);
    auto* dNum = edit("DBE_d_num", "d_num", 45);
    auto* finish = new QCheckBox(translated(QStringLiteral("finish")), m_editPanel);
    finish->setObjectName(QStringLiteral("DBCB_finish"));
    // The finish box is bound like the text fields, so refreshOrder also sets it from the record.
    m_binder->bind(finish, QStringLiteral("finish"));
    finish->installEventFilter(this);
    // Width 0 leaves the description box unfixed, and it stretches along the last row; entry stops
    // at 300 characters.
    auto* descr = edit("DBE_descr", "descr", 0);
    descr->setMaxLength(300);
    auto* extId = new QLabel(m_editPanel);
    extId->setObjectName(QStringLiteral("DBT_ext_id"));
    extId->setToolTip(QStringLiteral("reception id"));
    extId->setMinimumWidth(60);
    extId->setFrameShape(QFrame::StyledPanel);
    // The filter lets a click on the reception id reopen that reception's list.
    extId->installEventFilter(this);
    m_binder->bind(extId, QStringLiteral("ext_id"));
    auto* pickReception = formButton(m_editPanel, "BB_Reception_id", QStringLiteral("..."),
                                     QStringLiteral("select from reception"));
    pickReception->setFixedWidth(28);
    // Receptions are listed with key "0" for the chosen person and placed over the count box.
    // Without a person, focus goes back to the person search.
    connect(pickReception, &QPushButton::clicked, this, [this] {
        if (chosenPerson() <= 0) {
            interaction().showMessage(choosePersonFirst);
            m_searchPer->setFocus();
            return;
        }
        showReceptions(QStringLiteral("0"), QString::number(chosenPerson()), m_onum);
    });

    // Row by row, right to left as the panel reads.
    auto put = [grid](int row, std::initializer_list<QWidget*> widgets) {
        int column = 0;
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch(1);
        grid->addLayout(line, row, column);
    };
    put(0, {m_searchPer, m_searchExpert, label(nullptr, translated(QStringLiteral("cp_expert"))), cpExpert,
            m_nExpert, label(nullptr, translated(QStringLiteral("cp_tec"))), tec, cpLab, m_nDenLab});
    put(1, {m_searchSer, cs, ns, label(nullptr, translated(QStringLiteral("onum"))), m_onum, teeth, ur, ul, lr, ll,
            label(nullptr, QStringLiteral("رنگ")), color});
    put(2, {label("L_a_cost", QStringLiteral("تعرفه")), m_aCost, label("L_a_differ", QStringLiteral("مازاد")),
            m_aDiffer, label("L_cost", translated(QStringLiteral("cost"))), cost,
            label("L_sdate", translated(QStringLiteral("sdate"))), sdate,
            label("L_deliver_date", translated(QStringLiteral("deliver_date"))), deliver,
            label("L_alarm_date", translated(QStringLiteral("alarm_date"))), alarm});
    put(3, {label("L_received_date", translated(QStringLiteral("received_date"))), received,
            label("L_deliver_date_to_per", translated(QStringLiteral("deliver_date_to_per"))), toPerson,
            label("L_return_num", translated(QStringLiteral("return_num"))), returnNum,
            label("L_f_num", translated(QStringLiteral("f_num"))), fNum,
            label("L_d_num", translated(QStringLiteral("d_num"))), dNum, finish});
    auto* last = new QHBoxLayout;
    last->addWidget(label("L_descr", translated(QStringLiteral("descr"))));
    last->addWidget(descr, 1);
    last->addWidget(label(nullptr, translated(QStringLiteral("ext_id"))));
    last->addWidget(extId);
    last->addWidget(pickReception);
    grid->addLayout(last, 4, 0);

    // Enter moves along the order as it is typed.
    const QList<QWidget*> chain = {cpExpert, m_nExpert, tec,      cpLab,    m_nDenLab, m_searchSer, cs,
                                   ns,       m_onum,    m_aCost,  cost,     sdate,     deliver,     alarm,
                                   returnNum, m_aDiffer, received, toPerson, fNum,      dNum,        finish,
                                   descr,    m_save};
    // Each widget maps to the one after it. Save is the last entry and maps to nothing. The person
    // and expert searches and the four tooth boxes are not in the chain.
    for (int i = 0; i + 1 < chain.size(); ++i)
        m_enterChain.insert(chain[i], chain[i + 1]);
    // The colour combo sits outside the main chain and leads back to the count box.
    m_enterChain.insert(color, m_onum);
    return m_editPanel;
}

void Tden_lab_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Den_Lab"));
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("MN_Print"));
    // Each of the four print groups calls printReport with its group number and the chosen mode.
    for (int group = 1; group <= 4; ++group)
        addPrintGroup(this, print, QStringLiteral("P    %1").arg(group), QStringLiteral("MN_P_%1").arg(group), "Design",
                      group, [this, group](int mode) { printReport(group, mode); });
    m_menu->addSeparator();
    connect(addMenuItem(this, m_menu, "MN_Recive_From_Reception", QStringLiteral("دریافت از پذیرش")),
            &QAction::triggered, this, [this] { takeOverFromReception(); });
    connect(addMenuItem(this, m_menu, "MN_Search_Per", QStringLiteral("جستجوی شخص"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { searchPersons(false); });
    connect(addMenuItem(this, m_menu, "MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    connect(addMenuItem(this, m_menu, "MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] { m_menu->popup(mapToGlobal(QPoint(10, 10))); });
    m_menu->addSeparator();
    connect(addMenuItem(this, m_menu, "MN_Config_File", QStringLiteral("Config File")), &QAction::triggered, this,
            [this] {
                // The folder always opens. When no settings file exists, the window stays open;
                // otherwise the window closes first and the file opens after it.
                interaction().openPath(windowTempFolder(formName));
                if (!QFileInfo::exists(settingsPath()))
                    return;
                close();
                interaction().openPath(settingsPath());
            });
    connect(addMenuItem(this, m_menu, "MN_New_Expert", QStringLiteral("پزشک جدید")), &QAction::triggered, this,
            [] {
                // The expert table is opened again after the person window call returns, so the
                // combos and search read it fresh.
                Show_per_sub_f();
                openTable(mainTables().CDS_expert, 1514, spParam({userCode()}));
            });
    connect(addMenuItem(this, m_menu, "MN_New_Person", QStringLiteral("شخص جدید")), &QAction::triggered, this, [] {
        // Zero tells the fast person window that no existing person is being edited.
        programState().person_cp_to_edit = 0;
        Show_per_ui_fast_f();
    });
    // The same menu pops up on the order page and on its grid.
    popUpMenuOn(m_menu, {m_orderPage, m_grid});
}

// ---------------------------------------------------------------- settings

void Tden_lab_f::readSettings() {
    if (!QFileInfo::exists(settingsPath()))
        interaction().showMessage(QStringLiteral("No File \n\r") + settingsPath());
    // A missing file gives every caption its default: the window still opens.
    IniFile config(settingsPath());
    // Each caption comes from key TS_P00_00 to TS_P00_10 of section Form. denLabTabVisible then
    // decides from the index and caption whether the tab is shown.
    for (int tab = 0; tab <= 10; ++tab) {
        const QString caption =
            optionText(config, QStringLiteral("Form"), QStringLiteral("TS_P00_%1").arg(tab, 2, 10, QLatin1Char('0')),
                       QString());
        m_pages->setTabText(tab, caption);
        m_pages->setTabVisible(tab, denLabTabVisible(tab, caption));
    }
    // Without the option file the window keeps its size hint, and m_searchOnChange keeps its
    // value.
    if (QFileInfo::exists(optionPath())) {
        IniFile options(optionPath());
        placeWindow(this, readFormBounds(options, normalBounds(this)));
        // When the key is missing, typing searches persons.
        m_searchOnChange =
            optionBoolean(options, QStringLiteral("Search_Per_On_Change_den_lab_f"), QStringLiteral("Enabled"), true);
    }
}

// ---------------------------------------------------------------- showing and closing

void Tden_lab_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_firstShow([this] {
        Write_Prog_Log(QStringLiteral(" Begin show   den_lab_f  لابراتوار دندانی  "));
        // The title passes through the translation on first show.
        setWindowTitle(translated(windowTitle()));
        // An update left open when the window last closed is not taken up again.
        m_editId = 0;
        m_editMode = false;
        prepareOrder();
        // The name is shown only when the program state's selection is this same person; otherwise
        // the name box stays as it is.
        if (chosenPerson() > 0) {
            m_selectedCp->setText(QString::number(chosenPerson()));
            m_selectedNp->setText(programState().selected_cp == chosenPerson() ? programState().selected_np
                                                                                : QString());
        }
        Write_Prog_Log(QStringLiteral(" Translate "));
        Write_Prog_Log(QStringLiteral(" End show   den_lab_f  لابراتوار دندانی  "));
    });
}

void Tden_lab_f::prepareOrder() {
    // The service list is opened every time prepareOrder runs. The colour list is opened only when
    // it is not already active.
    openTable(*m_serLab, 1526, spParam({userCode()}));
    Write_Prog_Log(QStringLiteral("Active_CDS_den_lab_f_Lookup_Combo_Box"));
    if (!m_colors->isActive())
        openTable(*m_colors, 1538, withPrefix({QStringLiteral("32"), QStringLiteral("0"), QStringLiteral("0")}));
    // The lookup fields are added after their lists are opened, and before the record is opened.
    m_edit->addLookupField(QStringLiteral("n_den_lab"), QStringLiteral("cp_den_lab"), &mainTables().CDS_den_lab,
                           QStringLiteral("cp"), QStringLiteral("n_den_lab"));
    m_edit->addLookupField(QStringLiteral("n_expert"), QStringLiteral("cp_expert"), &mainTables().CDS_expert,
                           QStringLiteral("cp"), QStringLiteral("name_expert"));
    m_edit->addLookupField(QStringLiteral("np_tec"), QStringLiteral("cp_tec"), &mainTables().CDS_technician,
                           QStringLiteral("cp"), QStringLiteral("n_technician"));
    m_edit->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_serLab, QStringLiteral("cs"),
                           QStringLiteral("ns"));
    m_edit->addLookupField(QStringLiteral("n_color"), QStringLiteral("c_color"), m_colors, QStringLiteral("c_combo"),
                           QStringLiteral("n_combo"));
    // Opening and appending give the record one blank row, so the bound editors have something to
    // show before any order is loaded.
    m_edit->open();
    m_edit->append();
    refreshOrder();
    // Ends with today's orders listed.
    listDay();
}

void Tden_lab_f::reject() {
    // Escape or a dialog rejection goes through close(), so closeEvent still saves the options.
    close();
}

void Tden_lab_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] {
        // The folder is created first, so the option file can be written on the very first close.
        QDir().mkpath(windowTempFolder(formName));
        IniFile options(optionPath());
        IniFile::Update update(options); // one replacement of the file holds everything of this close
        writeFormBounds(options, normalBounds(this));
        options.writeBool(QStringLiteral("Search_Per_On_Change_den_lab_f"), QStringLiteral("Enabled"),
                          m_searchOnChange);
        // Nothing reaches the file until this commit.
        update.commit();
    });
}

// ---------------------------------------------------------------- lists

void Tden_lab_f::listOrders(int operation, const QStringList& values) {
    openTable(*m_list, operation, spParam(values));
    // Titles and widths are set only when rows came back.
    if (hasRows(*m_list)) {
        m_grid->translateTitles();
        m_grid->setColumnWidths(100);
    }
}

void Tden_lab_f::listDay() {
    // An empty key with today's server date and the user's code.
    listOrders(2764, {QString(), programState().serverDate, userCode()});
}

void Tden_lab_f::listByKeyOrDate() {
    const auto typed = denLabKeyOrDate(m_keyOrDate->text());
    // Text that denLabKeyOrDate cannot read lists nothing and shows no message.
    if (typed)
        listOrders(2764, {typed->key, typed->date, userCode()});
}

void Tden_lab_f::listByCode(QLineEdit* box, int operation, const QString& refusal) {
    // Text that gives no code shows the refusal message and leaves the list unchanged.
    const auto code = denLabCode(box->text());
    if (!code) {
        interaction().showMessage(refusal);
        return;
    }
    listOrders(operation, {*code, userCode()});
}

// Called before every write. An empty record gets a new row, a browsing record starts an edit, and
// a record already being edited or inserted is left as it is.
void Tden_lab_f::editRecord() {
    if (m_edit->isEmpty())
        m_edit->append();
    else if (m_edit->state() == DataSet::State::Browse)
        m_edit->edit();
}

void Tden_lab_f::refreshOrder() {
    // Money boxes show the grouped form of their field. The box with focus is skipped, so typing
    // in it is not overwritten.
    m_binder->refresh();
    for (LookupCombo* box : m_combos)
        box->refresh();
    for (QLineEdit* box : m_moneyBoxes)
        if (!box->hasFocus())
            box->setText(denLabMoneyDisplay(orderText(box->property("field").toByteArray().constData())));
}

void Tden_lab_f::loadCurrentRow() {
    // Rows with no id_den_lab are not loaded.
    if (!hasRows(*m_list) || trimmedText(currentText(*m_list, u"id_den_lab")).isEmpty())
        return;
    editRecord();
    // Only the fields denLabLoadedFields lists are copied from the row; others keep their earlier
    // values.
    for (const QString& field : denLabLoadedFields())
        m_edit->fieldByName(field).setAsString(currentText(*m_list, field));
    refreshOrder();
    const int cp = denLabNumber(currentText(*m_list, u"cp"));
    const QString np = currentText(*m_list, u"np");
    // The row's person becomes the chosen person here, in the program state and in the top boxes.
    // m_editId does not change, so loading alone never turns a save into an update.
    chosenPerson() = cp;
    programState().selected_cp = cp;
    programState().selected_np = np;
    m_selectedCp->setText(QString::number(cp));
    m_selectedNp->setText(np);
}

void Tden_lab_f::showTab(int tab) {
    // Tab n uses m_tabs[n-1] and operation 5010+n; tab 1, for example, lists CDS_5011 with
    // operation 5011.
    DataSet& table = *m_tabs[tab - 1];
    openTable(table, 5010 + tab, withPrefix({}));
    if (hasRows(table)) {
        m_tabGrids[tab - 1]->translateTitles();
        m_tabGrids[tab - 1]->setColumnWidths(100);
    }
}

// ---------------------------------------------------------------- the order

void Tden_lab_f::setEditing(bool editing) {
    // Editing enables only Save and Cancel; otherwise only Insert and Update are enabled. Delete
    // stays enabled throughout.
    m_insert->setEnabled(!editing);
    m_update->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

void Tden_lab_f::insertOrder() {
    // An order needs a person, because the tariff and the save both use the chosen person's code.
    if (chosenPerson() <= 0) {
        interaction().showMessage(choosePersonFirst);
        m_searchPer->setFocus();
        return;
    }
    // Any unfinished edit is cancelled and the record emptied before the new row is appended, so
    // nothing from the last order carries over.
    if (m_edit->state() != DataSet::State::Browse)
        m_edit->cancel();
    m_edit->emptyDataSet();
    m_edit->append();
    const QString today = programState().serverDate;
    const LoginSession& s = Login_Session();
    // Defaults for a new order: all three dates set to the server's date, a count of 1, amounts 0,
    // finish 0, and the session's shift and branch.
    const std::pair<const char*, QString> values[] = {
        {"sdate", today},
        {"deliver_date", today},
        {"alarm_date", today},
        {"onum", QStringLiteral("1")},
        {"a_cost", QStringLiteral("0")},
        {"a_differ", QStringLiteral("0")},
        {"cost", QStringLiteral("0")},
        {"finish", QStringLiteral("0")},
        // The tariff asks for the order's person.
        {"cp", QString::number(chosenPerson())},
        {"c_shift", s.shiftCodeText},
        {"c_branch", s.branchCodeText}};
    for (const auto& [field, value] : values)
        m_edit->fieldByName(QString::fromLatin1(field)).setAsString(value);
    // A new order is never sent under the key of the order updated before.
    m_editId = 0;
    m_editMode = false;
    refreshOrder();
    // Focus goes to the person search, the start of a new order.
    m_searchPer->setFocus();
    setEditing(true);
}

void Tden_lab_f::updateOrder() {
    // The row is loaded even when the update then stops, so a key of 0 or less still leaves its
    // values in the record without entering edit mode.
    loadCurrentRow();
    if (!hasRows(*m_list))
        return;
    const int key = denLabNumber(currentText(*m_list, u"id_den_lab"));
    if (key <= 0)
        return;
    // Editing an existing order starts at the delivery date.
    control("DBE_deliver_date")->setFocus();
    setEditing(true);
    m_editId = key;
    m_editMode = true;
}

void Tden_lab_f::cancelOrder() {
    // The record's edit is cancelled, and the key and mode are cleared, so the next save cannot be
    // taken as an update.
    if (m_edit->state() != DataSet::State::Browse)
        m_edit->cancel();
    m_editId = 0;
    m_editMode = false;
    refreshOrder();
    setEditing(false);
}

void Tden_lab_f::saveOrder() {
    // An update needs both a positive key and update mode; anything else is sent as an insert with
    // key 0.
    const bool update = m_editId > 0 && m_editMode;
    const QString question = update ? QStringLiteral("  update Record ? : \n\r ویرایش رکورد ")
                                    : QStringLiteral("  Insert Record ? : \n\r ثبت جدید ");
    if (!interaction().askYesNo(question))
        return;
    const QString param = withPrefix(denLabSaveValues(*m_edit, update ? m_editId : 0, chosenPerson()));
    // On a failed operation the record stays in editing, so the user can correct it and save
    // again.
    if (execOperation(update ? 2762 : 2761, param) <= 0)
        return;
    // After a save the day's list is reloaded, whichever list was shown before.
    listDay();
    setEditing(false);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_grid->setFocus();
    m_editId = 0;
    m_editMode = false;
    if (m_edit->state() != DataSet::State::Browse)
        m_edit->cancel();
    refreshOrder();
}

void Tden_lab_f::deleteOrder() {
    if (!hasRows(*m_list))
        return;
    const QString key = trimmedText(currentText(*m_list, u"id_den_lab"));
    // A blank key deletes nothing.
    if (key.isEmpty())
        return;
    if (!interaction().askYesNo(QStringLiteral("  Delete Record :  ") + key + QStringLiteral("   ? ")))
        return;
    // On success the day's list is reloaded; a failure shows no message here.
    if (execOperation(2763, spParam({key, userCode()})) > 0)
        listDay();
}

void Tden_lab_f::pickTeeth() {
    // Only an OK takes the teeth: a cancelled picker leaves the order as it was.
    if (!Show_tooth_number_f())
        return;
    // The picker's results give the count and the four quadrant texts, which replace the record's
    // values.
    const ToothNumbers& teeth = *openerResults().toothNumbers;
    editRecord();
    const std::pair<const char*, QString> values[] = {{"onum", QString::number(teeth.onum)},
                                                      {"UL", teeth.UL},
                                                      {"UR", teeth.UR},
                                                      {"LR", teeth.LR},
                                                      {"LL", teeth.LL}};
    for (const auto& [field, value] : values)
        m_edit->fieldByName(QString::fromLatin1(field)).setAsString(value);
    refreshOrder();
    // A new count means a new price, so the tariff is asked for again straight away.
    priceOrder();
    m_onum->setFocus();
}

void Tden_lab_f::priceOrder() {
    if (m_edit->isEmpty())
        return;
    // Nothing is priced while the count is 0 or less, or unreadable.
    const double onum = denLabNumber(orderText("onum"));
    if (onum <= 0)
        return;
    Write_Prog_Log(QStringLiteral(" گرفتن تعرفه  "));
    Write_Prog_Log(
        QStringLiteral(" sp_param =@sdat ,@cp , @cs , @c_insura , @c_insura_sub , @cp_expert , @cp_den_lab , @lucp  "));
    // The tariff is opened with values denLabTariffValues takes from the record and the user's
    // code.
    openTable(*m_tariff, 1561, spParam(denLabTariffValues(*m_edit, userCode())));
    const auto amounts = denLabTariffAmounts(*m_tariff, onum);
    // When denLabTariffAmounts gives no amounts for the count, the record keeps its earlier
    // amounts.
    if (!amounts)
        return;
    editRecord();
    m_edit->fieldByName(u"a_cost").setAsString(amounts->a_cost.toText());
    m_edit->fieldByName(u"a_differ").setAsString(amounts->a_differ.toText());
    m_edit->fieldByName(u"cost").setAsString(amounts->cost.toText());
    refreshOrder();
}

void Tden_lab_f::totalOrder() {
    if (m_edit->isEmpty())
        return;
    editRecord();
    // Cost is recomputed by denLabTotal from the tariff and surplus fields, then the boxes are
    // redrawn.
    m_edit->fieldByName(u"cost").setAsString(denLabTotal(orderText("a_cost"), orderText("a_differ")).toText());
    refreshOrder();
}

void Tden_lab_f::takeOverFromReception() {
    if (!interaction().askYesNo(QStringLiteral("   دریافت موارد لابراتواری از پذیرش انجام شود ؟  ")))
        return;
    const LoginSession& s = Login_Session();
    const QString today = programState().serverDate;
    // Session token, user, shift, branch, machine and today's date go to the take-over operation.
    // On success the day's list is reloaded.
    if (execOperation(2760, spParam(denLabTakeOverValues(s.sessionToken, s.userCodeText, s.shiftCodeText,
                                                           s.branchCodeText, s.machineId, today))) > 0)
        listDay();
}

void Tden_lab_f::showReceptions(const QString& key, const QString& cp, QWidget* at) {
    // A key of "0" comes from the picker button; a click on the ext_id label passes the stored
    // reception id instead.
    openTable(*m_reception, 2654, spParam({key, cp, userCode()}));
    if (!hasRows(*m_reception))
        return;
    m_receptionGrid->translateTitles();
    m_receptionGrid->setColumnWidths(100);
    // The list is 900 pixels wide and 80 pixels shorter than the edit panel, with placeOver
    // keeping it at least 120 tall.
    placeOver(m_receptionGrid, at, 900, m_editPanel->height() - 80);
    m_receptionGrid->show();
    m_receptionGrid->setFocus();
}

void Tden_lab_f::chooseReception() {
    if (!hasRows(*m_reception))
        return;
    editRecord();
    // The chosen reception's id is written as the order's ext_id, and focus moves to the expert
    // search.
    m_edit->fieldByName(u"ext_id").setAsString(denLabNumberText(currentText(*m_reception, u"id_reception")));
    refreshOrder();
    m_receptionGrid->hide();
    m_searchExpert->setFocus();
}

// ---------------------------------------------------------------- searches

void Tden_lab_f::placeOver(QWidget* grid, QWidget* at, int width, int height) {
    QWidget* page = grid->parentWidget();
    // The rectangle starts at the anchor's position within the page, with a height of at least
    // 120.
    QRect area(at->mapTo(page, QPoint(0, 0)), QSize(width, qMax(height, 120)));
    // Kept inside the page: a list that ran off the window could not be used.
    if (area.right() > page->width())
        area.moveRight(page->width() - 1);
    if (area.left() < 0)
        area.moveLeft(0);
    area.setWidth(qMin(area.width(), page->width()));
    if (area.bottom() > page->height())
        area.setBottom(page->height() - 1);
    grid->setGeometry(area);
    grid->raise();
}

void Tden_lab_f::searchPersons(bool byEnter) {
    // Nothing changes when quickPersonSearch reports no search, for example when no search was
    // run.
    if (!quickPersonSearch(*m_per, m_searchPer->text()))
        return;
    if (hasRows(*m_per)) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 300}});
    }
    // The list is placed over the count box and shown only when it has rows.
    placeOver(m_perGrid, m_onum, 980, 200);
    m_perGrid->setVisible(hasRows(*m_per));
    // Only Enter moves focus into the list; a search run by typing leaves focus in the box.
    if (byEnter && m_perGrid->isVisible())
        m_perGrid->setFocus();
}

void Tden_lab_f::choosePerson() {
    if (!hasRows(*m_per))
        return;
    const QString cp = currentText(*m_per, u"cp");
    const QString np = currentText(*m_per, u"np");
    m_selectedCp->setText(cp);
    m_selectedNp->setText(np);
    chosenPerson() = int(denLabNumber(cp));
    programState().selected_cp = chosenPerson();
    programState().selected_np = np;
    // The code also goes into the top person box, and the listing uses the same operation as Enter
    // in that box.
    m_cpBox->setText(cp);
    listOrders(2765, {QString::number(chosenPerson()), userCode()});
    m_searchPer->clear();
    m_perGrid->hide();
    m_searchExpert->setFocus();
}

void Tden_lab_f::searchExperts() {
    // The search list covers the expert combo and code box plus 5 pixels, and is 60 pixels shorter
    // than the panel, or at least 120.
    const QRect area(m_nExpert->mapTo(m_orderPage, QPoint(0, 0)),
                     QSize(m_nExpert->width() + control("DBE_cp_expert")->width() + 5,
                           qMax(m_editPanel->height() - 60, 120)));
    showSearchMatches(*m_expertSearch, *m_expertGrid, m_searchExpert->text(), QStringLiteral("cp"),
                      QStringLiteral("name_expert"), area);
    if (m_expertGrid->isVisible()) {
        m_expertGrid->translateTitles();
        m_expertGrid->setColumnWidths(100, {{0, 200}});
        placeOver(m_expertGrid, m_nExpert, area.width(), area.height());
    }
}

void Tden_lab_f::chooseExpert() {
    if (!hasRows(m_expertSearch->table()))
        return;
    // A pick with no record shows the dataset's not-editing text instead of writing.
    if (m_edit->isEmpty()) {
        interaction().showError(notEditing);
        return;
    }
    editRecord();
    m_edit->fieldByName(u"cp_expert").setAsString(currentText(m_expertSearch->table(), u"cp"));
    refreshOrder();
    m_searchExpert->clear();
    endSearchMatches(*m_expertSearch, *m_expertGrid);
    // The service list is hidden too, and focus moves on to the technician combo.
    m_serGrid->hide();
    control("DBLCB_np_tec")->setFocus();
}

void Tden_lab_f::searchServices() {
    const Filter filter = denLabServiceFilter(m_searchSer->text());
    m_serSearch->setFilter(filter);
    // An empty filter hides the list instead of showing every service.
    if (filter.isEmpty()) {
        m_serGrid->hide();
        return;
    }
    // The service list is placed over the expert combo, 400 pixels wide.
    placeOver(m_serGrid, m_nExpert, 400, m_editPanel->height() - 60);
    m_serGrid->setVisible(hasRows(m_serSearch->table()));
    if (m_serGrid->isVisible()) {
        m_serGrid->translateTitles();
        m_serGrid->setColumnWidths(100, {{0, 500}});
    }
}

void Tden_lab_f::chooseService() {
    if (!hasRows(m_serSearch->table()))
        return;
    if (m_edit->isEmpty()) {
        interaction().showError(notEditing);
        return;
    }
    editRecord();
    m_edit->fieldByName(u"cs").setAsString(currentText(m_serSearch->table(), u"cs"));
    refreshOrder();
    m_searchSer->clear();
    m_serGrid->hide();
    // The filter is cleared after a pick, so the view over the services is no longer narrowed.
    m_serSearch->setFilter(Filter());
    m_onum->setFocus();
}

void Tden_lab_f::printReport(int group, int mode) {
    // The group number picks the report template.
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), formName, mode, denLabTemplate(group));
}

// ---------------------------------------------------------------- keys and focus

bool Tden_lab_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QDialog::eventFilter(watched, event);
    const bool enter = isEnterPress(event);
    const bool leaving = event->type() == QEvent::FocusOut &&
                         static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if (event->type() == QEvent::MouseButtonDblClick || enter) {
        // The key-or-date box lists only on double-click. Enter in it falls through to the later
        // checks.
        if (widget == m_keyOrDate && event->type() == QEvent::MouseButtonDblClick) {
            listByKeyOrDate();
            return false;
        }
        // The three code boxes list on Enter or double-click; only Enter is consumed.
        if (widget == m_cpBox) {
            listByCode(m_cpBox, 2765, QStringLiteral(" no cp to select"));
            return enter;
        }
        if (widget == m_expertBox) {
            listByCode(m_expertBox, 2766, QStringLiteral(" no cp_expert to select"));
            return enter;
        }
        if (widget == m_labBox) {
            listByCode(m_labBox, 2767, QStringLiteral(" no E_cp_den_lan to select"));
            return enter;
        }
    }
    // A click on the reception id reopens that reception for the order's person, over the
    // laboratory combo, when both numbers are positive.
    if (widget->objectName() == QLatin1String("DBT_ext_id") && event->type() == QEvent::MouseButtonRelease) {
        const int ext = denLabNumber(orderText("ext_id"));
        const int cp = denLabNumber(orderText("cp"));
        if (ext > 0 && cp > 0)
            showReceptions(QString::number(ext), QString::number(cp), m_nDenLab);
        return false;
    }
    if (enter && widget == m_searchPer) {
        const QString text = trimmedText(m_searchPer->text());
        if (text.isEmpty())
            return false;
        // Text that looks like a date only brings a message; other text searches persons and moves
        // focus into the list.
        if (denLabLooksLikeDate(text))
            interaction().showMessage(QStringLiteral("show list"));
        else
            searchPersons(true);
        return true;
    }
    // Enter moves focus into the expert list when it is showing rows; otherwise it moves to the
    // expert code box.
    if (enter && widget == m_searchExpert) {
        if (!trimmedText(m_searchExpert->text()).isEmpty() && hasRows(m_expertSearch->table()) &&
            m_expertGrid->isVisible())
            m_expertGrid->setFocus();
        else
            control("DBE_cp_expert")->setFocus();
        return true;
    }
    if (enter && widget == m_searchSer) {
        if (!trimmedText(m_searchSer->text()).isEmpty() && hasRows(m_serSearch->table()) && m_serGrid->isVisible())
            m_serGrid->setFocus();
        else
            control("DBE_cs")->setFocus();
        return true;
    }
    if (event->type() == QEvent::KeyPress && widget == m_receptionGrid &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_receptionGrid->hide();
        return true;
    }
    // On entering a money box, it shows the plain number instead of the grouped form, so it can be
    // typed over.
    if (auto* box = qobject_cast<QLineEdit*>(widget);
        event->type() == QEvent::FocusIn && box && m_moneyBoxes.contains(box)) {
        box->setText(denLabNumberText(orderText(widget->property("field").toByteArray().constData())));
        return false;
    }
    // Losing focus re-prices after the count, re-totals after either amount, copies the chosen
    // laboratory or expert code into its top search box, and hides a floating list. The event
    // still passes on.
    if (leaving) {
        if (widget == m_onum)
            priceOrder();
        else if (widget == m_aCost || widget == m_aDiffer)
            totalOrder();
        else if (widget == control("DBE_cost"))
            refreshOrder();
        else if (widget == m_nDenLab)
            m_labBox->setText(control("DBE_cp_den_lab")->property("text").toString());
        else if (widget == m_nExpert)
            m_expertBox->setText(control("DBE_cp_expert")->property("text").toString());
        else if (widget == m_perGrid || widget == m_receptionGrid)
            widget->hide();
        else if (widget == m_expertGrid)
            endSearchMatches(*m_expertSearch, *m_expertGrid);
        else if (widget == m_serGrid) {
            m_serGrid->hide();
            m_serSearch->setFilter(Filter());
        }
        return false;
    }
    // Enter on a chained widget moves focus along m_enterChain, with Save as the end target, and
    // is consumed.
    if (enter && m_enterChain.contains(widget)) {
        focusNextInChain(m_enterChain, widget, m_save);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv
