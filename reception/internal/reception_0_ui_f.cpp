/*
 * Builds and runs the reception editor dialog. A header record (person, expert, dates, shift) sits
 * over the rows of services. The row boxes are bound to an editor table (m_ui), and m_itm holds
 * the rows shown in the row grid. A tooth chart, a service list and a side panel with the person's
 * card and the row's money fields complete the window. The constructor builds the tables, then the
 * panels inside a scroll area, then the menu, then hides design-time controls and reads the option
 * file. The first show loads the person, lookups, rights and either a stored or a new reception;
 * done() asks before dropping unsaved edits and saves the options. m_settingUp keeps the tables'
 * change handlers quiet while code, rather than the user, fills fields.
 */
#include "reception/internal/reception_0_ui_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/data/tableview.h"
#include "core/report/reportsources.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/elidedlabel.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/toothdelegate.h"
#include "core/ui/windowparts.h"
#include "core/ui/wraplayout.h"
#include "reception/internal/receptionceiling.h"
#include "reception/internal/receptionmodel.h"
#include "reception/internal/receptionrules.h"
#include "reception/internal/receptionsave.h"
#include "reception/internal/toothchart.h"
#include "reception/reception.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

// Translates text into the logged-in session's language.
QString translated(const QString& text) {
    return Translate_Text(text, Login_Session().languageCode);
}

// Controls whose visibility the option file keeps, in the order it writes them.
const char* const visibilityKeys[] = {"DBG_per_selected_detail",
                                      "L_pnum",
                                      "DBE_pnum",
                                      "DBE_date_1",
                                      "DBE_cp_exp_2",
                                      "DBLCB_np_exp_2",
                                      "DBE_hdr_descr",
                                      "DBE_date_2",
                                      "DBE_date_3",
                                      "DBE_date_4",
                                      "DBE_date_5",
                                      "DBE_date_6",
                                      "DBLCB_n_shift",
                                      "DBLCB_n_branch",
                                      "DBE_cp_technician",
                                      "DBLCB_n_technician",
                                      "DBLCB_n_den_lab",
                                      "DBE_LNUM",
                                      "DBE_descr",
                                      "DBLCB_n_pay",
                                      "DBLCB_n_bnk",
                                      "DBE_payment"};

// Each check box has a section of its own name with Visible and Checked keys. readOptions applies
// a key only when the file has it; writeOptions always writes both.
const char* const optionCheckBoxes[] = {"CB_Show_Dental_Chart", "CB_Use_Quatran", "CB_Exit_After_Save",
                                        "CB_Print_After_Save"};

// Controls that follow another one's visibility.
const QList<QPair<const char*, QStringList>> companions = {
    {"DBE_cp_technician", {"DBLCB_n_technician"}},
    {"DBE_payment", {"L_payment", "Panel_payment"}},
    {"DBLCB_n_pay", {"L_n_pay"}},
    {"DBLCB_n_bnk", {"L_n_bnk"}},
};

// The row grid's columns in the order it shows them; 6 to 10 are the money.
const char* const rowGridColumns[] = {"ns",      "n_insura", "n_insura_sub", "n_den_lab", "onum",
                                      "LNUM",    "a_cost",   "a_insura",     "a_person",  "cost",
                                      "payment", "descr",    "id_reception", "id_hdr",    "vo"};

} // namespace

// The order matters. Tables come before panels, because binders, lookups and grids need them.
// Panels come before holdPlaces, which sizes their combos and labels. readOptions runs last, so
// the file's choices override the design-time hiding.
Treception_0_ui_f::Treception_0_ui_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("reception_0_ui_f"));
    setWindowTitle(QStringLiteral("پذیرش"));
    setLayoutDirection(Qt::RightToLeft);
    // The editor's boxes, teeth and lists want the whole of a 1366x768 screen; a larger
    // screen shows it at that size in its middle. The option file's bounds, when kept, win.
    const QRect area = screen()->availableGeometry();
    // The size is capped by the screen and centred in it. For example, a 1920x1080 area gives
    // 1366x768 at an offset of (277, 156); a 1280x720 area gives the whole area.
    placeWindow(this, FormBounds::of(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                         QSize(1366, 768).boundedTo(area.size()), area)));
    buildTables();

    auto* top = buildHeaderPanel();
    m_rowPanel = buildRowPanel();
    m_leftPanel = buildLeftPanel();

    // The side panel takes a share of the width, not what its lists ask for, so
    // that nothing moves while rows and lists load.
    auto* middle = new QHBoxLayout;
    auto* centre = new QVBoxLayout;
    centre->addWidget(m_rowPanel);
    centre->addWidget(m_rowGrid, 1);
    // Stretch factors of 3 and 1: the rows take three quarters of the spare width and the side
    // panel one quarter.
    middle->addLayout(centre, 3);
    middle->addWidget(m_leftPanel, 1);

    // The panels sit in a scrolling area: a long name, amount or list fills its
    // box without widening the window, which keeps the size the user gave it and
    // stays on a 1366-pixel screen.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(top);
    layout->addLayout(middle, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox_Reception"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size, and scroll bars appear only when the viewport is
    // smaller than the content's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // Called once every combo is in m_combos and the ceiling and user labels exist, because it
    // sizes those controls.
    holdPlaces();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    buildMenu();

    // Design-time state, before the option file and the rights.
    for (const char* name :
         {"CB_Show_Dental_Chart", "CB_Exit_After_Save", "CB_Print_After_Save", "CB_Use_Quatran",
          "CB_No_Change_Befor_Money_Field", "DBLCB_n_shift", "DBLCB_n_branch", "DBE_date_2", "DBE_date_3",
          "DBE_date_4", "DBE_date_5", "DBE_date_6", "DBLCB_n_pay", "DBLCB_n_bnk", "L_n_pay", "L_n_bnk",
          "Panel_Calculate_Result"})
        if (QWidget* w = control(QLatin1String(name)))
            w->setVisible(false);
    // The side panel starts disabled.
    m_leftPanel->setEnabled(false);
    // Read last, so an option file's Visible keys can show controls that the loop above just hid.
    readOptions();
}

Treception_0_ui_f::~Treception_0_ui_f() {
    // The children go after this body: the tables first, then the grids and boxes on
    // them. Nothing they say on the way out (a grid's model reset as its table goes,
    // a box's list closing as it hides) may reach the editor's handlers, which read
    // the tables already freed.
    m_dying = true;
    disconnectForDeletion(this);
}

// ---------------------------------------------------------------- tables

void Treception_0_ui_f::buildTables() {
    // Every table is a child of the dialog, so the dialog owns it and the destructor's comment
    // about their order applies.
    auto table = [this](const char* name) { return new DataSet(QLatin1String(name), this); };
    m_hdr = table("CDS_R_hdr");
    m_itm = table("CDS_R_itm");
    m_ui = table("CDS_ITM_UI");
    m_loadedHdr = table("CDS_Hdr");
    m_loadedItm = table("CDS_Itm");
    m_card = table("CDS_per_selected_detail");
    m_calc = table("CDS_per_selected_detail_calculate");
    m_serLookup = table("CDS_Ser_lookup");
    m_ser = table("CDS_ser");
    m_serCost = table("CDS_Ser_Cost");
    m_remain = table("CDS_remain_insura_ceiling");
    m_held = table("CDS_2673");
    m_per = table("CDS_per");
    MainTables& t = mainTables();
    // Views over the shared main tables. Filters are set on these views (newRowDefaults filters
    // the sub-insurers by insurer), and the grids and the sub-insurer box read the view's table.
    m_experts = new TableView(t.CDS_expert, this);
    m_insurers = new TableView(t.CDS_insura, this);
    m_subInsurers = new TableView(t.CDS_insura_sub, this);

    defineHeaderFields(*m_hdr);
    // The posted rows and the one-row editor share one field layout; the flag is what sets them
    // apart.
    defineRowFields(*m_itm, false);
    defineRowFields(*m_ui, true);
    m_serLookup->addField(QStringLiteral("cs"));
    m_serLookup->addField(QStringLiteral("ns"));
    // Opened with just its two fields, so the lookup fields and the service box can point at it
    // before formShow fills it through operation 1556.
    m_serLookup->open();

    // A posted row without a count gets "1". Its order vo becomes the record count while
    // inserting, and the record count plus one when an edited row has no order yet. For example,
    // editing a row with no order in a 3-row table gives vo 4.
    m_itm->beforePost = [](DataSet& rows) {
        if (rows.fieldByName(u"onum").isNull())
            rows.fieldByName(u"onum").setAsString(QStringLiteral("1"));
        if (rows.state() == DataSet::State::Insert || rows.fieldByName(u"vo").isNull())
            rows.fieldByName(u"vo").setAsInteger(rows.recordCount() +
                                                 (rows.state() == DataSet::State::Insert ? 0 : 1));
    };
    // Every append of the editor row fills the insurer and franchise defaults from the person's
    // calculation table.
    m_ui->onNewRecord = [this](DataSet& editor) { newRowDefaults(editor); };
    // Only a change of the header's expert is acted on, and only outside setup, so loading a
    // stored header does not rerun the expert logic.
    m_hdr->onFieldChange = [this](DataSet& header, int column) {
        if (!m_settingUp && header.fieldDef(column).name == QLatin1String("cp_expert"))
            headerExpertSet();
    };
    // Shared by both row tables: a change of sub-insurer or kind calls rowKeyChanged unless setup
    // is running.
    auto rowValidation = [this](DataSet& rows, int column) {
        const QString& name = rows.fieldDef(column).name;
        if (!m_settingUp && (name == QLatin1String("c_insura_sub") || name == QLatin1String("c_kind")))
            rowKeyChanged();
    };
    m_ui->onFieldChange = rowValidation;
    m_itm->onFieldChange = rowValidation;

    // Report data sets of the editor's templates.
    reportDataSets().add(QStringLiteral("UI0_Hdr"), m_loadedHdr);
    reportDataSets().add(QStringLiteral("UI0_Itm"), m_loadedItm);
    reportDataSets().add(QStringLiteral("UI0_Per"), m_card);
}

