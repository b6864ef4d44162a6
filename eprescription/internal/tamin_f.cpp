/*
 * Builds the social-security prescription window and sends its contents as one request per send
 * button. The constructor fills one Tab record per kind of item (drug, medical services,
 * laboratory, radiology, sonography, CT scan, physiotherapy, referral). Each record lists the
 * item's lookups and columns and owns an entry dataset for the line being typed and a rows dataset
 * for the lines already added. The lookup lists are created up front but opened only when a tab is
 * first shown (setupTab). addRow copies the entry into the rows, and send turns the header boxes
 * and the rows into JSON whose answer lands in m_help. Window bounds are read at the end of
 * construction and written on close.
 */
#include "eprescription/internal/tamin_f.h"

#include "core/base/errors.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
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

// Used as the form's object name and as the key for its option file and temp folder, so saved
// bounds are only found again while it stays the same.
const QString formName = QStringLiteral("_1060_tamin_f");
// Appended to every add and delete question text.
const QString br = QStringLiteral("\n\r");

// Every button gets an object name because later code finds buttons with findChild, including the
// send buttons the constructor wires by name. autoDefault is turned off for each one.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The object name also keys m_header for the header boxes and identifies the tab edits
// (E_<field>_<key>).
QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Writes to the table's current record by column name, so the caller must already have the record
// in append or edit state and then post it.
void setValue(DataSet& table, const QString& column, const QString& value) {
    table.setValue(table.fieldIndex(column), value);
}

// Enter in the drug search box goes on to the drug box instead of acting on the form.
class EnterToNext : public QObject {
public:
    // m_next is not owned. It must outlive the filter, which holds for the first drug combo
    // because both belong to the form.
    EnterToNext(QWidget* next, QObject* parent) : QObject(parent), m_next(next) {}
    // An Enter press is consumed (returns true), so only the focus move happens and nothing else
    // on the form reacts to it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (isEnterPress(event)) {
            m_next->setFocus();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_next;
};

} // namespace

// Built once as a static list. The drug tab's usage combo shows these items, and the chosen item's
// text itself, not its index, is stored in noa_masraf.
const QStringList& noaMasrafTexts() {
    static const QStringList texts{
        QStringLiteral("ساير"), QStringLiteral("با معده پر (بعد از غ"), QStringLiteral(" با معده خالي (قبل ا"),
        QStringLiteral("همراه با غذا"), QStringLiteral("ناشتا (نيم ساعت قبل "), QStringLiteral("زيرزباني"),
        QStringLiteral("صبح ها"), QStringLiteral("عصر ها"), QStringLiteral("شب ها"), QStringLiteral("قبل از نهار و شام"),
        QStringLiteral("بعد از نهار و شام "), QStringLiteral("موضعي بماليد"), QStringLiteral("شستشو دهيد"),
        QStringLiteral("سر شستشو شود"), QStringLiteral("بدن شستشو شود"), QStringLiteral("سر / بدن شستشو شود"),
        QStringLiteral("چشم را شستشو دهيد"), QStringLiteral("موضع را شستشو دهيد"),
        QStringLiteral("شب بماليد صبح بشوييد"), QStringLiteral("از گردن به پايين بما"),
        QStringLiteral("استعمال واژينال"), QStringLiteral("استعمال مقعدي"), QStringLiteral("اسپري شود"),
        QStringLiteral("در صورت نياز"), QStringLiteral("طبق دستور"), QStringLiteral("عضلاني (im)-تزريق پس"),
        QStringLiteral("(infu) انفوزيون وريد"), QStringLiteral("عضلاني (im)"), QStringLiteral("وريدي (iv)"),
        QStringLiteral("زير پوستي (sc)"), QStringLiteral("داخل سرم"), QStringLiteral("در چشم "),
        QStringLiteral("در بيني"), QStringLiteral("در گوش"), QStringLiteral("خوراکي"), QStringLiteral("استنشاق شود"),
        QStringLiteral("در آب حل شده سپس ميل"), QStringLiteral("کد 6و7و8 حذف گردد"),
        QStringLiteral("در دهان چرخانده و دو"), QStringLiteral("در موضع قرار دهيد."),
    };
    return texts;
}

