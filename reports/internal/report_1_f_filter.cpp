// The runner's filter panel: the controls over the shared filter row, shown by
// the user's rights, with its searches, pickers, date keys and reset.
#include "reports/internal/report_1_f.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/tableview.h"
#include "core/net/spparam.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/openers.h"

#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kv {

// Builds the panel as a grid of rows, one line() call per row, and only creates and binds widgets.
// Every control is registered through named(), so resetFilter, multiSelect and the search handlers
// can fetch it by object name. A name missing from m_controls yields a null pointer there.
QWidget* TReport_1_F::buildFilterPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel_Filter"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(3);
    m_binder = new FieldBinder(&sharedFilter(), this);
    auto named = [this](QWidget* w, const QString& name) {
        w->setObjectName(name);
        m_controls.insert(name, w);
        return w;
    };
    auto label = [&](const QString& name, const QString& caption) {
        return named(new QLabel(caption, panel), name);
    };
    // An empty column leaves the edit unbound, as for the three search boxes and the two read-only
    // person boxes. Every edit gets the form as its event filter, so its keys reach eventFilter.
    auto edit = [&](const QString& name, const QString& column = {}) {
        auto* e = new QLineEdit(panel);
        named(e, name);
        if (!column.isEmpty())
            m_binder->bind(e, column);
        e->installEventFilter(this);
        return e;
    };
    // Takes the lookup source, key field and result field from the filter row's definition of the
    // display column, then binds the combo to the row through that definition's key field.
    auto lookup = [&](const QString& name, const QString& display) {
        const FieldDef& def = sharedFilter().fieldDef(sharedFilter().fieldIndex(display));
        auto* combo = new LookupCombo(def.lookupDataSet, def.lookupKeyField, def.lookupResultField, panel);
        named(combo, name);
        combo->bindTo(&sharedFilter(), def.keyField);
        combo->installEventFilter(this);
        m_lookups << combo;
        return combo;
    };
    auto button = [&](const QString& name, const QString& hint = QStringLiteral("Multi select")) {
        auto* b = new QPushButton(QStringLiteral("..."), panel);
        named(b, name);
        b->setToolTip(hint);
        b->setMaximumWidth(30);
        return b;
    };
    int row = 0;
    // Places widgets left to right from column 0. A null entry leaves its cell empty but still
    // takes a column, so {nullptr, nullptr, combo} puts the combo in column 2, under the other
    // combos.
    auto line = [&](QList<QWidget*> widgets) {
        int col = 0;
        for (QWidget* w : widgets) {
            if (w)
                grid->addWidget(w, row, col);
            ++col;
        }
        ++row;
    };
    const bool haveFilter = sharedFilter().isActive();
    // A lookup is made only when the row was open at build time and has the display column.
    // Otherwise an empty named label fills the cell for the life of the panel, so m_lookups and
    // the cascade wiring below skip it while m_controls still holds the name.
    auto lk = [&](const QString& name, const QString& display) -> QWidget* {
        return haveFilter && sharedFilter().fieldIndex(display) >= 0 ? lookup(name, display) : named(new QLabel(panel), name);
    };

    line({label("L_fdate", QStringLiteral("تاریخ از ")), edit("DBE_fdate", "fdate"), label("L_tdate", QStringLiteral("تا")),
          edit("DBE_tdate", "tdate")});
    line({label("L_ftime", QStringLiteral("زمان از ")), edit("DBE_ftime", "ftime"), label("L_ttime", QStringLiteral("تا")),
          edit("DBE_ttime", "ttime")});
    auto* searchPer = edit("E_Search_Per");
    searchPer->setPlaceholderText(QStringLiteral("جستجوی شخص"));
    auto* selCp = edit("E_selected_cp");
    auto* selNp = edit("E_selected_np");
    selCp->setReadOnly(true);
    selNp->setReadOnly(true);
    auto* perButton = button("BB_multi_select_per", QStringLiteral("انتخاب شخص پیش فرض"));
    line({searchPer, selCp, selNp, perButton});
    auto* searchExpert = edit("E_Search_Expert");
    searchExpert->setPlaceholderText(QStringLiteral("متخصص"));
    auto* expertButton = button("BB_multi_select_expert");
    line({searchExpert, edit("DBE_cp_expert", "cp_expert"), lk("DBLCB_name_expert", "name_expert"), expertButton});
    auto* searchSer = edit("E_Search_Ser");
    searchSer->setPlaceholderText(QStringLiteral("خدمت"));
    auto* serButton = button("BB_multi_select_ser");
    line({searchSer, edit("DBE_cs", "cs"), lk("DBLCB_ns", "ns"), serButton});
    auto* insuraButton = button("BB_multi_select_insura");
    line({label("L_insura", QStringLiteral("بیمه")), edit("DBE_c_insura", "c_insura"), lk("DBLCB_n_insura", "n_insura"),
          insuraButton});
    line({nullptr, nullptr, lk("DBLCB_n_insura_sub", "n_insura_sub")});
    auto* serCButton = button("BB_multi_select_ser_c");
    line({label("L_cc", QStringLiteral("بخش")), edit("DBE_cc", "cc"), lk("DBLCB_nc", "nc"), serCButton});
    line({nullptr, nullptr, lk("DBLCB_ncs", "ncs")});
    line({nullptr, nullptr, lk("DBLCB_n_kind", "n_kind")});
    line({label("L_pay", QStringLiteral("نوع پرداخت")), nullptr, lk("DBLCB_n_pay", "n_pay")});
    line({label("L_bnk", QStringLiteral("بانک")), nullptr, lk("DBLCB_n_bnk", "n_bnk")});
    auto* branchButton = button("BB_multi_select_branch");
    line({label("L_branch", QStringLiteral("شعبه")), edit("DBE_c_branch", "c_branch"), lk("DBLCB_n_branch", "n_branch"),
          branchButton});
    auto* shiftButton = button("BB_multi_select_shift");
    line({label("L_shift", QStringLiteral("شیفت")), edit("DBE_c_shift", "c_shift"), lk("DBLCB_n_shift", "n_shift"),
          shiftButton});
    auto* userButton = button("BB_multi_select_user");
    line({label("L_user", QStringLiteral("کاربر")), edit("DBE_ins_cp", "ins_cp"), nullptr, userButton});
    line({label("L_descr", QStringLiteral("شرح")), edit("DBE_descr", "descr")});
    line({label("L_den_lab", QStringLiteral("لابراتوار")), edit("DBE_cp_den_lab", "cp_den_lab"),
          lk("DBLCB_n_den_lab", "n_den_lab")});
    line({label("L_special_filter", QStringLiteral("فیلتر های خاص")), nullptr,
          lk("DBLCB_n_special_filter", "n_special_filter")});
    auto* technicianButton = button("BB_multi_select_technican");
    line({label("L_technician", QStringLiteral("تکنسین")), edit("DBE_cp_technician", "cp_technician"),
          lk("DBLCB_n_technician", "n_technician"), technicianButton});
    line({label("L_from_price", QStringLiteral("از مبلغ")), edit("DBE_from_price", "from_price"),
          label("L_to_price", QStringLiteral("تا")), edit("DBE_to_price", "to_price")});
    line({label("L_special_date", QStringLiteral("تاریخ خاص")), nullptr,
          lk("DBLCB_n_special_date", "n_special_date")});
    line({label("L_special_insura", QStringLiteral("بیمه خاص")), nullptr,
          lk("DBLCB_n_special_insura", "n_special_insura")});
    m_memo = new QPlainTextEdit(panel);
    named(m_memo, QStringLiteral("memo_text"));
    m_memo->setMaximumHeight(70);
    auto* teeth = button("BB_Select_descr_a", QString());
    line({label("L_memo_text", QStringLiteral("متن")), m_memo, nullptr, teeth});
    auto* reset = new QPushButton(QStringLiteral("لغو"), panel);
    named(reset, QStringLiteral("BB_Cancel"));
    reset->setToolTip(QStringLiteral("لغو تغييرات (F9)"));
    line({nullptr, reset});
    // Extra height goes to an empty row below the last line, which keeps the rows packed at the
    // top. The combo column gets twice the stretch of the edit column.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);

    // The drop grids open over the panel.
    m_perGrid = new DataGrid(&m_per, panel);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_experts = std::make_unique<TableView>(mainTables().CDS_expert);
    m_expertGrid = new DataGrid(&m_experts->table(), panel);
    m_expertGrid->setObjectName(QStringLiteral("DBG_Expert"));
    m_services = std::make_unique<TableView>(mainTables().CDS_ser);
    m_serviceGrid = new DataGrid(&m_services->table(), panel);
    m_serviceGrid->setObjectName(QStringLiteral("DBG_Ser"));
    // Hidden until a search finds rows. The event filter lets eventFilter see keys pressed in
    // them.
    for (DataGrid* g : {m_perGrid, m_expertGrid, m_serviceGrid}) {
        g->hide();
        g->installEventFilter(this);
    }

    // personSearch reads the box itself, so the typed text is not passed on.
    connect(searchPer, &QLineEdit::textChanged, this, [this] { personSearch(); });
    connect(m_perGrid, &DataGrid::activated, this, &TReport_1_F::choosePerson);
    connect(searchExpert, &QLineEdit::textChanged, this, &TReport_1_F::expertSearch);
    connect(m_expertGrid, &DataGrid::activated, this, &TReport_1_F::chooseExpert);
    connect(searchSer, &QLineEdit::textChanged, this, &TReport_1_F::serviceSearch);
    connect(m_serviceGrid, &DataGrid::activated, this, &TReport_1_F::chooseService);
    connect(perButton, &QPushButton::clicked, this, [this] { takeChosenPersonOnly(); });
    connect(expertButton, &QPushButton::clicked, this, [this] { multiSelect(QStringLiteral("expert")); });
    connect(insuraButton, &QPushButton::clicked, this, [this] { multiSelect(QStringLiteral("insura")); });
    connect(serButton, &QPushButton::clicked, this, [this] { multiSelect(QStringLiteral("service")); });
    connect(serCButton, &QPushButton::clicked, this, [this] { multiSelect(QStringLiteral("ser_c")); });
    for (QPushButton* b : {branchButton, shiftButton, technicianButton})
        connect(b, &QPushButton::clicked, this, [] { interaction().showMessage(QStringLiteral("coming soon")); });
    connect(userButton, &QPushButton::clicked, this, &TReport_1_F::chooseUser);
    connect(teeth, &QPushButton::clicked, this, &TReport_1_F::chooseTeeth);
    connect(reset, &QPushButton::clicked, this, &TReport_1_F::resetFilter);
    // Two combos drive a dependent list. When one closes up, its code column narrows the matching
    // sub-table and the dependent code is reset. For example, section code 3 filters CDS_ser_cs to
    // cc equal to "3" and sets ccs to "0". An empty or non-numeric code reads as 0 and leaves
    // everything unchanged.
    for (LookupCombo* combo : m_lookups) {
        if (combo->objectName() == u"DBLCB_nc")
            connect(combo, &LookupCombo::closedUp, this, [this] {
                const int cc = currentText(sharedFilter(), u"cc").toInt();
                if (cc <= 0)
                    return;
                mainTables().CDS_ser_cs.setFilter(Filter::eq(QStringLiteral("cc"), QString::number(cc)));
                mainTables().CDS_ser_cs.setFiltered(true);
                // The row must be in edit state before the dependent field is written.
                // refreshFilter then shows the reset value.
                editFilter();
                sharedFilter().fieldByName(u"ccs").setAsString(QStringLiteral("0"));
                refreshFilter();
            });
        if (combo->objectName() == u"DBLCB_n_insura")
            connect(combo, &LookupCombo::closedUp, this, [this] {
                const int c = currentText(sharedFilter(), u"c_insura").toInt();
                if (c <= 0)
                    return;
                mainTables().CDS_insura_sub.setFilter(Filter::eq(QStringLiteral("c_insura"), QString::number(c)));
                mainTables().CDS_insura_sub.setFiltered(true);
                editFilter();
                sharedFilter().fieldByName(u"c_insura_sub").setAsString(QStringLiteral("0"));
                refreshFilter();
            });
    }
    return panel;
}

