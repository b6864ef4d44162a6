/*
 * Runs the dental chart window for one chosen person: a picture of 32 tooth buttons and 7 region
 * buttons over that person's chart records, an entry panel for adding records, and a list page for
 * marking records and sending them to reception. A person comes from the search grid, the
 * default-person list or the program state; choosing one loads the insurer pair into the filter
 * record and then the chart list, and reloadChart redraws every button from the loaded rows.
 * BB_InsertClick opens the entry and lets clicks mark buttons, BB_SaveClick turns the marks into
 * items saved one by one, and m_states carries each button's state between these calls.
 */
#include "dental/internal/dental_chart_f.h"
#include "core/ui/windowparts.h"

#include "catalogue/catalogue.h"
#include "core/base/clientconfig.h"
#include "core/base/errors.h"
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
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/reportprint.h"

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
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace kv {

namespace {

// Serves as the window's object name and as the key of its location-and-size file, which also
// carries the default-list switch and the timer text.
const QString formName = QStringLiteral("dental_chart_f");

QString translated(const QString& text) {
    return Translate_Text(text, Login_Session().languageCode);
}

QString userCode() {
    return QString::number(Login_Session().userCode);
}

QString locationSizePath() {
    return windowLocationSizePath(formName);
}

// Places on the tooth picture.
constexpr int toothWidth = 57;
constexpr int toothHeight = 132;
constexpr int regionHeight = 28;
constexpr int labelHeight = 22;
constexpr int midlineGap = 10;
constexpr int pictureMargin = 6;

// Gives the x of a tooth's left edge. mid is 6 + 8*57 + 5 = 467; on the left half position 1
// starts at 405 and position 8 at 6, the margin; on the right half position 1 starts at 472 and
// position 8 at 871, ending at 928, six short of the 934-pixel width.
int toothX(int fromMidline, bool leftHalf) { // fromMidline 1..8
    const int mid = pictureMargin + 8 * toothWidth + midlineGap / 2;
    return leftHalf ? mid - midlineGap / 2 - fromMidline * toothWidth : mid + midlineGap / 2 + (fromMidline - 1) * toothWidth;
}

// The picture's midline and the line between the jaws.
class ChartPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(90, 90, 90), 2));
        const int mid = pictureMargin + 8 * toothWidth + midlineGap / 2;
        // The midline runs at x 467 from the top of the upper teeth (y 34) to the bottom of the
        // lower teeth (y 320), leaving the region strips above and below clear.
        p.drawLine(mid, pictureMargin + regionHeight, mid, height() - pictureMargin - regionHeight);
    }
};

// Focus that a person gave: not the one Qt moves by itself when a tab or window shows.
bool byUser(const QEvent* event) {
    if (event->type() != QEvent::FocusIn)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    // Mouse, Tab, Backtab and shortcut reasons count; focus given by setFocus() arrives with
    // Qt::OtherFocusReason and does not, which is why focusInto runs the entering steps itself.
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// Indexed by int(state) in setButtonState, so each ChartButtonState value must lie in 0..3.
const QColor regionColours[] = {Qt::black, QColor(0, 128, 0), Qt::black, QColor(200, 0, 0)};

} // namespace

Tdental_chart_f::Tdental_chart_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("چارت دندانی"));
    setLayoutDirection(Qt::RightToLeft);

    // The datasets come first because the combos, grids and binders built next take them in their
    // constructors.
    buildTables();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_dental_chart"));
    // Each tick reloads the default-person list; only applyTimerText sets the interval and starts
    // the timer.
    connect(m_timer, &QTimer::timeout, this, [this] { loadDefaultPersons(); });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC"));
    m_pages->addTab(buildChartPage(), QStringLiteral("   [ چارت ]    "));
    m_pages->addTab(buildListPage(), QStringLiteral("    [ لیست ]    "));
    m_pages->widget(0)->setObjectName(QStringLiteral("TS1"));
    m_pages->widget(1)->setObjectName(QStringLiteral("TS2"));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(buildDefaultPersonPanel());
    body->addWidget(m_pages, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildTopPanel());
    layout->addLayout(body, 1);
    buildMenu();
    // The context menu is attached only after the pages are built, since the widgets it lists are
    // created there.
    popUpMenuOn(m_menu, {m_pages, m_picture, m_entryPanel, m_listGrid, m_defaultPanel});

    mountWindow(this, parent);

    // The place and the two switches of the last close.
    restoreLocationSize(this, locationSizePath());
    // Only the stored values go into the switch and the timer box here; loading the list, showing
    // the panel and starting the timer wait for the first show.
    m_settings = chartListSettings(readLocationSizeExtraLines(locationSizePath()));
    m_defaultSwitch->setChecked(m_settings.showDefaultList);
    m_timerBox->setText(m_settings.timerText);
    m_insertMode = false;
    // Registers m_chart under the report name Dental_Chart; the unique_ptr keeps the registration
    // as long as the window lives.
    m_report = std::make_unique<ReportDataSetRegistration>(QStringLiteral("Dental_Chart"), m_chart);
}

Tdental_chart_f::~Tdental_chart_f() {
    disconnectForDeletion(this);
}

QSize Tdental_chart_f::sizeHint() const {
    return QSize(1240, 600);
}

// Finds a child by object name; a name with no such child gives nullptr.
QWidget* Tdental_chart_f::control(const char* name) const {
    return findChild<QWidget*>(QLatin1String(name));
}

int Tdental_chart_f::intOf(DataSet& table, const char* field) const {
    if (!table.isActive() || table.isEmpty() || !table.hasField(QString::fromLatin1(field)))
        return 0;
    // Gives 0 for an inactive or empty table, a missing field, or text that is not a whole number,
    // since QString::toInt yields 0 when it fails.
    return trimmedText(table.value(QString::fromLatin1(field))).toInt();
}