// ---------------------------------------------------------------- widgets

QLineEdit* Treception_0_ui_f::edit(const char* name, const QString& hint, QWidget* parent, QLineEdit* box) {
    // A caller may pass a ready box (as the tooth box does); otherwise a plain QLineEdit is
    // created under the parent.
    if (!box)
        box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    // Every box, combo and drop-down grid made here has the dialog as its event filter, so
    // eventFilter sees its events first.
    box->installEventFilter(this);
    setBaseColour(box, skyBlue);
    // Registered by object name; a later control with the same name replaces the earlier entry.
    m_controls.insert(box->objectName(), box);
    return box;
}

QLineEdit* Treception_0_ui_f::bound(const char* name, const char* field, FieldBinder* binder,
                                    const QString& hint, QWidget* parent, QLineEdit* box) {
    box = edit(name, hint, parent, box);
    binder->bind(box, QLatin1String(field));
    return box;
}

LookupCombo* Treception_0_ui_f::lookup(const char* name, DataSet* list, const QString& key,
                                       const QString& display, DataSet* record, const QString& field,
                                       QWidget* parent) {
    auto* combo = new LookupCombo(list, key, display, parent);
    combo->setObjectName(QLatin1String(name));
    // The combo shows list's display column and writes the chosen key into the record's field.
    combo->bindTo(record, field);
    combo->installEventFilter(this);
    m_controls.insert(combo->objectName(), combo);
    // m_combos is what holdPlaces sizes and refreshEditors refreshes, so a combo made another way
    // takes part in neither.
    m_combos << combo;
    return combo;
}

QPushButton* Treception_0_ui_f::button(const char* name, const QString& caption, const QString& hint,
                                       QWidget* parent) {
    auto* b = formButton(parent, name, caption, hint);
    m_controls.insert(b->objectName(), b);
    return b;
}

// Registered controls are found directly; any other descendant (such as the DBG_Per grid) is found
// by findChild, and an unknown name gives null.
QWidget* Treception_0_ui_f::control(const QString& name) const {
    QWidget* w = m_controls.value(name);
    return w ? w : findChild<QWidget*>(name);
}