void TReport_1_F::editFilter() {
    editSharedFilter();
}

// Posts any pending edit so it is stored, then puts the row back in edit state so the controls can
// keep writing to it.
void TReport_1_F::postFilter() {
    DataSet& f = sharedFilter();
    if (isEditing(f))
        f.post();
    editFilter();
}

// Called after code writes fields directly, so the bound edits and every lookup combo re-read the
// row.
void TReport_1_F::refreshFilter() {
    m_binder->refresh();
    for (LookupCombo* combo : m_lookups)
        combo->refresh();
}

// Undoes each multi-select choice in the program state and restores the controls that multiSelect
// disabled and coloured red, then replaces the filter row with a new one. The section pair is only
// re-enabled, not recoloured. This matches multiSelect, which leaves those controls' colour alone
// when nothing is chosen.
void TReport_1_F::resetFilter() {
    ProgramState& s = programState();
    auto colour = [this](const char* name, bool enabled, const QColor& c) {
        if (QWidget* w = m_controls.value(QString::fromLatin1(name))) {
            w->setEnabled(enabled);
            setBaseColour(w, c);
        }
    };
    s.insura_select_codes.clear();
    s.insura_select_names.clear();
    for (const char* n : {"DBE_c_insura", "DBLCB_n_insura"})
        colour(n, true, skyBlue);
    m_controls.value(QStringLiteral("BB_multi_select_insura"))->setToolTip(QString());
    s.expert_select_codes.clear();
    s.expert_select_names.clear();
    for (const char* n : {"DBE_cp_expert", "DBLCB_name_expert", "E_Search_Expert"})
        colour(n, true, skyBlue);
    m_controls.value(QStringLiteral("BB_multi_select_expert"))->setToolTip(QString());
    s.ser_c_select_codes.clear();
    s.ser_c_select_names.clear();
    for (const char* n : {"DBE_cc", "DBLCB_nc"})
        m_controls.value(QString::fromLatin1(n))->setEnabled(true);
    s.service_select_codes.clear();
    s.service_select_names.clear();
    for (const char* n : {"E_Search_Ser", "DBE_cs", "DBLCB_ns"})
        colour(n, true, skyBlue);
    m_controls.value(QStringLiteral("BB_multi_select_ser"))->setToolTip(QString());
    // The remembered person in the program state is kept; only its two display boxes are emptied.
    qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_selected_cp")))->clear();
    qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_selected_np")))->clear();
    DataSet& f = sharedFilter();
    if (f.isActive()) {
        // The service view loses its search filter before the row is rebuilt.
        m_services->setFilter(Filter());
        // A fresh row: every filter column empty.
        if (isEditing(f))
            f.cancel();
        while (!f.isEmpty())
            f.deleteRecord();
        f.append();
    }
    refreshFilter();
    update();
}