void Tdental_chart_f::buildTables() {
    m_entry = new DataSet(QStringLiteral("CDS_Chart"), this);
    // The entry record holds the nine integer codes of one new chart item plus descr, limited to
    // 100 characters to match the description box's maximum length.
    for (const char* field : {"cc", "ccs", "cs", "cl", "d_num", "cp_expert", "cp_technician", "c_kind", "c_kind_ser"})
        m_entry->addField(QLatin1String(field), FieldType::Integer);
    m_entry->addField(QStringLiteral("descr"), FieldType::Text, 100);
    m_filter = new DataSet(QStringLiteral("CDS_Filter"), this);
    // The filter record keeps the chart kind and the insurer pair; saveChartRecord,
    // sendToReception and openCeiling read them from here rather than from the combos.
    for (const char* field : {"c_kind", "c_insura", "c_insura_sub"})
        m_filter->addField(QLatin1String(field), FieldType::Integer);
    m_chart = new DataSet(QStringLiteral("CDS_Dental_Chart"), this);
    m_serC = new DataSet(QStringLiteral("CDS_Lookup_ser_c"), this);
    m_serCs = new DataSet(QStringLiteral("CDS_Lookup_ser_cs"), this);
    m_ser = new DataSet(QStringLiteral("CDS_Lookup_ser"), this);
    m_kinds = new DataSet(QStringLiteral("CDS_Lookup_Dental_Chart_kind"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_defaultPer = new DataSet(QStringLiteral("CDS_Default_Per"), this);
    m_perInsura = new DataSet(QStringLiteral("CDS_per_insura"), this);
    // Own views of the shared lists: narrowing them here reaches no other window.
    MainTables& t = mainTables();
    m_tariffKinds = new TableView(t.lookup_ser_cost_c_kind, this);
    m_experts = new TableView(t.CDS_expert, this);
    m_technicians = new TableView(t.CDS_technician, this);
    m_insurers = new TableView(t.CDS_insura, this);
    m_subInsurers = new TableView(t.CDS_insura_sub, this);
}

QWidget* Tdental_chart_f::buildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("p1"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);

    // Bound to the filter's c_kind; Enter on this combo reloads the chart through eventFilter.
    m_kindBox = new LookupCombo(m_kinds, QStringLiteral("c_combo"), QStringLiteral("n_combo"), panel);
    m_kindBox->setObjectName(QStringLiteral("DBLCB_n_kind"));
    m_kindBox->bindTo(m_filter, QStringLiteral("c_kind"));
    m_kindBox->setMinimumWidth(130);
    m_kindBox->installEventFilter(this);

    m_search = new QLineEdit(panel);
    m_search->setObjectName(QStringLiteral("E_Search_Per_From_Server"));
    m_search->setPlaceholderText(QStringLiteral("    شخص   "));
    m_search->setMinimumWidth(180);
    m_search->installEventFilter(this);
    // Every text change searches the server; a blank text returns at once and leaves the result
    // grid as it was.
    connect(m_search, &QLineEdit::textChanged, this, [this] { searchPersons(); });
    auto* bbSearch = formButton(panel, "BB_Search", QStringLiteral("جستجو"));

    m_selectedCp = new QLineEdit(panel);
    m_selectedCp->setObjectName(QStringLiteral("E_selected_cp"));
    m_selectedCp->setToolTip(QStringLiteral("Selected cp"));
    m_selectedCp->setFixedWidth(70);
    m_selectedNp = new QLineEdit(panel);
    m_selectedNp->setObjectName(QStringLiteral("E_selected_np"));
    m_selectedNp->setToolTip(QStringLiteral("Selected np"));
    m_selectedNp->setMinimumWidth(170);
    m_insurerText = new QLineEdit(panel);
    m_insurerText->setObjectName(QStringLiteral("E_per_insura_insura_sub"));
    m_insurerText->setMinimumWidth(170);
    for (QLineEdit* box : {m_selectedCp, m_selectedNp, m_insurerText}) {
        // These three only display the chosen person and insurer; firstShow, choosePerson and
        // loadPersonInsurer fill them.
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
    }

    m_insert = formButton(panel, "BB_Insert", QStringLiteral("جدید"), QStringLiteral("New Chart"));
    connect(m_insert, &QPushButton::clicked, this, [this] { BB_InsertClick(); });
    auto* insertPerson =
        formButton(panel, "BB_Insert_Person", QStringLiteral("شخص جدید"), QStringLiteral("New  person"));
    connect(insertPerson, &QPushButton::clicked, this, [this] { newPerson(); });

    m_defaultSwitch = new QCheckBox(panel);
    m_defaultSwitch->setObjectName(QStringLiteral("CB_Show_Default_Person_List"));
    m_defaultSwitch->setToolTip(QStringLiteral("نمایش لیست پیش فرض اشخاص"));
    connect(m_defaultSwitch, &QCheckBox::clicked, this, [this] { defaultListSwitched(); });
    // Starts at 20; the constructor replaces it with the stored timer text before the window
    // shows.
    m_timerBox = new QLineEdit(QStringLiteral("20"), panel);
    m_timerBox->setObjectName(QStringLiteral("E_Timer"));
    m_timerBox->setToolTip(QStringLiteral("Timer Secund  Refresh"));
    m_timerBox->setPlaceholderText(QStringLiteral("Timer"));
    m_timerBox->setFixedWidth(45);
    m_timerBox->installEventFilter(this);

    auto* menuButton = formButton(panel, "BB_Menu", QStringLiteral("..."), QStringLiteral("منو"));
    menuButton->setFixedWidth(36);
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });

    for (QWidget* w : std::initializer_list<QWidget*>{m_kindBox, m_search, bbSearch, m_selectedCp, m_selectedNp,
                                                      m_insurerText, m_insert, insertPerson, m_defaultSwitch,
                                                      m_timerBox, menuButton})
        row->addWidget(w);
    row->addStretch(1);
    return panel;
}

QWidget* Tdental_chart_f::buildChartPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(buildPicture());
    centre->addStretch(1);
    layout->addLayout(centre);
    layout->addStretch(1);
    layout->addWidget(buildEntryPanel());

    m_perGrid = new DataGrid(m_per, page);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->hide();
    // Not placed by the layout: searchPersons moves it over the picture, and losing focus hides it
    // again through eventFilter.
    m_perGrid->installEventFilter(this);
    // Activating a found row chooses that person and, with fromSearch true, clears the search box
    // and hides the grid.
    connect(m_perGrid, &DataGrid::activated, this, [this] { choosePerson(*m_per, true); });
    return page;
}

QWidget* Tdental_chart_f::buildPicture() {
    m_picture = new ChartPicture;
    m_picture->setObjectName(QStringLiteral("p_chart"));
    // The chart reads left to right as the dentist faces the patient, whatever the window's direction.
    m_picture->setLayoutDirection(Qt::LeftToRight);
    const int upperY = pictureMargin + regionHeight;
    const int labelsY = upperY + toothHeight;
    const int lowerY = labelsY + labelHeight;
    const int bottomY = lowerY + toothHeight;
    const int width = 2 * pictureMargin + 16 * toothWidth + midlineGap;
    // The picture is 934 by 354: upper teeth start at y 34, the position labels at 166, the lower
    // teeth at 188 and the lower region strip at 320.
    m_picture->setFixedSize(width, bottomY + regionHeight + pictureMargin);

    for (int quadrant = 1; quadrant <= 4; ++quadrant) {
        // Quadrants 1 and 4 sit on the left half, 1 and 2 on the upper row; a tooth is named
        // quadrant*10 + position, so tooth 18 sits at x 6, y 34 and tooth 21 at x 472, y 34.
        const bool leftHalf = quadrant == 1 || quadrant == 4;
        const int y = quadrant <= 2 ? upperY : lowerY;
        for (int position = 1; position <= 8; ++position) {
            const QString tooth = QString::number(quadrant * 10 + position);
            auto* b = formButton(m_picture, qPrintable(QStringLiteral("BB_") + tooth), QString(), tooth);
            b->setGeometry(toothX(position, leftHalf), y, toothWidth, toothHeight);
            b->setIconSize(QSize(toothWidth - 6, toothHeight - 6));
            b->installEventFilter(this);
            connect(b, &QPushButton::clicked, this, [this, tooth] { toothClicked(tooth); });
            // m_buttons holds all 39 buttons, the 32 teeth under their numbers and the 7 regions
            // under names beginning with an underscore; setButtonState and eventFilter find
            // buttons through it.
            m_buttons.insert(tooth, b);
        }
    }
    // Position numbers under the upper row, counting outward from the midline.
    for (int position = 1; position <= 8; ++position)
        for (bool leftHalf : {true, false}) {
            // Each label sits in the 22-pixel gap between the jaws, under the teeth of that
            // position on both halves.
            auto* label = new QLabel(QString::number(position), m_picture);
            label->setAlignment(Qt::AlignCenter);
            label->setGeometry(toothX(position, leftHalf), labelsY, toothWidth, labelHeight);
        }

    struct Region {
        const char* name;
        const char* caption;
        const char* region;
        int x, y, w;
    };
    const int regionWidth = 3 * toothWidth;
    const int mid = width / 2;
    // With a region width of 171 and mid 467, the centre strips start at x 382, the strips on the
    // right at 757, and ALL spans 410 to 524 in the label gap.
    const Region regions[] = {
        {"BB_UR", "UR", "_ur", pictureMargin, pictureMargin, regionWidth},
        {"BB_UPPER", "UPPER", "_upper", mid - regionWidth / 2, pictureMargin, regionWidth},
        {"BB_UL", "UL", "_ul", width - pictureMargin - regionWidth, pictureMargin, regionWidth},
        {"BB_All", "ALL", "_all", mid - toothWidth, labelsY, 2 * toothWidth},
        {"BB_LR", "LR", "_lr", pictureMargin, bottomY, regionWidth},
        {"BB_LOWER", "LOWER", "_lower", mid - regionWidth / 2, bottomY, regionWidth},
        {"BB_LL", "LL", "_ll", width - pictureMargin - regionWidth, bottomY, regionWidth},
    };
    for (const Region& r : regions) {
        auto* b = formButton(m_picture, r.name, QLatin1String(r.caption));
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
        // ALL is only as tall as the label gap it sits in; the six strip buttons are 26 pixels,
        // two less than their strip.
        b->setGeometry(r.x, r.y, r.w, r.name == QLatin1String("BB_All") ? labelHeight : regionHeight - 2);
        b->installEventFilter(this);
        const QString region = QLatin1String(r.region);
        connect(b, &QPushButton::clicked, this, [this, region] { regionClicked(region); });
        m_buttons.insert(region, b);
    }
    return m_picture;
}