namespace {

// A caption is not registered; a caller that must find it later by name registers it in m_controls
// itself.
QLabel* caption(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

QWidget* Treception_0_ui_f::buildHeaderPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("p0"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Binds the header boxes to m_hdr, the header record of the reception being edited.
    m_hdrBinder = new FieldBinder(m_hdr, this);
    MainTables& t = mainTables();

    // Line 0: the header buttons, the person and the check boxes, wrapping onto
    // a second line where the window is narrow.
    auto* buttons = new WrapLayout;
    auto* insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("insert"), panel);
    auto* update = button("BB_update", QStringLiteral("ویرایش"), QStringLiteral("update"), panel);
    auto* save =
        button("BB_Save", QStringLiteral("ذخیره"),
               QStringLiteral("chack befor  3611 .. 3614        Insert or update  3621,3622,3627,3628        "
                              "Select again  2542 , 2543"),
               panel);
    auto* cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("cancel"), panel);
    auto* del = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("delete"), panel);
    auto* menu = button("BB_Menu", QStringLiteral("..."), QStringLiteral("..."), panel);
    auto* service = button("BB_Service", QStringLiteral("سرویس"), QStringLiteral("لیست سرویس ها"), panel);
    auto* personSub =
        button("BB_Person_Sub", QStringLiteral("زیر مجموعه"), QStringLiteral("زیر مجموعه اشخاص"), panel);
    auto* ceiling = button("bb", QStringLiteral("سقف"), QStringLiteral("سقف بیمه"), panel);
    auto* status = button("BitBtn1", QStringLiteral("وضعبت بیمه"), QStringLiteral("3619"), panel);
    // Save and cancel start disabled.
    save->setEnabled(false);
    cancel->setEnabled(false);
    for (QPushButton* b : {insert, update, save, cancel, del, menu, service, personSub, ceiling, status})
        buttons->addWidget(b);
    connect(insert, &QPushButton::clicked, this, &Treception_0_ui_f::BB_InsertClick);
    connect(update, &QPushButton::clicked, this, &Treception_0_ui_f::BB_updateClick);
    connect(save, &QPushButton::clicked, this, &Treception_0_ui_f::BB_SaveClick);
    connect(cancel, &QPushButton::clicked, this, &Treception_0_ui_f::BB_CancelClick);
    // Pops the menu up at the pointer, wherever the button sits after wrapping.
    connect(menu, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(service, &QPushButton::clicked, this, [] {
        // Each side window is gated by a right: 1019 for services and 1018 for sub-sets; without
        // the right, a message is shown instead.
        if (hasPermission(1019))
            Show_service_f();
        else
            interaction().showMessage(QStringLiteral("no permission 1019"));
    });
    connect(personSub, &QPushButton::clicked, this, [] {
        if (hasPermission(1018))
            Show_per_sub_f();
        else
            interaction().showMessage(QStringLiteral(" no permission 1018 "));
    });
    connect(ceiling, &QPushButton::clicked, this, [this] {
        // The ceiling window receives the header's insurer and sub-insurer codes through
        // programState, set just before it opens.
        programState().ceiling_c_insura = intValue(*m_hdr, QStringLiteral("c_insura"));
        programState().ceiling_c_insura_sub = intValue(*m_hdr, QStringLiteral("c_insura_sub"));
        Show_insura_ceiling_f();
    });
    connect(status, &QPushButton::clicked, this, &Treception_0_ui_f::Show_Insurer_Status);

    auto* searchPer = edit("E_Search_Per", QStringLiteral("search and insert person"), panel);
    searchPer->setPlaceholderText(QStringLiteral("شخص"));
    auto* selectedCp = edit("E_selected_cp", QStringLiteral("E_selected_cp"), panel);
    auto* selectedNp = edit("E_selected_np", QStringLiteral("E_selected_np"), panel);
    // The chosen person's code and name are for display only.
    for (QLineEdit* box : {selectedCp, selectedNp}) {
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
    }
    selectedCp->setFixedWidth(80);
    searchPer->setFixedWidth(160);
    selectedNp->setFixedWidth(200);
    buttons->addWidget(searchPer);
    buttons->addWidget(selectedCp);
    buttons->addWidget(selectedNp);
    auto checkBox = [&](const char* name, const QString& text, const QString& hint) {
        auto* box = new QCheckBox(text, panel);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        m_controls.insert(box->objectName(), box);
        buttons->addWidget(box);
        return box;
    };
    auto* showDetail =
        checkBox("CB_show_per_selected_detail", QStringLiteral("نمایش مشخصات پیش فرض شخص"), {});
    auto* showFinance = checkBox("CB_Show_Finance_Panel", QStringLiteral("نمایش  پنل مالی"), {});
    checkBox("CB_Show_Dental_Chart", QStringLiteral("چارت دندان"), {});
    checkBox("CB_Use_Quatran", QStringLiteral("Quatran"), {});
    checkBox("CB_Exit_After_Save", QStringLiteral("خروج"), QStringLiteral("خروج بعد از ذخیره"));
    checkBox("CB_Print_After_Save", QStringLiteral("چاپ"), QStringLiteral("چاپ بعد از ذخیره"));
    // The money page shows only when the box is checked and the user lacks right 8204. Without the
    // money page, tab 0 is shown. The calculation panel also needs the option file's
    // Show_Panel_Calculate_Result.
    connect(showFinance, &QCheckBox::clicked, this, [this, showFinance] {
        const bool money = showFinance->isChecked() && !hasPermission(8204);
        m_leftPanel->setVisible(true);
        m_moneyScroll->setVisible(money);
        m_leftPages->setCurrentIndex(money ? 1 : 0);
        m_calculatePanel->setVisible(money && m_showCalculateResult);
    });
    // Unchecking hides the whole side panel. Checking shows it on the card tab.
    connect(showDetail, &QCheckBox::clicked, this, [this, showDetail] {
        m_leftPanel->setVisible(showDetail->isChecked());
        if (showDetail->isChecked())
            m_leftPages->setCurrentIndex(0);
    });
    // The wrapping line spans all 13 columns of row 0.
    grid->addLayout(buttons, 0, 0, 1, 13);

    // Line 1: expert, technician, turn, reference, date.
    int col = 0;
    // Puts the widget at the running column, then advances the column by its span. col is reset to
    // 0 for each line.
    auto place = [&](QWidget* w, int row, int span = 1) {
        grid->addWidget(w, row, col, 1, span);
        col += span;
    };
    place(edit("E_Search_Expert", QStringLiteral("search expert"), panel), 1);
    place(bound("DBE_cp_expert", "cp_expert", m_hdrBinder, QStringLiteral("cp_expert"), panel), 1);
    place(lookup("DBLCB_n_expert", &t.CDS_expert, QStringLiteral("cp"), QStringLiteral("name_expert"), m_hdr,
                 QStringLiteral("cp_expert"), panel),
          1, 2);
    place(bound("DBE_cp_technician", "cp_technician", m_hdrBinder, QStringLiteral("cp_technician"), panel),
          1);
    place(lookup("DBLCB_n_technician", &t.CDS_technician, QStringLiteral("cp"),
                 QStringLiteral("n_technician"), m_hdr, QStringLiteral("cp_technician"), panel),
          1, 2);
    place(bound("DBE_ent_num", "ent_num", m_hdrBinder, QStringLiteral("نوبت"), panel), 1);
    place(bound("DBE_ref_row", "ref_row", m_hdrBinder, QStringLiteral("ref_row"), panel), 1);
    place(bound("DBE_sdate", "sdate", m_hdrBinder, QStringLiteral("sdate"), panel), 1);
    place(caption("L_pnum", QStringLiteral("شماره صفحه"), panel), 1);
    // caption() does not register its label, so the label is taken back from the cell just filled
    // (column col - 1); readOptions can then show or hide L_pnum by name.
    m_controls.insert(QStringLiteral("L_pnum"), grid->itemAtPosition(1, col - 1)->widget());
    place(bound("DBE_pnum", "pnum", m_hdrBinder, QStringLiteral("pnum"), panel), 1);

    // Line 2: prescription, dates, description, shift and branch.
    col = 0;
    place(bound("DBE_date_1", "date_1", m_hdrBinder, QStringLiteral("تاریخ نسخه"), panel), 2);
    place(bound("DBE_cp_exp_2", "cp_exp_2", m_hdrBinder, QStringLiteral("کد پزشک نسخه"), panel), 2);
    place(lookup("DBLCB_np_exp_2", &t.CDS_expert, QStringLiteral("cp"), QStringLiteral("name_expert"), m_hdr,
                 QStringLiteral("cp_exp_2"), panel),
          2);
    // Hints for date_2 to date_6 in that order; date i takes hint i - 2.
    const char* dateHints[] = {"تاریخ اعتبار", "تاریخ اول", "تاریخ آخر", "تاریخ آزمایش", "تاریخ ثبت جواب"};
    for (int i = 2; i <= 6; ++i) {
        const QByteArray name = "DBE_date_" + QByteArray::number(i);
        const QByteArray field = "date_" + QByteArray::number(i);
        place(bound(name.constData(), field.constData(), m_hdrBinder, QString::fromUtf8(dateHints[i - 2]),
                    panel),
              2);
    }
    place(bound("DBE_hdr_descr", "descr", m_hdrBinder, QStringLiteral("descr"), panel), 2, 2);
    place(lookup("DBLCB_n_shift", &t.CDS_lookup_shift, QStringLiteral("c_shift"), QStringLiteral("n_shift"),
                 m_hdr, QStringLiteral("c_shift"), panel),
          2);
    place(lookup("DBLCB_n_branch", &t.CDS_lookup_branch, QStringLiteral("c_branch"),
                 QStringLiteral("n_branch"), m_hdr, QStringLiteral("c_branch"), panel),
          2);

    // Who entered and who last changed the reception, and when: a block of their own at
    // the end of lines 1 and 2, the names over the names and the times over the times.
    auto* users = new QGridLayout;
    users->setHorizontalSpacing(4);
    users->setVerticalSpacing(2);
    const char* const userLabels[2][2] = {{"DBT_ins_np", "DBT_ins_t"}, {"DBT_edi_np", "DBT_edi_t"}};
    for (int line = 0; line < 2; ++line)
        for (int at = 0; at < 2; ++at) {
            const char* name = userLabels[line][at];
            auto* label = new ElidedLabel(panel);
            label->setObjectName(QLatin1String(name));
            label->setToolTip(QLatin1String(name));
            // name + 4 skips the "DBT_" prefix, so DBT_ins_np is bound to the field ins_np, and so
            // on for the other three.
            m_hdrBinder->bind(label, QLatin1String(name + 4));
            m_controls.insert(label->objectName(), label);
            users->addWidget(label, line, at);
        }
    grid->addLayout(users, 1, 12, 2, 1);

    // The drop-down result grids lie over the header while they have rows.
    m_perGrid = new DataGrid(m_per, this);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->setAlternateMoneyGreen(false);
    // Colours every second row, starting with the first (rows 0, 2, 4...), only when the result
    // has two or more rows; a single match stays uncoloured.
    m_perGrid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (table.recordCount() >= 2 && (row + 1) % 2 == 1)
            return skyBlue;
        return std::nullopt;
    });
    // The expert and insurer drop-downs list the views' tables, not the shared ones directly.
    m_expertGrid = new DataGrid(&m_experts->table(), this);
    m_expertGrid->setObjectName(QStringLiteral("DBG_Expert"));
    m_insuraGrid = new DataGrid(&m_insurers->table(), this);
    m_insuraGrid->setObjectName(QStringLiteral("DBG_Insura"));
    for (DataGrid* g : {m_perGrid, m_expertGrid, m_insuraGrid}) {
        g->hide();
        g->installEventFilter(this);
    }
    // Activating a row in a drop-down grid takes that person, expert or insurer into the header or
    // row.
    connect(m_perGrid, &DataGrid::activated, this, &Treception_0_ui_f::takePersonFromGrid);
    connect(m_expertGrid, &DataGrid::activated, this, &Treception_0_ui_f::takeExpert);
    connect(m_insuraGrid, &DataGrid::activated, this, &Treception_0_ui_f::takeInsurer);
    connect(searchPer, &QLineEdit::textChanged, this, [] {});
    connect(qobject_cast<QLineEdit*>(control(QStringLiteral("E_Search_Expert"))), &QLineEdit::textChanged,
            this, &Treception_0_ui_f::expertSearchChanged);
    return panel;
}