// Copies the person remembered in the program state into the filter row. It needs a positive code,
// a non-empty name and an open filter row; otherwise nothing changes. The np_mobil, np_nid and
// np_unid columns are filled from a lookup keyed by the code, but only when that lookup returns
// exactly one row. With none or several rows they keep their earlier values.
void TReport_1_F::takeChosenPerson() {
    const ProgramState& s = programState();
    if (s.selected_cp <= 0 || s.selected_np.isEmpty() || !sharedFilter().isActive())
        return;
    editFilter();
    DataSet& f = sharedFilter();
    f.fieldByName(u"cp").setAsInteger(s.selected_cp);
    f.fieldByName(u"np_no_lookup").setAsString(s.selected_np);
    openTable(m_selectedCp, 1729, Login_Session().withPrefix({QString::number(s.selected_cp)}));
    if (m_selectedCp.isActive() && m_selectedCp.recordCount() == 1) {
        f.fieldByName(u"np_mobil").setAsString(currentText(m_selectedCp, u"mobil"));
        f.fieldByName(u"np_nid").setAsString(currentText(m_selectedCp, u"nid"));
        f.fieldByName(u"np_unid").setAsString(currentText(m_selectedCp, u"unid"));
    }
    showChosenPerson(QString::number(s.selected_cp), s.selected_np);
}