QWidget* Tdental_chart_f::buildEntryPanel() {
    m_entryPanel = new QWidget;
    m_entryPanel->setObjectName(QStringLiteral("P_Chart_Bottom"));

    // Each entry combo is bound to one entry-record field and watched by eventFilter for Enter and
    // focus.
    auto combo = [this](DataSet* list, const char* key, const char* name, const char* field, const char* objectName) {
        auto* box = new LookupCombo(list, QLatin1String(key), QLatin1String(name), m_entryPanel);
        box->setObjectName(QLatin1String(objectName));
        box->bindTo(m_entry, QString::fromLatin1(field));
        box->setMinimumWidth(100);
        box->installEventFilter(this);
        return box;
    };
    m_ncBox = combo(m_serC, "cc", "nc", "cc", "DBLCB_nc");
    m_ncsBox = combo(m_serCs, "ccs", "ncs", "ccs", "DBLCB_ncs");
    m_nsBox = combo(m_ser, "cs", "ns", "cs", "DBLCB_ns");
    m_nsBox->setMinimumWidth(170);
    // The tariff-kind, expert and technician lists come from the window's own views of the shared
    // tables.
    auto* kindSer = combo(&m_tariffKinds->table(), "c_combo", "n_combo", "c_kind_ser", "DBLCB_n_kind_ser");
    auto* expert = combo(&m_experts->table(), "cp", "name_expert", "cp_expert", "DBLCB_n_expert");
    auto* technician = combo(&m_technicians->table(), "cp", "n_technician", "cp_technician", "DBLCB_n_technician");
    m_ncBox->setToolTip(QStringLiteral("بخش"));
    m_ncsBox->setToolTip(QStringLiteral("زیر بخش"));
    m_nsBox->setToolTip(QStringLiteral("سرویس"));
    expert->setToolTip(QStringLiteral("متخصص"));
    technician->setToolTip(QStringLiteral("تکنسین"));
    // Closing the category list narrows the subcategories and moves focus on through
    // categoryClosed.
    connect(m_ncBox, &LookupCombo::closedUp, this, [this] { categoryClosed(); });

    m_entryBinder = new FieldBinder(m_entry, this);
    auto edit = [this](const char* name, const char* field, const QString& hint, int width) {
        auto* box = new QLineEdit(m_entryPanel);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        if (width > 0)
            box->setFixedWidth(width);
        box->installEventFilter(this);
        if (field)
            m_entryBinder->bind(box, QString::fromLatin1(field));
        return box;
    };
    // The service search box has no field behind it; it only takes part in the Enter chain.
    auto* searchSer = edit("E_Search_Ser", nullptr, QString(), 90);
    searchSer->setPlaceholderText(QStringLiteral("service"));
    auto* cs = edit("DBE_cs", "cs", QStringLiteral("کد سرویس"), 60);
    auto* cl = edit("DBE_cl", "cl", QStringLiteral("طول کانال"), 60);
    auto* descr = edit("DBE_descr", "descr", QStringLiteral("شرح"), 0);
    descr->setMaxLength(100);
    auto* cpExpert = edit("DBE_cp_expert", "cp_expert", QStringLiteral("کد متخصص"), 60);
    auto* cpTechnician = edit("DBE_cp_technician", "cp_technician", QStringLiteral("کد تکنسین"), 60);

    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        return formButton(m_entryPanel, name, caption, hint);
    };
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_cancel = button("BB_Cancel", QStringLiteral("لغو"), QStringLiteral("لغو تغييرات (F9)"));
    auto* del = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_update = button("BB_update", QStringLiteral("اصلاح"), QStringLiteral("Update Edit"));
    auto* service = button("BB_Service", QStringLiteral("..."), QStringLiteral("Service"));
    auto* perSub = button("BB_Per_sub", QStringLiteral("..."), QStringLiteral("Per sub"));
    service->setFixedWidth(30);
    perSub->setFixedWidth(30);
    connect(m_save, &QPushButton::clicked, this, [this] { BB_SaveClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { BB_CancelClick(); });
    connect(del, &QPushButton::clicked, this, [this] { deleteRecord(); });
    connect(service, &QPushButton::clicked, this, [] { Show_service_f(); });
    connect(perSub, &QPushButton::clicked, this, [] { Show_per_sub_f(); });

    // Two rows: the service, then the people, the description and the commands.
    auto* rows = new QVBoxLayout(m_entryPanel);
    rows->setContentsMargins(2, 2, 2, 2);
    auto addRow = [this, rows](std::initializer_list<std::pair<const char*, QWidget*>> items) {
        auto* row = new QHBoxLayout;
        for (const auto& [caption, w] : items) {
            if (caption)
                row->addWidget(new QLabel(QString::fromUtf8(caption), m_entryPanel));
            // A widget given a fixed width keeps it with no stretch; every other widget shares the
            // spare width with stretch 1.
            row->addWidget(w, w->maximumWidth() < QWIDGETSIZE_MAX ? 0 : 1);
        }
        rows->addLayout(row);
        return row;
    };
    addRow({{"بخش", m_ncBox}, {"زیر بخش", m_ncsBox}, {"تعرفه", kindSer}, {nullptr, searchSer}, {"سرویس", cs},
            {nullptr, m_nsBox}, {nullptr, service}, {"طول کانال", cl}});
    QHBoxLayout* second = addRow({{"متخصص", cpExpert}, {nullptr, expert}, {"تکنسین", cpTechnician},
                                  {nullptr, technician}, {nullptr, perSub}, {"شرح", descr}});
    for (QPushButton* b : {m_save, m_cancel, del, m_update})
        second->addWidget(b);
    // Enter moves along the entry, as the clinic's staff type it.
    const QList<QWidget*> chain = {m_ncBox, m_ncsBox, kindSer, searchSer, cs, m_nsBox, cl, descr, m_save};
    // Enter on one widget moves focus to the next; descr leads to the save button, which
    // eventFilter refuses to enter while it is disabled.
    for (int i = 0; i + 1 < chain.size(); ++i)
        m_enterChain.insert(chain[i], chain[i + 1]);
    const QList<QWidget*> people = {cpExpert, expert, cpTechnician, technician, m_ncBox};
    // The people chain ends on the category combo, so Enter after the technician combo goes back
    // to the start of the service row.
    for (int i = 0; i + 1 < people.size(); ++i)
        m_enterChain.insert(people[i], people[i + 1]);
    // Save and cancel stay disabled and the panel hidden until BB_InsertClick opens an entry.
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_entryPanel->hide();
    return m_entryPanel;
}