QWidget* Treception_0_ui_f::buildRowPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_itm"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    // Binds the row boxes to the one-row editor m_ui rather than to the posted rows in m_itm.
    m_uiBinder = new FieldBinder(m_ui, this);
    MainTables& t = mainTables();

    int col = 0;
    auto place = [&](QWidget* w, int row, int span = 1) {
        grid->addWidget(w, row, col, 1, span);
        col += span;
    };
    auto* searchInsura = edit("E_Search_insura", QStringLiteral("search insura"), panel);
    place(searchInsura, 0);
    place(bound("DBE_c_insura", "c_insura", m_uiBinder, QStringLiteral("c_insura"), panel), 0);
    auto* insurer = lookup("DBLCB_n_insura", &t.CDS_insura, QStringLiteral("c_insura"),
                           QStringLiteral("n_insura"), m_ui, QStringLiteral("c_insura"), panel);
    place(insurer, 0, 2);
    // The sub-insurer list is the filtered view, so after newRowDefaults it offers only the
    // sub-insurers of the row's insurer.
    auto* subInsurer = lookup("DBLCB_n_insura_sub", &m_subInsurers->table(), QStringLiteral("c_insura_sub"),
                              QStringLiteral("n_insura_sub"), m_ui, QStringLiteral("c_insura_sub"), panel);
    place(subInsurer, 0, 2);
    place(lookup("DBLCB_n_kind", &t.lookup_ser_cost_c_kind, QStringLiteral("c_combo"),
                 QStringLiteral("n_combo"), m_ui, QStringLiteral("c_kind"), panel),
          0);
    auto* lab = lookup("DBLCB_n_den_lab", &t.CDS_den_lab, QStringLiteral("cp"), QStringLiteral("n_den_lab"),
                       m_ui, QStringLiteral("cp_den_lab"), panel);
    place(lab, 0, 2);
    // Shows "--" until a ceiling text is set; 2672 in its tooltip is the operation behind it.
    m_ceilingLabel = caption("L_Insura_Ceiling", QStringLiteral("--"), panel);
    m_ceilingLabel->setToolTip(QStringLiteral("2672"));
    m_controls.insert(m_ceilingLabel->objectName(), m_ceilingLabel);
    // The note spans the columns of the row buttons below it: its longest text then
    // needs no room of its own beside them.
    place(m_ceilingLabel, 0, 3);
    m_remainBox = edit("E_Remain_Insura_Ceiling", QStringLiteral("2671   مانده سقف بیمه"), panel);
    // The remaining ceiling is shown, not typed.
    m_remainBox->setReadOnly(true);
    place(m_remainBox, 0);

    col = 0;
    auto* searchSer = edit("E_Search_Ser_2", QStringLiteral("جستجوی سرویس"), panel);
    // The green search box marks the service search.
    setBaseColour(searchSer, moneyGreen);
    place(searchSer, 1);
    place(bound("DBE_cs", "cs", m_uiBinder, QStringLiteral("cs"), panel), 1);
    auto* ns = lookup("DBLCB_ns", m_serLookup, QStringLiteral("cs"), QStringLiteral("ns"), m_ui,
                      QStringLiteral("cs"), panel);
    place(ns, 1, 3);
    auto* onum = bound("DBE_onum", "onum", m_uiBinder, QStringLiteral("onum"), panel);
    QFont bold = onum->font();
    bold.setBold(true);
    onum->setFont(bold);
    place(onum, 1);
    // Without the tooth-notation font the box draws the teeth as the row grid does.
    auto* lnum =
        bound("DBE_LNUM", "LNUM", m_uiBinder, QStringLiteral("LNUM"), panel, new ToothTextEdit(panel));
    if (toothNotationFontInstalled())
        lnum->setFont(QFont(toothNotationFamily));
    place(lnum, 1, 2);
    place(bound("DBE_descr", "descr", m_uiBinder, QStringLiteral("descr"), panel), 1, 2);
    auto* add =
        button("BB_Insert_Save_ITM", QStringLiteral("اضافه  "), QStringLiteral("3616 3617 3615 3618"), panel);
    auto* cancel = button("BB_Cancel_ITM", QStringLiteral("لغو "), QStringLiteral("cancel"), panel);
    auto* del = button("BB_Delete_ITM_Not_Save", QStringLiteral("حذف "), QStringLiteral("3629"), panel);
    place(add, 1);
    place(cancel, 1);
    place(del, 1);
    connect(add, &QPushButton::clicked, this, &Treception_0_ui_f::BB_Insert_Save_ITMClick);
    connect(cancel, &QPushButton::clicked, this, &Treception_0_ui_f::BB_Cancel_ITMClick);
    connect(del, &QPushButton::clicked, this, &Treception_0_ui_f::BB_Delete_ITM_Not_SaveClick);

    m_noMoneyChange = new QCheckBox(QStringLiteral("عدم تغییر فیلدهای مالی در ویرایش"), panel);
    m_noMoneyChange->setObjectName(QStringLiteral("CB_No_Change_Befor_Money_Field"));
    QPalette red = m_noMoneyChange->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_noMoneyChange->setPalette(red);
    m_controls.insert(m_noMoneyChange->objectName(), m_noMoneyChange);

    // The tooth chart and the service list side by side; the money check box sits over
    // the chart, beside the list's upper end, so its room adds no line of its own.
    m_chart = new ToothChartWidget(panel);
    m_chart->setObjectName(QStringLiteral("P_dental_chart"));
    // Tooth clicks count only while the editor row is being edited or inserted; in browse state
    // the chart ignores them.
    m_chart->setClickGate(
        [this] { return m_ui->state() == DataSet::State::Edit || m_ui->state() == DataSet::State::Insert; });
    m_controls.insert(m_chart->objectName(), m_chart);
    connect(m_chart, &ToothChartWidget::toothClicked, this, &Treception_0_ui_f::toothClicked);
    // The chart starts disabled.
    m_chart->setEnabled(false);
    m_serGrid = new DataGrid(m_ser, panel);
    m_serGrid->setObjectName(QStringLiteral("DBG_Ser"));
    m_serGrid->installEventFilter(this);
    m_controls.insert(m_serGrid->objectName(), m_serGrid);
    connect(m_serGrid, &DataGrid::activated, this, &Treception_0_ui_f::takeService);
    // Both a double-click (activated) and a single click take a service from the list.
    connect(m_serGrid, &QTableView::clicked, this, &Treception_0_ui_f::takeService);
    // The check box is on row 2 and the chart on row 3, both across columns 0 to 7; the service
    // grid covers rows 2 and 3 in columns 8 to 15.
    grid->addWidget(m_noMoneyChange, 2, 0, 1, 8);
    grid->addWidget(m_chart, 3, 0, 1, 8);
    grid->addWidget(m_serGrid, 2, 8, 2, 8);

    // The row grid is created here but placed by the constructor below this panel, in the centre
    // column.
    m_rowGrid = new DataGrid(m_itm, this);
    m_rowGrid->setObjectName(QStringLiteral("DBG_R_itm"));
    m_rowGrid->setToolTip(QStringLiteral("DBG_R_itm"));
    // A returned row (id_reception_return above 0) is grey, even when it is also cancelled;
    // otherwise a row whose canceled flag reads "-1" is red. An empty or closed table is
    // uncoloured.
    m_rowGrid->setCellColour([](const DataSet& rows, int row, int) -> std::optional<QColor> {
        if (!rows.isActive() || rows.isEmpty())
            return std::nullopt;
        const int returned = rows.fieldIndex(u"id_reception_return");
        const int canceled = rows.fieldIndex(u"canceled");
        if (returned >= 0 && rows.valueAt(row, returned).toDouble() > 0)
            return QColor(Qt::lightGray);
        if (canceled >= 0 && receptionFlagText(rows.valueAt(row, canceled)) == QLatin1String("-1"))
            return QColor(Qt::red);
        return std::nullopt;
    });
    connect(m_rowGrid, &DataGrid::activated, this, &Treception_0_ui_f::DBG_R_itmDblClick);
    m_controls.insert(m_rowGrid->objectName(), m_rowGrid);

    // A drop-down closes also when the window hides: only a shown one acts.
    connect(insurer, &LookupCombo::closedUp, this, [this, insurer] {
        if (insurer->isVisible())
            insurerChosen();
    });
    for (LookupCombo* combo : {ns, lab})
        connect(combo, &LookupCombo::closedUp, this, [this, combo] {
            // With the no-money-change box in effect, choosing a service or lab keeps the row's
            // amounts; otherwise the row's tariff is read again.
            if (combo->isVisible() && !noChangeBeforeMoney())
                Get_Row_Tariff();
        });
    connect(searchInsura, &QLineEdit::textChanged, this, &Treception_0_ui_f::insurerSearchChanged);
    connect(searchSer, &QLineEdit::textChanged, this, &Treception_0_ui_f::serviceSearchChanged);
    // Only typing in the box drives the chart; text set while the box lacks focus, such as after a
    // tooth click, does not select teeth again.
    connect(lnum, &QLineEdit::textChanged, this, [this, lnum](const QString& text) {
        if (lnum->hasFocus())
            m_chart->selectFromLabels(text);
    });
    return panel;
}