// Has the same preconditions and writes the same cp and np_no_lookup columns as takeChosenPerson,
// but does no lookup, so the other person columns keep what they held. The person button calls
// this one.
void TReport_1_F::takeChosenPersonOnly() {
    const ProgramState& s = programState();
    if (s.selected_cp <= 0 || s.selected_np.isEmpty() || !sharedFilter().isActive())
        return;
    editFilter();
    sharedFilter().fieldByName(u"cp").setAsInteger(s.selected_cp);
    sharedFilter().fieldByName(u"np_no_lookup").setAsString(s.selected_np);
    showChosenPerson(QString::number(s.selected_cp), s.selected_np);
}

// Yellow marks a chosen person and sky blue an empty one, which is what forgetPerson passes. The
// refresh shows the values the callers just wrote to the row.
void TReport_1_F::showChosenPerson(const QString& cp, const QString& np) {
    auto* cpBox = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_selected_cp")));
    auto* npBox = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_selected_np")));
    cpBox->setText(cp);
    npBox->setText(np);
    const QColor c = cp.isEmpty() ? skyBlue : QColor(Qt::yellow);
    setBaseColour(cpBox, c);
    setBaseColour(npBox, c);
    refreshFilter();
}

// A blank box returns at once and leaves the drop grid as it was. Otherwise the trimmed text, the
// value 20 and the user code go to the server query, and the grid shows only when rows come back.
void TReport_1_F::personSearch() {
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_Search_Per")));
    const QString t = box->text().trimmed();
    if (t.isEmpty())
        return;
    openTable(m_per, 2467, spParam({t, QStringLiteral("20"), Login_Session().userCodeText}));
    if (hasRows(m_per)) {
        m_perGrid->translateTitles();
        m_perGrid->setColumnWidths(100, {{0, 120}});
        QWidget* anchor = m_controls.value(QStringLiteral("DBE_ttime"));
        const QWidget* panel = m_perGrid->parentWidget();
        // The grid opens at the to-time edit's position, 370 wide and 50 short of the panel's
        // height, but never under 100. A 400-high panel gives 350; a 120-high one gives 100.
        m_perGrid->setGeometry(anchor->x(), anchor->y(), 370, qMax(100, panel->height() - 50));
        m_perGrid->show();
        m_perGrid->raise();
    } else {
        m_perGrid->hide();
    }
}