QWidget* Tdental_chart_f::buildListPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);

    m_listGrid = new DataGrid(m_chart, page);
    m_listGrid->setObjectName(QStringLiteral("DBG_Dental_Chart"));
    m_listGrid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        // Tables with fewer than two records are drawn uncoloured, even when their one row is
        // selected.
        if (!table.isActive() || table.recordCount() < 2)
            return std::nullopt;
        auto text = [&](const char* field) {
            const int column = table.fieldIndex(QString::fromLatin1(field));
            return column < 0 ? QString() : trimmedText(table.valueAt(row, column));
        };
        // A selected row is green whatever else it holds; otherwise a row with both ext_id_hdr and
        // ext_id_itm above zero is grey.
        if (text("selected") == QLatin1String("1"))
            return moneyGreen;
        if (text("ext_id_hdr").toInt() > 0 && text("ext_id_itm").toInt() > 0)
            return QColor(Qt::lightGray);
        return std::nullopt;
    });
    // Activating a row toggles its mark, as the select button and Alt+S do.
    connect(m_listGrid, &DataGrid::activated, this, [this] { markRow(); });

    m_listBinder = new FieldBinder(m_chart, this);
    auto* shown = new QHBoxLayout;
    struct Shown {
        const char* name;
        const char* field;
        int width;
    };
    for (const Shown& s : {Shown{"DBE_id_dental_chart", "id_dental_chart", 80}, Shown{"DBE_sdate", "sdate", 90},
                           Shown{"DBE_ns", "ns", 0}, Shown{"DBE_np_expert", "n_expert", 160},
                           Shown{"DBE_np_technician", "n_technician", 160}}) {
        auto* box = new QLineEdit(page);
        box->setObjectName(QLatin1String(s.name));
        box->setReadOnly(true);
        setBaseColour(box, infoBackground);
        if (s.width > 0)
            box->setFixedWidth(s.width);
        // These read-only boxes follow the list's current row through m_listBinder.
        m_listBinder->bind(box, QLatin1String(s.field));
        shown->addWidget(box);
    }

    auto* commands = new QHBoxLayout;
    auto button = [page, commands](const char* name, const QString& caption) {
        auto* b = formButton(page, name, caption);
        commands->addWidget(b);
        return b;
    };
    connect(button("BB_select", QStringLiteral("انتخاب")), &QPushButton::clicked, this, [this] { markRow(); });
    connect(button("BB_Show_selected_1", QStringLiteral("موارد انتخابی 1")), &QPushButton::clicked, this,
            [this] { showMarked(); });
    connect(button("BB_Show_selected", QStringLiteral("موارد انتخابی 2")), &QPushButton::clicked, this,
            [this] { showRowsToSend(); });
    connect(button("BB_Show_All_Service", QStringLiteral("نمایش همه")), &QPushButton::clicked, this,
            [this] { showAll(); });

    m_filterBinder = new FieldBinder(m_filter, this);
    auto* cInsura = new QLineEdit(page);
    cInsura->setObjectName(QStringLiteral("DBE_c_insura"));
    cInsura->setFixedWidth(50);
    // The insurer code box and both insurer combos write the filter record, from which
    // sendToReception reads the pair.
    m_filterBinder->bind(cInsura, QStringLiteral("c_insura"));
    commands->addWidget(cInsura);
    m_insuraBox = new LookupCombo(&m_insurers->table(), QStringLiteral("c_insura"), QStringLiteral("n_insura"), page);
    m_insuraBox->setObjectName(QStringLiteral("DBLCB_n_insura"));
    m_insuraBox->bindTo(m_filter, QStringLiteral("c_insura"));
    m_insuraBox->setMinimumWidth(140);
    // Closing the insurer list narrows the sub-insurers and writes the first of them through
    // insurerClosed.
    connect(m_insuraBox, &LookupCombo::closedUp, this, [this] { insurerClosed(); });
    m_insuraSubBox =
        new LookupCombo(&m_subInsurers->table(), QStringLiteral("c_insura_sub"), QStringLiteral("n_insura_sub"), page);
    m_insuraSubBox->setObjectName(QStringLiteral("DBLCB_n_insura_sub"));
    m_insuraSubBox->bindTo(m_filter, QStringLiteral("c_insura_sub"));
    m_insuraSubBox->setMinimumWidth(140);
    m_insuraSubBox->installEventFilter(this);
    commands->addWidget(m_insuraBox);
    commands->addWidget(m_insuraSubBox);
    connect(button("BB_Send_To_Reception", QStringLiteral("ارسال به پذیرش")), &QPushButton::clicked, this,
            [this] { sendToReception(); });
    connect(button("BB_insura_ceiling", QStringLiteral("سقف بیمه")), &QPushButton::clicked, this,
            [this] { openCeiling(); });
    commands->addStretch(1);

    layout->addWidget(m_listGrid, 1);
    layout->addLayout(shown);
    layout->addLayout(commands);
    return page;
}

QWidget* Tdental_chart_f::buildDefaultPersonPanel() {
    m_defaultPanel = new QWidget(this);
    m_defaultPanel->setObjectName(QStringLiteral("p0"));
    // Hidden until the default-list switch is on at first show or is clicked on.
    m_defaultPanel->setFixedWidth(260);
    auto* layout = new QVBoxLayout(m_defaultPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_defaultGrid = new DataGrid(m_defaultPer, m_defaultPanel);
    m_defaultGrid->setObjectName(QStringLiteral("DBG_Default_Per"));
    setBaseColour(m_defaultGrid, QColor(255, 255, 225));
    m_defaultGrid->setCellColour([](const DataSet& table, int row, int field) -> std::optional<QColor> {
        if (!table.isActive() || table.recordCount() < 2)
            return std::nullopt;
        // The remain column is found by name in any letter case: exactly "0" is white, any other
        // text, "0.00" included, is yellow.
        if (table.fieldDef(field).name.compare(QLatin1String("remain"), Qt::CaseInsensitive) == 0)
            return table.valueAt(row, field) == QLatin1String("0") ? QColor(Qt::white) : QColor(Qt::yellow);
        const int time = table.fieldIndex(u"time_c");
        // Other cells are white when the row's time_c is not blank; otherwise no colour is set.
        if (time >= 0 && !trimmedText(table.valueAt(row, time)).isEmpty())
            return QColor(Qt::white);
        return std::nullopt;
    });
    // Choosing from the default list leaves the search box and the search grid as they are.
    connect(m_defaultGrid, &DataGrid::activated, this, [this] { choosePerson(*m_defaultPer, false); });
    layout->addWidget(m_defaultGrid);
    m_defaultPanel->hide();
    return m_defaultPanel;
}

void Tdental_chart_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_dental_chart"));
    auto item = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = addMenuItem(this, m_menu, name, text, keys);
        // The slot is connected with this window as context, so it is no longer called once the
        // window is destroyed.
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Check-up and referrals open only for those who hold their codes.
    item("MN_Checkup", QStringLiteral("معاینه"), {}, [] {
        // The permission is checked again when the item is triggered, not only when its visibility
        // is set at build time.
        if (hasPermission(1031))
            Show_checkup_f();
    })->setVisible(hasPermission(1031));
    item("MN_References", QStringLiteral("ارجاعات"), {}, [] {
        if (hasPermission(1032))
            Show_references_f();
    })->setVisible(hasPermission(1032));
    item("MN_Insert", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5), [this] {
        // F5 does nothing while an entry is open, since setEntryButtons disables the insert button
        // then.
        if (m_insert->isEnabled())
            BB_InsertClick();
    });
    item("MN_Delete", QStringLiteral("Delete"), QKeySequence(Qt::Key_F6), [this] { deleteRecord(); });
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("MN_Print"));
    // Four print groups, 0 to 3, each with Show, Desgin and Target, named like MN_Print_2_Show.
    for (int report = 0; report <= 3; ++report) {
        QMenu* sub = print->addMenu(QString::number(report));
        sub->setObjectName(QStringLiteral("MN_Print_%1").arg(report));
        const std::pair<const char*, int> modes[] = {
            {"Show", ReportPreview}, {"Desgin", ReportDesign}, {"Target", ReportOpenFolder}};
        for (const auto& [caption, mode] : modes) {
            QAction* action = sub->addAction(QLatin1String(caption));
            action->setObjectName(QStringLiteral("MN_Print_%1_%2").arg(report).arg(QLatin1String(caption)));
            // mode is copied into a named capture, since a structured binding cannot be captured
            // by a lambda in C++17.
            connect(action, &QAction::triggered, this, [this, report, mode = mode] { printChart(report, mode); });
        }
    }
    item("MN_Select", QStringLiteral("انتخاب"), QKeySequence(Qt::ALT | Qt::Key_S), [this] { markRow(); });
    // Escape closes through closeEvent, which writes the place and the two settings.
    item("MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    item("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
}