// The page has no parent; it becomes the money scroll area's widget in buildLeftPanel.
QWidget* Treception_0_ui_f::buildMoneyPanel() {
    auto* page = new QWidget;
    auto* form = new QGridLayout(page);
    form->setContentsMargins(2, 2, 2, 2);
    struct Money {
        const char* label;
        const char* edit;
        const char* field;
        const char* caption;
    };
    // Each entry is a label name, edit name, field and caption. The caption is both the label's
    // text and the box's hint, and only the franchise percent has a Persian one.
    const Money fields[] = {
        {"L_a_cost", "DBE_a_cost", "a_cost", "a_cost"},
        {"L_a_insura", "DBE_a_insura", "a_insura", "a_insura"},
        {"L_a_person", "DBE_a_person", "a_person", "a_person"},
        {"L_a_insura1", "DBE_a_insura1", "a_insura1", "a_insura1"},
        {"L_a_insura2", "DBE_a_insura2", "a_insura2", "a_insura2"},
        {"L_a_discount", "DBE_a_discount", "a_discount", "a_discount"},
        {"L_a_discount1", "DBE_a_discount1", "a_discount1", "a_discount1"},
        {"L_a_discount2", "DBE_a_discount2", "a_discount2", "a_discount2"},
        {"L_a_differ", "DBE_a_differ", "a_differ", "a_differ"},
        {"L_a_tax", "DBE_a_tax", "a_tax", "a_tax"},
        {"L_a_round", "DBE_a_round", "a_round", "a_round"},
        {"L_Cost", "DBE_cost", "cost", "cost"},
        {"L_a_expert", "DBE_a_expert", "a_expert", "a_expert"},
        {"L_a_lab", "DBE_a_lab", "a_lab", "a_lab"},
        {"L_a_help", "DBE_a_help", "a_help", "a_help"},
        {"L_insura_p_person", "DBE_insura_p_person", "insura_p_person", "درصد فرانشیز شخص"},
        {"L_expert_perc", "DBE_expert_perc", "expert_perc", "expert_perc"},
        {"L_expert_ser_perc", "DBE_expert_ser_perc", "expert_ser_perc", "expert_ser_perc"},
        {"L_technician_perc", "DBE_technician_perc", "technician_perc", "technician_perc"},
        {"L_technician_ser_perc", "DBE_technician_ser_perc", "technician_ser_perc", "technician_ser_perc"},
    };
    int row = 0;
    // Every money label is registered so formShow can translate it and readOptions can hide it by
    // name.
    for (const Money& m : fields) {
        auto* label = caption(m.label, QString::fromUtf8(m.caption), page);
        m_controls.insert(label->objectName(), label);
        form->addWidget(label, row, 0);
        form->addWidget(bound(m.edit, m.field, m_uiBinder, QString::fromUtf8(m.caption), page), row, 1);
        ++row;
    }
    const std::pair<const char*, const char*> percents[] = {{"E_discount_perc", "درصد تخفیف"},
                                                            {"E_discount1_perc", "درصد تخفیف1"},
                                                            {"E_discount2_perc", "درصد تخفیف 2"},
                                                            {"E_a_tax_perc", "درصد مالیات"}};
    for (const auto& [name, hint] : percents) {
        // The four percentage boxes are registered but bound to no field, and their labels have no
        // name.
        auto* box = edit(name, QString::fromUtf8(hint), page);
        form->addWidget(new QLabel(QString::fromUtf8(hint), page), row, 0);
        form->addWidget(box, row++, 1);
    }
    auto* paymentPanel = new QWidget(page);
    paymentPanel->setObjectName(QStringLiteral("Panel_payment"));
    m_controls.insert(paymentPanel->objectName(), paymentPanel);
    auto* payment = new QHBoxLayout(paymentPanel);
    payment->setContentsMargins(0, 0, 0, 0);
    auto* paymentLabel = caption("L_payment", QStringLiteral("payment"), paymentPanel);
    m_controls.insert(paymentLabel->objectName(), paymentLabel);
    payment->addWidget(paymentLabel);
    payment->addWidget(bound("DBE_payment", "payment", m_uiBinder, QStringLiteral("payment"), paymentPanel));
    // The payment label and box share one panel across both columns, so the Visible key of
    // DBE_payment can hide all three as companions.
    form->addWidget(paymentPanel, row++, 0, 1, 2);
    MainTables& t = mainTables();
    auto* payLabel = caption("L_n_pay", QStringLiteral("n_pay"), page);
    auto* bankLabel = caption("L_n_bnk", QStringLiteral("n_bnk"), page);
    m_controls.insert(payLabel->objectName(), payLabel);
    m_controls.insert(bankLabel->objectName(), bankLabel);
    form->addWidget(payLabel, row, 0);
    form->addWidget(lookup("DBLCB_n_pay", &t.CDS_combo_10_pay, QStringLiteral("c_combo"),
                           QStringLiteral("n_combo"), m_ui, QStringLiteral("c_pay"), page),
                    row++, 1);
    form->addWidget(bankLabel, row, 0);
    form->addWidget(lookup("DBLCB_n_bnk", &t.CDS_combo_6_bnk, QStringLiteral("c_combo"),
                           QStringLiteral("n_combo"), m_ui, QStringLiteral("c_bnk"), page),
                    row++, 1);
    // The stretch below the last row keeps the fields packed at the top of a tall page.
    form->setRowStretch(row, 1);

    // Slot 0 is DBE_a_insura, and slots 1 and 2 are DBE_a_insura1 and DBE_a_insura2.
    for (int slot = 0; slot < 3; ++slot) {
        const QString name =
            slot == 0 ? QStringLiteral("DBE_a_insura") : QStringLiteral("DBE_a_insura%1").arg(slot);
        auto* box = qobject_cast<QLineEdit*>(control(name));
        // textEdited fires only for the user's typing, so amounts set by code or by the binder
        // never call shareTyped.
        connect(box, &QLineEdit::textEdited, this,
                [this, slot](const QString& text) { shareTyped(slot, text); });
    }
    return page;
}

QWidget* Treception_0_ui_f::buildLeftPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Main_Left"));
    // Caps the side panel at 480 pixels, however wide its card or money columns are.
    panel->setMaximumWidth(480);
    m_controls.insert(panel->objectName(), panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_leftPages = new QTabWidget(panel);
    m_leftPages->setObjectName(QStringLiteral("PageControl_Left"));
    // Created without a parent; adding it to the card page's layout below gives it one.
    m_cardGrid = new DataGrid(m_card);
    m_cardGrid->setObjectName(QStringLiteral("DBG_per_selected_detail"));
    m_cardGrid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (!table.isEmpty() && (row + 1) % 2 == 1)
            return QColor(Qt::lightGray);
        return std::nullopt;
    });
    m_controls.insert(m_cardGrid->objectName(), m_cardGrid);
    auto* personPage = new QWidget;
    personPage->setObjectName(QStringLiteral("TabSheet_0"));
    auto* personLayout = new QVBoxLayout(personPage);
    personLayout->setContentsMargins(0, 0, 0, 0);
    personLayout->addWidget(m_cardGrid);
    m_moneyScroll = new QScrollArea;
    m_moneyScroll->setObjectName(QStringLiteral("ScrollBox_Money_Fildes"));
    m_moneyScroll->setWidgetResizable(true);
    m_moneyScroll->setWidget(buildMoneyPanel());
    auto* moneyPage = new QWidget;
    moneyPage->setObjectName(QStringLiteral("TabSheet_1"));
    auto* moneyLayout = new QVBoxLayout(moneyPage);
    moneyLayout->setContentsMargins(0, 0, 0, 0);
    moneyLayout->addWidget(m_moneyScroll);
    // Tab 0 is the person's card and tab 1 the money fields; the finance check box and formShow
    // choose between them by these indexes.
    m_leftPages->addTab(personPage, QStringLiteral("[ مشخصات ]"));
    m_leftPages->addTab(moneyPage, QStringLiteral("[  تعرفه ]"));
    layout->addWidget(m_leftPages, 1);
    // Never narrower than its two tabs side by side.
    panel->setMinimumWidth(m_leftPages->tabBar()->sizeHint().width() + 8);

    // Sits under the tabs and starts shown, but applyFieldRights hides it and only the finance
    // check box shows it again.
    m_calculatePanel = new QWidget(panel);
    m_calculatePanel->setObjectName(QStringLiteral("Panel_Calculate_Result"));
    m_controls.insert(m_calculatePanel->objectName(), m_calculatePanel);
    auto* calc = new QVBoxLayout(m_calculatePanel);
    calc->setContentsMargins(0, 0, 0, 0);
    m_costGrid = new DataGrid(m_serCost, m_calculatePanel);
    m_costGrid->setObjectName(QStringLiteral("DBG_Ser_Cost"));
    m_costGrid->setToolTip(QStringLiteral("1530"));
    m_remainGrid = new DataGrid(m_remain, m_calculatePanel);
    m_remainGrid->setObjectName(QStringLiteral("DBG_remain_insura_ceiling"));
    m_remainGrid->setToolTip(QStringLiteral("2671"));
    calc->addWidget(m_costGrid);
    calc->addWidget(m_remainGrid);
    layout->addWidget(m_calculatePanel);
    return panel;
}