// The order matters: tab records and their datasets first, then the widgets, then the send buttons
// are found by object name. Those buttons exist only after buildTab and the visit tab have made
// them, so the loop at the end must follow the layout.
T_1060_tamin_f::T_1060_tamin_f(QWidget* parent) : QWidget(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("تامین اجتماعی"));
    setLayoutDirection(Qt::RightToLeft);
    // m_help receives every send's answer (see showVerdict); m_1719 backs the default list grid in
    // the header.
    m_help = new DataSet(QStringLiteral("CDS_Help"), this);
    m_1719 = new DataSet(QStringLiteral("CDS_1719"), this);

    const auto F = FieldType::Float;
    const auto I = FieldType::Integer;
    const auto T = FieldType::Text;
    const QString cs = QStringLiteral("cs"), tedad = QStringLiteral("tedad"), sdate = QStringLiteral("sdate"),
                  vo = QStringLiteral("vo");
    // Columns shared by the service tabs: vo is the integer row number, cs the item code, tedad a
    // float count and sdate a text date.
    const QList<std::pair<QString, FieldType>> plain{{vo, I}, {cs, T}, {tedad, F}, {sdate, T}};
    const QList<std::pair<QString, QString>> plainShown{
        {vo, QStringLiteral("ردیف")}, {QStringLiteral("ns"), QStringLiteral("نام")}, {tedad, QStringLiteral("تعداد")},
        {cs, QStringLiteral("کد")}};
    // Fills a service Tab with one lookup: the given operation's list keyed by cs, with ns shown
    // in combo DBLCB_ns_<key>. The extra column is later pulled from that same list into both
    // tables, matched on cs.
    auto serviceTab = [&](Tab& tab, const QString& key, int operation, const QString& extra, const QString& add,
                          const QString& del) {
        tab.key = key;
        tab.lookups = {{operation, cs, QStringLiteral("ns"), QStringLiteral("DBLCB_ns_") + key}};
        tab.extraLookupColumns = {extra};
        tab.entryColumns = plain;
        tab.rowColumns = plain;
        tab.shown = plainShown;
        tab.addQuestion = add;
        tab.deleteQuestion = del;
    };
    // The drug tab has four lookups: the drug itself first, then three coded choices, each with a
    // key and a name column. buildTab gives their combos captions by this position.
    m_drug.key = QStringLiteral("Drug");
    m_drug.lookups = {{1803, cs, QStringLiteral("ns"), QStringLiteral("DBLCB_ns")},
                      {1804, QStringLiteral("cct"), QStringLiteral("nct"), QStringLiteral("DBLCB_nct")},
                      {1805, QStringLiteral("cca"), QStringLiteral("nca"), QStringLiteral("DBLCB_nca")},
                      {1806, QStringLiteral("ccw"), QStringLiteral("ncw"), QStringLiteral("DBLCB_ncw")}};
    m_drug.entryColumns = {{vo, I},
                           {cs, T},
                           {tedad, F},
                           {QStringLiteral("dore_tekrar"), F},
                           {QStringLiteral("cct"), I},
                           {QStringLiteral("cca"), I},
                           {QStringLiteral("ccw"), I},
                           {QStringLiteral("noa_masraf"), T}};
    m_drug.rowColumns = m_drug.entryColumns;
    // Index 3 is dore_tekrar. The entry takes it as a float, but the rows keep it as an integer
    // because addRow stores taminCount of the typed value.
    m_drug.rowColumns[3].second = I;
    m_drug.shown = {{vo, QStringLiteral("ردیف")},
                    {QStringLiteral("ns"), QStringLiteral("نام")},
                    {tedad, QStringLiteral("تعداد")},
                    {QStringLiteral("nct"), QStringLiteral("زمان مصرف")},
                    {QStringLiteral("nca"), QStringLiteral("مقادیر مصرف")},
                    {QStringLiteral("ncw"), QStringLiteral("طریقه مصرف")},
                    {QStringLiteral("dore_tekrar"), QStringLiteral("دوره تکرار")},
                    {QStringLiteral("noa_masraf"), QStringLiteral("نحوه مصرف")},
                    {cs, QStringLiteral("کد")},
                    {QStringLiteral("cct"), QStringLiteral("cct")},
                    {QStringLiteral("cca"), QStringLiteral("cca")},
                    {QStringLiteral("ccw"), QStringLiteral("ccw")}};
    m_drug.addQuestion = QStringLiteral(" اضافه قلم دارو انجام شود ؟ ") + br;
    m_drug.deleteQuestion = QStringLiteral(" حذف قلم دارو انجام شود  ؟ ") + br;

    // Medical services and referral both use operation 1816, so list() hands them one shared list
    // dataset; setupTab clears its filter for both tabs.
    serviceTab(m_medical, QStringLiteral("medical"), 1816, QStringLiteral("srvType"),
               QStringLiteral("  اضافه خدمات پزشکی انجام شود   ") + br,
               QStringLiteral("  حذف قلم خدمات پزشکی انجام شود ؟  ") + br);
    serviceTab(m_laboratory, QStringLiteral("experiment"), 1811, QStringLiteral("parGrpCode"),
               QStringLiteral("  اضافه ازمایش انجام شود ؟ ") + br, QStringLiteral("  ؟  حذف قلم ازمایش انجام شود ") + br);
    // Puts the date column at position 3, after tedad and before cs, in the laboratory grid.
    m_laboratory.shown.insert(3, {sdate, QStringLiteral("تاریخ")});
    serviceTab(m_radiology, QStringLiteral("Radiology"), 1813, QStringLiteral("srvType"),
               QStringLiteral("  اضافه سرویس  رادیولوژی انجام شود ؟ ") + br,
               QStringLiteral(" حذف سرویس رادیو لوژی  اجام شود ؟ ") + br);
    serviceTab(m_sonography, QStringLiteral("Sonography"), 1814, QStringLiteral("srvType"),
               QStringLiteral(" اضافه سرویس سونوگرافی اضافه شود ؟ ") + br,
               QStringLiteral(" حذف سرویس سونوگرافی انجام شود ؟") + br);
    serviceTab(m_ctscan, QStringLiteral("CTScan"), 1815, QStringLiteral("srvType"),
               QStringLiteral("؟ اضافه سسرویس سی تی اسکن انجام شود  ") + br,
               QStringLiteral(" حذف سرویس سی تی اسکن انجام شود ؟  ") + br);
    serviceTab(m_physio, QStringLiteral("Physiotherapy"), 1817, QStringLiteral("srvType"),
               QStringLiteral("  اضافه سرویس فیزیوتراپی انجام شود ؟ ") + br,
               QStringLiteral("   حذف سرویس فیزیوتراپی انجام شود  ") + br);
    // serviceTab copied the columns before these two were appended, so rowColumns is copied again
    // to keep entry and rows alike.
    m_physio.entryColumns << std::pair{QStringLiteral("disease_name"), T}
                          << std::pair{QStringLiteral("treatment_plan"), T};
    m_physio.rowColumns = m_physio.entryColumns;
    m_physio.shown = {{vo, QStringLiteral("ردیف")},
                      {QStringLiteral("ns"), QStringLiteral("نام")},
                      {QStringLiteral("disease_name"), QStringLiteral("نام بیماری")},
                      {QStringLiteral("treatment_plan"), QStringLiteral("طرح درمان")},
                      {tedad, QStringLiteral("تعداد")},
                      {sdate, QStringLiteral("تاریخ موثر")},
                      {cs, QStringLiteral("کد")}};
    serviceTab(m_referral, QStringLiteral("referential"), 1816, QStringLiteral("srvType"),
               QStringLiteral("  اضافه سرویس ارجاعی انجام شود ؟   ") + br,
               QStringLiteral("  حذف سرویس ارجاعی انجام شود ؟ ") + br);
    // The referral tab has no row number: vo is dropped from both column lists and from the shown
    // list, and addRow skips numbering when hasVo is false.
    m_referral.hasVo = false;
    m_referral.rowColumns.removeFirst();
    m_referral.entryColumns.removeFirst();
    m_referral.shown.removeFirst();
    // For each tab this creates an entry dataset named <key>_UI and a rows dataset named <key>. It
    // also calls list() for each lookup so the combos built later already have their datasets.
    // Nothing is opened here.
    m_tabs = {&m_drug, &m_medical, &m_laboratory, &m_radiology, &m_sonography, &m_ctscan, &m_physio, &m_referral};
    for (Tab* tab : m_tabs) {
        tab->entry = new DataSet(tab->key + QStringLiteral("_UI"), this);
        tab->rows = new DataSet(tab->key, this);
        for (const Lookup& l : tab->lookups)
            list(l.operation);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    m_outer = new QTabWidget(this);
    m_outer->setObjectName(QStringLiteral("PageControl1"));
    // One page holds the header and the inner tabs; it is the outer tab control's first page.
    auto* personPage = new QWidget;
    auto* personColumn = new QVBoxLayout(personPage);
    personColumn->setContentsMargins(2, 2, 2, 2);
    personColumn->addWidget(buildHeader());

    m_inner = new QTabWidget(personPage);
    m_inner->setObjectName(QStringLiteral("PageControl2"));
    auto* visit = new QWidget;
    auto* visitLayout = new QGridLayout(visit);
    // Its text goes into the request's comments on every send.
    m_comments = edit(QStringLiteral("E_comments"), visit);
    visitLayout->addWidget(new QLabel(QStringLiteral("توضیحات تکمیلی"), visit), 0, 0);
    visitLayout->addWidget(m_comments, 0, 1);
    visitLayout->addWidget(button(QStringLiteral("BB_Visit"), QStringLiteral("ثبت ویزیت"), visit), 1, 0);
    visitLayout->setRowStretch(2, 1);
    visitLayout->setColumnStretch(1, 1);
    // The visit tab has no Tab record and is not in m_tabAt, so tabShown ignores it.
    m_inner->addTab(visit, QStringLiteral("[ ویزیت ]  "));
    const QString tedadCaption = QStringLiteral("تعداد");
    const QString dateCaption = QStringLiteral("تاریخ");
    // m_tabAt maps the index that addTab actually returns to the Tab, so tabs without a record in
    // between (paraclinic) do not shift the mapping.
    auto addTab = [&](Tab& tab, const QString& caption, const QList<std::pair<QString, QString>>& edits,
                      const QStringList& sends) {
        m_tabAt.insert(m_inner->addTab(buildTab(tab, edits, sends), caption), &tab);
    };
    addTab(m_drug, QStringLiteral("[  دارو ]"),
           {{QStringLiteral("tedad"), tedadCaption}, {QStringLiteral("dore_tekrar"), QStringLiteral("دوره تکرار")}},
           {QStringLiteral("BB_DrugList")});
    addTab(m_medical, QStringLiteral("[ خدمات پزشکی ]"), {{QStringLiteral("tedad"), tedadCaption}},
           {QStringLiteral("BB_Visit_and_Medical_service"), QStringLiteral("BB_Medical_service_only")});
    addTab(m_laboratory, QStringLiteral("[ آزمایشگاه ]"),
           {{QStringLiteral("tedad"), tedadCaption}, {QStringLiteral("sdate"), dateCaption}},
           {QStringLiteral("BB_experiment")});
    addTab(m_radiology, QStringLiteral("[رادیولوژی]"),
           {{QStringLiteral("tedad"), tedadCaption}, {QStringLiteral("sdate"), dateCaption}},
           {QStringLiteral("BB_visit_Radiology")});
    addTab(m_sonography, QStringLiteral("[سونوگرافی]"),
           {{QStringLiteral("tedad"), tedadCaption}, {QStringLiteral("sdate"), dateCaption}},
           {QStringLiteral("BB_visit_Sonography")});
    addTab(m_ctscan, QStringLiteral("[CT Scan]"),
           {{QStringLiteral("tedad"), tedadCaption}, {QStringLiteral("sdate"), dateCaption}},
           {QStringLiteral("BB_visit_CTScan")});
    addTab(m_physio, QStringLiteral("[فیزیو تراپی]"),
           {{QStringLiteral("tedad"), QStringLiteral("تعداد جلسات")},
            {QStringLiteral("sdate"), QStringLiteral("تاریخ موثر")},
            {QStringLiteral("disease_name"), QStringLiteral("نام بیماری")},
            {QStringLiteral("treatment_plan"), QStringLiteral("طرح درمان")}},
           {QStringLiteral("BB_Visit_Physiotherapy")});
    // Inserted between physiotherapy and referral, so referral's index is one past the paraclinic
    // tab's index.
    m_inner->addTab(buildParaclinicTab(), QStringLiteral("[پارا کلینیک]"));
    addTab(m_referral, QStringLiteral("[ارجاعی]"),
           {{QStringLiteral("tedad"), tedadCaption}, {QStringLiteral("sdate"), dateCaption}},
           {QStringLiteral("BB_visit_referential")});
    // Two blank tabs are added after the others; they get no record.
    m_inner->addTab(new QWidget, QString());
    m_inner->addTab(new QWidget, QString());
    personColumn->addWidget(m_inner, 1);
    m_outer->addTab(personPage, QStringLiteral("[  شخص و پزشک ]"));
    m_outer->addTab(new QWidget, QString());
    column->addWidget(m_outer);

    // Each TaminSend names an existing button, gives it its caption and sends on click. Buttons
    // added by buildTab from the sends lists have no caption until this loop.
    for (const TaminSend& s : taminSends()) {
        auto* b = findChild<QPushButton*>(QLatin1String(s.button));
        b->setText(s.caption);
        connect(b, &QPushButton::clicked, this, [this, &s] { send(s); });
    }
    // Physiotherapy values are typed by hand; the two buttons only say what they are for.
    connect(findChild<QPushButton*>(QStringLiteral("BB_disease_name")), &QPushButton::clicked, this,
            [] { interaction().showMessage(QStringLiteral("select disease name  انتخاب نام بیماری")); });
    connect(findChild<QPushButton*>(QStringLiteral("BB_treatment_plan")), &QPushButton::clicked, this,
            [] { interaction().showMessage(QStringLiteral("select treatment plan انتخاب طرح درمان  ")); });
    // Switching inner tabs is what first opens a tab's lists and tables.
    connect(m_inner, &QTabWidget::currentChanged, this, &T_1060_tamin_f::tabShown);
    // During construction the form is hidden, so tabShown returns at once; index 0 of the inner
    // control is the visit tab anyway.
    m_outer->setCurrentIndex(0);
    m_inner->setCurrentIndex(0);
    readOptions();
}