// ---------------------------------------------------------------- showing

void Tdental_chart_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_firstShow([this] { firstShow(); });
}

void Tdental_chart_f::firstShow() {
    m_pages->setCurrentIndex(0);
    m_insertMode = false;
    m_search->setFocus();

    ProgramState& state = programState();
    // Expert and cs chosen elsewhere become the proposals of the first insert; values of zero or
    // less leave the window's own.
    if (state.selected_cp_expert > 0)
        m_proposedExpert = state.selected_cp_expert;
    if (const int cs = warehouseSelectedCs(); cs > 0)
        m_proposedCs = cs;
    // The person is taken over only with both a positive cp and a non-empty np.
    if (state.selected_cp > 0 && !state.selected_np.isEmpty()) {
        m_selectedCp->setText(QString::number(state.selected_cp));
        m_selectedNp->setText(state.selected_np);
        m_cp = state.selected_cp;
        m_np = state.selected_np;
    }

    m_picturePath = clientConfig().programFolder + QStringLiteral("Pic/dental_chart/BitBtn");
    // The tooth-picture folder is created when missing; if it still does not exist the user is
    // told, and the tooth buttons then show no pictures.
    if (!QFileInfo(m_picturePath).isDir()) {
        QDir().mkpath(m_picturePath);
        if (!QFileInfo(m_picturePath).isDir())
            interaction().showMessage(QStringLiteral(":( Directory not Exists ") + m_picturePath);
    }

    const QString lists = Login_Session().lookupList();
    // The category, subcategory and service lists load with the session's lookup list; the chart
    // kinds load with an empty parameter.
    openTable(*m_serC, 1502, lists);
    openTable(*m_serCs, 1503, lists);
    openTable(*m_ser, 1506, lists);
    openTable(*m_kinds, 1522, QString());
    // Draws every tooth plain now that m_picturePath is known, without changing the stored states.
    resetTeethGlyphs();

    // The editing records hold one record in insert state from the start.
    m_entry->open();
    // From here each of the two records holds a single record, so later code writes into it
    // without appending again.
    m_entry->append();
    m_filter->open();
    m_filter->append();
    for (LookupCombo* box : findChildren<LookupCombo*>())
        box->refresh();
    // The first chart kind becomes the filter's default c_kind.
    if (hasRows(*m_kinds))
        m_filter->fieldByName(u"c_kind").setAsString(m_kinds->valueAt(0, m_kinds->fieldIndex(u"c_combo")));

    // With reset false the filter's insurer pair changes only when the person has insurer rows,
    // and the insurer text box stays empty.
    if (m_cp > 0)
        loadPersonInsurer(false);
    reloadChart();
    m_insertMode = false;
    // Focus goes to tooth 18, the leftmost button of the upper row.
    m_buttons.value(QStringLiteral("18"))->setFocus();

    // Tooltips and the service placeholder are translated once, on the first show, into the
    // session's language.
    for (const char* name : {"DBLCB_nc", "DBLCB_ncs", "DBLCB_ns", "DBLCB_n_expert", "DBLCB_n_technician", "DBE_cl",
                             "DBE_descr", "DBE_cp_expert", "DBE_cp_technician", "DBE_cs"})
        if (QWidget* w = control(name))
            w->setToolTip(translated(w->toolTip()));
    if (auto* searchSer = qobject_cast<QLineEdit*>(control("E_Search_Ser")))
        searchSer->setPlaceholderText(translated(searchSer->placeholderText()));

    m_timer->stop();
    // With the switch on, the list loads, the panel shows and the timer starts from the box text;
    // text that gives no interval hides the box and runs no timer.
    if (m_defaultSwitch->isChecked()) {
        loadDefaultPersons();
        m_defaultPanel->show();
        applyTimerText(true);
    } else {
        m_defaultPanel->hide();
        m_timerBox->hide();
    }
}

void Tdental_chart_f::closeEvent(QCloseEvent* event) {
    QToolTip::hideText();
    m_timer->stop();
    // The settings are written only from the callback handed to closeModuleWindow; the tooltip and
    // timer are stopped before that call whatever it decides.
    closeModuleWindow(this, event, [this] {
        m_settings.showDefaultList = m_defaultSwitch->isChecked();
        m_settings.timerText = m_timerBox->text();
        writeLocationSizeFile(locationSizePath(), normalBounds(this), chartListSettingsLines(m_settings));
    });
}

// ---------------------------------------------------------------- persons

void Tdental_chart_f::searchPersons() {
    const QString text = trimmedText(m_search->text());
    if (text.isEmpty())
        return;
    // Fills m_per from the server with the typed text; titles and widths are reset only when the
    // table came back open.
    quickPersonSearch(*m_per, text);
    if (m_per->isActive()) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 200}});
    }
    // The grid is laid over the picture: the picture's top-left corner is mapped into the grid's
    // parent, the grid takes the picture's width and 400 pixels of height, and the chart tab comes
    // forward when rows came back.
    const QPoint at = m_picture->mapTo(m_perGrid->parentWidget(), QPoint(0, 0));
    m_perGrid->setGeometry(at.x(), at.y(), m_picture->width(), 400);
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->raise();
        m_pages->setCurrentIndex(0);
    } else {
        m_perGrid->hide();
    }
}

void Tdental_chart_f::searchEnter() {
    // Enter with a blank box or no results does nothing; otherwise the results show and take
    // focus.
    if (trimmedText(m_search->text()).isEmpty())
        return;
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->raise();
        m_perGrid->setFocus();
    }
}

void Tdental_chart_f::choosePerson(DataSet& list, bool fromSearch) {
    // An empty list chooses nobody, so the previous person stays.
    if (!hasRows(list))
        return;
    const int cp = intOf(list, "cp");
    const QString np = currentText(list, u"np");
    m_selectedCp->setText(QString::number(cp));
    m_selectedNp->setText(np);
    // The person also goes into the program state, where this window's firstShow reads it on a
    // later opening.
    programState().selected_cp = cp;
    programState().selected_np = np;
    m_cp = cp;
    m_np = np;
    if (fromSearch) {
        m_search->clear();
        m_perGrid->hide();
        m_search->setFocus();
    }
    // The insurer is reset for the new person before the chart list is reloaded.
    if (m_cp > 0)
        loadPersonInsurer(true);
    reloadChart();
    m_insertMode = false;
}

void Tdental_chart_f::loadPersonInsurer(bool reset) {
    // Reset clears the pair and the text first, so a person without insurer rows does not keep the
    // previous person's insurer.
    if (reset) {
        m_cInsura = 0;
        m_cInsuraSub = 0;
        m_insurerText->clear();
        m_filter->edit();
        m_filter->fieldByName(u"c_insura").setAsInteger(0);
        m_filter->fieldByName(u"c_insura_sub").setAsInteger(0);
        m_filter->post();
    }
    openTable(*m_perInsura, 2775, Login_Session().userLast({QString::number(m_cp)}));
    // With no insurer rows the pair stays as reset, or as it was without reset, and the
    // sub-insurer view keeps its old filter.
    if (!hasRows(*m_perInsura))
        return;
    m_perInsura->first();
    m_cInsura = intOf(*m_perInsura, "c_insura");
    m_cInsuraSub = intOf(*m_perInsura, "c_insura_sub");
    m_filter->edit();
    m_filter->fieldByName(u"c_insura").setAsInteger(m_cInsura);
    m_filter->fieldByName(u"c_insura_sub").setAsInteger(m_cInsuraSub);
    m_filter->post();
    // The insurer text is filled only on reset, insurer and sub-insurer names joined by a space.
    if (reset)
        m_insurerText->setText(currentText(*m_perInsura, u"n_insura") + QLatin1Char(' ') +
                               currentText(*m_perInsura, u"n_insura_sub"));
    // The sub-insurer view is narrowed to the person's insurer so the combo offers only its
    // sub-insurers.
    m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), m_cInsura));
    m_insuraSubBox->refresh();
}