// Does nothing without a current match. The chosen code and name are stored in the program state
// so the takeChosenPerson methods can reapply them later. The person columns of the filter row are
// written from the same match row.
void TReport_1_F::choosePerson() {
    if (!hasRows(m_per))
        return;
    const QString cp = currentText(m_per, u"cp");
    const QString np = currentText(m_per, u"np");
    ProgramState& s = programState();
    s.selected_cp = cp.toInt();
    s.selected_np = np;
    editFilter();
    DataSet& f = sharedFilter();
    f.fieldByName(u"cp").setAsString(cp);
    f.fieldByName(u"np_no_lookup").setAsString(np);
    f.fieldByName(u"np_mobil").setAsString(currentText(m_per, u"mobil"));
    f.fieldByName(u"np_nid").setAsString(currentText(m_per, u"nid"));
    f.fieldByName(u"np_unid").setAsString(currentText(m_per, u"unid"));
    showChosenPerson(cp, np);
    // Signals stay blocked while the box is cleared, so clearing it does not run personSearch. The
    // blocker lasts until the method ends.
    QSignalBlocker quiet(m_controls.value(QStringLiteral("E_Search_Per")));
    qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_Search_Per")))->clear();
    m_perGrid->hide();
    m_controls.value(QStringLiteral("E_Search_Expert"))->setFocus();
}

void TReport_1_F::forgetPerson() {
    editFilter();
    if (sharedFilter().isActive()) {
        sharedFilter().fieldByName(u"cp").setAsString(QStringLiteral("0"));
        sharedFilter().fieldByName(u"np_no_lookup").setAsString(QString());
    }
    showChosenPerson(QString(), QString());
}