T_1060_tamin_f::~T_1060_tamin_f() {
    disconnectForDeletion(this);
}

// Default size used when no saved bounds are applied.
QSize T_1060_tamin_f::sizeHint() const {
    return {1100, 640};
}

// The default-list panel starts hidden and is shown only while the checkbox is ticked. Activating
// a grid row copies its values into the header boxes.
QWidget* T_1060_tamin_f::buildHeader() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    m_defaultPanel = new QWidget(box);
    m_defaultPanel->setObjectName(QStringLiteral("P_Default_List"));
    auto* panelLayout = new QVBoxLayout(m_defaultPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_defaultGrid = new DataGrid(m_1719, m_defaultPanel);
    m_defaultGrid->setObjectName(QStringLiteral("DBG_1719"));
    m_defaultGrid->setMaximumHeight(160);
    panelLayout->addWidget(m_defaultGrid);
    m_defaultPanel->hide();
    column->addWidget(m_defaultPanel);
    connect(m_defaultGrid, &DataGrid::activated, this, &T_1060_tamin_f::DBG_1719DblClick);

    // Seven boxes, four per row: box i goes to row i/4, with the label in column (i%4)*2 and the
    // box one column to its right. For example E_docMobileNo (i=5) lands in row 1, columns 2 and
    // 3. The last box takes columns 4 and 5 of row 1, and the checkbox fills columns 6 and 7.
    auto* grid = new QGridLayout;
    const QList<std::pair<const char*, QString>> boxes{
        {"E_patient", QStringLiteral("کد ملی")},           {"E_mobile", QStringLiteral("موبایل")},
        {"E_prescDate", QStringLiteral("تاریخ")},          {"E_expireDate", QStringLiteral("اعتبار")},
        {"E_docId", QStringLiteral("نظام پزشکی")},         {"E_docMobileNo", QStringLiteral("موبایل پزشک")},
        {"E_docNationalCode", QStringLiteral("کد ملی پزشک")}};
    int i = 0;
    for (const auto& [name, label] : boxes) {
        QLineEdit* e = edit(QLatin1String(name), box);
        // send and DBG_1719DblClick read these boxes by their object names through m_header.
        m_header.insert(QLatin1String(name), e);
        grid->addWidget(new QLabel(label, box), i / 4, (i % 4) * 2);
        grid->addWidget(e, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    m_defaultList = new QCheckBox(QStringLiteral("لیست"), box);
    m_defaultList->setObjectName(QStringLiteral("CB_Default_List"));
    m_defaultList->setToolTip(QStringLiteral("لیست پیش فرض پذیرش"));
    connect(m_defaultList, &QCheckBox::clicked, this, &T_1060_tamin_f::CB_Default_ListClick);
    grid->addWidget(m_defaultList, 1, 6, 1, 2);
    column->addLayout(grid);
    return box;
}

// Lays out one item tab: a search box, one combo per lookup and one edit per (field, caption)
// pair, all bound to the entry dataset. Below them come add and delete buttons, the usage combo on
// the drug tab, the caption-less send buttons named in sends, and a grid over the rows dataset.
QWidget* T_1060_tamin_f::buildTab(Tab& tab, const QList<std::pair<QString, QString>>& edits,
                                  const QStringList& sends) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    auto* form = new QGridLayout;
    tab.binder = new FieldBinder(tab.entry, this);
    // The drug search box is named E_Search_Drug; the others are E_Search_<key>.
    tab.search = edit(&tab == &m_drug ? QStringLiteral("E_Search_Drug") : QStringLiteral("E_Search_") + tab.key, page);
    tab.search->setPlaceholderText(QStringLiteral("جستجوی کد یا نام"));
    // Three label/widget pairs per row: pair n goes to row n/3, columns (n%3)*2 and one more. The
    // fifth pair (n=4) lands in row 1, columns 2 and 3.
    int n = 0;
    auto put = [&](const QString& label, QWidget* w) {
        form->addWidget(new QLabel(label, page), n / 3, (n % 3) * 2);
        form->addWidget(w, n / 3, (n % 3) * 2 + 1);
        ++n;
    };
    put(QStringLiteral("جستجو"), tab.search);
    // Captions are picked by lookup position; service tabs have one lookup and so use only the
    // first.
    const QStringList captions{QStringLiteral("نام"), QStringLiteral("زمان مصرف"), QStringLiteral("مقادیر مصرف"),
                               QStringLiteral("طریقه مصرف")};
    for (int i = 0; i < tab.lookups.size(); ++i) {
        const Lookup& l = tab.lookups[i];
        // list() returns one dataset per operation number, so tabs with the same operation share
        // one combo source.
        auto* combo = new LookupCombo(list(l.operation), l.keyField, l.nameColumn, page);
        combo->setObjectName(l.box);
        combo->setMaxVisibleItems(30);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(i == 0 ? 30 : 16);
        // The chosen item's key is written into the entry dataset's key field; addRow reads it
        // from there.
        combo->bindTo(tab.entry, l.keyField);
        tab.combos << combo;
        put(captions.value(i), combo);
        // Only the drug, laboratory and medical first combos get the name-and-code tooltip.
        if (i == 0 && (&tab == &m_drug || &tab == &m_laboratory || &tab == &m_medical)) {
            // The hint names the chosen item and its code.
            connect(combo, &LookupCombo::chosen, this, [combo, &tab] {
                // The code is read from the entry dataset after the choice has been written to it.
                combo->setToolTip(combo->currentText() + QStringLiteral("\n\r\n\r") + tab.entry->value(u"cs"));
            });
        }
    }
    for (const auto& [field, caption] : edits) {
        QLineEdit* e = edit(QStringLiteral("E_") + field + QLatin1Char('_') + tab.key, page);
        tab.binder->bind(e, field);
        QWidget* holder = e;
        // The physiotherapy text fields are wrapped with a "..." button named BB_<field>. Only
        // that tab has these fields, so the constructor's findChild finds exactly one button of
        // each name.
        if (field == QLatin1String("disease_name") || field == QLatin1String("treatment_plan")) {
            holder = new QWidget(page);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            e->setParent(holder);
            row->addWidget(e, 1);
            QPushButton* pick = button(QStringLiteral("BB_") + field, QStringLiteral("..."), holder);
            pick->setFixedWidth(32);
            row->addWidget(pick);
        }
        put(caption, holder);
    }
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    // Named BB_Insert_<key> and BB_Delete_<key> so each tab's pair stays distinct.
    QPushButton* add = button(QStringLiteral("BB_Insert_") + tab.key, QStringLiteral("Insert Add"), page);
    QPushButton* del = button(QStringLiteral("BB_Delete_") + tab.key, QStringLiteral("Delete"), page);
    buttons->addWidget(add);
    buttons->addWidget(del);
    // Only the drug tab has the usage combo. It starts with no item chosen, so an item must be
    // picked before anything is stored.
    if (&tab == &m_drug) {
        auto* usage = new QComboBox(page);
        usage->setObjectName(QStringLiteral("DBCB_noa_masraf"));
        usage->addItems(noaMasrafTexts());
        usage->setMaxVisibleItems(40);
        usage->setCurrentIndex(-1);
        buttons->addWidget(new QLabel(QStringLiteral("نحوه مصرف"), page));
        buttons->addWidget(usage);
        // The usage text is kept on the current list row only, as the user picks it.
        connect(usage, &QComboBox::activated, this, [this, usage](int index) {
            // Does nothing when the list has no rows or no item is chosen.
            if (!hasRows(*m_drug.rows) || index < 0)
                return;
            m_drug.rows->edit();
            setValue(*m_drug.rows, QStringLiteral("noa_masraf"), usage->itemText(index));
            m_drug.rows->post();
        });
    }
    buttons->addStretch(1);
    // These buttons get their captions and click handlers from taminSends() in the constructor.
    for (const QString& name : sends)
        buttons->addWidget(button(name, QString(), page));
    column->addLayout(buttons);
    tab.grid = new DataGrid(tab.rows, page);
    tab.grid->setObjectName(QStringLiteral("DBG_") + tab.key);
    column->addWidget(tab.grid, 1);

    // The tab is captured by reference; the Tab records are members of the form, so they live as
    // long as these connections.
    connect(add, &QPushButton::clicked, this, [this, &tab] { addRow(tab); });
    connect(del, &QPushButton::clicked, this, [this, &tab] { deleteRow(tab); });
    connect(tab.search, &QLineEdit::textEdited, this, [this, &tab](const QString& text) { searchChanged(tab, text); });
    if (&tab == &m_drug)
        tab.search->installEventFilter(new EnterToNext(tab.combos.first(), this));
    return page;
}

QWidget* T_1060_tamin_f::buildParaclinicTab() {
    // Laid out for a later kind of prescription: nothing on it acts yet.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(edit(QStringLiteral("E_Search_Paraclinic"), page));
    auto* combo = new QComboBox(page);
    combo->setObjectName(QStringLiteral("DBLCB_ns_Paraclinic"));
    row->addWidget(combo, 1);
    row->addWidget(edit(QStringLiteral("E_tedad_Paraclinic"), page));
    row->addWidget(edit(QStringLiteral("E_sdate_Paraclinic"), page));
    row->addWidget(button(QStringLiteral("BB_Insert_Paraclinic"), QStringLiteral("Insert Add"), page));
    row->addWidget(button(QStringLiteral("BB_Delete_Paraclinic"), QStringLiteral("Delete"), page));
    row->addWidget(button(QStringLiteral("BB_Paraclinic"), QStringLiteral("ثبت نسخه"), page));
    column->addLayout(row);
    auto* grid = new QTableView(page);
    grid->setObjectName(QStringLiteral("DBG_Paraclinic"));
    column->addWidget(grid, 1);
    return page;
}

// Creates at most one dataset per operation number, named CDS_<operation>, with case-insensitive
// filtering, and caches it in m_lists. Repeated calls and operations shared between tabs (1816)
// return that same dataset. Opening is left to setupTab.
DataSet* T_1060_tamin_f::list(int operation) {
    if (DataSet* l = m_lists.value(operation))
        return l;
    auto* l = new DataSet(QStringLiteral("CDS_%1").arg(operation), this);
    l->setFilterCaseInsensitive(true);
    m_lists.insert(operation, l);
    return l;
}

void T_1060_tamin_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Fills both date boxes with the server date, slashes removed (1234/56/78 becomes 12345678).
    // It then logs the query addresses and the relay settings.
    m_firstShow([this] {
        QString today = programState().serverDate;
        today.remove(QLatin1Char('/'));
        m_header.value(QStringLiteral("E_prescDate"))->setText(today);
        m_header.value(QStringLiteral("E_expireDate"))->setText(today);
        const MainSettings& s = mainTables().settings;
        Write_Prog_Log(s.URLMain + s.PostQuery);
        Write_Prog_Log(s.URLMain + s.PrescriptionTypeQuery);
        Write_Prog_Log(s.URLMain + s.srvTypeQuery);
        const LoginSession& session = Login_Session();
        // Warns when the insurance flag is on but the relay token is empty or the relay user code
        // is "0".
        if (session.actInsuranceTamin && (session.relayToken.isEmpty() || session.relayUserCode == QLatin1String("0")))
            interaction().showMessage(QStringLiteral(" عدم دسترسی به سرور تامین "));
        // The flag is logged as -1 when on and 0 when off.
        Write_Prog_Log(QStringLiteral("act_insurance_tamin= ") + QString::number(session.actInsuranceTamin ? -1 : 0));
        Write_Prog_Log(QStringLiteral("tamin_remot_server_ip_port= ") + session.relayServer);
        // The relay token is a log secret: the log masks it.
        addLogSecret(session.relayToken);
        Write_Prog_Log(QStringLiteral("tamin_remot_server_token= ") + session.relayToken);
        Write_Prog_Log(QStringLiteral("tamin_remot_server_lucp= ") + session.relayUserCode);
    });
}