void Tdental_chart_f::loadDefaultPersons() {
    // Loads the user's default persons and puts the cursor on the first; the timer calls this at
    // each interval.
    openTable(*m_defaultPer, 2900, spParam({userCode()}));
    if (hasRows(*m_defaultPer)) {
        m_defaultGrid->translateTitles();
        m_defaultGrid->setColumnWidths(120);
        m_defaultPer->first();
    }
}

void Tdental_chart_f::defaultListSwitched() {
    // Switching on shows the timer box but neither checks its text nor restarts the timer.
    if (m_defaultSwitch->isChecked()) {
        loadDefaultPersons();
        m_defaultPanel->show();
        m_timerBox->show();
    } else {
        m_defaultPanel->hide();
        m_timerBox->hide();
    }
}

void Tdental_chart_f::applyTimerText(bool showBox) {
    m_timer->stop();
    // refreshIntervalMs gives nothing for text it cannot use; then the timer stays stopped, and
    // the box is hidden only when showBox is set.
    if (const auto ms = refreshIntervalMs(m_timerBox->text())) {
        m_timer->setInterval(*ms);
        m_timer->start();
        if (showBox)
            m_timerBox->show();
    } else if (showBox) {
        m_timerBox->hide();
    }
}

void Tdental_chart_f::timerLeft() {
    // Leaving the box re-reads its text: a usable interval restarts the timer, any other stops it,
    // and the box stays visible either way.
    applyTimerText(false);
}

void Tdental_chart_f::newPerson() {
    if (!interaction().askYesNo(QStringLiteral("  New Person ?  ")))
        return;
    // person_cp_to_edit is cleared before the register window opens.
    programState().person_cp_to_edit = 0;
    Show_Person_Register_F();
}

// ---------------------------------------------------------------- the chart

void Tdental_chart_f::reloadChart() {
    // Without a chosen person nothing loads and the picture and entry stay as they are.
    if (m_cp <= 0)
        return;
    // The list is asked with the server date and the person's cp, the user code last.
    openTable(*m_chart, 2784, Login_Session().userLast({programState().serverDate, QString::number(m_cp)}));
    afterListLoad();
    showTeethState();
    m_insertMode = false;
    m_insert->setFocus();
    // The entry panel is hidden, though the entry record keeps whatever was typed into it.
    hideEntry();
}

void Tdental_chart_f::afterListLoad() {
    if (!m_chart->isActive())
        return;
    m_listGrid->translateTitles();
    m_listGrid->setColumnWidths(100);
}

void Tdental_chart_f::showTeethState() {
    // Every button follows the records just loaded: a person without records shows plain buttons.
    const QSet<QString> withRecords = chartItemsWithRecords(*m_chart);
    // A tooth or region gets HasRecords when chartItemsWithRecords finds it in the loaded list and
    // Plain otherwise, so any Marked state is overwritten.
    for (const QString& tooth : chartToothNumbers())
        setButtonState(tooth, withRecords.contains(tooth) ? ChartButtonState::HasRecords : ChartButtonState::Plain);
    for (const QString& region : {QStringLiteral("_ur"), QStringLiteral("_ul"), QStringLiteral("_lr"),
                                  QStringLiteral("_ll"), QStringLiteral("_all"), QStringLiteral("_upper"),
                                  QStringLiteral("_lower")})
        setButtonState(region, withRecords.contains(region) ? ChartButtonState::HasRecords : ChartButtonState::Plain);
}

void Tdental_chart_f::setButtonState(const QString& item, ChartButtonState state) {
    // The state is stored even for an item with no button, so m_states holds whatever was last
    // set.
    m_states.insert(item, state);
    QPushButton* b = m_buttons.value(item);
    if (!b)
        return;
    // Regions show their state only by text colour from regionColours; teeth show it by a picture
    // file.
    if (isChartRegion(item)) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::ButtonText, regionColours[int(state)]);
        b->setPalette(palette);
        return;
    }
    const QString file = m_picturePath + QLatin1Char('/') + toothPictureName(item, state);
    // A missing file clears both the icon and the picture property, so no earlier picture stays on
    // the button.
    b->setIcon(QFileInfo::exists(file) ? QIcon(QPixmap(file)) : QIcon());
    b->setProperty("picture", QFileInfo::exists(file) ? toothPictureName(item, state) : QString());
}

void Tdental_chart_f::resetTeethGlyphs() {
    for (const QString& tooth : chartToothNumbers()) {
        // Each item is drawn Plain and its stored state is then put back, since setButtonState
        // would otherwise store Plain; only the look changes.
        const ChartButtonState kept = m_states.value(tooth);
        setButtonState(tooth, ChartButtonState::Plain);
        m_states.insert(tooth, kept);
    }
    for (const QString& region : chartRegionNames()) {
        const ChartButtonState kept = m_states.value(region);
        setButtonState(region, ChartButtonState::Plain);
        m_states.insert(region, kept);
    }
}

void Tdental_chart_f::clearTeethSelection() {
    // Every item becomes Plain in the store and on screen, so the record states vanish until
    // showTeethState runs again.
    for (const QString& item : chartToothNumbers() + chartRegionNames())
        m_states.insert(item, ChartButtonState::Plain);
    resetTeethGlyphs();
}

void Tdental_chart_f::showHint(QWidget* button, const QString& text) {
    // The text is kept in m_lastHint and shown at the button's centre; an empty text shows no
    // tooltip.
    m_lastHint = text;
    QToolTip::showText(button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2)), text, button);
}

void Tdental_chart_f::toothClicked(const QString& tooth) {
    if (!m_insertMode) {
        showHint(m_buttons.value(tooth), itemRecordsHint(*m_chart, tooth));
        return;
    }
    // In insert mode Plain becomes Marked and any other state becomes Plain.
    setButtonState(tooth, m_states.value(tooth) == ChartButtonState::Plain ? ChartButtonState::Marked
                                                                           : ChartButtonState::Plain);
}

void Tdental_chart_f::regionClicked(const QString& region) {
    if (!m_insertMode) {
        const QString hint = itemRecordsHint(*m_chart, region);
        showHint(m_buttons.value(region), hint);
        // Outside insert mode, ALL with no records hint also lifts any list filter and returns to
        // the first row.
        if (region == QLatin1String("_all") && hint.isEmpty() && m_chart->isActive()) {
            applyFilter(*m_chart, Filter());
            m_chart->first();
        }
        return;
    }
    // Regions are exclusive: marking is decided before every region is cleared, so clicking the
    // marked region leaves none marked and clicking another moves the mark.
    const bool marking = m_states.value(region) != ChartButtonState::Marked;
    for (const QString& other : chartRegionNames())
        setButtonState(other, ChartButtonState::Plain);
    if (marking)
        setButtonState(region, ChartButtonState::Marked);
}

void Tdental_chart_f::setEntryButtons(bool entering) {
    m_insert->setEnabled(!entering);
    m_update->setEnabled(!entering);
    m_save->setEnabled(entering);
    m_cancel->setEnabled(entering);
}

void Tdental_chart_f::hideEntry() {
    m_entryPanel->hide();
}