// Boxes whose text or list changes while rows load keep the place the layout
// gave them: a longer list, a ceiling note, a stored header's names or the
// shown money check box would move the buttons and teeth under the pointer.
void Treception_0_ui_f::holdPlaces() {
    for (LookupCombo* combo : m_combos) {
        // The combo asks for room for six characters, not for its longest item, so loading a
        // longer list does not change its width.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
    }
    // The ceiling note has room for the longest of its texts; the user and time labels
    // for a whole time stamp (a longer name is cut short, whole in its tooltip).
    int ceilingWidth = m_ceilingLabel->fontMetrics().horizontalAdvance(m_ceilingLabel->text());
    // Measures the current text and the texts for slots 0, 1, 2 and -1, and keeps the widest as
    // the label's minimum width.
    for (int slot : {0, 1, 2, -1})
        ceilingWidth =
            std::max(ceilingWidth, m_ceilingLabel->fontMetrics().horizontalAdvance(ceilingLabelText(slot)));
    QList<std::pair<QWidget*, int>> notes{{m_ceilingLabel, ceilingWidth}};
    for (const char* name : {"DBT_ins_np", "DBT_ins_t", "DBT_edi_np", "DBT_edi_t"}) {
        QWidget* label = control(QLatin1String(name));
        // Each user or time label is at least as wide as a full "0000/00/00 00:00:00" time stamp.
        notes.append({label, label->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00"))});
    }
    for (const auto& [label, width] : notes)
        label->setMinimumWidth(width);
    // Nor does the note ask for more room as its text changes.
    m_ceilingLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QSizePolicy kept = m_noMoneyChange->sizePolicy();
    // Hiding the no-money-change box keeps its space, so the chart below it does not move up.
    kept.setRetainSizeWhenHidden(true);
    m_noMoneyChange->setSizePolicy(kept);
}

void Treception_0_ui_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    // Adds a named action and connects it to the handler with the dialog as context, so no action
    // fires after the dialog is gone.
    auto item = [this](QMenu* menu, const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item(m_menu, "N_Insert_hdr", QStringLiteral("اضافه"), [this] {
        // Each menu command runs only when its button would, so the menu cannot insert, edit or
        // save outside the state the buttons allow.
        if (control(QStringLiteral("BB_Insert"))->isEnabled())
            BB_InsertClick();
    });
    item(m_menu, "N_Edit_hdr", QStringLiteral("ویرایش"), [this] {
        if (control(QStringLiteral("BB_update"))->isEnabled())
            BB_updateClick();
    });
    item(m_menu, "N_Save_hdr", QStringLiteral("ذخیره"), [this] {
        if (headerEditing())
            BB_SaveClick();
    });
    item(m_menu, "N_Delete_hdr", QStringLiteral("حذف"), [] {});
    item(m_menu, "N_Exit", QStringLiteral("خروج"), [this] { N_ExitClick(); });
    m_menu->addSeparator();
    item(m_menu, "N_New_Person", QStringLiteral("شخص جدید"), [this] { N_New_PersonClick(); });
    item(m_menu, "MN_Insura_celing", QStringLiteral("محدودیت بیمه"), [] { Show_insura_ceiling_f(); });
    item(m_menu, "MN_ser_restriction", QStringLiteral("محدودیت سرویس"), [] { Show_ser_restriction_f(); });
    item(m_menu, "MN_show_Insura_celing", QStringLiteral("نمایش  وضعیت بیمه"),
         [this] { Show_Insurer_Status(); });
    // Opens the same menu at a fixed point near the window's top left, in global coordinates.
    item(m_menu, "MN_Show_Menu", QStringLiteral("نمایش منو"),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    m_menu->addSeparator();
    // One submenu per template: print (the first only), show, design, target.
    for (int index = 1; index <= 4; ++index) {
        QMenu* sub = m_menu->addMenu(QStringLiteral("reception_0_ui_f_%1").arg(index));
        // Only the first template can print directly. The mode passed is 3 to print, 1 to show, 2
        // to design and 4 for the target; action names keep the spellings given here.
        if (index == 1)
            item(sub, "N_Print_1", QStringLiteral("Print"), [this] { printTemplate(1, 3); });
        item(sub, QStringLiteral("N_Show_%1").arg(index).toLatin1().constData(), QStringLiteral("Show"),
             [this, index] { printTemplate(index, 1); });
        const QByteArray design = index == 1 ? QByteArray("desgin1") : "Desgin" + QByteArray::number(index);
        item(sub, design.constData(), QStringLiteral("Desgin"), [this, index] { printTemplate(index, 2); });
        item(sub, ("arget" + QByteArray::number(index)).constData(), QStringLiteral("Target"),
             [this, index] { printTemplate(index, 4); });
    }
    m_menu->addSeparator();
    item(m_menu, "N_Config_File", QStringLiteral("Config File"), [this] { configFile(); });
}

// ---------------------------------------------------------------- options

QString Treception_0_ui_f::optionFolder() const {
    // Both come from the window name, so this window keeps one folder and one option file.
    return windowTempFolder(QStringLiteral("reception_0_ui_f"));
}

QString Treception_0_ui_f::optionPath() const {
    return windowOptionFilePath(QStringLiteral("reception_0_ui_f"));
}

void Treception_0_ui_f::readOptions() {
    // Defaults come first: the card tab, exit after save, the card shown and no calculation panel.
    // A missing file leaves them as they are.
    m_leftPages->setCurrentIndex(0);
    auto box = [this](const char* name) { return qobject_cast<QCheckBox*>(control(QLatin1String(name))); };
    box("CB_Exit_After_Save")->setChecked(true);
    box("CB_show_per_selected_detail")->setChecked(true);
    m_showCalculateResult = false;
    // The IniFile is created even when its file is absent, so writeOptions can create the file on
    // close.
    m_options = std::make_unique<IniFile>(optionPath());
    if (!QFileInfo::exists(optionPath()))
        return;
    const IniFile& ini = *m_options;
    const QString form = QStringLiteral("Form");
    // The current bounds serve as the fallback, so a file without bounds keeps the centred size
    // from the constructor.
    placeWindow(this, readFormBounds(ini, currentBounds(this)));
    box("CB_show_per_selected_detail")
        ->setChecked(optionBoolean(ini, form, QStringLiteral("CB_show_per_selected_detail"), true));
    box("CB_Show_Finance_Panel")
        ->setChecked(optionBoolean(ini, form, QStringLiteral("CB_Show_Finance_Panel"), false));
    // The two side-panel choices are written back at once. An error is shown to the user rather
    // than thrown, and the rest of the reading goes on.
    try {
        IniFile::Update update(*m_options);
        m_options->writeBool(form, QStringLiteral("CB_show_per_selected_detail"),
                             box("CB_show_per_selected_detail")->isChecked());
        m_options->writeBool(form, QStringLiteral("CB_Show_Finance_Panel"),
                             box("CB_Show_Finance_Panel")->isChecked());
        update.commit();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
    m_showCalculateResult = optionBoolean(ini, form, QStringLiteral("Show_Panel_Calculate_Result"), false);
    m_ceilingSelectShow =
        optionBoolean(ini, form, QStringLiteral("_3619_reception_insura_ceiling_select_show"), false);
    m_priceChangeInToothMode = optionBoolean(ini, QStringLiteral("Price_Change_in_tooth_selection_mode"),
                                             QStringLiteral("Enabled"), false);
    m_cardGrid->horizontalHeader()->setVisible(
        optionBoolean(ini, QStringLiteral("DBG_per_selected_detail"), QStringLiteral("dgTitles"), true));
    m_cardGrid->setLayoutDirection(
        optionBoolean(ini, QStringLiteral("DBG_per_selected_detail_BiDiMode_Right_To_Left"),
                      QStringLiteral("Enabled"), true)
            ? Qt::RightToLeft
            : Qt::LeftToRight);
    m_rowGrid->setLayoutDirection(optionBoolean(ini, QStringLiteral("DBG_R_itm_BiDiMode_Right_To_Left"),
                                                QStringLiteral("Enabled"), true)
                                      ? Qt::RightToLeft
                                      : Qt::LeftToRight);
    // A key the file lacks leaves the check box as designed; a Checked key without a usable value
    // keeps the current state as its default.
    for (const char* name : optionCheckBoxes) {
        QCheckBox* b = box(name);
        if (ini.valueExists(QLatin1String(name), QStringLiteral("Visible")))
            b->setVisible(optionBoolean(ini, QLatin1String(name), QStringLiteral("Visible"), false));
        if (ini.valueExists(QLatin1String(name), QStringLiteral("Checked")))
            b->setChecked(optionBoolean(ini, QLatin1String(name), QStringLiteral("Checked"), b->isChecked()));
    }
    for (const char* name : visibilityKeys) {
        if (!ini.valueExists(QLatin1String(name), QStringLiteral("Visible")))
            continue; // a key the file lacks leaves the control as designed
        const bool visible = optionBoolean(ini, QLatin1String(name), QStringLiteral("Visible"), true);
        control(QLatin1String(name))->setVisible(visible);
        // Companions follow their owner. For example, DBE_payment with Visible set to false also
        // hides L_payment and Panel_payment, and DBE_cp_technician carries DBLCB_n_technician with
        // it.
        for (const auto& [owner, others] : companions)
            if (QLatin1String(owner) == QLatin1String(name))
                for (const QString& other : others)
                    control(other)->setVisible(visible);
    }
}

void Treception_0_ui_f::writeOptions() {
    // Returns at once after an earlier write has reset the file, so options are saved at most once
    // per opened window.
    if (!m_options)
        return;
    try {
        // Creates the window's folder first, so the commit has a place to write the file.
        QDir().mkpath(optionFolder());
        IniFile& ini = *m_options;
        IniFile::Update update(ini);
        const QString form = QStringLiteral("Form");
        writeFormBounds(ini, normalBounds(this));
        auto box = [this](const char* name) {
            return qobject_cast<QCheckBox*>(control(QLatin1String(name)));
        };
        ini.writeBool(form, QStringLiteral("CB_show_per_selected_detail"),
                      box("CB_show_per_selected_detail")->isChecked());
        ini.writeBool(form, QStringLiteral("Show_Panel_Calculate_Result"), m_showCalculateResult);
        ini.writeString(form, QStringLiteral("_3619_فعال بودن نمایش لحظه ای سقف بیمه_"), QString());
        ini.writeBool(form, QStringLiteral("_3619_reception_insura_ceiling_select_show"),
                      m_ceilingSelectShow);
        // isHidden reports the control's own hidden flag, so a control on the hidden side panel is
        // still saved as visible.
        for (const char* name : visibilityKeys)
            ini.writeBool(QLatin1String(name), QStringLiteral("Visible"),
                          !control(QLatin1String(name))->isHidden());
        ini.writeBool(QStringLiteral("Price_Change_in_tooth_selection_mode"), QStringLiteral("Enabled"),
                      m_priceChangeInToothMode);
        ini.writeBool(QStringLiteral("DBG_per_selected_detail"), QStringLiteral("dgTitles"),
                      !m_cardGrid->horizontalHeader()->isHidden());
        ini.writeBool(QStringLiteral("DBG_per_selected_detail_BiDiMode_Right_To_Left"),
                      QStringLiteral("Enabled"), m_cardGrid->layoutDirection() == Qt::RightToLeft);
        ini.writeBool(QStringLiteral("DBG_R_itm_BiDiMode_Right_To_Left"), QStringLiteral("Enabled"),
                      m_rowGrid->layoutDirection() == Qt::RightToLeft);
        for (const char* name : optionCheckBoxes) {
            ini.writeBool(QLatin1String(name), QStringLiteral("Visible"), !box(name)->isHidden());
            ini.writeBool(QLatin1String(name), QStringLiteral("Checked"), box(name)->isChecked());
        }
        update.commit();
    } catch (const Error&) {
        showEscapedException(std::current_exception());
    }
    // Drops the file; a second call then writes nothing.
    m_options.reset();
}

// ---------------------------------------------------------------- rights

void Treception_0_ui_f::setReadOnly(const QString& name, bool readOnly) {
    // A line edit turns read-only and stays readable and selectable; any other control is
    // disabled; an unknown name does nothing.
    QWidget* w = control(name);
    if (auto* box = qobject_cast<QLineEdit*>(w))
        box->setReadOnly(readOnly);
    else if (w)
        w->setEnabled(!readOnly);
}

void Treception_0_ui_f::applyFieldRights() {
    // The rule functions see the user's rights only through this callback.
    const HoldsCode holds = [](int code) { return hasPermission(code); };
    Write_Prog_Log(
        QStringLiteral("8204 restriction hidden money field reception_2   محدودیت دسترسی مخفی فیلد  مالی "
                       "ریالی پذیرش 2"));
    m_moneyColumnsHidden = moneyColumnsHidden(holds);
    // The row grid is rearranged at once, so the money columns follow the new hidden state.
    arrangeRowGrid();
    // Both panels are hidden here; formShow shows the side panel again afterwards if the card
    // check box is checked.
    m_calculatePanel->hide();
    m_leftPanel->hide();
    Write_Prog_Log(QStringLiteral("_8203_restriction_readonly_money_field_reception_2"));
    Write_Prog_Log(QStringLiteral("8310 .. 8400   reception_field readonly   "));
    const QMap<QString, bool> readOnly = moneyFieldReadOnly(holds);
    // Each entry sets one control by name: true makes it read-only, false makes it editable again.
    for (auto it = readOnly.begin(); it != readOnly.end(); ++it)
        setReadOnly(it.key(), it.value());
}

// ---------------------------------------------------------------- show

void Treception_0_ui_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // formShow runs once per window: the property blocks a second show, and m_loadedMark is
    // nonzero after the first one.
    if (m_loadedMark == 0 && !property("kvShown").toBool()) {
        setProperty("kvShown", true);
        formShow();
    }
}

void Treception_0_ui_f::formShow() {
    // The warning does not stop the show; the window goes on loading.
    if (!mainTables().settings.act_use_reception_hdr)
        interaction().showMessage(
            QStringLiteral(" reception_setting   act_use_reception_hdr \n\r    خطای تنظیمات جهت "
                           "مانده بدهی و کنترل سقف "));
    const ProgramState& state = programState();
    // A person is taken from the program state only when set: a code above 0, a name that is not
    // empty.
    if (state.selected_cp > 0) {
        m_cp = state.selected_cp;
        qobject_cast<QLineEdit*>(control(QStringLiteral("E_selected_cp")))->setText(QString::number(m_cp));
    }
    if (!state.selected_np.isEmpty()) {
        m_np = state.selected_np;
        qobject_cast<QLineEdit*>(control(QStringLiteral("E_selected_np")))->setText(m_np);
    }
    // The ceiling of another person's reception does not carry over.
    receptionCeilingState().windowShown(m_cp);
    // The card is loaded only when both a code and a name are known; otherwise the card table is
    // closed, so the grid shows no earlier person.
    if (m_cp > 0 && !m_np.isEmpty()) {
        Write_Prog_Log(
            QStringLiteral(" CDS_per_selected_detail : 2541    CDS_per_selected_detail_calculate : 2540  "));
        loadPersonCard(m_cp);
        if (control(QStringLiteral("BB_Insert"))->isEnabled())
            control(QStringLiteral("BB_Insert"))->setFocus();
    } else {
        m_card->close();
    }
    // The service names are loaded (operation 1556, user code only) before the lookup fields that
    // read them are created.
    openTable(*m_serLookup, 1556, Login_Session().userLast({}));
    Create_Lookup_Fields();

    for (const char* name : {"L_a_cost", "L_a_insura", "L_a_person", "L_a_insura1", "L_a_insura2",
                             "L_a_discount", "L_a_discount1", "L_a_discount2", "L_a_differ", "L_a_expert",
                             "L_a_lab", "L_payment", "L_Cost", "L_n_pay", "L_n_bnk"})
        if (auto* label = qobject_cast<QLabel*>(control(QLatin1String(name))))
            label->setText(translated(label->text()));
    // Every non-empty tooltip of a registered control is translated, including operation numbers
    // and hints.
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it)
        if (it.value() && !it.value()->toolTip().isEmpty())
            it.value()->setToolTip(translated(it.value()->toolTip()));

    // An empty filter shows all sub-insurers until a new row narrows them to its insurer.
    m_subInsurers->setFilter(Filter());
    m_rowGrid->translateTitles();
    // Rights are applied after the row grid's titles are translated; they hide the money columns
    // and make fields read-only.
    applyFieldRights();
    m_expertGrid->translateTitles();
    m_expertGrid->setColumnWidths(100, {{0, 200}});
    m_insuraGrid->translateTitles();
    m_insuraGrid->setColumnWidths(100, {{0, 300}});

    const int idHdr = receptionHandOff().id_hdr_to_edit;
    // A reception to edit is loaded and opened for update when that button is enabled. Otherwise a
    // new reception is started, but only for a known person and when insert is allowed.
    if (idHdr > 0) {
        loadStoredReception(idHdr, *m_loadedHdr, *m_loadedItm);
        Load_Reception_Into_Editor();
        if (control(QStringLiteral("BB_update"))->isEnabled())
            BB_updateClick();
    } else if (m_cp > 0 && !m_np.isEmpty() && control(QStringLiteral("BB_Insert"))->isEnabled()) {
        BB_InsertClick();
    }

    // Setting the mark prevents this method from running again on a later show.
    m_loadedMark = receptionLoadedMark;
    // The ceiling usage of each slot starts from zero in each window.
    for (Money& usage : receptionCeilingState().usage)
        usage = Money();
    m_edited.clear();
    // The service list is loaded only once, if it is not open yet.
    if (!m_ser->isActive())
        Load_Service_List();
    for (const char* line :
         {"----------------------------------------", "_2540_reception_0_ui_per_select_calculate",
          "_2541_reception_0_ui_per_select", "check active in config file and database",
          "_3619_reception_insura_ceiling_select_show",
          "act_control_and_prevent_client_side_for_reception_insert_or_update"})
        Write_Prog_Log(QLatin1String(line));

    auto* showDetail = qobject_cast<QCheckBox*>(control(QStringLiteral("CB_show_per_selected_detail")));
    auto* showFinance = qobject_cast<QCheckBox*>(control(QStringLiteral("CB_Show_Finance_Panel")));
    // The side panel follows the card check box, on the money tab when the finance box is checked.
    if (showDetail->isChecked()) {
        m_leftPanel->show();
        m_leftPages->setCurrentIndex(showFinance->isChecked() ? 1 : 0);
    } else {
        m_leftPanel->hide();
    }
}

void Treception_0_ui_f::loadPersonCard(int cp) {
    // The card (2541) and the calculation table (2540) are read with the same parameter: the
    // person code, then the user code.
    const QString param = Login_Session().userLast({QString::number(cp)});
    openTable(*m_card, 2541, param);
    // Titles are translated and column widths set only when the card has rows.
    if (hasRows(*m_card)) {
        m_cardGrid->translateTitles();
        // A few short titles and values: columns as wide as they are read whole in the
        // side panel, which keeps its width whatever the card holds.
        m_cardGrid->resizeColumnsToContents();
    }
    openTable(*m_calc, 2540, param);
}

void Treception_0_ui_f::Create_Lookup_Fields() {
    MainTables& t = mainTables();
    m_settingUp = true;
    // The lookup fields are added once per window; n_expert is checked as the sign that all of
    // them, and the tooth delegate, exist already.
    if (!m_hdr->hasField(u"n_expert")) {
        m_hdr->addLookupField(QStringLiteral("n_expert"), QStringLiteral("cp_expert"), &t.CDS_expert,
                              QStringLiteral("cp"), QStringLiteral("name_expert"));
        m_hdr->addLookupField(QStringLiteral("np_exp_2"), QStringLiteral("cp_exp_2"), &t.CDS_expert,
                              QStringLiteral("cp"), QStringLiteral("name_expert"));
        m_hdr->addLookupField(QStringLiteral("n_technician"), QStringLiteral("cp_technician"),
                              &t.CDS_technician, QStringLiteral("cp"), QStringLiteral("n_technician"));
        m_hdr->addLookupField(QStringLiteral("nc"), QStringLiteral("cc"), &t.CDS_ser_c, QStringLiteral("cc"),
                              QStringLiteral("nc"));
        m_hdr->addLookupField(QStringLiteral("ncs"), QStringLiteral("ccs"), &t.CDS_ser_cs,
                              QStringLiteral("ccs"), QStringLiteral("ncs"));
        m_hdr->addLookupField(QStringLiteral("n_shift"), QStringLiteral("c_shift"), &t.CDS_lookup_shift,
                              QStringLiteral("c_shift"), QStringLiteral("n_shift"));
        m_hdr->addLookupField(QStringLiteral("n_branch"), QStringLiteral("c_branch"), &t.CDS_lookup_branch,
                              QStringLiteral("c_branch"), QStringLiteral("n_branch"));
        for (DataSet* rows : {m_itm, m_ui}) {
            rows->addLookupField(QStringLiteral("ns"), QStringLiteral("cs"), m_serLookup,
                                 QStringLiteral("cs"), QStringLiteral("ns"));
            rows->addLookupField(QStringLiteral("n_pay"), QStringLiteral("c_pay"), &t.CDS_combo_10_pay,
                                 QStringLiteral("c_combo"), QStringLiteral("n_combo"));
            rows->addLookupField(QStringLiteral("n_bnk"), QStringLiteral("c_bnk"), &t.CDS_combo_6_bnk,
                                 QStringLiteral("c_combo"), QStringLiteral("n_combo"));
            rows->addLookupField(QStringLiteral("nc"), QStringLiteral("cc"), &t.CDS_ser_c,
                                 QStringLiteral("cc"), QStringLiteral("nc"));
            rows->addLookupField(QStringLiteral("ncs"), QStringLiteral("ccs"), &t.CDS_ser_cs,
                                 QStringLiteral("ccs"), QStringLiteral("ncs"));
            rows->addLookupField(QStringLiteral("n_kind"), QStringLiteral("c_kind"),
                                 &t.lookup_ser_cost_c_kind, QStringLiteral("c_combo"),
                                 QStringLiteral("n_combo"));
            rows->addLookupField(QStringLiteral("n_den_lab"), QStringLiteral("cp_den_lab"), &t.CDS_den_lab,
                                 QStringLiteral("cp"), QStringLiteral("n_den_lab"));
            rows->addLookupField(QStringLiteral("n_insura"), QStringLiteral("c_insura"), &t.CDS_insura,
                                 QStringLiteral("c_insura"), QStringLiteral("n_insura"));
            rows->addLookupField(QStringLiteral("n_insura_sub"), QStringLiteral("c_insura_sub"),
                                 &t.CDS_insura_sub, QStringLiteral("c_insura_sub"),
                                 QStringLiteral("n_insura_sub"));
        }
        m_rowGrid->setItemDelegateForColumn(m_itm->fieldIndex(u"LNUM"), new ToothTextDelegate(m_rowGrid));
    }
    arrangeRowGrid();
    // UniqueConnection keeps repeated calls from connecting twice. After each model reset, such as
    // a reload of the rows, the grid's order and hidden columns are applied again.
    connect(m_rowGrid->model(), &QAbstractItemModel::modelReset, this, &Treception_0_ui_f::arrangeRowGrid,
            Qt::UniqueConnection);
    if (!m_hdr->isActive())
        m_hdr->open();
    // An empty header gets a new record; an existing one is edited in place.
    if (m_hdr->isEmpty())
        m_hdr->append();
    else
        m_hdr->edit();
    if (!m_itm->isActive())
        m_itm->open();
    if (!m_ui->isActive())
        m_ui->open();
    // Setup ends before the editor row is appended; newRowDefaults sets m_settingUp itself while
    // it fills the defaults.
    m_settingUp = false;
    if (m_ui->isEmpty())
        m_ui->append(); // the new-row defaults
    else
        m_ui->edit();
    // The count is set to "1" on both paths, for a new row and for an existing one.
    m_ui->fieldByName(u"onum").setAsString(QStringLiteral("1"));
    // The bound boxes and combos then show the records as they now stand.
    refreshEditors();
}

void Treception_0_ui_f::arrangeRowGrid() {
    // The row grid shows its own columns in its own order; 8204 hides the money.
    QList<int> order;
    // Collects the index of each shown column, or -1 for a name the rows lack. For example, if
    // LNUM is field 20, it is moved to visual position 5.
    for (const char* name : rowGridColumns)
        order << m_itm->fieldIndex(QString::fromLatin1(name));
    for (int field = 0; field < m_itm->fieldCount(); ++field)
        m_rowGrid->setColumnHidden(field, !order.contains(field));
    QHeaderView* header = m_rowGrid->horizontalHeader();
    for (int position = 0; position < order.size(); ++position)
        if (order.at(position) >= 0)
            header->moveSection(header->visualIndex(order.at(position)), position);
    // Positions 6 to 10 are a_cost, a_insura, a_person, cost and payment; all five are hidden or
    // shown together by right 8204.
    for (int column = 6; column <= 10; ++column)
        m_rowGrid->setColumnHidden(order.at(column), m_moneyColumnsHidden);
}

void Treception_0_ui_f::newRowDefaults(DataSet& editor) {
    // The caller's m_settingUp state is saved and restored, so an append during setup stays in
    // setup.
    const bool settingUp = m_settingUp;
    m_settingUp = true; // the defaults themselves read no list
    editor.fieldByName(u"onum").setAsString(QStringLiteral("1"));
    const int insurer = intValue(*m_calc, QStringLiteral("c_insura"));
    editor.fieldByName(u"c_insura").setAsString(currentText(*m_calc, u"c_insura"));
    // The sub-insurer list is narrowed only for an insurer code above 0; otherwise the list keeps
    // its previous filter.
    if (insurer > 0)
        m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(insurer)));
    editor.fieldByName(u"c_insura_sub").setAsString(currentText(*m_calc, u"c_insura_sub"));
    editor.fieldByName(u"insura_p_person").setAsString(currentText(*m_calc, u"insura_p_person"));
    bool ok = false;
    const double percent = currentText(*m_calc, u"insura_p_person").trimmed().toDouble(&ok);
    // The franchise percent reads "20" as 20; text that is not a number gives 0.
    receptionCeilingState().franchisePercent = ok ? percent : 0;
    // Percentage mode is on only when the flag reads "-1".
    m_usePercentage = receptionFlagText(currentText(*m_calc, u"use_percentage")) == QLatin1String("-1");
    m_settingUp = settingUp;
}

