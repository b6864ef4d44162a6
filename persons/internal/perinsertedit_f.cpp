/*
 * A small dialog that either shows one existing person, read through operation 2226, or takes a
 * new one, and writes it with Person_Insert_Direct or Person_Update_Direct. The line edits are
 * built from editSpecs, so the order of that table fixes both where Enter moves and which
 * LegacyPersonEdits slot each text fills. The first show takes the person code from the opener's
 * arguments and starts the load, and fillFromAnswer copies the answer into the boxes when the
 * loader ends its work. An existing person starts read-only and becomes editable only after the
 * user answers yes in editRecord. A successful save refreshes the open person list and accepts the
 * dialog.
 */
#include "persons/internal/perinsertedit_f.h"

#include "core/base/clientconfig.h"
#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/net/gateway.h"
#include "core/net/jsontotable.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/openers.h"
#include "core/ui/windowparts.h"
#include "persons/internal/personlist.h"
#include "persons/internal/personsrules.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// A box's object name and its placeholder text. fillFromAnswer turns the name into a field name by
// dropping its first two characters, so E_fname reads the field fname.
struct EditSpec {
    const char* name;
    const char* hint;
};

// In the order Enter walks them.
const EditSpec editSpecs[] = {
    {"E_fname", "نام"},        {"E_lname", "نام خانوادگی"}, {"E_father", "پدر"},       {"E_np", "اسم"},
    {"E_mobil", "موبایل"},     {"E_tel", "تلفن"},          {"E_fax", "فاکس"},         {"E_nid", "کد ملی"},
    {"E_unid", "کد ملی سرپرست"}, {"E_eid", "کد اقتصادی"},   {"E_email", "ایمیل"},      {"E_web", "وب سایت"},
    {"E_addr1", "آدرس 1"},     {"E_pocd1", "کد پستی 1"},    {"E_addr2", "ادرس 2"},     {"E_pocd2", "کد پستی 2"},
};

// The colour of a box left blank. A box left filled gets skyBlue, and the box being typed in is
// white.
const QColor silver(192, 192, 192);

} // namespace

// Both buttons start disabled. showEvent enables the right one once it knows whether a person is
// shown or created.
Tper_insert_edit_f::Tper_insert_edit_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("per_insert_edit_f"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("per_insert_edit_f"));
    m_personOne = new DataSet(QStringLiteral("CDS_Per_One"), this);

    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_edit->setObjectName(QStringLiteral("BB_Edit"));
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("BB_Save"));
    for (QPushButton* b : {m_edit, m_save}) {
        b->setEnabled(false);
        // With auto-default off, Enter in a box presses neither button, and the event filter moves
        // the focus instead.
        b->setAutoDefault(false);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(m_edit);
    top->addWidget(m_save);
    top->addStretch(1);

    auto* grid = new QGridLayout;
    int index = 0;
    // Two boxes go on each grid row. For example, index 12 (E_addr1) lands at row 6, column 0, and
    // index 13 lands at row 6, column 1.
    for (const EditSpec& spec : editSpecs) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(spec.name));
        edit->setMinimumWidth(180);
        // The dialog filters each box's events for the Enter walk and the focus colours.
        edit->installEventFilter(this);
        m_edits << edit;
        const bool address = QByteArray(spec.name).startsWith("E_addr");
        grid->addWidget(edit, index / 2, index % 2);
        if (address)
            edit->setMinimumWidth(260);
        ++index;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addStretch(1);

    // PM_Per: always enabled, whatever the buttons say.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is added to the dialog itself, so with ActionsContextMenu it appears in the
    // right-click menu and its key works anywhere in the window.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& key) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    connect(item("MN_Exit", QStringLiteral("Exit"), QKeySequence(Qt::Key_Escape)), &QAction::triggered, this,
            &QDialog::reject);
    connect(item("MN_Edit", QStringLiteral("Edit"), QKeySequence(Qt::Key_F7)), &QAction::triggered, this,
            &Tper_insert_edit_f::editRecord);
    connect(item("MN_Save", QStringLiteral("Save"), QKeySequence(Qt::Key_F8)), &QAction::triggered, this,
            &Tper_insert_edit_f::saveRecord);
    connect(m_edit, &QPushButton::clicked, this, &Tper_insert_edit_f::editRecord);
    connect(m_save, &QPushButton::clicked, this, &Tper_insert_edit_f::saveRecord);
}

Tper_insert_edit_f::~Tper_insert_edit_f() {
    disconnectForDeletion(this);
}