void T_1060_tamin_f::tabShown(int index) {
    // Tabs without a record and changes while the form is hidden do nothing.
    Tab* tab = m_tabAt.value(index);
    if (!tab || !isVisible())
        return;
    setupTab(*tab);
}

// Opens each lookup list that is not yet open, with the "01" prefix. The first time a tab is shown
// (its entry not yet active), it also defines and opens the entry and rows tables, gives the entry
// its single record and arranges the grid columns.
void T_1060_tamin_f::setupTab(Tab& tab) {
    for (const Lookup& l : tab.lookups) {
        DataSet* lookup = list(l.operation);
        if (!lookup->isActive())
            openTable(*lookup, l.operation, Login_Session().withPrefix({QStringLiteral("01")}));
    }
    // The first lookup is the item list; the extra columns (srvType, parGrpCode) are looked up
    // from it by cs.
    DataSet* first = list(tab.lookups.first().operation);
    if (!tab.entry->isActive()) {
        // Both tables get the same lookup fields, so names show in the grid as well as in the
        // entry.
        for (DataSet* table : {tab.entry, tab.rows}) {
            for (const auto& [name, type] : table == tab.entry ? tab.entryColumns : tab.rowColumns)
                table->addField(name, type, 300);
            for (const Lookup& l : tab.lookups)
                table->addLookupField(l.nameColumn, l.keyField, list(l.operation), l.keyField, l.nameColumn);
            for (const QString& extra : tab.extraLookupColumns)
                table->addLookupField(extra, QStringLiteral("cs"), first, QStringLiteral("cs"), extra);
            table->open();
        }
        // The entry holds exactly this one record; every later edit and add reuses it.
        tab.entry->append();
        resetEntry(tab);
        // Only the drug entry has dore_tekrar; it starts at 0.
        if (tab.entry->hasField(u"dore_tekrar"))
            setValue(*tab.entry, QStringLiteral("dore_tekrar"), QStringLiteral("0"));
        QHeaderView* header = tab.grid->horizontalHeader();
        // All columns are hidden first, then each shown column is revealed and moved to its place
        // in list order. Names the rows table lacks are skipped; for example the referral list
        // starts at ns because vo was removed.
        for (int i = 0; i < tab.rows->fieldCount(); ++i)
            tab.grid->setColumnHidden(i, true);
        int position = 0;
        for (const auto& [name, title] : tab.shown) {
            const int index = tab.rows->fieldIndex(name);
            if (index < 0)
                continue;
            tab.rows->fieldDef(index).displayLabel = title;
            tab.grid->setColumnHidden(index, false);
            header->moveSection(header->visualIndex(index), position++);
        }
        tab.grid->resizeColumnsToContents();
        tab.binder->refresh();
        for (LookupCombo* combo : tab.combos)
            combo->refresh();
    }
    // Medical and referral share list 1816, so a filter left by a search in one tab is cleared
    // when either tab is shown.
    if (first->filtered() && (&tab == &m_medical || &tab == &m_referral))
        first->setFiltered(false);
}

void T_1060_tamin_f::resetEntry(Tab& tab) {
    DataSet& entry = *tab.entry;
    // The entry is put in edit state only when it is browsing; an entry already being edited or
    // appended stays as it is.
    if (entry.state() == DataSet::State::Browse)
        entry.edit();
    // Every reset sets the count to 1. Each dated tab except medical services gets the server date
    // as its default date.
    setValue(entry, QStringLiteral("tedad"), QStringLiteral("1"));
    // The medical-services row is dated by the server, not here.
    if (&tab != &m_medical && entry.hasField(u"sdate"))
        setValue(entry, QStringLiteral("sdate"), programState().serverDate);
}

void T_1060_tamin_f::searchChanged(Tab& tab, const QString& text) {
    // Searching does nothing until setupTab has opened the tab's first list.
    DataSet* lookup = list(tab.lookups.first().operation);
    if (!lookup->isActive())
        return;
    const TaminSearch search = taminSearch(text);
    // taminSearch decides whether the text means "show everything" or gives a filter. With a
    // filter, the record count is logged and the first combo's popup opens on the matches.
    if (search.all) {
        lookup->setFiltered(false);
        return;
    }
    Write_Prog_Log(search.logText);
    lookup->setFilter(search.filter);
    lookup->setFiltered(true);
    Write_Prog_Log(QStringLiteral(" Record Count :") + QString::number(lookup->recordCount()));
    tab.combos.first()->showPopup();
}