void Treception_0_ui_f::refreshEditors() {
    m_hdrBinder->refresh();
    m_uiBinder->refresh();
    for (LookupCombo* combo : m_combos)
        combo->refresh();
}

// ---------------------------------------------------------------- close

void Treception_0_ui_f::closeEvent(QCloseEvent* event) {
    // The close goes through done(), which asks before unsaved edits are dropped.
    event->ignore();
    // The close event is ignored and reject() is called, so the window closes only if done() lets
    // it.
    reject();
}

void Treception_0_ui_f::done(int result) {
    // The question is asked only for unsaved edits, and only until a close has once been accepted;
    // answering no keeps the window open.
    if (!m_closingChecked && hasUnsavedEdits() &&
        !interaction().askYesNo(QStringLiteral(" تغییرات ذخیره نشده است. خروج بدون ذخیره ؟ "))) {
        return;
    }
    m_closingChecked = true;
    // The hand-off is cleared, so the next editor window starts a new reception instead of
    // reopening this one.
    receptionHandOff().id_hdr_to_edit = 0;
    // The options are saved on every accepted close, before the dialog ends.
    writeOptions();
    QDialog::done(result);
}

void Treception_0_ui_f::configFile() {
    interaction().openPath(optionFolder());
    if (!QFileInfo::exists(optionPath()))
        return;
    done(QDialog::Rejected);
    // The option file is opened only if the close went through: when the user refuses to drop
    // unsaved edits, m_closingChecked stays false and the window stays open.
    if (result() == QDialog::Rejected && m_closingChecked)
        interaction().openPath(optionPath());
}

} // namespace kv
