#include "desk/internal/cashbox.h"

#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "desk/desk.h"
#include "desk/internal/cashboxrules.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

QString userCode() {
    return Login_Session().userCodeText;
}

QString cell(const DataSet& t, int row, const char* field) {
    const int i = t.fieldIndex(QString::fromLatin1(field));
    return i >= 0 ? t.valueAt(row, i) : QString();
}

// Width of every column, then the special one (position, width), and the key the grid returns to.
struct Titling {
    int width;
    int special = -1;
    int specialWidth = 0;
    const char* keyField = nullptr;
};

Titling titlingOf(int operation) {
    switch (operation) {
    case 3501: return {80, -1, 0, "id_deposit"};
    case 3502: return {80, 1, 40, "id_hdr"};
    case 3503: return {100, 2, 200, "id_reception"};
    case 3561:
    case 3562: return {150};
    default: return {100};
    }
}

int keptKey(int operation) {
    const DeskState& d = deskState();
    return operation == 3501 ? d.desk_id_deposit : operation == 3502 ? d.desk_id_hdr
                                                   : operation == 3503 ? d.desk_id_reception : 0;
}

const int detailOperations[] = {3506, 3507, 3508, 3561, 3562};

} // namespace

DeskCashBox::DeskCashBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tab_Sheet_2"));
    for (int op : {3501, 3502, 3503, 3504, 3505, 3506, 3507, 3508, 3561, 3562})
        m_tables.insert(op, new DataSet(QStringLiteral("CDS_%1").arg(op), this));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Reception_Deposit"));
    QAction* refresh = m_menu->addAction(QStringLiteral("Refresh    بروز آوری"));
    refresh->setObjectName(QStringLiteral("Mn_Refresh_Deposit"));
    connect(refresh, &QAction::triggered, this, &DeskCashBox::show_per_deposit);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel_0_deposit_reception"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(addGrid(3501, QStringLiteral("3501   صندوق"), top), 3);
    topLayout->addWidget(addGrid(3505, QStringLiteral("3505      پذیرش  /  صندوق"), top), 2);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel_1_deposit_reception_Bott"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(bottom);
    m_count->setObjectName(QStringLiteral("L_Count_3501"));
    m_count->setToolTip(QStringLiteral("تعداد صندوق"));
    m_interval = new QLabel(bottom);
    m_interval->setObjectName(QStringLiteral("L_Interval_Time"));
    m_interval->setToolTip(QStringLiteral("تایمر صندوق به ثانیه"));
    bottomLayout->addWidget(m_count);
    bottomLayout->addWidget(m_interval);
    bottomLayout->addStretch(1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl_05_Deposit"));
    auto* visits = new QWidget;
    visits->setObjectName(QStringLiteral("TabSheet_P05_00"));
    auto* visitsLayout = new QVBoxLayout(visits);
    visitsLayout->setContentsMargins(0, 0, 0, 0);
    auto* visitSplit = new QSplitter(Qt::Horizontal, visits);
    visitSplit->addWidget(addGrid(3502, QStringLiteral("3502   مراجعات"), visitSplit));
    visitSplit->addWidget(addGrid(3503, QStringLiteral("3503   سرویس ها"), visitSplit));
    visitsLayout->addWidget(visitSplit, 1);
    DataGrid* totals = addGrid(3504, QStringLiteral("3504  سرجمع"), visits);
    totals->setMaximumHeight(70);
    visitsLayout->addWidget(totals);
    m_pages->addTab(visits, QStringLiteral("[ مراجعات ]"));
    const QString captions[] = {QStringLiteral("[  جزئیات 1  ]"), QStringLiteral("[  جزئیات 2  ]"),
                                QStringLiteral("[  جزئیات 3  ]"), QStringLiteral("[ به تفکیک متخصص ]  "),
                                QStringLiteral("[ به تفکیک بخش ]")};
    for (int i = 0; i < 5; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet_P05_0%1").arg(i + 1));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(addGrid(detailOperations[i], QString::number(detailOperations[i]), page));
        m_pages->addTab(page, captions[i]);
    }
    connect(m_pages, &QTabWidget::currentChanged, this, &DeskCashBox::detailPageShown);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(m_pages);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split, 1);
    layout->addWidget(bottom);

    m_tables[3501]->afterScroll = [this](DataSet&) { depositScrolled(); };
    m_tables[3502]->afterScroll = [this](DataSet&) { visitScrolled(); };
    m_tables[3503]->afterScroll = [this](DataSet&) { rowScrolled(); };
    for (int op : {3506, 3507, 3508})
        m_tables[op]->afterScroll = [this, op](DataSet&) { detailScrolled(op); };

    m_grids[3501]->setCellColour([](const DataSet& t, int row, int field) {
        return depositCellColour(t.fieldDef(field).name, t.valueAt(row, field), t.recordCount());
    });
    m_grids[3502]->setCellColour([](const DataSet& t, int row, int field) {
        return visitCellColour(t.fieldDef(field).name, cell(t, row, "selected"), cell(t, row, "cost"),
                               cell(t, row, "payment"));
    });
    m_grids[3503]->setCellColour([](const DataSet& t, int row, int field) {
        return rowCellColour(t.fieldDef(field).name, cell(t, row, "canceled"), cell(t, row, "selected"),
                             cell(t, row, "cost"), cell(t, row, "payment"));
    });
    m_grids[3504]->setCellColour([](const DataSet& t, int row, int field) {
        return totalCellColour(t.fieldDef(field).name, t.valueAt(row, field));
    });
    for (int op : detailOperations)
        m_grids[op]->setCellColour([](const DataSet& t, int row, int field) {
            return detailCellColour(t.fieldDef(field).name, cell(t, row, "selected"), cell(t, row, "cost"),
                                    cell(t, row, "payment"));
        });
}

