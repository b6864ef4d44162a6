/*
 * Lets the user pick a person and then view, add, change and delete that person's examination
 * headers and, under the current header, its session rows. A person chosen from the search overlay
 * or a registration form sets m_cp and m_np and the shared program state. loadPersonDetail then
 * fills the detail grid, loadHeaders opens the person's headers on the last row, and
 * refreshSessions loads the sessions of that header. showHeader copies the current header row into
 * the check boxes and the radio group, while the two binders handle the line edits. Each table
 * keeps one pending appended row (m_newHeader, m_newSession) and one stored row opened by Update
 * (key plus mode flag). Save updates when both the key and the flag are set and otherwise inserts
 * the pending row.
 */
#include "dental/internal/exam_2_f.h"

#include "dental/internal/examrules.h"
#include "core/ui/windowparts.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tablehelpers.h"
#include "core/session/optionfiles.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Serves as the form's object name and as the key of the window location and size file, both when
// restoring in the constructor and when writing in closeEvent.
const QString formName = QStringLiteral("exam_2_f");

// Every openTable call in the form builds its parameter text by passing its values through the
// login session's userLast.
QString userLast(const QStringList& values) {
    return Login_Session().userLast(values);
}

QString user() {
    return Login_Session().userCodeText;
}

// The key of the current row, 0 when there is none or it is not saved yet.
int savedRowKey(const DataSet& rows, QStringView keyField) {
    return hasRows(rows) ? trimmedText(currentText(rows, keyField)).toInt() : 0;
}

// The text is trimmed first, so " -1 " counts as checked. Exactly 1 or -1 is checked, and any
// other text is checked only when examFlag accepts it; "2", for example, is checked only if
// examFlag says so.
bool checked(const QString& value) {
    const QString t = trimmedText(value);
    return examFlag(t) || t == QLatin1String("1") || t == QLatin1String("-1");
}

// These are the two states in which the confirm helpers call post() before a row is sent.
bool editing(const DataSet& t) {
    return t.state() == DataSet::State::Edit || t.state() == DataSet::State::Insert;
}

// The row opened by Update, asked about and posted before it is sent; false on a No.
bool confirmRowUpdate(DataSet& rows) {
    // Asking comes before posting, so a No leaves the row in its edit state with the values as
    // typed.
    if (!interaction().askYesNo(QStringLiteral("  update Record ? : ")))
        return false;
    if (editing(rows))
        rows.post();
    return true;
}

// The one new row not saved yet, always the table's last whatever row the grid stands on: asked
// about, made current and posted before it is sent. False when there is none or on a No.
bool confirmNewRow(DataSet& rows, bool pending) {
    // pending is the caller's flag for a row appended by Insert. The isEmpty test keeps last() off
    // an empty set.
    if (!pending || !rows.isActive() || rows.isEmpty())
        return false;
    if (!interaction().askYesNo(QStringLiteral("  Insert Record ? : ")))
        return false;
    // The grid may have moved onto a stored row since Insert. Moving back to the appended row
    // makes post() and the values read afterwards belong to the new row.
    if (rows.currentRow() != rows.recordCount() - 1)
        rows.last();
    if (editing(rows))
        rows.post();
    return true;
}

} // namespace