void Tper_insert_edit_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets up and loads. Showing the dialog again keeps what was typed.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_cp = openerArguments().perInsertEditCp;
    for (int i = 0; i < m_edits.size(); ++i) {
        m_edits[i]->setPlaceholderText(QString::fromUtf8(editSpecs[i].hint));
        m_edits[i]->setToolTip(QString::fromUtf8(editSpecs[i].hint));
    }
    // A missing or non-positive code means a new person. The code is forced to 0, which saveRecord
    // reads as an insert.
    if (m_cp <= 0) {
        m_cp = 0;
        setWindowTitle(QStringLiteral(" New Person "));
        setEditable(true);
        return;
    }
    setWindowTitle(QStringLiteral(" Show Detail CP : ") + QString::number(m_cp));
    setEditable(false);
    // The data set is closed and its fields dropped, so nothing from an earlier load remains when
    // the answer arrives.
    m_personOne->close();
    m_personOne->clearFields();
    const LoginSession& s = Login_Session();
    m_loader = new TJsonToTable(this);
    m_loader->Url = clientConfig().port(QStringLiteral("Port_01"));
    m_loader->Parametrs = {QStringLiteral("id=2226"), QStringLiteral("cp=") + QString::number(m_cp),
                           QStringLiteral("Login_User_Token=") + s.sessionToken,
                           QStringLiteral("Login_User_cp=") + s.userCodeText};
    m_loader->ClientDataSet = m_personOne;
    // fillFromAnswer runs when the loader signals the end of its work, not here.
    connect(m_loader, &TJsonToTable::OnEndWork, this, &Tper_insert_edit_f::fillFromAnswer);
    m_loader->setActive(true);
}

void Tper_insert_edit_f::fillFromAnswer() {
    // An inactive or empty answer leaves the boxes blank. A box without a matching column keeps
    // its text.
    if (!m_personOne->isActive() || m_personOne->isEmpty())
        return;
    for (QLineEdit* edit : m_edits) {
        const QString field = edit->objectName().mid(2);
        if (m_personOne->hasField(field))
            edit->setText(m_personOne->value(field));
    }
}

void Tper_insert_edit_f::setEditable(bool on) {
    for (QLineEdit* edit : m_edits)
        edit->setReadOnly(!on);
    // Exactly one button is usable at a time: Edit while the boxes are read-only, and Save while
    // they are editable.
    m_edit->setEnabled(!on);
    m_save->setEnabled(on);
}

void Tper_insert_edit_f::editRecord() {
    // Reads a field of the loaded person. It gives an empty text when nothing was loaded or the
    // field is absent, so the question can still be built.
    const auto answer = [this](const char* field) {
        return m_personOne->isActive() && m_personOne->hasField(QString::fromLatin1(field))
                   ? m_personOne->value(QString::fromLatin1(field))
                   : QString();
    };
    if (!interaction().askYesNo(legacyEditQuestion(answer("cp"), answer("np"))))
        return;
    setEditable(true);
}

void Tper_insert_edit_f::saveRecord() {
    const auto text = [this](int i) { return m_edits[i]->text(); };
    // The indexes follow editSpecs: 0 is E_fname, 3 is E_np and 15 is E_pocd2. Reordering that
    // table changes what each slot receives.
    const LegacyPersonEdits edits{text(0), text(1), text(2),  text(3),  text(4),  text(5),  text(6),  text(7),
                                  text(8), text(9), text(10), text(11), text(12), text(13), text(14), text(15)};
    if (!legacyRequiredFilled(edits)) {
        interaction().showMessage(QStringLiteral(" Check_Fields_are_Full"));
        return;
    }
    const PersonDirectValues values = legacyDirectValues(edits);
    const LoginSession& s = Login_Session();
    int result = 0;
    try {
        // An m_cp of 0 inserts, and any other value updates that person.
        result = m_cp == 0 ? Person_Insert_Direct(values, s.sessionToken, s.userCodeText)
                           : Person_Update_Direct(QString::number(m_cp), values, s.sessionToken, s.userCodeText);
    } catch (const Error&) {
        showEscapedException(std::current_exception());
        return;
    }
    // A result of 0 or less keeps the dialog open, with no message from this method.
    if (result <= 0)
        return;
    refreshOpenPersonList();
    setWindowTitle(m_cp == 0 ? QStringLiteral(" New Successfully  ") : QStringLiteral(" Update Successfully  "));
    accept();
}

bool Tper_insert_edit_f::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only this dialog's boxes are handled. Any other watched object goes straight to the base
    // filter.
    const int index = edit ? int(m_edits.indexOf(edit)) : -1;
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    // Focus-in and key presses share this branch. Anything other than Enter turns the box white.
    case QEvent::FocusIn:
    case QEvent::KeyPress:
        if (isEnterPress(event)) {
            // Enter moves to the next box in editSpecs order. From the last box, E_pocd2, it goes
            // to Save while editing; otherwise the key is passed on.
            if (index + 1 < m_edits.size()) {
                m_edits[index + 1]->setFocus();
                return true;
            }
            if (m_save->isEnabled()) {
                m_save->setFocus();
                return true;
            }
            break;
        }
        setBaseColour(edit, Qt::white);
        break;
    case QEvent::FocusOut:
        setBaseColour(edit, edit->text().trimmed().isEmpty() ? silver : skyBlue);
        // Leaving the father box while the display-name box is blank fills it from the first and
        // last names. Here m_edits[3] is E_np, [0] is E_fname and [1] is E_lname.
        if (edit->objectName() == QLatin1String("E_father") && m_edits[3]->text().trimmed().isEmpty())
            m_edits[3]->setText(proposedDisplayName(m_edits[0]->text(), m_edits[1]->text()));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv
