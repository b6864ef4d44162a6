/*
 * A messenger window: a searchable user list on the left and, on the right, the conversation with
 * the selected user, reloaded by a timer. On the first show, users load through operation 2640;
 * the first one is selected and its conversation loads through 2643, keyed by that user's cp and
 * the logged-in user's code. Sending (2641) and deleting (2642) reload the conversation only when
 * the operation reports a positive result. The timer period text is kept as an extra location-size
 * line, read in the constructor and written on close. Messages whose sender is the logged-in user
 * are painted grey.
 */
#include "personfile/internal/mes_f.h"

#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/contactrules.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("mes_f");

} // namespace

// The parent is not handed to the base constructor; it is used only by mountWindow below.
Tmes_f::Tmes_f(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral(" پیام رسان   "));
    setLayoutDirection(Qt::RightToLeft);
    m_users = new DataSet(QStringLiteral("CDS_mes_users"), this);
    m_messages = new DataSet(QStringLiteral("CDS_mes"), this);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Search_Per"));
    m_userGrid = new DataGrid(m_users, this);
    m_userGrid->setObjectName(QStringLiteral("DBG_users"));
    m_userGrid->horizontalHeader()->hide();
    m_userGrid->setFixedWidth(220);
    auto* left = new QVBoxLayout;
    left->addWidget(m_search);
    left->addWidget(m_userGrid, 1);

    m_messageGrid = new DataGrid(m_messages, this);
    m_messageGrid->setObjectName(QStringLiteral("DBG_mes"));
    m_messageGrid->horizontalHeader()->hide();
    // Grey only when the cp_s column exists and holds an integer equal to the logged-in user's
    // code; a missing column or non-numeric value gives the default colour.
    m_messageGrid->setCellColour([](const DataSet& table, int row, int) -> std::optional<QColor> {
        const int sender = table.fieldIndex(u"cp_s");
        if (sender < 0)
            return std::nullopt;
        const QString cp = table.valueAt(row, sender).trimmed();
        if (IsInteger(cp) && cp.toInt() == Login_Session().userCode)
            return QColor(240, 240, 240); // button face: what the user sent
        return std::nullopt;
    });
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("E_mes"));
    auto* insert = formButton(this, "BB_Insert", QStringLiteral("Insert Add"));
    auto* del = formButton(this, "BB_Del", QStringLiteral("Delete"));
    m_timer = new RefreshTimer(this, "Timer_mes", QStringLiteral("10"), 1000);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("L_Record_Count"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_text, 1);
    bottom->addWidget(insert);
    bottom->addWidget(del);
    bottom->addWidget(m_count);
    bottom->addWidget(m_timer->periodBox());
    auto* right = new QVBoxLayout;
    right->addWidget(m_messageGrid, 1);
    right->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(m_timer, &QTimer::timeout, this, &Tmes_f::reloadConversation);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_mes"));
    auto item = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        connect(addMenuItem(this, m_menu, name, text, keys), &QAction::triggered, this, slot);
    };
    item("MN_Add", QStringLiteral("Add"), QKeySequence(Qt::Key_F5), [this] { send(); });
    item("MN_Del", QStringLiteral("Del"), QKeySequence(Qt::Key_F6), [this] { deleteMessage(); });
    item("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(insert, &QPushButton::clicked, this, &Tmes_f::send);
    connect(del, &QPushButton::clicked, this, &Tmes_f::deleteMessage);
    // Filtering is skipped until the user list is open; an empty filter turns filtering off rather
    // than applying it.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_users->isActive())
            return;
        const Filter filter = messengerUserFilter(text);
        m_users->setFilter(filter);
        m_users->setFiltered(!filter.isEmpty());
    });
    // Only a move the user makes in the list reloads the conversation.
    connect(m_users, &DataSet::currentChanged, this, [this] {
        if (m_userGrid->hasFocus())
            reloadConversation();
    });
    m_text->installEventFilter(this);

    mountWindow(this, parent);
    const QString path = windowLocationSizePath(formName);
    restoreLocationSize(this, path);
    const QStringList extra = readLocationSizeExtraLines(path);
    // The first extra line is the period text saved by closeEvent; without it the timer keeps its
    // initial "10".
    if (!extra.isEmpty())
        m_timer->periodBox()->setText(extra.first());
}

Tmes_f::~Tmes_f() {
    disconnectForDeletion(this);
}

QSize Tmes_f::sizeHint() const {
    return QSize(880, 460);
}

void Tmes_f::setUpMessages() {
    // With no rows, the count label and column layout keep whatever the previous conversation
    // left.
    if (!hasRows(*m_messages))
        return;
    m_count->setText(QString::number(m_messages->recordCount()));
    // Every column gets 125 except column 0, which gets 800; columns 2 to 4 are then hidden.
    m_messageGrid->setColumnWidths(125, {{0, 800}});
    for (int c : {2, 3, 4})
        m_messageGrid->setColumnHidden(c, true);
}

void Tmes_f::reloadConversation() {
    const QString cp = currentKey(*m_users, u"cp");
    // With no selected user, the message list keeps its current contents.
    if (cp.isEmpty())
        return;
    // The partner's cp comes first, then the logged-in user's code.
    openTable(*m_messages, 2643, spParam({cp, Login_Session().userCodeText}));
    setUpMessages();
}

void Tmes_f::restartTimer() {
    m_timer->restart();
}

void Tmes_f::send() {
    const QString text = m_text->text().trimmed();
    const QString cp = currentKey(*m_users, u"cp");
    if (text.isEmpty() || cp.isEmpty())
        return;
    // The text is cleared only when the send succeeds, so a failed message stays in the box to
    // retry.
    if (execOperation(2641, spParam({cp, text, Login_Session().userCodeText})) > 0) {
        m_text->clear();
        reloadConversation();
    }
}

void Tmes_f::deleteMessage() {
    const QString id = currentKey(*m_messages, u"id");
    // Nothing is asked when no message is selected.
    if (id.isEmpty() || !interaction().askYesNo(QStringLiteral("  Delete Record ?  ")))
        return;
    if (execOperation(2642, spParam({id, Login_Session().userCodeText})) > 0)
        reloadConversation();
}

void Tmes_f::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Loaded only on the first show; later shows keep the list and selection as they were.
    openTable(*m_users, 2640, spParam({Login_Session().userCodeText}));
    if (hasRows(*m_users)) {
        m_userGrid->setColumnWidths(160);
        m_userGrid->setColumnHidden(0, true);
    }
    // An open but empty list still reaches reloadConversation, which stops at the empty cp.
    if (m_users->isActive()) {
        m_users->first();
        reloadConversation();
    }
    m_search->setFocus();
    // Restarted after the first load, so the first timed reload follows a full period later.
    restartTimer();
    setWindowTitle(QStringLiteral(" پیام رسان   ") + Login_Session().displayName + QStringLiteral("   ") +
                   Login_Session().userCodeText);
}

bool Tmes_f::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the message box sends, and the event is consumed so the line edit never sees it.
    if (watched == m_text && isEnterPress(event)) {
        send();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tmes_f::closeEvent(QCloseEvent* event) {
    // Stopped first so no timed reload runs while the window is closing.
    m_timer->stop();
    // The period text is stored as the extra line that the constructor reads back.
    closeWithLocationSize(this, event, formName, {m_timer->periodBox()->text()});
}

} // namespace kv