// Builds the four data sets, the layout and the menu, then wires the signals. The order matters:
// buildMenu and popUpMenuOn come after both pages are built, because they use m_scroll and
// m_itmGrid, which those pages create.
Texam_2_f::Texam_2_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("معاینه"));
    setLayoutDirection(Qt::RightToLeft);

    // m_detail feeds the one-row person grid, m_hdr the headers, m_itm the sessions and m_per the
    // person search results. Line edits reach the header and session fields only through the two
    // binders.
    m_detail = new DataSet(QStringLiteral("CDS_per_selected_detail"), this);
    m_hdr = new DataSet(QStringLiteral("CDS_exam2hdr"), this);
    m_itm = new DataSet(QStringLiteral("CDS_exam2itm"), this);
    m_per = new DataSet(QStringLiteral("CDS_per"), this);
    m_hdrBinder = new FieldBinder(m_hdr, this);
    m_itmBinder = new FieldBinder(m_itm, this);

    auto* p0 = new QWidget(this);
    p0->setObjectName(QStringLiteral("p0"));
    auto* p0Layout = new QVBoxLayout(p0);
    p0Layout->setContentsMargins(0, 0, 0, 0);
    m_detailGrid = new DataGrid(m_detail, p0);
    m_detailGrid->setObjectName(QStringLiteral("DBG_per_selected_detail"));
    m_detailGrid->setFixedHeight(52);
    p0Layout->addWidget(m_detailGrid);

    auto* p1 = new QWidget(this);
    p1->setObjectName(QStringLiteral("p1"));
    auto* p1Layout = new QHBoxLayout(p1);
    p1Layout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(p1);
    m_search->setObjectName(QStringLiteral("E_Search_Per"));
    m_search->setToolTip(QStringLiteral("Search person"));
    m_search->setPlaceholderText(QStringLiteral("شخص"));
    m_search->setFixedWidth(200);
    // With the filter installed, Enter in this edit starts searchPerson; see eventFilter.
    m_search->installEventFilter(this);
    auto* menuButton = formButton(p1, "BB_Menu", QStringLiteral("..."), QStringLiteral("منو"));
    menuButton->setFixedWidth(40);
    m_hdrGrid = new DataGrid(m_hdr, p1);
    m_hdrGrid->setObjectName(QStringLiteral("DBG_exam2hdr"));
    m_hdrGrid->setFixedHeight(80);
    p1Layout->addWidget(m_search, 0, Qt::AlignTop);
    p1Layout->addWidget(menuButton, 0, Qt::AlignTop);
    p1Layout->addWidget(m_hdrGrid, 1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PC"));
    // Tab 0 is the record page and tab 1 the session page. The tabBarClicked handler and
    // headerRowChanged both test for index 1.
    m_pages->addTab(buildRecordPage(), QStringLiteral("            معاینه                   "));
    m_pages->addTab(buildSessionPage(), QStringLiteral("اقدامات انجام شده , اموزشی  و درمانی و روان شناختی"));
    m_pages->widget(0)->setObjectName(QStringLiteral("TS1"));
    m_pages->widget(1)->setObjectName(QStringLiteral("TS2"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(p0);
    layout->addWidget(p1);
    layout->addWidget(m_pages, 1);

    // This grid has the form as parent but sits in no layout. searchPerson places it over the
    // scroll area as an overlay, and choosePerson hides it again.
    m_perGrid = new DataGrid(m_per, this);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->hide();

    buildMenu();
    connect(menuButton, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    popUpMenuOn(m_menu, {p0, m_hdrGrid, m_detailGrid, m_scroll, m_itmGrid});

    mountWindow(this, parent);
    restoreLocationSize(this, windowLocationSizePath(formName));
    m_pages->setCurrentIndex(0);
    // This cp is only the starting value. showEvent replaces it with the program state's cp when
    // that is above 0.
    m_cp = programState().selected_cp;

    connect(m_perGrid, &DataGrid::activated, this, &Texam_2_f::choosePerson);
    connect(m_hdr, &DataSet::currentChanged, this, &Texam_2_f::headerRowChanged);
    // A reset of the header rows, not only a move of the current row, redraws the check boxes and
    // the kind radios.
    connect(m_hdr, &DataSet::rowsReset, this, &Texam_2_f::showHeader);
    connect(m_itm, &DataSet::currentChanged, this, &Texam_2_f::sessionRowChanged);
    // Only the user's own change of tab asks for a saved examination.
    connect(m_pages, &QTabWidget::tabBarClicked, this, [this](int index) {
        // tabBarClicked fires before the tab changes, so a current index other than 1 means the
        // user is switching to the sessions tab. The queued call runs sessionsTabShown after the
        // switch has taken effect.
        if (index == 1 && m_pages->currentIndex() != 1)
            QMetaObject::invokeMethod(this, &Texam_2_f::sessionsTabShown, Qt::QueuedConnection);
    });
}

Texam_2_f::~Texam_2_f() {
    disconnectForDeletion(this);
}

QSize Texam_2_f::sizeHint() const {
    return QSize(1220, 640);
}

// ---------------------------------------------------------------- building

QWidget* Texam_2_f::buildRecordPage() {
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(page);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setWidgetResizable(true);
    pageLayout->addWidget(m_scroll);
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    QHash<QString, QWidget*> controls;
    // Check boxes do not use the binder. A click writes text into the header row, and the field
    // key in m_checks lets showHeader reset each box from the current row.
    auto makeCheck = [this, box](const IntakeColumn& c) {
        auto* check = new QCheckBox(c.caption, box);
        check->setObjectName(intakeControlName(c));
        const QString field = c.field;
        connect(check, &QCheckBox::clicked, this, [this, field](bool on) {
            setHeaderValue(field, on ? QStringLiteral("True") : QStringLiteral("False"));
        });
        m_checks.insert(field, check);
        return check;
    };
    // A width of 0 leaves the edit free to stretch; a positive width fixes it.
    auto makeEdit = [this, box](const IntakeColumn& c, int width) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(intakeControlName(c));
        if (width > 0)
            edit->setFixedWidth(width);
        m_hdrBinder->bind(edit, c.field);
        return edit;
    };
    // An empty caption gives no title label. The box always gets a QVBoxLayout, and the
    // static_casts further down rely on that.
    auto groupBox = [box](const QString& caption) {
        auto* g = new QGroupBox(box);
        auto* l = new QVBoxLayout(g);
        l->setContentsMargins(4, 4, 4, 4);
        l->setSpacing(1);
        if (!caption.isEmpty()) {
            auto* title = new QLabel(caption, g);
            title->setStyleSheet(QStringLiteral("font-weight: bold"));
            l->addWidget(title);
        }
        return g;
    };
    QHash<QString, QGroupBox*> groups;
    // The order of this list fixes where each box lands on the page grid, which uses indices 0 to
    // 7. A check column in a generic group must carry one of these names as its group. "other" is
    // shown without a title.
    const QStringList checkGroups{QStringLiteral("سابقه\n بیماری های روانی"), QStringLiteral("کودکان"),
                                  QStringLiteral("اختلال در اعضای \nمرتبط با گفتار"),
                                  QStringLiteral("سابقه آسیب ها \nو بیماری جنسی"), QStringLiteral("معرف شما"),
                                  QStringLiteral("اسیب های ناشی از لکنت"), QStringLiteral("نوع اختلال رفتاری"),
                                  QStringLiteral("other")};
    for (const QString& g : checkGroups)
        groups.insert(g, groupBox(g == QLatin1String("other") ? QString() : g));

    // Date, kind and the header buttons.
    auto* head = new QHBoxLayout;
    // In the earlier box, column 0 holds the row number, column 1 the check box, and columns 2 to
    // 5 the four numbers under the headings.
    QGroupBox* earlier = groupBox({});
    auto* earlierGrid = new QGridLayout;
    static_cast<QVBoxLayout*>(earlier->layout())->addLayout(earlierGrid);
    const QStringList headings{QStringLiteral("تعداد\n جلسات"), QStringLiteral("مدت\n لکنت زبان"),
                               QStringLiteral("سنوات\n تحت درمان"), QStringLiteral("درصد تاثیر")};
    for (int i = 0; i < headings.size(); ++i)
        earlierGrid->addWidget(new QLabel(headings[i], earlier), 0, i + 2, Qt::AlignCenter);
    // The level grid has nine letter columns at grid columns 1 to 9 and three row labels at column
    // 0, rows 1 to 3.
    QGroupBox* level = groupBox(QStringLiteral("سطح لکنت"));
    auto* levelGrid = new QGridLayout;
    static_cast<QVBoxLayout*>(level->layout())->addLayout(levelGrid);
    const QStringList levelColumns{"A", "AB", "B", "BC", "C", "CD", "D", "DE", "E"};
    for (int i = 0; i < levelColumns.size(); ++i)
        levelGrid->addWidget(new QLabel(levelColumns[i], level), 0, i + 1, Qt::AlignCenter);
    const QStringList levelRows{QStringLiteral("بالا"), QStringLiteral("متوسط"), QStringLiteral("پایین")};
    for (int r = 0; r < levelRows.size(); ++r)
        levelGrid->addWidget(new QLabel(levelRows[r], level), r + 1, 0);
    QGroupBox* checkups = groupBox({});
    auto* checkupGrid = new QGridLayout;
    static_cast<QVBoxLayout*>(checkups->layout())->addLayout(checkupGrid);
    // These hold the two text rows for page grid row 2. A text column named md fills md, and any
    // other text column fills et, so a later one would replace an earlier one.
    QWidget* md = nullptr;
    QWidget* et = nullptr;
    int checkupRow = 0;

    for (const IntakeColumn& c : intakeColumns()) {
        switch (c.control) {
        case IntakeControl::None:
            break;
        case IntakeControl::Date:
            m_sdate = makeEdit(c, 100);
            head->addWidget(new QLabel(c.caption, box));
            head->addWidget(m_sdate);
            break;
        case IntakeControl::Kind: {
            auto* kindBox = new QGroupBox(c.caption, box);
            kindBox->setObjectName(intakeControlName(c));
            auto* kindLayout = new QHBoxLayout(kindBox);
            kindLayout->setContentsMargins(4, 0, 4, 0);
            // Button ids run from 1 to 4 and equal the value stored in c_kind. showHeader looks up
            // the button by that number.
            m_kind = new QButtonGroup(kindBox);
            const QStringList kinds{QStringLiteral("کودک"), QStringLiteral("فین گیلی"), QStringLiteral("بامپی"),
                                    QStringLiteral("بزرگسال")};
            for (int i = 0; i < kinds.size(); ++i) {
                auto* radio = new QRadioButton(kinds[i], kindBox);
                radio->setObjectName(QStringLiteral("RB_c_kind_%1").arg(i + 1));
                m_kind->addButton(radio, i + 1);
                kindLayout->addWidget(radio);
            }
            connect(m_kind, &QButtonGroup::idClicked, this,
                    [this](int id) { setHeaderValue(QStringLiteral("c_kind"), QString::number(id)); });
            head->addWidget(kindBox);
            break;
        }
        case IntakeControl::Text: {
            auto* row = new QWidget(box);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(new QLabel(c.caption, row));
            auto* edit = makeEdit(c, 0);
            edit->setParent(row);
            rowLayout->addWidget(edit, 1);
            (c.field == QLatin1String("md") ? md : et) = row;
            break;
        }
        case IntakeControl::Number:
            if (c.group == QLatin1String("earlier")) {
                // The field name gives the position: its second character is the row and its third
                // the column. A field "e23", for example, goes to row 2, column 3, where column 3
                // lies under the second heading.
                const int row = c.field.mid(1, 1).toInt();
                const int column = c.field.mid(2, 1).toInt();
                auto* edit = makeEdit(c, 60);
                edit->setParent(earlier);
                earlierGrid->addWidget(edit, row, column);
            } else {
                // Numbers outside the earlier group are listed one per row in the checkups box,
                // each between its caption and a percent label.
                auto* edit = makeEdit(c, 50);
                edit->setParent(checkups);
                checkupGrid->addWidget(new QLabel(c.caption, checkups), checkupRow, 0);
                checkupGrid->addWidget(edit, checkupRow, 1);
                checkupGrid->addWidget(new QLabel(QStringLiteral("درصد"), checkups), checkupRow, 2);
                ++checkupRow;
            }
            break;
        case IntakeControl::Check:
            if (c.group == QLatin1String("earlier")) {
                // The second character of the field picks the row, and the row number is shown as
                // "- n" in column 0. Row 5 also gets an extra label under its check box.
                const int row = c.field.mid(1, 1).toInt();
                auto* number = new QLabel(QStringLiteral("- %1").arg(row), earlier);
                earlierGrid->addWidget(number, row, 0);
                auto* check = makeCheck(c);
                check->setParent(earlier);
                if (row == 5) {
                    auto* cell = new QWidget(earlier);
                    auto* cellLayout = new QVBoxLayout(cell);
                    cellLayout->setContentsMargins(0, 0, 0, 0);
                    cellLayout->setSpacing(0);
                    cellLayout->addWidget(check);
                    cellLayout->addWidget(new QLabel(QStringLiteral("وبینی"), cell));
                    earlierGrid->addWidget(cell, row, 1);
                } else {
                    earlierGrid->addWidget(check, row, 1);
                }
            } else if (c.group == QStringLiteral("سطح لکنت")) {
                // Characters 1 and 2 form a number from which 13 is taken, and character 3 is the
                // column. Field "x152", for example, gives 15 − 13 = 2, so the box goes to grid
                // row 3 (the third level row), column 2. Only 13 to 15 match the three row labels.
                const int levelRow = c.field.mid(1, 2).toInt() - 13;
                const int column = c.field.mid(3, 1).toInt();
                auto* check = makeCheck(c);
                check->setParent(level);
                levelGrid->addWidget(check, levelRow + 1, column, Qt::AlignCenter);
            } else {
                // The box is looked up by the column's group name, and each check is appended
                // under the earlier ones in that box.
                QGroupBox* g = groups.value(c.group);
                auto* check = makeCheck(c);
                check->setParent(g);
                g->layout()->addWidget(check);
            }
            break;
        }
    }
    // The stretch is added only after every check is in place, so the checks pack at the top of
    // each box.
    for (QGroupBox* g : groups)
        static_cast<QVBoxLayout*>(g->layout())->addStretch(1);

    // The header buttons beside the date.
    auto* insert = formButton(box, "BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    auto* update = formButton(box, "BB_update", QStringLiteral("ویرایش"), QStringLiteral("Update Edit"));
    auto* save = formButton(box, "BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    auto* del = formButton(box, "BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    for (QPushButton* b : {insert, update, save, del})
        head->addWidget(b);
    head->addStretch(1);
    connect(insert, &QPushButton::clicked, this, &Texam_2_f::BB_InsertClick);
    connect(update, &QPushButton::clicked, this, &Texam_2_f::BB_updateClick);
    connect(save, &QPushButton::clicked, this, &Texam_2_f::BB_SaveClick);
    connect(del, &QPushButton::clicked, this, &Texam_2_f::BB_DelClick);

    // The page grid has four columns. Row 0 holds the date, the kind and the buttons, rows 1 to 4
    // hold the boxes, and the empty row 5 takes any extra height.
    grid->addLayout(head, 0, 0, 1, 4);
    grid->addWidget(earlier, 1, 0, 1, 2);
    grid->addWidget(groups.value(checkGroups[0]), 1, 2);
    grid->addWidget(groups.value(checkGroups[1]), 1, 3);
    grid->addWidget(md, 2, 0, 1, 2);
    grid->addWidget(et, 2, 2, 1, 2);
    grid->addWidget(groups.value(checkGroups[2]), 3, 0);
    grid->addWidget(groups.value(checkGroups[3]), 3, 1);
    grid->addWidget(groups.value(checkGroups[4]), 3, 2);
    grid->addWidget(groups.value(checkGroups[5]), 3, 3);
    grid->addWidget(groups.value(checkGroups[6]), 4, 0);
    grid->addWidget(level, 4, 1, 1, 2);
    auto* last = new QVBoxLayout;
    last->addWidget(groups.value(checkGroups[7]));
    last->addWidget(checkups);
    grid->addLayout(last, 4, 3);
    grid->setRowStretch(5, 1);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    // The scroll area gets its widget only once the grid is full. With widgetResizable set, the
    // box follows the width of the viewport.
    m_scroll->setWidget(box);
    return page;
}

// Builds five edits bound to session fields, the session buttons and the session grid, and links
// the edits into the Enter chain.
QWidget* Texam_2_f::buildSessionPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* edits = new QGridLayout;
    struct SessionEdit {
        const char* name;
        const char* field;
        const char* caption;
        int width;
    };
    QList<QWidget*> chain;
    int column = 0;
    // The order of these entries sets both the column order and the Enter chain: sdate, treat, tp,
    // skill, sp, then the save button.
    for (const SessionEdit& s : {SessionEdit{"DBE_sdate_2", "sdate", "تاریخ", 90},
                                 SessionEdit{"DBE_treat", "treat", "درمانهای ذهنی", 0},
                                 SessionEdit{"DBE_tp", "tp", "پیشرفت", 50},
                                 SessionEdit{"DBE_skill", "skill", "مهارتهای گفتاری", 0},
                                 SessionEdit{"DBE_sp", "sp", "پیشرفت", 50}}) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(s.name));
        if (s.width > 0)
            edit->setFixedWidth(s.width);
        // Sky blue marks an edit without focus; eventFilter turns it white while the edit has
        // focus.
        setBaseColour(edit, skyBlue);
        edit->installEventFilter(this);
        m_itmBinder->bind(edit, QLatin1String(s.field));
        edits->addWidget(new QLabel(QString::fromUtf8(s.caption), page), 0, column);
        edits->addWidget(edit, 1, column);
        // A width of 50 also marks the two progress edits that get a percent label below them.
        if (s.width == 50)
            edits->addWidget(new QLabel(QStringLiteral("درصد"), page), 2, column);
        // Fixed-width columns do not stretch, so the two free text columns share the extra width.
        edits->setColumnStretch(column, s.width > 0 ? 0 : 1);
        ++column;
        chain << edit;
        if (qstrcmp(s.field, "treat") == 0)
            m_treat = edit;
    }
    auto* buttons = new QHBoxLayout;
    auto* insert = formButton(page, "BB_Insert_2", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    auto* update = formButton(page, "BB_Update_2", QStringLiteral("ویرایش"), QStringLiteral("Update Edit"));
    m_save2 = formButton(page, "BB_Save_2", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    auto* del = formButton(page, "BB_Delete_2", QStringLiteral("حذف"), QStringLiteral("Delete"));
    auto* refresh = formButton(page, "BB_refresh_exam2itm", QStringLiteral("بازخوانی"), QStringLiteral("Refresh "));
    for (QPushButton* b : {insert, update, m_save2, del, refresh})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // Each edit maps to the next one and the last maps to m_save2. Only the five edits are keys,
    // so eventFilter acts on them alone.
    for (int i = 0; i + 1 < chain.size(); ++i)
        m_sessionChain.insert(chain[i], chain[i + 1]);
    m_sessionChain.insert(chain.last(), m_save2);
    m_itmGrid = new DataGrid(m_itm, page);
    m_itmGrid->setObjectName(QStringLiteral("DBG_exam2itm"));
    layout->addLayout(edits);
    layout->addLayout(buttons);
    layout->addWidget(m_itmGrid, 1);
    connect(insert, &QPushButton::clicked, this, &Texam_2_f::BB_Insert_2Click);
    connect(update, &QPushButton::clicked, this, &Texam_2_f::BB_Update_2Click);
    connect(m_save2, &QPushButton::clicked, this, &Texam_2_f::BB_Save_2Click);
    connect(del, &QPushButton::clicked, this, &Texam_2_f::BB_Delete_2Click);
    // Refresh goes through refreshSessions, which also clears the pending new session and any open
    // update.
    connect(refresh, &QPushButton::clicked, this, &Texam_2_f::refreshSessions);
    return page;
}

void Texam_2_f::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    // Each menu item's triggered signal goes to its handler. Escape goes through close(), so
    // closeEvent still writes the window bounds.
    connect(addMenuItem(this, m_menu, "MN_Search_Per", QStringLiteral("جستجو شخص"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &Texam_2_f::searchPerson);
    connect(addMenuItem(this, m_menu, "MN_Per_Fast", QStringLiteral("ثبت سریع شخص"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &Texam_2_f::quickRegistration);
    connect(addMenuItem(this, m_menu, "MN_Per_Register", QStringLiteral("ثبت کامل شخص")), &QAction::triggered, this,
            &Texam_2_f::completeRegistration);
    connect(addMenuItem(this, m_menu, "MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, [this] { close(); });
    connect(addMenuItem(this, m_menu, "MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    QMenu* print = m_menu->addMenu(QStringLiteral("Print"));
    for (int n = 1; n <= 4; ++n) {
        QMenu* sub = print->addMenu(QString::number(n));
        QAction* show = sub->addAction(QStringLiteral("Show"));
        if (n == 1)
            show->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
        sub->addAction(QStringLiteral("Desgin"));
        sub->addAction(QStringLiteral("Target"));
    }
}

// ---------------------------------------------------------------- showing and closing

void Texam_2_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_firstShow([this] {
        const ProgramState& state = programState();
        if (state.selected_cp > 0)
            m_cp = state.selected_cp;
        if (!state.selected_np.isEmpty())
            m_np = state.selected_np;
        if (m_cp > 0 && !m_np.isEmpty()) {
            loadPersonDetail(m_cp);
            loadHeaders();
        }
    });
}

// The window bounds are written through the callback handed to closeModuleWindow.
void Texam_2_f::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event,
                      [this] { writeLocationSizeFile(windowLocationSizePath(formName), normalBounds(this)); });
}

// ---------------------------------------------------------------- persons and headers

void Texam_2_f::loadPersonDetail(int cp) {
    openTable(*m_detail, 2710, userLast({QString::number(cp)}));
    translateFieldTitles(*m_detail);
    m_detailGrid->setColumnWidths(100, {{2, 200}});
}

// Adding the missing intake fields means every bound edit and every entry in m_checks has a field.
// setHeaderValue silently ignores fields the set lacks. Only grid columns 0 to 3 stay visible.
void Texam_2_f::headerGridSetUp() {
    // Every control has its column, also when an answer leaves some out.
    if (m_hdr->isActive())
        for (const IntakeColumn& c : intakeColumns())
            if (!m_hdr->hasField(c.field))
                m_hdr->addField(c.field);
    for (int i = 0; i < m_hdr->fieldCount(); ++i)
        m_hdr->fieldDef(i).displayLabel.clear();
    m_hdrGrid->setColumnWidths(75);
    for (int column = 0; column < m_hdrGrid->model()->columnCount(); ++column)
        m_hdrGrid->setColumnHidden(column, column >= 4);
}

// Steps 2 and 3 of the person load: the person's headers, then the sessions of the last one.
void Texam_2_f::loadHeaders() {
    m_newHeader = false;
    m_hdrToUpdate = 0;
    m_hdrUpdateMode = false;
    openTable(*m_hdr, 2711, userLast({QString::number(m_cp)}));
    headerGridSetUp();
    if (hasRows(*m_hdr))
        m_hdr->last();
    showHeader();
    refreshSessions();
}

// A kind with no matching button, such as 0 or 5, must clear all the radios. An exclusive group
// will not uncheck its checked button, so exclusivity is switched off for the clearing and then
// restored.
void Texam_2_f::showHeader() {
    m_hdrBinder->refresh();
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        it.value()->setChecked(checked(currentText(*m_hdr, it.key())));
    const int kind = trimmedText(currentText(*m_hdr, u"c_kind")).toInt();
    if (QAbstractButton* b = m_kind->button(kind)) {
        b->setChecked(true);
    } else {
        m_kind->setExclusive(false);
        for (QAbstractButton* r : m_kind->buttons())
            r->setChecked(false);
        m_kind->setExclusive(true);
    }
}

// Sessions are reloaded here only while tab 1 is showing; otherwise sessionsTabShown loads them
// when the tab is opened. For example, if header 7 is open for update and the user moves to header
// 9, the mode is cleared and Save then takes the insert path, which needs m_newHeader.
void Texam_2_f::headerRowChanged() {
    showHeader();
    // Leaving the header opened for update ends the update: its values are never sent under another key.
    if (m_hdrUpdateMode && trimmedText(currentText(*m_hdr, u"id_hdr")).toInt() != m_hdrToUpdate) {
        m_hdrToUpdate = 0;
        m_hdrUpdateMode = false;
    }
    if (m_pages->currentIndex() == 1)
        refreshSessions();
}

// Does nothing when there is no row or the field is missing. A row in Browse state is put into
// edit, so the change is posted later by the confirm helpers.
void Texam_2_f::setHeaderValue(const QString& field, const QString& value) {
    if (!m_hdr->isActive() || m_hdr->isEmpty() || !m_hdr->hasField(field))
        return;
    if (m_hdr->state() == DataSet::State::Browse)
        m_hdr->edit();
    m_hdr->setValue(m_hdr->fieldIndex(field), value);
}

// Shows the matches in the overlay grid. With no match, and only with permission 2465, it offers
// to add a person through offerQuickPersonAdd and loads that person when the detail set finds a
// row.
void Texam_2_f::searchPerson() {
    const QString text = trimmedText(m_search->text());
    if (text.isEmpty())
        return;
    m_pages->setCurrentIndex(0);
    quickPersonSearch(*m_per, text);
    m_perGrid->translateTitles();
    m_perGrid->setColumnWidths(100, {{0, 200}});
    // The overlay gets the scroll area's rectangle, mapped into the form's coordinates.
    m_perGrid->setGeometry(QRect(m_scroll->mapTo(this, QPoint(0, 0)), m_scroll->size()));
    if (hasRows(*m_per)) {
        m_perGrid->show();
        m_perGrid->raise();
        m_perGrid->setFocus();
        return;
    }
    if (!hasPermission(2465)) {
        interaction().showMessage(QStringLiteral(" 0  Record found "));
        return;
    }
    const int cp = offerQuickPersonAdd(text);
    if (cp <= 0)
        return;
    loadPersonDetail(cp);
    // The person is taken from the detail row, not from the returned cp, and only when that row
    // exists. The search text is cleared only in that case.
    if (hasRows(*m_detail)) {
        takeDetailPerson();
        loadHeaders();
        m_search->clear();
    }
}

// Writes the selection into the shared program state as well, so the next showEvent, and any other
// code reading that state, sees this person.
void Texam_2_f::takeDetailPerson() {
    ProgramState& state = programState();
    state.selected_cp = trimmedText(currentText(*m_detail, u"cp")).toInt();
    state.selected_np = currentText(*m_detail, u"np");
    m_cp = state.selected_cp;
    m_np = state.selected_np;
}

// When the result set has no rows, the overlay still hides and the person already held in m_cp is
// reloaded if there is one.
void Texam_2_f::choosePerson() {
    if (hasRows(*m_per)) {
        ProgramState& state = programState();
        m_cp = trimmedText(currentText(*m_per, u"cp")).toInt();
        m_np = currentText(*m_per, u"np");
        state.selected_cp = m_cp;
        state.selected_np = m_np;
        m_search->clear();
    }
    m_perGrid->hide();
    if (m_cp > 0) {
        loadPersonDetail(m_cp);
        loadHeaders();
    }
}

// selected_cp is set to 0 first, so afterRegistration acts only when the registration form leaves
// a new cp behind.
void Texam_2_f::quickRegistration() {
    programState().selected_cp = 0;
    Show_per_ui_fast_f();
    afterRegistration();
}

// selected_cp is not reset here. If the register form leaves it unchanged, afterRegistration
// reloads the person who was selected before.
void Texam_2_f::completeRegistration() {
    programState().person_cp_to_edit = 0;
    Show_Person_Register_F();
    afterRegistration();
}

void Texam_2_f::afterRegistration() {
    if (programState().selected_cp <= 0)
        return;
    loadPersonDetail(programState().selected_cp);
    if (hasRows(*m_detail)) {
        takeDetailPerson();
        loadHeaders();
    }
}

// Needs a person. The new header exists only in m_hdr, carrying cp and the server date, until
// BB_SaveClick sends it. A second Insert returns to that same row instead of adding another.
void Texam_2_f::BB_InsertClick() {
    if (m_cp <= 0)
        return;
    m_hdrToUpdate = 0;
    m_hdrUpdateMode = false;
    if (m_newHeader && m_hdr->isActive() && !m_hdr->isEmpty()) {
        // One new header at a time: the one not saved yet is shown again, as typed.
        m_hdr->last();
        showHeader();
        m_sdate->setFocus();
        return;
    }
    // When the set was never opened, its fields are defined from intakeColumns() so the appended
    // row has every column that the controls write.
    if (!m_hdr->isActive()) {
        m_hdr->clearFields();
        for (const IntakeColumn& c : intakeColumns())
            m_hdr->addField(c.field, c.type, c.size);
        m_hdr->open();
        headerGridSetUp();
    }
    m_hdr->append();
    m_hdr->setValue(m_hdr->fieldIndex(u"cp"), QString::number(m_cp));
    m_hdr->setValue(m_hdr->fieldIndex(u"sdate"), programState().serverDate);
    m_newHeader = true;
    showHeader();
    m_sdate->setFocus();
}

// savedRowKey gives 0 both for no row and for an unsaved new row, whose id_hdr is not set yet, so
// neither can be opened for update. The key is kept so that headerRowChanged can end the update
// once the row is left.
void Texam_2_f::BB_updateClick() {
    const int key = savedRowKey(*m_hdr, u"id_hdr");
    if (key < 1)
        return;
    m_hdrToUpdate = key;
    m_hdrUpdateMode = true;
    m_hdr->edit();
    m_sdate->setFocus();
}

// A result of 0 or less from execOperation counts as failure. The state is left as it was, so Save
// can be pressed again.
void Texam_2_f::BB_SaveClick() {
    // The saved header read back from the server, shown with its sessions.
    auto showSaved = [this](const QString& key) {
        openTable(*m_hdr, 2715, userLast({key}));
        headerGridSetUp();
        if (hasRows(*m_hdr))
            m_hdr->last();
        showHeader();
        refreshSessions();
    };
    if (m_hdrToUpdate > 0 && m_hdrUpdateMode) {
        if (!confirmRowUpdate(*m_hdr))
            return;
        const QString key = QString::number(m_hdrToUpdate);
        if (execOperation(2714, intakeUpdateParam(key, intakeValues(*m_hdr), user())) <= 0)
            return;
        showSaved(key);
        m_hdrToUpdate = 0;
        m_hdrUpdateMode = false;
        interaction().showMessage(QStringLiteral("(: Update Successfully "));
        return;
    }
    if (!confirmNewRow(*m_hdr, m_newHeader))
        return;
    // The value returned by the insert is used as the new header's key to read it back.
    const qint64 key = execOperation(2713, intakeInsertParam(intakeValues(*m_hdr), user()));
    if (key <= 0)
        return; // the row stays, to be saved again
    m_newHeader = false;
    showSaved(QString::number(key));
    interaction().showMessage(QStringLiteral("(: Insert Successfully "));
}

// When the delete does not happen, nothing is reloaded or shown. Otherwise the person's headers
// are read again and the last one becomes current.
void Texam_2_f::BB_DelClick() {
    if (!deleteCurrentRow(*m_hdr, u"id_hdr", 2716))
        return;
    if (m_cp > 0)
        loadHeaders();
    interaction().showMessage(QStringLiteral("(: Deleted Successfully "));
}

// ---------------------------------------------------------------- sessions

void Texam_2_f::refreshSessions() {
    if (!m_hdr->isActive() || trimmedText(currentText(*m_hdr, u"id_hdr")).toInt() <= 0)
        return;
    m_newSession = false;
    m_itmToUpdate = 0;
    m_itmUpdateMode = false;
    openTable(*m_itm, 2712, userLast({trimmedText(currentText(*m_hdr, u"id_hdr"))}));
    sessionGridSetUp();
    if (hasRows(*m_itm))
        m_itm->last();
    m_itmBinder->refresh();
}

// With the labels cleared, only indices 3 to 7 stay visible: index 3 keeps the default width of
// 75, and indices 4 to 7 get the listed widths.
void Texam_2_f::sessionGridSetUp() {
    for (int i = 0; i < m_itm->fieldCount(); ++i)
        m_itm->fieldDef(i).displayLabel.clear();
    // Shown: the fourth to the eighth column (date, mental work, its progress, speech skills, their progress).
    m_itmGrid->setColumnWidths(75, {{4, 420}, {5, 50}, {6, 380}, {7, 50}});
    for (int column = 0; column < m_itmGrid->model()->columnCount(); ++column)
        m_itmGrid->setColumnHidden(column, column < 3 || column >= 8);
}

// Each message case is followed by refreshSessions, which returns early in both of them; only a
// saved header loads its sessions.
void Texam_2_f::sessionsTabShown() {
    if (m_hdr->isActive() && trimmedText(currentText(*m_hdr, u"id_hdr")).toInt() < 1)
        interaction().showMessage(QStringLiteral(" please save a examination for a person  "));
    else if (!m_hdr->isActive())
        interaction().showMessage(QStringLiteral("please add a examination for a person  "));
    refreshSessions();
}

// Keeps the session edits on the current row, and ends an update once the row opened for it is
// left.
void Texam_2_f::sessionRowChanged() {
    m_itmBinder->refresh();
    // Leaving the row opened for update ends the update.
    if (m_itmUpdateMode && trimmedText(currentText(*m_itm, u"id_itm")).toInt() != m_itmToUpdate) {
        m_itmToUpdate = 0;
        m_itmUpdateMode = false;
    }
}

// Needs a saved current header. The locally defined set has no id_itm field, so savedRowKey gives
// 0 for its rows and Update ignores them.
void Texam_2_f::BB_Insert_2Click() {
    if (!m_hdr->isActive() || trimmedText(currentText(*m_hdr, u"id_hdr")).toInt() <= 0)
        return;
    m_itmToUpdate = 0;
    m_itmUpdateMode = false;
    if (m_newSession && m_itm->isActive() && !m_itm->isEmpty()) {
        // One new row at a time: the one not saved yet is shown again, as typed.
        m_itm->last();
        m_itmBinder->refresh();
        m_treat->setFocus();
        return;
    }
    if (editing(*m_itm))
        m_itm->cancel(); // an edit of a stored row never becomes a new row
    if (!m_itm->isActive()) {
        m_itm->clearFields();
        m_itm->addField(QStringLiteral("sdate"), FieldType::Text, 10);
        m_itm->addField(QStringLiteral("treat"), FieldType::Text, 200);
        m_itm->addField(QStringLiteral("skill"), FieldType::Text, 200);
        m_itm->addField(QStringLiteral("tp"), FieldType::Float);
        m_itm->addField(QStringLiteral("sp"), FieldType::Float);
        m_itm->open();
    }
    m_itm->append();
    m_itm->setValue(m_itm->fieldIndex(u"sdate"), programState().serverDate);
    m_newSession = true;
    m_itmBinder->refresh();
    m_treat->setFocus();
}

// As for headers, a key below 1 means no stored row, and the key lets sessionRowChanged end the
// update when the row changes.
void Texam_2_f::BB_Update_2Click() {
    const int key = savedRowKey(*m_itm, u"id_itm");
    if (key < 1)
        return;
    m_itmToUpdate = key;
    m_itmUpdateMode = true;
    m_itm->edit();
    m_treat->setFocus();
}

// The values are read from the current session row in a fixed order: sdate, treat, tp, skill, sp.
// The insert also sends the current header's id_hdr and cp.
void Texam_2_f::BB_Save_2Click() {
    auto values = [this] {
        return SessionValues{currentText(*m_itm, u"sdate"), currentText(*m_itm, u"treat"), currentText(*m_itm, u"tp"),
                             currentText(*m_itm, u"skill"), currentText(*m_itm, u"sp")};
    };
    if (m_itmToUpdate > 0 && m_itmUpdateMode) {
        if (!confirmRowUpdate(*m_itm))
            return;
        if (execOperation(2719, sessionUpdateParam(QString::number(m_itmToUpdate), values(), user())) <= 0)
            return;
        refreshSessions();
        m_itmToUpdate = 0;
        m_itmUpdateMode = false;
        interaction().showMessage(QStringLiteral("(: Update Successfully "));
        return;
    }
    // Only a new row is inserted: a stored row changes through Update alone.
    if (!confirmNewRow(*m_itm, m_newSession))
        return;
    const qint64 key = execOperation(2718, sessionInsertParam(trimmedText(currentText(*m_hdr, u"id_hdr")),
                                                              trimmedText(currentText(*m_hdr, u"cp")), values(), user()));
    // After a failed insert the row is put back into edit with the focus on treat and m_newSession
    // still set, so Save can try again.
    if (key <= 0) {
        m_itm->edit();
        m_treat->setFocus();
        interaction().showMessage(QStringLiteral(":( not inserted "));
        return;
    }
    m_newSession = false;
    // The local set, with the fields Insert defined, is closed and emptied of fields before the
    // reload.
    m_itm->close();
    m_itm->clearFields();
    refreshSessions();
    interaction().showMessage(QStringLiteral("(: Insert Successfully "));
}

// The sessions are reloaded only after a successful delete; otherwise the method returns quietly.
void Texam_2_f::BB_Delete_2Click() {
    if (!deleteCurrentRow(*m_itm, u"id_itm", 2717))
        return;
    interaction().showMessage(QStringLiteral("(: Deleted Successfully "));
    refreshSessions();
}

// Enter in the search edit runs searchPerson and is consumed, but only when the text is not blank;
// blank text lets the key pass on. On the chained edits, focus changes switch the colour, and
// Enter moves focus along m_sessionChain and is consumed. Every other event goes to
// QWidget::eventFilter.
bool Texam_2_f::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == m_search && isEnterPress(event)) {
        if (trimmedText(m_search->text()).isEmpty())
            return false;
        searchPerson();
        return true;
    }
    if (widget && m_sessionChain.contains(widget)) {
        if (event->type() == QEvent::FocusIn)
            setBaseColour(widget, Qt::white);
        else if (event->type() == QEvent::FocusOut)
            setBaseColour(widget, skyBlue);
        else if (isEnterPress(event)) {
            focusNextInChain(m_sessionChain, widget, m_save2);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
