/*
 * Builds and runs a questionnaire examination window. A person search fills a hidden person grid,
 * and choosing a person loads that person's examinations (operation 5111) into the right-hand
 * list. The current list row is copied into a one-row working header whose fields drive the
 * read-only header edits, and its id then loads the answers (5112). Insert opens a blank answer
 * sheet (5113) for the chosen person, while Update unlocks the shown one. Save posts pending
 * edits, checks the answers and packs them into one text, then sends header and answers as
 * operation 5123 or 5124. The insert/update flags and the program state's selected person are
 * shared by all these steps.
 */
#include "dental/internal/exam_a_f.h"

#include "dental/internal/examrules.h"
#include "core/ui/windowparts.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/report/reportsources.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/reportprint.h"
#include "core/ui/workingrecord.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// One name serves as the object name, the key of the option and temp files, and the report name
// passed to the printer.
const QString formName = QStringLiteral("exam_a_f");
// Joins the lines of the yes/no questions and tooltips. The order is newline then carriage return.
const QString lfcr = QStringLiteral("\n\r");
const QString insertHint = QStringLiteral(" جدید   Insert  F5");
const QString updateHint = QStringLiteral("ویرایش  Update   F7");

// Every argument list sent to the server goes through the login session's prefixing, so no call
// builds its own.
QString withPrefix(const QStringList& values) {
    return Login_Session().withPrefix(values);
}