// A blank box ends the match list. Otherwise the shared expert view is filtered through the free
// function kv::expertSearch; the qualified name reaches it instead of this member of the same
// name. The grid is placed like the person grid, but 100 short of the panel height, and shows only
// when the filter leaves rows.
void TReport_1_F::expertSearch(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        endSearchMatches(*m_experts, *m_expertGrid);
        return;
    }
    m_experts->setFilter(kv::expertSearch(t));
    QWidget* anchor = m_controls.value(QStringLiteral("DBE_ttime"));
    m_expertGrid->setGeometry(anchor->x(), anchor->y(), 370, qMax(100, m_expertGrid->parentWidget()->height() - 100));
    m_expertGrid->setVisible(hasRows(m_experts->table()));
    m_expertGrid->raise();
}

// Writes the current match's cp into cp_expert. The search box is cleared with signals blocked and
// the match list is ended explicitly, then focus moves to the service search.
void TReport_1_F::chooseExpert() {
    if (!hasRows(m_experts->table()))
        return;
    editFilter();
    sharedFilter().fieldByName(u"cp_expert").setAsString(currentText(m_experts->table(), u"cp"));
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_Search_Expert")));
    {
        QSignalBlocker quiet(box);
        box->clear();
    }
    endSearchMatches(*m_experts, *m_expertGrid);
    refreshFilter();
    m_controls.value(QStringLiteral("E_Search_Ser"))->setFocus();
}

// Matches services whose ns contains the trimmed text. Blank text ends the list, and the grid is
// placed and shown as in expertSearch.
void TReport_1_F::serviceSearch(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        endSearchMatches(*m_services, *m_serviceGrid);
        return;
    }
    m_services->setFilter(Filter::contains(QStringLiteral("ns"), t));
    QWidget* anchor = m_controls.value(QStringLiteral("DBE_ttime"));
    m_serviceGrid->setGeometry(anchor->x(), anchor->y(), 370,
                               qMax(100, m_serviceGrid->parentWidget()->height() - 100));
    m_serviceGrid->setVisible(hasRows(m_services->table()));
    m_serviceGrid->raise();
}

// Writes the match's cs code into the filter row. As chooseExpert does, it clears the search
// quietly and ends the list, then moves focus to the insurance code edit.
void TReport_1_F::chooseService() {
    if (!hasRows(m_services->table()))
        return;
    editFilter();
    sharedFilter().fieldByName(u"cs").setAsString(currentText(m_services->table(), u"cs"));
    auto* box = qobject_cast<QLineEdit*>(m_controls.value(QStringLiteral("E_Search_Ser")));
    {
        QSignalBlocker quiet(box);
        box->clear();
    }
    endSearchMatches(*m_services, *m_serviceGrid);
    refreshFilter();
    m_controls.value(QStringLiteral("DBE_c_insura"))->setFocus();
}

// Runs the picker dialog named by the argument, then reads the codes that dialog left in the
// program state. Any name other than expert, insura or service falls to the section picker. A
// choice counts only when the codes text is not blank; whitespace-only codes are cleared together
// with the names.
void TReport_1_F::multiSelect(const QString& picker) {
    ProgramState& s = programState();
    QString* codes = nullptr;
    QString* names = nullptr;
    QStringList controls;
    QString buttonName;
    bool colourThem = true;
    if (picker == u"expert") {
        Show_expert_f();
        codes = &s.expert_select_codes;
        names = &s.expert_select_names;
        controls = {"DBE_cp_expert", "DBLCB_name_expert", "E_Search_Expert"};
        buttonName = QStringLiteral("BB_multi_select_expert");
    } else if (picker == u"insura") {
        Show_insura_f();
        codes = &s.insura_select_codes;
        names = &s.insura_select_names;
        controls = {"DBE_c_insura", "DBLCB_n_insura"};
        buttonName = QStringLiteral("BB_multi_select_insura");
    } else if (picker == u"service") {
        Show_service_select_f();
        codes = &s.service_select_codes;
        names = &s.service_select_names;
        controls = {"E_Search_Ser", "DBE_cs", "DBLCB_ns"};
        buttonName = QStringLiteral("BB_multi_select_ser");
    } else {
        Show_ser_c_f();
        codes = &s.ser_c_select_codes;
        names = &s.ser_c_select_names;
        controls = {"DBE_cc", "DBLCB_nc"};
        buttonName = QStringLiteral("BB_multi_select_ser_c");
        colourThem = false;
    }
    // With a choice, the button's tooltip lists the chosen names and the single-value controls are
    // disabled and red. With no choice they are enabled again and, except for the section pair,
    // set back to sky blue.
    const bool chosen = !codes->trimmed().isEmpty();
    QWidget* button = m_controls.value(buttonName);
    if (chosen)
        button->setToolTip(*names);
    else {
        codes->clear();
        names->clear();
        // The section button's tooltip is left as it was when nothing is chosen.
        if (picker == u"service" || picker == u"expert" || picker == u"insura")
            button->setToolTip(QString());
    }
    for (const QString& name : controls) {
        QWidget* w = m_controls.value(name);
        w->setEnabled(!chosen);
        if (colourThem || chosen)
            setBaseColour(w, chosen ? QColor(Qt::red) : skyBlue);
    }
}