void T_1060_tamin_f::addRow(Tab& tab) {
    if (!tab.entry->isActive())
        return;
    // Nothing changes unless the user confirms the tab's add question.
    if (!interaction().askYesNo(tab.addQuestion))
        return;
    DataSet& entry = *tab.entry;
    const bool drug = &tab == &m_drug;
    // The drug tab clears the filters of all four lists, other tabs only the first list's filter,
    // so the whole list is searchable again.
    for (const Lookup& l : drug ? tab.lookups : tab.lookups.mid(0, 1))
        list(l.operation)->setFiltered(false);
    // A drug line needs a chosen drug code; service tabs add without that check.
    if (drug && entry.value(u"cs").trimmed().isEmpty()) {
        interaction().showMessage(QStringLiteral(" دارو انتخاب نشده "));
        tab.search->setFocus();
        return;
    }
    DataSet& rows = *tab.rows;
    // The new row number is the current row count plus one: with three rows the new one gets vo 4.
    const int vo = rows.recordCount() + 1;
    QStringList copied{QStringLiteral("cs"), QStringLiteral("tedad")};
    if (drug)
        copied << QStringLiteral("dore_tekrar") << QStringLiteral("cct") << QStringLiteral("cca")
               << QStringLiteral("ccw");
    if (&tab == &m_physio)
        copied << QStringLiteral("sdate") << QStringLiteral("disease_name") << QStringLiteral("treatment_plan");
    rows.append();
    if (tab.hasVo)
        setValue(rows, QStringLiteral("vo"), QString::number(vo));
    // The listed entry values are copied first; some are then overwritten below.
    for (const QString& c : copied)
        setValue(rows, c, entry.value(c));
    const QString serverDate = programState().serverDate;
    if (drug) {
        // Drug rows keep the count as typed and store the repeat period through taminCount.
        setValue(rows, QStringLiteral("dore_tekrar"),
                 QString::number(taminCount(entry.value(u"dore_tekrar").toDouble())));
    } else {
        // Service rows store the count through countOrOne. Laboratory rows are always dated with
        // the server date, whatever was typed. Physiotherapy rows take effectiveDate of the typed
        // date and the server date.
        setValue(rows, QStringLiteral("tedad"), QString::number(countOrOne(entry.value(u"tedad").toDouble())));
        if (&tab == &m_laboratory)
            setValue(rows, QStringLiteral("sdate"), serverDate);
        if (&tab == &m_physio)
            setValue(rows, QStringLiteral("sdate"), effectiveDate(entry.value(u"sdate"), serverDate));
    }
    rows.post();
    // After a drug add the entry's code and three coded choices are reset (code empty, choices 0).
    // The count and repeat period are kept, and focus returns to the search box. Other tabs keep
    // the entry as it was.
    if (drug) {
        setValue(entry, QStringLiteral("cs"), QString());
        for (const char* c : {"cct", "cca", "ccw"})
            setValue(entry, QString::fromLatin1(c), QStringLiteral("0"));
        tab.binder->refresh();
        for (LookupCombo* combo : tab.combos)
            combo->refresh();
        tab.search->setFocus();
    }
}