// Gives each panel an object name so it can be found by that name.
QWidget* panel(const char* name, QWidget* parent = nullptr) {
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// The layout is built first. The window is then mounted, its bounds restored, its report data sets
// registered and only then are signals connected, so building fires no handler.
Texam_a_f::Texam_a_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("معاینه"));
    setLayoutDirection(Qt::RightToLeft);

    // Only the working header gets fields here; the other three data sets take theirs from the
    // server when opened. The field sizes are 50 for np, 10 for sdate and 500 for descr.
    m_hdr = new DataSet(QStringLiteral("CDS_hdr"), this);
    m_hdr->addField(QStringLiteral("id_hdr"), FieldType::Integer);
    m_hdr->addField(QStringLiteral("cp"), FieldType::Integer);
    m_hdr->addField(QStringLiteral("np"), FieldType::Text, 50);
    m_hdr->addField(QStringLiteral("sdate"), FieldType::Text, 10);
    m_hdr->addField(QStringLiteral("descr"), FieldType::Text, 500);
    m_5111 = new DataSet(QStringLiteral("CDS_5111"), this);
    m_5112 = new DataSet(QStringLiteral("CDS_5112"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);

    // The header bar: the working header, the search and the buttons.
    QWidget* topBar = panel("Panel_top_1");
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(2, 2, 2, 2);
    m_hdrBinder = new FieldBinder(m_hdr, this);
    struct HeaderEdit {
        const char* name;
        const char* field;
        const char* caption;
        int width;
    };
    // Every header edit starts read-only. A width of 0 means the edit stretches (stretch factor 1,
    // at least 100 wide), and only descr uses it. sdate and descr are kept because setEditing
    // unlocks just those two.
    for (const HeaderEdit& h : {HeaderEdit{"DBE_id_hdr", "id_hdr", "شماره", 60}, HeaderEdit{"DBE_cp", "cp", "کد", 60},
                                HeaderEdit{"DBE_np", "np", "نام ", 130}, HeaderEdit{"DBE_sdate", "sdate", "تاریخ", 85},
                                HeaderEdit{"DBE_descr", "descr", "شرح", 0}}) {
        top->addWidget(new QLabel(QString::fromUtf8(h.caption), topBar));
        auto* box = new QLineEdit(topBar);
        box->setObjectName(QLatin1String(h.name));
        box->setReadOnly(true);
        if (h.width > 0)
            box->setFixedWidth(h.width);
        else
            box->setMinimumWidth(100);
        m_hdrBinder->bind(box, QLatin1String(h.field));
        top->addWidget(box, h.width > 0 ? 0 : 1);
        if (qstrcmp(h.field, "sdate") == 0)
            m_sdate = box;
        if (qstrcmp(h.field, "descr") == 0)
            m_descr = box;
    }
    m_search = new QLineEdit(topBar);
    m_search->setObjectName(QStringLiteral("E_Search"));
    m_search->setPlaceholderText(QStringLiteral("جستجو شخص"));
    m_search->setFixedWidth(140);
    // The filter watches for Enter, which moves focus into the person grid.
    m_search->installEventFilter(this);
    // Every keystroke calls the search. searchPersons ignores empty text and an unfocused box, so
    // text set by code does not search.
    connect(m_search, &QLineEdit::textChanged, this, [this] { searchPersons(); });
    top->addWidget(m_search);
    auto button = [topBar](const char* name, const QString& caption, const QString& hint) {
        return formButton(topBar, name, caption, hint);
    };
    m_insert = button("BB_Insert", QStringLiteral("جدید"), insertHint);
    m_update = button("BB_Update", QStringLiteral("ویرایش"), updateHint);
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره   Save"));
    m_delete = button("BB_Delete", QStringLiteral("حذف"), QStringLiteral("حذف Del "));
    // Save stays disabled until Insert or Update turns editing on.
    m_save->setEnabled(false);
    for (QPushButton* b : {m_insert, m_update, m_save, m_delete})
        top->addWidget(b);
    // The filter refreshes these tooltips on hover so they show the operation numbers behind the
    // buttons.
    m_insert->installEventFilter(this);
    m_update->installEventFilter(this);

    // The examination list on the right.
    QWidget* right = panel("Panel_Right_1");
    right->setFixedWidth(300);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_listGrid = new DataGrid(m_5111, right);
    m_listGrid->setObjectName(QStringLiteral("DBG_5111"));
    m_listGrid->setToolTip(QStringLiteral("5111"));
    // Greys the even rows, but only when the list has at least two rows. For example, with 3 rows,
    // rows 0 and 2 are grey and row 1 is plain; a lone row stays plain.
    m_listGrid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        if (table.recordCount() >= 2 && row % 2 == 0)
            return QColor(192, 192, 192);
        return std::nullopt;
    });
    rightLayout->addWidget(m_listGrid);

    // The answers: the current answer's panel above the grid.
    m_clientPanel = panel("Panel_Client_1");
    auto* clientLayout = new QVBoxLayout(m_clientPanel);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    QWidget* answerPanel = panel("Panel_Top_2", m_clientPanel);
    auto* answerLayout = new QGridLayout(answerPanel);
    m_answerBinder = new FieldBinder(m_5112, this);
    auto answerEdit = [&](const char* name, const char* field) {
        auto* e = new QLineEdit(answerPanel);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        m_answerBinder->bind(e, QLatin1String(field));
        return e;
    };
    answerLayout->addWidget(answerEdit("DBE_n_q", "n_q"), 0, 0, 1, 8);
    answerLayout->addWidget(new QLabel(QStringLiteral("مقدار"), answerPanel), 1, 0);
    answerLayout->addWidget(answerEdit("DBE_v_from", "v_from"), 1, 1);
    answerLayout->addWidget(new QLabel(QStringLiteral("تا مقدار"), answerPanel), 1, 2);
    answerLayout->addWidget(answerEdit("DBE_v_to", "v_to"), 1, 3);
    m_yes = new QCheckBox(QStringLiteral("بله"), answerPanel);
    m_yes->setObjectName(QStringLiteral("DBCB_v_yes"));
    m_no = new QCheckBox(QStringLiteral("خیر"), answerPanel);
    m_no->setObjectName(QStringLiteral("DBCB_v_no"));
    answerLayout->addWidget(m_yes, 1, 4);
    answerLayout->addWidget(m_no, 1, 5);
    auto* prior = formButton(answerPanel, "DBN_Prior", QStringLiteral("قبلی"));
    auto* next = formButton(answerPanel, "DBN_Next", QStringLiteral("بعدی"));
    answerLayout->addWidget(prior, 1, 6);
    answerLayout->addWidget(next, 1, 7);
    answerLayout->addWidget(new QLabel(QStringLiteral("سایر"), answerPanel), 2, 0);
    answerLayout->addWidget(answerEdit("DBE_v_txt", "v_txt"), 2, 1, 1, 7);
    clientLayout->addWidget(answerPanel);
    m_answerGrid = new DataGrid(m_5112, m_clientPanel);
    m_answerGrid->setObjectName(QStringLiteral("DBG_5112"));
    m_answerGrid->setToolTip(QStringLiteral("5112"));
    // Any key starts editing a cell. answersGridSetUp and setEditing decide which cells can
    // actually change.
    m_answerGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    // Marks answered cells yellow: a from/to value other than "0", or a yes/no flag that examFlag
    // reads as set. Every other cell keeps its normal colour.
    m_answerGrid->setCellColour([](const DataSet& table, int row, int field) -> std::optional<QColor> {
        const QString& name = table.fieldDef(field).name;
        const QString value = table.valueAt(row, field);
        if ((name == QLatin1String("v_from") || name == QLatin1String("v_to")) && value != QLatin1String("0"))
            return QColor(255, 255, 0);
        if ((name == QLatin1String("v_yes") || name == QLatin1String("v_no")) && examFlag(value))
            return QColor(255, 255, 0);
        return std::nullopt;
    });
    clientLayout->addWidget(m_answerGrid, 1);

    QWidget* page10 = panel("TabSheet_1_0");
    auto* page10Layout = new QGridLayout(page10);
    page10Layout->setContentsMargins(2, 2, 2, 2);
    page10Layout->addWidget(topBar, 0, 0, 1, 2);
    page10Layout->addWidget(right, 1, 0);
    page10Layout->addWidget(m_clientPanel, 1, 1);
    page10Layout->setRowStretch(1, 1);
    page10Layout->setColumnStretch(1, 1);
    auto* inner = new QTabWidget;
    inner->setObjectName(QStringLiteral("PageControl_1"));
    inner->addTab(page10, QStringLiteral("معاینه"));
    inner->addTab(panel("TabSheet_1_1"), QStringLiteral(" "));
    QWidget* page00 = panel("TabSheet_0_0");
    auto* page00Layout = new QVBoxLayout(page00);
    page00Layout->setContentsMargins(4, 4, 4, 4);
    page00Layout->addWidget(inner);
    auto* outer = new QTabWidget(this);
    outer->setObjectName(QStringLiteral("PageControl_0"));
    outer->addTab(page00, QStringLiteral("معاینه"));
    outer->addTab(panel("TabSheet_0_1"), QStringLiteral(" "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(outer);

    // The person grid belongs to the window itself, not to a layout. searchPersons places it over
    // the answers panel and raises it above the other widgets.
    m_perGrid = new DataGrid(m_per, this);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->hide();
    buildMenu();
    popUpMenuOn(m_menu, {m_listGrid, m_answerGrid});

    // The window is mounted before its bounds are applied. Saved bounds are read only when the
    // option file exists, but m_options is always created so that closeEvent can write it.
    mountWindow(this, parent);
    outer->setCurrentIndex(0);
    inner->setCurrentIndex(0);
    m_options = std::make_unique<IniFile>(windowOptionFilePath(formName));
    if (QFileInfo::exists(windowOptionFilePath(formName)))
        placeWindow(this, readFormBounds(*m_options, normalBounds(this)));

    // Registers the list and answers under the names DB_5111 and DB_5112 for the report layouts.
    // m_reports holds the registrations for the window's life.
    m_reports << std::make_shared<ReportDataSetRegistration>(QStringLiteral("DB_5111"), m_5111)
              << std::make_shared<ReportDataSetRegistration>(QStringLiteral("DB_5112"), m_5112);

    connect(m_perGrid, &DataGrid::activated, this, &Texam_a_f::choosePerson);
    // Moving in the list reloads the answers only through listRowChanged, which also checks focus.
    connect(m_5111, &DataSet::currentChanged, this, &Texam_a_f::listRowChanged);
    // Any move, reset or row change in the answers resyncs the two check boxes with the current
    // row.
    connect(m_5112, &DataSet::currentChanged, this, &Texam_a_f::showMarks);
    connect(m_5112, &DataSet::rowsReset, this, &Texam_a_f::showMarks);
    connect(m_5112, &DataSet::rowChanged, this, &Texam_a_f::showMarks);
    // A toggle writes "True" or "False" into the current answer row. showMarks blocks these
    // signals so that its own updates are not written back.
    connect(m_yes, &QCheckBox::toggled, this, [this](bool on) { setMark("v_yes", on); });
    connect(m_no, &QCheckBox::toggled, this, [this](bool on) { setMark("v_no", on); });
    // Both navigation buttons do nothing on an empty answer set.
    connect(prior, &QPushButton::clicked, this, [this] {
        if (hasRows(*m_5112))
            m_5112->prior();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        if (hasRows(*m_5112))
            m_5112->next();
    });
    connect(m_insert, &QPushButton::clicked, this, &Texam_a_f::BB_InsertClick);
    connect(m_update, &QPushButton::clicked, this, &Texam_a_f::BB_UpdateClick);
    connect(m_save, &QPushButton::clicked, this, &Texam_a_f::BB_SaveClick);
}

Texam_a_f::~Texam_a_f() {
    disconnectForDeletion(this);
}

QSize Texam_a_f::sizeHint() const {
    return QSize(1100, 600);
}

// The context menu holds one other-form link, Exit on Escape, and five print groups. Each group
// passes its layout number (1 to 5) and the chosen mode to print.
void Texam_a_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_exam_a"));
    QMenu* others = m_menu->addMenu(QStringLiteral("سایر فرمها"));
    others->setObjectName(QStringLiteral("MN_Other_Forms"));
    QAction* plan = others->addAction(QStringLiteral("طرح درمان"));
    plan->setObjectName(QStringLiteral("MN_tplan"));
    connect(plan, &QAction::triggered, this, [] { Show_tplan_f(); });
    connect(addMenuItem(this, m_menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    QMenu* printMenu = m_menu->addMenu(QStringLiteral("Print"));
    printMenu->setObjectName(QStringLiteral("MN_Print"));
    for (int layout = 1; layout <= 5; ++layout)
        addPrintGroup(this, printMenu, QString::number(layout), QStringLiteral("MN_Print_%1").arg(layout), "Desgin",
                      layout, [this, layout](int mode) { print(layout, mode); });
}

// Picks the report file by layout number. For example, layout 3 uses "_exam_a_f_3_.fr3" in the
// program folder's FR reports.
void Texam_a_f::print(int layout, int mode) {
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), formName, mode,
                 QStringLiteral("_exam_a_f_%1_.fr3").arg(layout));
}

// On first show, the header is opened with one empty posted row and left in Edit, so the later
// field setters always have a row to write to. If a person was already chosen elsewhere, the name
// goes into the search box with its signals blocked and the list loads directly.
void Texam_a_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_firstShow([this] {
        m_hdr->open();
        m_hdr->append();
        m_hdr->post();
        m_hdr->edit();
        m_hdrBinder->refresh();
        const ProgramState& state = programState();
        if (state.selected_cp != 0 && !state.selected_np.isEmpty()) {
            const QSignalBlocker quiet(m_search); // the name alone starts no search
            m_search->setText(state.selected_np);
            Load_Exam_A_List();
        }
    });
}

// The temp folder is created before the window bounds are written on close.
void Texam_a_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] {
        QDir().mkpath(windowTempFolder(formName));
        writeFormBounds(*m_options, normalBounds(this));
    });
}

// ---------------------------------------------------------------- persons and the list

void Texam_a_f::searchPersons() {
    // Searches with operation 5110 on the trimmed text. Empty text, or a box without focus, leaves
    // the grid as it is.
    const QString text = trimmedText(m_search->text());
    if (text.isEmpty() || !m_search->hasFocus())
        return;
    openTable(*m_per, 5110, withPrefix({text}));
    m_perGrid->translateTitles();
    m_perGrid->setColumnWidths(100, {{0, 200}});
    const QPoint at = m_clientPanel->mapTo(this, QPoint(0, 0));
    // The person grid takes exactly the answers panel's rectangle, mapped to window coordinates,
    // and is shown only when the search returned rows.
    m_perGrid->setGeometry(QRect(at, m_clientPanel->size()));
    if (m_per->isActive()) {
        m_perGrid->setVisible(!m_per->isEmpty());
        m_perGrid->raise();
    }
}

void Texam_a_f::choosePerson() {
    // Stores the chosen person in the shared program state, and loads the list only if both the
    // code and the name are set. The grid hides even when there were no rows.
    if (hasRows(*m_per)) {
        programState().selected_cp = currentText(*m_per, u"cp").toInt();
        programState().selected_np = currentText(*m_per, u"np");
        if (programState().selected_cp != 0 && !programState().selected_np.isEmpty())
            Load_Exam_A_List();
    }
    m_perGrid->hide();
}

void Texam_a_f::Load_Exam_A_List() {
    const ProgramState& state = programState();
    // Sends the person code, the server date and "0". The list opens on its last row, and that row
    // becomes the shown examination.
    openTable(*m_5111, 5111,
              withPrefix({QString::number(state.selected_cp), state.serverDate, QStringLiteral("0")}));
    m_listGrid->translateTitles();
    m_listGrid->setColumnWidths(80);
    if (hasRows(*m_5111)) {
        m_5111->last();
        copyListRow();
    } else {
        // A person without examinations shows none: nothing of the one shown before stays.
        m_hdr->edit();
        for (const char* f : {"id_hdr", "cp", "np", "sdate", "descr"})
            m_hdr->fieldByName(QString::fromLatin1(f)).setAsString(QString());
        m_hdrBinder->refresh();
        m_idHdr = 0;
        // Clears the answers only if they were ever opened, and returns before any answers are
        // loaded.
        if (m_5112->isActive())
            m_5112->emptyDataSet();
        return;
    }
    // Reached only when the list has rows, so m_idHdr was just taken from the last row.
    Load_Exam_A_Answers();
}

void Texam_a_f::copyListRow() {
    // Copies the five header fields of the current list row into the working header. m_idHdr takes
    // the trimmed id; text that is not a number gives 0.
    m_hdr->edit();
    for (const char* f : {"id_hdr", "cp", "np", "sdate", "descr"})
        m_hdr->fieldByName(QString::fromLatin1(f)).setAsString(currentText(*m_5111, QString::fromLatin1(f)));
    m_hdrBinder->refresh();
    m_idHdr = trimmedText(currentText(*m_5111, u"id_hdr")).toInt();
}

void Texam_a_f::Load_Exam_A_Answers() {
    // Loads the answers of m_idHdr. Each reload runs the grid set-up again, because opening the
    // table replaces its field definitions.
    openTable(*m_5112, 5112, withPrefix({QString::number(m_idHdr)}));
    answersGridSetUp();
}

void Texam_a_f::answersGridSetUp() {
    // In the grid only v_from, v_to and v_txt stay writable. The yes/no flags change only through
    // the check boxes.
    for (int i = 0; i < m_5112->fieldCount(); ++i) {
        const QString& name = m_5112->fieldDef(i).name;
        m_5112->fieldDef(i).readOnly =
            name != QLatin1String("v_from") && name != QLatin1String("v_to") && name != QLatin1String("v_txt");
    }
    m_answerGrid->translateTitles();
    // Column widths default to 50, with 20 for column 0 and 500 for columns 1 and 6.
    m_answerGrid->setColumnWidths(50, {{0, 20}, {1, 500}, {6, 500}});
    m_answerBinder->refresh();
    showMarks();
}