DeskCashBox::~DeskCashBox() {
    for (DataSet* t : m_tables)
        t->afterScroll = nullptr;
}

DataGrid* DeskCashBox::addGrid(int operation, const QString& hint, QWidget* parent) {
    auto* g = new DataGrid(m_tables.value(operation), parent);
    g->setObjectName(QStringLiteral("DBG_%1").arg(operation));
    g->setToolTip(hint);
    setBaseColour(g, infoBackground);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });
    m_grids.insert(operation, g);
    return g;
}

void DeskCashBox::Set_Captions(int operation) {
    DataSet& t = *m_tables.value(operation);
    if (!hasRows(t))
        return;
    if (operation == 3501)
        m_count->setText(QString::number(t.recordCount()));
    const Titling titling = titlingOf(operation);
    DataGrid& g = *m_grids.value(operation);
    g.translateTitles();
    g.setColumnWidths(titling.width);
    if (titling.special >= 0 && titling.special < t.fieldCount())
        g.setColumnWidth(titling.special, titling.specialWidth);
    const int key = keptKey(operation);
    if (titling.keyField && key > 0)
        t.locate(QString::fromLatin1(titling.keyField), QString::number(key), DataSet::CaseInsensitive);
}

void DeskCashBox::show_per_deposit() {
    Write_Prog_Log(QStringLiteral(" show_per_deposit رفرش صندوق "));
    const int cp = deskState().desk_cp;
    if (cp < 1) {
        interaction().showMessage(QStringLiteral(" لطفا شخص انتخاب  شود  "));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const QString person = QString::number(cp);
    {
        const QScopedValueRollback quiet(m_loading, true);
        openTable(*m_tables[3501], 3501, Login_Session().userLast({person, QString(), QString(), QString()}));
        Set_Captions(3501);
        if (hasRows(*m_tables[3501])) {
            openTable(*m_tables[3505], 3505, linksParam(0, m_tables[3501]->value(u"id_deposit"), userCode()));
            Set_Captions(3505);
        }
        openTable(*m_tables[3502], 3502, Login_Session().userLast({person, QString()}));
        Set_Captions(3502);
    }
    // The rows of the visit the grid returned to, once.
    visitScrolled();
    {
        const QScopedValueRollback quiet(m_loading, true);
        openTable(*m_tables[3504], 3504, Login_Session().userLast({person, QString()}));
        Set_Captions(3504);
    }
    m_interval->setText(QString::number(clock.elapsed() / 1000));
}

QString DeskCashBox::Marked_Visit_Ids() {
    return markedVisitIds(*m_tables[3502]);
}

void DeskCashBox::loadLinks(int slot, const QString& key, const QString& user) {
    openTable(*m_tables[3505], 3505, linksParam(slot, key, user));
    Set_Captions(3505);
}

void DeskCashBox::depositScrolled() {
    DataSet& t = *m_tables[3501];
    if (m_loading || !hasRows(t) || !m_grids[3501]->hasFocus())
        return;
    loadLinks(0, t.value(u"id_deposit"), userCode());
}

void DeskCashBox::visitScrolled() {
    DataSet& t = *m_tables[3502];
    if (m_loading || !hasRows(t))
        return;
    // Every right is a whole code.
    if (!hasPermission(3503)) {
        interaction().showMessage(QStringLiteral(" no permission 3501...3505 "));
        return;
    }
    const QString idHdr = currentText(t, u"id_hdr");
    if (idHdr.isEmpty())
        return;
    {
        const QScopedValueRollback quiet(m_loading, true);
        openTable(*m_tables[3503], 3503, Login_Session().userLast({idHdr}));
        Set_Captions(3503);
    }
    if (m_grids[3502]->hasFocus())
        loadLinks(1, idHdr, userCode());
}

void DeskCashBox::rowScrolled() {
    DataSet& t = *m_tables[3503];
    if (m_loading || !hasRows(t))
        return;
    if (!hasPermission(3503)) {
        interaction().showMessage(QStringLiteral(" no permission 3501...3505 "));
        return;
    }
    const QString id = currentText(t, u"id_reception");
    if (!id.isEmpty() && m_grids[3503]->hasFocus())
        loadLinks(2, id, userCode());
}

void DeskCashBox::detailScrolled(int operation) {
    DataSet& t = *m_tables[operation];
    if (m_loading || !hasRows(t) || !m_grids[operation]->hasFocus())
        return;
    const QString id = currentText(t, u"id_reception");
    if (!id.isEmpty())
        loadLinks(2, id, Login_Session().userCodeText);
}

void DeskCashBox::detailPageShown(int index) {
    if (index < 1 || index > 5 || !isVisible())
        return;
    const int op = detailOperations[index - 1];
    const int cp = deskState().desk_cp;
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" شخص  انتخاب نشده "));
        return;
    }
    const QScopedValueRollback quiet(m_loading, true);
    openTable(*m_tables[op], op, Login_Session().withPrefix({QString::number(cp), QString()}));
    Set_Captions(op);
}

} // namespace kv