void T_1060_tamin_f::deleteRow(Tab& tab) {
    if (!tab.rows->isActive())
        return;
    // The question comes before the empty check, so an empty list is reported only after the user
    // confirms.
    if (!interaction().askYesNo(tab.deleteQuestion))
        return;
    const bool drug = &tab == &m_drug;
    for (const Lookup& l : drug ? tab.lookups : tab.lookups.mid(0, 1))
        list(l.operation)->setFiltered(false);
    if (tab.rows->isEmpty())
        return interaction().showMessage(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Removes the grid's current record. Remaining rows keep their vo numbers.
    tab.rows->deleteRecord();
    if (drug)
        tab.grid->setFocus();
}

// The visit document has no item list (nullptr), and both the visit-plus-service and service-only
// documents take their lines from the medical tab.
T_1060_tamin_f::Tab* T_1060_tamin_f::tabOf(TaminDocument document) {
    switch (document) {
    case TaminDocument::Visit: return nullptr;
    case TaminDocument::DrugList: return &m_drug;
    case TaminDocument::VisitAndService:
    case TaminDocument::Service: return &m_medical;
    case TaminDocument::Laboratory: return &m_laboratory;
    case TaminDocument::Radiology: return &m_radiology;
    case TaminDocument::Sonography: return &m_sonography;
    case TaminDocument::CTScan: return &m_ctscan;
    case TaminDocument::Physiotherapy: return &m_physio;
    case TaminDocument::Referral: return &m_referral;
    }
    return nullptr;
}

// Copies every row into TaminRow values. A column the tab lacks reads as an empty string, so its
// number becomes 0; a laboratory row, for example, gets cca 0 and dore_tekrar 0.
QList<TaminRow> T_1060_tamin_f::rowsOf(Tab& tab) {
    QList<TaminRow> out;
    DataSet& rows = *tab.rows;
    auto column = [&](int row, const char* name) {
        const int index = rows.fieldIndex(QString::fromLatin1(name));
        return index < 0 ? QString() : rows.valueAt(row, index);
    };
    for (int r = 0; r < rows.recordCount(); ++r) {
        TaminRow row;
        row.cs = column(r, "cs");
        row.tedad = column(r, "tedad").toDouble();
        row.cca = column(r, "cca").toInt();
        row.dore_tekrar = column(r, "dore_tekrar").toDouble();
        row.cct = column(r, "cct").toInt();
        row.parGrpCode = column(r, "parGrpCode");
        row.srvType = column(r, "srvType");
        out << row;
    }
    return out;
}

void T_1060_tamin_f::send(const TaminSend& s) {
    Tab* tab = tabOf(s.document);
    // A send with item lines stops when the tab's rows were never opened or are empty, showing
    // emptyMessage only when it has one.
    if (tab) {
        if (!tab->rows->isActive())
            return;
        if (tab->rows->isEmpty()) {
            if (!s.emptyMessage.isEmpty())
                interaction().showMessage(s.emptyMessage);
            return;
        }
    }
    // The shared request is refilled from the header boxes on every send, so values from an
    // earlier send never carry over. The creator type is always "4".
    PrescriptionRequest& r = current_prescription_request();
    r.patient = m_header.value(QStringLiteral("E_patient"))->text();
    r.mobile = m_header.value(QStringLiteral("E_mobile"))->text();
    r.prescTypeId = s.prescTypeId;
    r.prescDate = prescriptionDate(m_header.value(QStringLiteral("E_prescDate"))->text());
    r.expireDate = prescriptionDate(m_header.value(QStringLiteral("E_expireDate"))->text());
    r.docId = m_header.value(QStringLiteral("E_docId"))->text();
    r.docMobileNo = m_header.value(QStringLiteral("E_docMobileNo"))->text();
    r.docNationalCode = m_header.value(QStringLiteral("E_docNationalCode"))->text();
    r.comments = m_comments->text();
    r.creatorType = QStringLiteral("4");
    // Nothing is sent unless the user confirms the summary built from the title and the request.
    if (!interaction().askYesNo(taminConfirmation(s.title, r)))
        return;
    const QString json = QString::fromLatin1(makeTaminJson(s.document, r, tab ? rowsOf(*tab) : QList<TaminRow>()));
    // Sends that do not go through the relay open m_help with operation 112 and the JSON directly,
    // without this method's try/catch.
    if (!s.relay) {
        openTable(*m_help, 112, json);
        showVerdict();
        return;
    }
    Write_Prog_Log(s.logText);
    const LoginSession& session = Login_Session();
    // A visit is refused before any request when visitRefused says the relay settings do not allow
    // it.
    if (s.document == TaminDocument::Visit &&
        visitRefused(session.relayUserCode, session.actInsuranceTamin, session.relayToken))
        return interaction().showMessage(QStringLiteral("No access to the server ... "));
    try {
        // Only this request goes to the relay server; every other one keeps going to Port_01.
        Server_Open_DataSet(*m_help, 112, json, session.relayToken, session.relayUserCode,
                            ServerAddress::named(session.relayServer));
        showVerdict();
    } catch (const Error& e) {
        Write_Prog_Log(s.errorText);
        interaction().showError(e.message());
    }
}

void T_1060_tamin_f::showVerdict() {
    // A message is shown only when the answer has rows, has s_result, and s_result is "1"; any
    // other answer passes silently.
    if (hasRows(*m_help) && m_help->hasField(u"s_result") && m_help->value(u"s_result") == QLatin1String("1"))
        interaction().showMessage(m_help->value(u"s_message"));
}

// Unticking hides the panel. Ticking shows it and reopens list 1719 with the session prefix on
// every tick. When that fails the panel stays visible but its columns are not titled or sized.
void T_1060_tamin_f::CB_Default_ListClick() {
    if (!m_defaultList->isChecked()) {
        m_defaultPanel->hide();
        return;
    }
    m_defaultPanel->show();
    openTable(*m_1719, 1719, Login_Session().sessionPrefix);
    if (!m_1719->isActive())
        return;
    m_defaultGrid->translateTitles();
    m_defaultGrid->setColumnWidths(120);
}

void T_1060_tamin_f::DBG_1719DblClick() {
    // Copies five columns of the current row (patient and doctor ids and mobiles) into the header
    // boxes, replacing what was typed.
    if (!hasRows(*m_1719))
        return;
    const QList<std::pair<const char*, const char*>> copied{{"nid", "E_patient"},
                                                            {"mobil", "E_mobile"},
                                                            {"code_per_sub", "E_docId"},
                                                            {"mobil_expert", "E_docMobileNo"},
                                                            {"nid_expert", "E_docNationalCode"}};
    for (const auto& [column, box] : copied)
        m_header.value(QLatin1String(box))->setText(currentText(*m_1719, QString::fromLatin1(column)));
}

// The IniFile is always created, so writeOptions can save later; saved bounds are applied only
// when the file already exists.
void T_1060_tamin_f::readOptions() {
    const QString path = windowOptionFilePath(formName);
    m_options = std::make_unique<IniFile>(path);
    if (QFileInfo::exists(path))
        placeWindow(this, readFormBounds(*m_options, normalBounds(this)));
}

void T_1060_tamin_f::writeOptions() {
    // Nothing is written if readOptions never ran.
    if (!m_options)
        return;
    // The temp folder is created first. The bounds are written inside an Update and take effect
    // when it is committed.
    QDir().mkpath(windowTempFolder(formName));
    IniFile::Update update(*m_options);
    writeFormBounds(*m_options, normalBounds(this));
    update.commit();
}

void T_1060_tamin_f::closeEvent(QCloseEvent* event) {
    // writeOptions is passed to closeModuleWindow as the callback for the close.
    closeModuleWindow(this, event, [this] { writeOptions(); });
}

} // namespace kv