void Texam_a_f::listRowChanged() {
    // Only a move made in the focused list grid counts. A move by code, such as last() in
    // Load_Exam_A_List, does not reload the answers a second time. Rows with an empty id are
    // skipped.
    if (!m_listGrid->hasFocus() || !hasRows(*m_5111) || trimmedText(currentText(*m_5111, u"id_hdr")).isEmpty())
        return;
    copyListRow();
    Load_Exam_A_Answers();
}

// ---------------------------------------------------------------- marks

void Texam_a_f::showMarks() {
    // The blockers keep setChecked from firing toggled, which would otherwise write the flags
    // straight back through setMark.
    const QSignalBlocker quietYes(m_yes);
    const QSignalBlocker quietNo(m_no);
    m_yes->setChecked(examFlag(currentText(*m_5112, u"v_yes")));
    m_no->setChecked(examFlag(currentText(*m_5112, u"v_no")));
    m_answerBinder->refresh();
}

void Texam_a_f::setMark(const char* field, bool on) {
    // Writes nothing when there are no answers, or when the opened table has no such field.
    if (!hasRows(*m_5112) || !m_5112->hasField(QString::fromLatin1(field)))
        return;
    m_5112->setValueAt(m_5112->currentRow(), m_5112->fieldIndex(QString::fromLatin1(field)),
                       on ? QStringLiteral("True") : QStringLiteral("False"));
}

// ---------------------------------------------------------------- new, change, save

void Texam_a_f::setEditing(bool on) {
    // Editing and the other buttons exclude each other: Save is enabled exactly when Insert,
    // Update and Delete are not. The date, the description and the answer grid's model unlock with
    // it.
    m_save->setEnabled(on);
    m_insert->setEnabled(!on);
    m_update->setEnabled(!on);
    m_delete->setEnabled(!on);
    m_sdate->setReadOnly(!on);
    m_descr->setReadOnly(!on);
    if (auto* model = qobject_cast<DataSetModel*>(m_answerGrid->model()))
        model->setEditable(on);
}

void Texam_a_f::BB_InsertClick() {
    const ProgramState& state = programState();
    // Insert needs a chosen person with both a code and a name. Otherwise focus goes back to the
    // search box.
    if (state.selected_cp == 0 || state.selected_np.isEmpty()) {
        interaction().showMessage(QStringLiteral(" لطفا یک شخص انتخاب شود "));
        m_search->setFocus();
        return;
    }
    const QString question = QStringLiteral("  ثبت جدید معاینه  ") + lfcr + lfcr + lfcr + QStringLiteral(" کد شخص ") +
                             lfcr + QString::number(state.selected_cp) + lfcr + state.selected_np + lfcr + lfcr +
                             lfcr + QStringLiteral(" ? انجام شود ");
    if (!interaction().askYesNo(question))
        return;
    m_hdr->edit();
    // A new header has id "0", the chosen person and the server date. The blank answer sheet comes
    // from operation 5113 with "0".
    m_hdr->fieldByName(u"id_hdr").setAsString(QStringLiteral("0"));
    m_hdr->fieldByName(u"cp").setAsString(QString::number(state.selected_cp));
    m_hdr->fieldByName(u"np").setAsString(state.selected_np);
    m_hdr->fieldByName(u"sdate").setAsString(state.serverDate);
    m_hdr->fieldByName(u"descr").setAsString(QString());
    m_hdrBinder->refresh();
    openTable(*m_5112, 5113, withPrefix({QStringLiteral("0")}));
    answersGridSetUp();
    m_descr->setFocus();
    // Exactly one mode flag is set, which BB_SaveClick turns into operation 5123.
    m_insertMode = true;
    m_updateMode = false;
    setEditing(true);
}