void Tdental_chart_f::BB_InsertClick() {
    // No entry opens until a person is chosen; focus goes back to the search box.
    if (m_cp < 1) {
        interaction().showMessage(translated(QStringLiteral("Please select a person")));
        m_search->setFocus();
        return;
    }
    if (m_entry->state() != DataSet::State::Browse)
        m_entry->cancel();
    m_entry->append();
    const std::pair<const char*, int> proposals[] = {{"cp_expert", m_proposedExpert},
                                                     {"cp_technician", m_proposedTechnician},
                                                     {"cc", m_proposedCc},
                                                     {"ccs", m_proposedCcs},
                                                     {"cs", m_proposedCs}};
    // Values kept from the last save are proposed again when positive; the subcategories are
    // narrowed to the proposed category so the combo can show the proposed subcategory.
    for (const auto& [field, value] : proposals)
        if (value > 0)
            m_entry->fieldByName(QString::fromLatin1(field)).setAsInteger(value);
    if (m_proposedCc > 0)
        applyFilter(*m_serCs, Filter::eq(QStringLiteral("cc"), m_proposedCc));
    m_entryBinder->refresh();
    for (LookupCombo* box : m_entryPanel->findChildren<LookupCombo*>())
        box->refresh();
    // Every button is cleared to Plain so only what is marked in this entry gets saved.
    clearTeethSelection();
    m_insertMode = true;
    setEntryButtons(true);
    m_entryPanel->show();
}

void Tdental_chart_f::BB_CancelClick() {
    // Cancelling ends the entry: nothing marked stays to be saved later.
    clearTeethSelection();
    showTeethState();
    m_insertMode = false;
    setEntryButtons(false);
    hideEntry();
}

void Tdental_chart_f::BB_SaveClick() {
    QSet<QString> teeth, regions;
    // Marked items are split into teeth and regions, and the item list is built once before the
    // loop, so the reload after each successful save, which rewrites m_states, does not change
    // what is saved.
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it)
        if (it.value() == ChartButtonState::Marked)
            (isChartRegion(it.key()) ? regions : teeth).insert(it.key());
    // Each tooth is asked for and sent on its own, with the same entry values.
    for (const QString& item : chartItemsToSave(selectedTeethText(teeth, regions)))
        saveChartRecord(item);
    m_insertMode = false;
}

bool Tdental_chart_f::saveChartRecord(const QString& item) {
    // Field values are read as text from the entry record; the names in the question come from the
    // combos' shown texts.
    auto text = [this](const char* field) { return m_entry->value(QString::fromLatin1(field)); };
    auto comboText = [this](const char* name) {
        auto* box = qobject_cast<QComboBox*>(control(name));
        return box ? box->currentText() : QString();
    };
    const ChartEntryNames names{m_kindBox->currentText(), m_np,
                                comboText("DBLCB_n_expert"), comboText("DBLCB_n_technician"),
                                m_ncBox->currentText(),   m_ncsBox->currentText(),
                                m_nsBox->currentText()};
    if (!interaction().askYesNo(chartInsertQuestion(names, item)))
        return true;
    // c_kind comes from the filter record, the kind combo above the picture, not from the entry
    // record.
    const ChartEntry entry{text("cp_expert"), text("cp_technician"), m_filter->value(u"c_kind"),
                           text("cc"),        text("ccs"),           text("c_kind_ser"),
                           text("cs"),        text("cl"),            text("descr")};
    const int result =
        execOperation(2781, chartRecordParam(programState().serverDate, m_cp, entry, item, userCode()));
    // On failure the marks and the entry buttons stay as they are.
    if (result < 1) {
        // The entry stays open for a correction.
        m_ncBox->setFocus();
        return false;
    }
    m_insertMode = false;
    // The saved values become the next BB_InsertClick's proposals; a text that is not a number
    // proposes 0, which is not applied.
    m_proposedExpert = text("cp_expert").toInt();
    m_proposedTechnician = text("cp_technician").toInt();
    m_proposedCc = text("cc").toInt();
    m_proposedCcs = text("ccs").toInt();
    m_proposedCs = text("cs").toInt();
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    m_insert->setEnabled(true);
    m_update->setEnabled(true);
    // Reloading redraws the teeth from the list, so this entry's marks give way to record states,
    // and the entry panel is hidden.
    reloadChart();
    return true;
}

void Tdental_chart_f::deleteRecord() {
    // Deletion needs an open list with a current row whose id_dental_chart is not blank.
    if (!m_chart->isActive() || m_chart->isEmpty() || trimmedText(currentText(*m_chart, u"id_dental_chart")).isEmpty())
        return;
    const QString id = currentText(*m_chart, u"id_dental_chart");
    if (!interaction().askYesNo(chartDeleteQuestion(id, currentText(*m_chart, u"sdate"), currentText(*m_chart, u"np"),
                                                    currentText(*m_chart, u"ns"))))
        return;
    // Only a positive result reloads; otherwise the list and panel stay as they were.
    if (execOperation(2783, Login_Session().userLast({id})) > 0) {
        reloadChart();
        m_insertMode = false;
        m_insert->setFocus();
        hideEntry();
    }
}

// ---------------------------------------------------------------- entry cascades

void Tdental_chart_f::categoryClosed() {
    // A closing list while the panel is hidden, or with no category chosen, changes nothing.
    if (!m_ncBox->isVisible())
        return;
    const int cc = m_ncBox->key();
    if (cc <= 0)
        return;
    applyFilter(*m_serCs, Filter::eq(QStringLiteral("cc"), cc));
    // The entry record is put into edit only from Browse, so an insert in progress stays an
    // insert.
    if (m_entry->state() == DataSet::State::Browse)
        m_entry->edit();
    // Clearing ccs to 0 first lets subCategoryEntered, run through focusInto, fill in the first
    // subcategory of the new category.
    m_entry->fieldByName(u"ccs").setAsInteger(0);
    m_ncsBox->refresh();
    focusInto(m_ncsBox);
}

void Tdental_chart_f::subCategoryEntered() {
    const int cc = m_ncBox->key();
    // With no category the view is filtered on cc 0 and the step stops there.
    applyFilter(*m_serCs, Filter::eq(QStringLiteral("cc"), cc > 0 ? cc : 0));
    if (cc <= 0 || !hasRows(*m_serCs))
        return;
    m_serCs->first();
    // The first subcategory is filled in only while the entry is being edited and none is chosen;
    // a chosen one is kept.
    if (m_entry->state() != DataSet::State::Browse && m_ncsBox->key() <= 0) {
        m_entry->fieldByName(u"ccs").setAsString(m_serCs->value(u"ccs"));
        m_ncsBox->refresh();
    }
}

void Tdental_chart_f::serviceEntered() {
    // The filter is lifted first so an empty service list ends the step at once; only with both
    // category and subcategory chosen is the list narrowed, otherwise the user is sent back to the
    // category.
    applyFilter(*m_ser, Filter());
    if (!hasRows(*m_ser))
        return;
    const int cc = m_ncBox->key();
    const int ccs = m_ncsBox->key();
    if (cc > 0 && ccs > 0) {
        applyFilter(*m_ser, Filter::eq(QStringLiteral("cc"), cc) && Filter::eq(QStringLiteral("ccs"), ccs));
        m_nsBox->refresh();
    } else {
        interaction().showMessage(QStringLiteral("  لطفا بخش و زیر بخش انتخاب شود  "));
        m_ncBox->setFocus();
    }
}

void Tdental_chart_f::focusInto(QWidget* target) {
    target->setFocus();
    // Entering a list runs its step as a person's entering does.
    if (target == m_ncsBox)
        subCategoryEntered();
    else if (target == m_nsBox)
        serviceEntered();
}

// ---------------------------------------------------------------- the list

