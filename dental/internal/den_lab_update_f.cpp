/*
 * Edits the laboratory, the laboratory amount and a description of one reception row and writes
 * the change to the server. The constructor seeds a one-record dataset of its own with the row's
 * laboratory code, binds a code box and a lookup combo to that field, and prefills the amount box
 * from the row. save() builds one parameter from the row, the record's laboratory and the two
 * typed boxes, sends it to 3664 and then 3665, and accepts the dialog only after 3665 succeeds.
 */
#include "dental/internal/den_lab_update_f.h"

#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/session/maintables.h"
#include "core/session/session.h"
#include "core/ui/fieldbinder.h"
#include "core/ui/formcalls.h"
#include "core/ui/lookupcombo.h"
#include "core/ui/windowparts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

Tden_lab_update_f::Tden_lab_update_f(const LabEditRow& row, QWidget* parent) : QDialog(parent), m_row(row) {
    setObjectName(QStringLiteral("den_lab_update_f"));
    setWindowTitle(QStringLiteral("ویرایش لابراتوار"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    setFont(f);

    m_record = new DataSet(QStringLiteral("CDS_Filter"), this);
    m_record->addField(QStringLiteral("cp_den_lab"));
    m_record->addLookupField(QStringLiteral("n_den_lab"), QStringLiteral("cp_den_lab"), &mainTables().CDS_den_lab,
                             QStringLiteral("cp"), QStringLiteral("n_den_lab"));
    // The record is opened and appended before the field is set, since the laboratory code can
    // only be written into an existing record; the lookup field then takes its name from the
    // shared laboratory table.
    m_record->open();
    m_record->append();
    m_record->fieldByName(u"cp_den_lab").setAsString(QString::number(row.cp_den_lab));
    m_labs = new TableView(mainTables().CDS_den_lab, this);

    m_binder = new FieldBinder(m_record, this);
    auto* code = new QLineEdit(this);
    code->setObjectName(QStringLiteral("DBE_cp_den_lab"));
    code->setFixedWidth(60);
    m_binder->bind(code, QStringLiteral("cp_den_lab"));
    m_lab = new LookupCombo(&m_labs->table(), QStringLiteral("cp"), QStringLiteral("n_den_lab"), this);
    m_lab->setObjectName(QStringLiteral("DBLCB_n_den_lab"));
    m_lab->setMaxVisibleItems(50);
    m_lab->setMinimumWidth(220);
    m_lab->bindTo(m_record, QStringLiteral("cp_den_lab"));
    // These two links keep the code box and the combo in step both ways: choosing a laboratory
    // redraws the bound code box, and editing the code redraws the combo.
    connect(m_lab, &LookupCombo::chosen, m_binder, &FieldBinder::refresh);
    connect(code, &QLineEdit::textEdited, m_lab, &LookupCombo::refresh);
    // The amount box is not bound to the record: its text is read only in save(), where
    // labEditValues trims it and drops every comma.
    m_amount = new QLineEdit(row.a_lab.toText(), this);
    m_amount->setObjectName(QStringLiteral("E_a_lab"));
    m_descr = new QLineEdit(this);
    m_descr->setObjectName(QStringLiteral("E_descr"));
    auto* ok = formButton(this, "BB_ok", QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, [this] { save(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("لابراتوار"), this), 0, 0);
    grid->addWidget(m_lab, 0, 1);
    grid->addWidget(code, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("مبلغ "), this), 1, 0);
    grid->addWidget(m_amount, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("توضیح"), this), 2, 0);
    grid->addWidget(m_descr, 2, 1, 1, 2);
    grid->addWidget(ok, 3, 1, 1, 2, Qt::AlignLeft);
    m_binder->refresh();
    m_lab->refresh();
    resize(420, 150);
}

Tden_lab_update_f::~Tden_lab_update_f() {
    disconnectForDeletion(this);
}

void Tden_lab_update_f::save() {
    const QString param = Login_Session().withPrefix(
        labEditValues(m_row, m_record->value(u"cp_den_lab"), m_amount->text(), m_descr->text()));
    // A refused check is soft: the user decides whether to write anyway.
    if (execOperation(3664, param) <= 0 &&
        !interaction().askYesNo(QStringLiteral("? آیا ویرایش لابراتوار انجام شود    ")))
        return;
    // A write result of zero or less returns without a message and leaves the dialog open with
    // what was typed.
    if (execOperation(3665, param) <= 0)
        return;
    interaction().showMessage(QStringLiteral(" ثبت انجام شد "));
    accept();
}

} // namespace kv