void Texam_a_f::BB_UpdateClick() {
    // Needs a current list row with a non-empty id. Update changes no data: it only unlocks what
    // is already shown.
    const QString key = trimmedText(currentText(*m_5111, u"id_hdr"));
    if (!hasRows(*m_5111) || key.isEmpty())
        return;
    const QString question = QStringLiteral("  ویرایش  ") + lfcr + lfcr + QStringLiteral("شماره پذیرش") + lfcr +
                             currentText(*m_5111, u"id_hdr") + lfcr + lfcr + QStringLiteral("کد شخص") +
                             currentText(*m_5111, u"cp") + lfcr + currentText(*m_5111, u"np") + lfcr + lfcr + lfcr +
                             QStringLiteral(" ? انجام شود ");
    if (!interaction().askYesNo(question))
        return;
    m_insertMode = false;
    m_updateMode = true;
    setEditing(true);
    m_answerGrid->setFocus();
}

void Texam_a_f::BB_SaveClick() {
    // Insert alone gives 5123 and update alone gives 5124. Both or neither leaves 0, and then
    // nothing is saved; a disabled Save also stops it.
    int operation = 0;
    if (m_insertMode && !m_updateMode)
        operation = 5123;
    else if (m_updateMode && !m_insertMode)
        operation = 5124;
    if (operation == 0 || !m_save->isEnabled())
        return;
    // Pending grid and header edits are posted first so the values read below are the edited ones.
    // The header then returns to Edit for later setters.
    if (m_5112->state() == DataSet::State::Edit || m_5112->state() == DataSet::State::Insert)
        m_5112->post();
    if (m_hdr->state() == DataSet::State::Edit)
        m_hdr->post();
    m_hdr->edit();
    // A free answer holding the text's separators would shift every value after it.
    const QString refusal = examAnswersRefusal(*m_5112);
    if (!refusal.isEmpty()) {
        interaction().showMessage(refusal);
        return;
    }
    // Kept so the last text sent can be read through lastAnswersText.
    m_answersText = examAnswersText(*m_5112);
    const QStringList values{valueOf(*m_hdr, QStringLiteral("id_hdr")), valueOf(*m_hdr, QStringLiteral("cp")), valueOf(*m_hdr, QStringLiteral("sdate")),
                             valueOf(*m_hdr, QStringLiteral("descr")), m_answersText};
    // A result of zero or less keeps editing on and the modes unchanged, so Save can be pressed
    // again.
    if (execOperation(operation, withPrefix(values)) <= 0)
        return;
    const ProgramState& state = programState();
    // After success the list reloads for the chosen person, which shows the new or changed
    // examination, and only then is editing turned off.
    if (state.selected_cp != 0 && !state.selected_np.isEmpty())
        Load_Exam_A_List();
    setEditing(false);
}

bool Texam_a_f::eventFilter(QObject* watched, QEvent* event) {
    // Hover refreshes the Insert and Update tooltips with their operation numbers.
    if (watched == m_insert && event->type() == QEvent::Enter)
        m_insert->setToolTip(QStringLiteral("جدید   Insert  F5") + lfcr + QStringLiteral("5113") + lfcr +
                             QStringLiteral("5123"));
    else if (watched == m_update && event->type() == QEvent::Enter)
        m_update->setToolTip(updateHint + lfcr + QStringLiteral("5124"));
    else if (watched == m_search && isEnterPress(event)) {
        // Enter on empty search text passes through. With text, Enter is consumed, and focus moves
        // into the person grid if it has rows.
        if (trimmedText(m_search->text()).isEmpty())
            return false;
        if (hasRows(*m_per)) {
            m_perGrid->show();
            m_perGrid->raise();
            m_perGrid->setFocus();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