void Tdental_chart_f::markRow() {
    if (!hasRows(*m_chart))
        return;
    // toggleChartMark decides with m_sdate; a row already sent keeps its state and the user is
    // told. The repaint shows the new colour at once.
    if (toggleChartMark(*m_chart, m_sdate) == MarkOutcome::AlreadySent)
        interaction().showMessage(alreadySentMessage);
    m_listGrid->viewport()->update();
}

void Tdental_chart_f::showMarked() {
    if (!m_chart->isActive())
        return;
    // The filter is lifted first so the empty test sees every loaded row; the marked filter then
    // keeps only the marked rows.
    applyFilter(*m_chart, Filter());
    if (m_chart->isEmpty())
        return;
    applyFilter(*m_chart, markedRowsFilter());
    m_chart->first();
}

void Tdental_chart_f::showRowsToSend() {
    if (!m_chart->isActive())
        return;
    applyFilter(*m_chart, Filter());
    if (m_chart->isEmpty())
        return;
    // Rows to send are chosen by the user code and m_sdate.
    applyFilter(*m_chart, rowsToSendFilter(Login_Session().userCode, m_sdate));
    m_chart->first();
}

void Tdental_chart_f::showAll() {
    if (!m_chart->isActive())
        return;
    applyFilter(*m_chart, Filter());
    // The row is taken after the filter is lifted; when no row matches the server date as a
    // partial key, the cursor goes back to that row.
    const int row = m_chart->currentRow();
    if (!m_chart->locate(QStringLiteral("sdate"), programState().serverDate, DataSet::PartialKey) && row >= 0)
        m_chart->setRecNo(row + 1);
}

void Tdental_chart_f::sendToReception() {
    if (!m_chart->isActive())
        return; // no person's list loaded: nothing can be marked
    // The list is narrowed to the rows to send first; these are the rows whose ids go in the
    // transfer and the ones the user sees while deciding.
    showRowsToSend();
    if (m_chart->isEmpty()) {
        interaction().showMessage(emptyTransferMessage);
        return;
    }
    const int insurer = intOf(*m_filter, "c_insura");
    const int subInsurer = intOf(*m_filter, "c_insura_sub");
    // Both codes must be positive in the filter record; the combos' shown texts only go into the
    // question.
    if (insurer <= 0 || subInsurer <= 0) {
        interaction().showMessage(chooseInsurerMessage);
        control("DBE_c_insura")->setFocus();
        return;
    }
    m_cInsura = insurer;
    m_cInsuraSub = subInsurer;
    if (!interaction().askYesNo(transferQuestion(m_insuraBox->currentText(), m_insuraSubBox->currentText())))
        return;
    const LoginSession& s = Login_Session();
    // The expert sent is m_proposedExpert, the last proposed one, not a field of the rows.
    const TransferValues values{m_sdate,      m_cp, m_proposedExpert, m_cInsura, m_cInsuraSub, rowsToSendIds(*m_chart),
                                s.shiftCodeText, s.branchCodeText, userCode()};
    // A failed transfer leaves the list narrowed to the rows to send.
    if (execOperation(2599, transferParam(values)) <= 0) {
        interaction().showMessage(notSentMessage);
        return;
    }
    // After a transfer the list is reloaded in full and placed on the first row of the server
    // date.
    openTable(*m_chart, 2784, Login_Session().userLast({programState().serverDate, QString::number(m_cp)}));
    afterListLoad();
    applyFilter(*m_chart, Filter());
    if (m_chart->isActive())
        m_chart->locate(QStringLiteral("sdate"), programState().serverDate, DataSet::PartialKey);
}

void Tdental_chart_f::insurerClosed() {
    // Nothing happens while the combo is hidden or no insurer is chosen.
    if (!m_insuraBox->isVisible())
        return;
    const int insurer = m_insuraBox->key();
    if (insurer <= 0)
        return;
    m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), insurer));
    DataSet& subs = m_subInsurers->table();
    // The insurer's first sub-insurer is written to the filter when there is one; with none, the
    // old sub-insurer stays in the filter.
    if (hasRows(subs)) {
        m_filter->edit();
        m_filter->fieldByName(u"c_insura_sub").setAsString(subs.valueAt(0, subs.fieldIndex(u"c_insura_sub")));
        m_filter->post();
    }
    m_insuraSubBox->refresh();
    m_insuraSubBox->setFocus();
}

void Tdental_chart_f::subInsurerEntered() {
    const int insurer = m_insuraBox->key();
    // Example: an insurer with sub-insurers 1 and 3 keeps a chosen 3 but replaces a chosen 7 by
    // the first row's sub-insurer; with no insurer the view filters on 0 and nothing is written.
    m_subInsurers->setFilter(Filter::eq(QStringLiteral("c_insura"), insurer > 0 ? insurer : 0));
    DataSet& subs = m_subInsurers->table();
    m_insuraSubBox->refresh();
    if (insurer <= 0 || !hasRows(subs))
        return;
    // A sub-insurer of the chosen insurer stays; another gives way to the insurer's first.
    const QString current = QString::number(m_insuraSubBox->key());
    const int column = subs.fieldIndex(u"c_insura_sub");
    for (int row = 0; row < subs.recordCount(); ++row)
        if (trimmedText(subs.valueAt(row, column)) == current)
            return;
    m_filter->edit();
    m_filter->fieldByName(u"c_insura_sub").setAsString(subs.valueAt(0, column));
    m_filter->post();
    m_insuraSubBox->refresh();
}

void Tdental_chart_f::openCeiling() {
    ProgramState& state = programState();
    // Only positive codes are passed on; a zero leaves the program state's previous ceiling values
    // in place.
    if (const int insurer = intOf(*m_filter, "c_insura"); insurer > 0)
        state.ceiling_c_insura = insurer;
    if (const int subInsurer = intOf(*m_filter, "c_insura_sub"); subInsurer > 0)
        state.ceiling_c_insura_sub = subInsurer;
    Show_insura_ceiling_f();
}

void Tdental_chart_f::printChart(int item, int mode) {
    // The print group picks the template through chartPrintTemplate, and mode is one of the
    // preview, design or open-folder modes of the menu.
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("dental_chart"), mode,
                 chartPrintTemplate(item));
}

// ---------------------------------------------------------------- keys and focus

bool Tdental_chart_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    const bool enter = isEnterPress(event);
    // Enter in the search box and in the kind combo is handled here and consumed, so it never
    // reaches the Enter chain below.
    if (widget == m_search && enter) {
        searchEnter();
        return true;
    }
    if (widget == m_kindBox && enter) {
        reloadChart();
        return true;
    }
    // Focus-out handlers return false so the widget still gets its own focus-out.
    if (widget == m_perGrid && event->type() == QEvent::FocusOut) {
        m_perGrid->hide();
        return false;
    }
    if (widget == m_timerBox && event->type() == QEvent::FocusOut) {
        timerLeft();
        return false;
    }
    // QHash::key gives an empty string for a button not in m_buttons, and a non-button gives a
    // null pointer with no key, so only the tooth and region buttons hide the tooltip here.
    if (event->type() == QEvent::FocusOut && m_buttons.key(qobject_cast<QPushButton*>(widget)).size() > 0) {
        QToolTip::hideText();
        return false;
    }
    // Entering steps run only on focus a person gave, so focus moved by Qt or by setFocus() does
    // not refill the lists; the event still goes on to the widget.
    if (byUser(event)) {
        if (widget == m_ncsBox)
            subCategoryEntered();
        else if (widget == m_nsBox)
            serviceEntered();
        else if (widget == m_insuraSubBox)
            subInsurerEntered();
        return false;
    }
    if (enter && m_enterChain.contains(widget)) {
        QWidget* next = m_enterChain.value(widget);
        // Enter towards a disabled save button is consumed and focus stays where it is.
        if (next == m_save && !m_save->isEnabled())
            return true;
        // focusInto runs the target's entering step, since focus given by setFocus() carries no
        // user reason and byUser would skip it.
        focusInto(next);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