// Writes the chosen user's code from the program state, as text, into ins_cp, but only while the
// filter row is open.
void TReport_1_F::chooseUser() {
    Show_user_select_f();
    editFilter();
    if (sharedFilter().isActive())
        sharedFilter().fieldByName(u"ins_cp").setAsString(QString::number(programState().user_select_code));
    refreshFilter();
}

void TReport_1_F::chooseTeeth() {
    // A picker closed without OK leaves the description as it was.
    if (!Show_tooth_number_f())
        return;
    editFilter();
    // LNUM from the tooth picker's result replaces the whole descr value.
    if (sharedFilter().isActive())
        sharedFilter().fieldByName(u"descr").setAsString(openerResults().toothNumbers->LNUM);
    refreshFilter();
}

// Fills only an empty box, using the server date. textEdited is emitted by hand because setText
// does not emit it, so listeners for user edits still see the new value.
void TReport_1_F::enterDate(QLineEdit* box) {
    if (box->text().isEmpty()) {
        box->setText(programState().serverDate);
        emit box->textEdited(box->text());
    }
}

// Plus, minus and space go to dateKey with the text, caret and server date; when dateKey declines,
// false lets the edit process the key normally. Any other printable key is inserted at the caret,
// and dateTyped may reformat the text with separators and a new caret. Non-printable keys such as
// arrows and backspace return false untouched.
bool TReport_1_F::dateKeyPress(QLineEdit* box, QKeyEvent* key) {
    const QString typed = key->text();
    if (typed.size() == 1 && (typed[0] == u'+' || typed[0] == u'-' || typed[0] == u' ')) {
        const DateKeyResult r = dateKey(box->text(), box->cursorPosition(), typed[0], programState().serverDate);
        if (!r.handled)
            return false;
        box->setText(r.text);
        box->setCursorPosition(r.caret);
        emit box->textEdited(r.text);
        return true;
    }
    if (typed.size() == 1 && typed[0].isPrint()) {
        // Type the key first, then add the separators.
        box->insert(typed);
        if (const auto r = dateTyped(box->text())) {
            box->setText(r->text);
            box->setCursorPosition(r->caret);
        }
        emit box->textEdited(box->text());
        return true;
    }
    return false;
}

// Fills an empty time box only, and needs the paired date box. A date of exactly 10 characters is
// looked up on the server. When rows come back, the time becomes the returned miladi_date plus the
// current time in the locale's short format. If the box is still empty, the current date and time
// in short format are used instead.
void TReport_1_F::enterTime(QLineEdit* time, QLineEdit* date) {
    if (!time->text().isEmpty() || !date)
        return;
    const QString day = date->text().trimmed();
    if (day.size() == 10) {
        openTable(m_temp, 1535, spParam({day, Login_Session().userCodeText}));
        if (hasRows(m_temp))
            time->setText(currentText(m_temp, u"miladi_date") + QLatin1Char(' ') +
                          QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    }
    if (time->text().isEmpty())
        time->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    emit time->textEdited(time->text());
}

} // namespace kv
