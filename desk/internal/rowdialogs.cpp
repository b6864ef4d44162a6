/*
 * Builds three right-to-left dialogs that edit the desk's selected row: its discounts, its
 * difference amount and its expert and technician percentages. Each is a form of line edits with
 * an OK button. OK packs the edit texts, the login session and the handed row keys into one
 * parameter text; the discount and difference dialogs also add the server date and the store mode.
 * checkThenWrite then runs a check and write operation pair with that text, and the dialog is
 * accepted only when the write succeeds. The discount and difference dialogs catch Enter on their
 * edits to move focus forward instead of submitting.
 */
#include "desk/internal/rowdialogs.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/windowparts.h"
#include "desk/desk.h"
#include "desk/internal/rowdialogrules.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// An empty hint sets neither a placeholder nor a tooltip; a given hint is used as both.
QLineEdit* newEdit(QWidget* parent, const char* name, const QString& hint = {}) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        e->setPlaceholderText(hint);
        e->setToolTip(hint);
    }
    return e;
}

// The store mode group: "ویرایش" (0, chosen) or "رکورد جدید" (1).
QGroupBox* modeGroup(QWidget* parent, const QString& caption, QButtonGroup*& group) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QStringLiteral("RadioGroup_new_insert"));
    auto* layout = new QHBoxLayout(box);
    // The group is a child of the box, so it lives as long as the dialog. The caller keeps it
    // through the reference to read checkedId() later.
    group = new QButtonGroup(box);
    const QString items[] = {QStringLiteral("ویرایش"), QStringLiteral("رکورد جدید")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setObjectName(QStringLiteral("RadioGroup_new_insert_%1").arg(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // The group is exclusive by default and one button is checked from the start, so checkedId()
    // is always 0 or 1, never -1.
    group->button(0)->setChecked(true);
    return box;
}

QPushButton* okButton(QWidget* parent, const char* name) {
    return formButton(parent, name, QStringLiteral("OK"));
}

} // namespace

// Both operations get the same text. A check result above 0 skips the question; 0 or less asks,
// and No returns false before anything is written. The write must return above 0 for the success
// message and true; a failed write returns false with no message from this function.
bool checkThenWrite(int check, int write, const QString& param, const QString& question, const QString& success) {
    if (execOperation(check, param) <= 0 && !interaction().askYesNo(question))
        return false;
    if (execOperation(write, param) <= 0)
        return false;
    interaction().showMessage(success);
    return true;
}

// Read when OK is pressed, not when the dialog is built, so the keys are those of the row selected
// at that moment.
RowDialogKeys handedRowKeys() {
    return {programState().selected_cp, deskHandOff().selected_id_hdr, deskHandOff().selected_id_reception};
}

// ---------------------------------------------------------------- discount

Tdiscount_f::Tdiscount_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("discount_f"));
    setWindowTitle(QStringLiteral("ثبت تخفیف"));
    setLayoutDirection(Qt::RightToLeft);

    m_base = newEdit(this, "E_base_price", QStringLiteral("مبنای پرداخت"));
    m_perc[0] = newEdit(this, "E_discount_perc", QStringLiteral("درصد تخفیف"));
    m_amount[0] = newEdit(this, "E_a_discount", QStringLiteral("تخفیف پزشک"));
    m_perc[1] = newEdit(this, "E_discount1_perc", QStringLiteral("درصد تخفیف1"));
    m_amount[1] = newEdit(this, "E_a_discount1", QStringLiteral("تخفیف کلینیک"));
    m_perc[2] = newEdit(this, "E_discount2_perc", QStringLiteral("درصد تخفیف 2"));
    m_amount[2] = newEdit(this, "E_a_discount2", QStringLiteral(" کلینیک و پزشک"));
    m_descr = newEdit(this, "E_descr", QStringLiteral("شرح ثبت  تخفیف"));
    m_ok = okButton(this, "BB_Insert_discount");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("مبنای پرداخت"), m_base);
    const QString labels[] = {QStringLiteral("تخفیف پزشک"), QStringLiteral("تخفیف کلینیک"),
                              QStringLiteral(" کلینیک و پزشک")};
    // On each row the percent edit gets stretch 1 against the amount's 3, so the amount edit takes
    // most of the width.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        m_perc[i]->setMinimumWidth(110);
        row->addWidget(m_perc[i], 1);
        row->addWidget(new QLabel(QStringLiteral("%"), this));
        row->addWidget(m_amount[i], 3);
        form->addRow(labels[i], row);
    }
    form->addRow(QStringLiteral("شرح"), m_descr);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(modeGroup(this, QStringLiteral("[    نحوه ذخیره رکورد  ]"), m_mode));
    layout->addWidget(m_ok);

    // The description is not filtered, so Enter there is not redirected.
    for (QLineEdit* e : {m_base, m_perc[0], m_amount[0], m_perc[1], m_amount[1], m_perc[2], m_amount[2]})
        e->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &Tdiscount_f::BB_Insert_discountClick);
    resize(420, 320);
}

Tdiscount_f::~Tdiscount_f() {
    disconnectForDeletion(this);
}

// The amount is overwritten only when discountFromPercent returns a value; otherwise whatever was
// typed stays. Focus moves to the amount in both cases, so it can be checked or changed.
void Tdiscount_f::percentEntered(QLineEdit* percent, QLineEdit* amount) {
    if (const auto value = discountFromPercent(m_base->text(), percent->text()))
        amount->setText(*value);
    amount->setFocus();
}

// Every Enter on a filtered edit is consumed, so it never reaches the dialog. The base moves to
// the first percent. A percent fills its own amount and focuses it. Amount i moves to percent i+1,
// and the third amount moves to OK.
bool Tdiscount_f::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterPress(event)) {
        if (watched == m_base)
            m_perc[0]->setFocus();
        for (int i = 0; i < 3; ++i) {
            if (watched == m_perc[i])
                percentEntered(m_perc[i], m_amount[i]);
            else if (watched == m_amount[i])
                (i < 2 ? static_cast<QWidget*>(m_perc[i + 1]) : m_ok)->setFocus();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Only the three amounts are sent; the percents only serve to fill them in. When the write fails
// or is refused, the dialog stays open with its values.
void Tdiscount_f::BB_Insert_discountClick() {
    const QString param = discountParam(Login_Session(), handedRowKeys(), m_amount[0]->text(), m_amount[1]->text(),
                                        m_amount[2]->text(), programState().serverDate, m_descr->text(),
                                        m_mode->checkedId());
    if (checkThenWrite(3661, 3662, param, QStringLiteral("?  آیا ثبت تخفیف را ادامه میدهید  "),
                       QStringLiteral(" ثبت انجام شد ")))
        accept();
}

// ---------------------------------------------------------------- difference

Tdiffer_f::Tdiffer_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("differ_f"));
    setWindowTitle(QStringLiteral("ثبت مابه  التفاوت"));
    setLayoutDirection(Qt::RightToLeft);

    m_amount = newEdit(this, "E_a_differ");
    // An untouched amount is sent as "0" rather than as an empty text.
    m_amount->setText(QStringLiteral("0"));
    m_descr = newEdit(this, "E_descr", QStringLiteral("شرح ثبت مازاد  یا مابه  التفاوت"));
    m_ok = okButton(this, "BB_OK");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("مبلغ مازاد یا مابه التفاوت"), this));
    layout->addWidget(m_amount);
    layout->addWidget(m_descr);
    layout->addWidget(modeGroup(this, QStringLiteral("[  نحوه ذخیره رکورد   ]"), m_mode));
    layout->addWidget(m_ok);
    m_amount->installEventFilter(this);
    m_descr->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &Tdiffer_f::BB_OKClick);
    resize(380, 230);
}

Tdiffer_f::~Tdiffer_f() {
    disconnectForDeletion(this);
}

// Enter on the amount goes to the description. Enter on the description, the only other filtered
// widget, goes to OK. The press is consumed in both cases.
bool Tdiffer_f::eventFilter(QObject* watched, QEvent* event) {
    if (isEnterPress(event)) {
        (watched == m_amount ? static_cast<QWidget*>(m_descr) : m_ok)->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tdiffer_f::BB_OKClick() {
    const QString param = differParam(Login_Session(), handedRowKeys(), m_amount->text(), programState().serverDate,
                                      m_descr->text(), m_mode->checkedId());
    if (checkThenWrite(3667, 3668, param, QStringLiteral("  آیا ثبت مابه التفاوت را ادامه میدهید ؟ "),
                       QStringLiteral(" ثبت انجام شد ")))
        accept();
}

// ---------------------------------------------------------------- percentages

Tupdate_percentage_reception_f::Tupdate_percentage_reception_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("update_percentage_reception_f"));
    setWindowTitle(QStringLiteral("ویرایش درصد های رکورد"));
    setLayoutDirection(Qt::RightToLeft);

    const char* names[] = {"E_expert_perc", "E_expert_ser_perc", "E_technician_perc", "E_technician_ser_perc"};
    const QString labels[] = {QStringLiteral("درصد کلی متخصص"), QStringLiteral("درصدبایت هر سرویس پزشک"),
                              QStringLiteral("درصد کلی تکنسین"), QStringLiteral("درصد بابت هر سرویس  تکنسین")};
    // The four edits start with the row's percentages as formatted by percentageText, so fields
    // left alone are sent with those texts.
    const DeskHandOff& h = deskHandOff();
    const double values[] = {h.selected_expert_perc, h.selected_expert_ser_perc, h.selected_technician_perc,
                             h.selected_technician_ser_perc};
    auto* form = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        m_perc[i] = newEdit(this, names[i]);
        m_perc[i]->setText(percentageText(values[i]));
        form->addRow(labels[i], m_perc[i]);
    }
    m_descr = newEdit(this, "E_descr");
    form->addRow(QStringLiteral("شرح"), m_descr);
    // This dialog has no store mode group and no Enter filter: percentageParam takes no mode.
    auto* ok = okButton(this, "BB_OK");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &Tupdate_percentage_reception_f::BB_OKClick);
    resize(400, 240);
}

Tupdate_percentage_reception_f::~Tupdate_percentage_reception_f() {
    disconnectForDeletion(this);
}

void Tupdate_percentage_reception_f::BB_OKClick() {
    const QString param = percentageParam(Login_Session(), handedRowKeys(), m_perc[0]->text(), m_perc[1]->text(),
                                          m_perc[2]->text(), m_perc[3]->text(), m_descr->text());
    if (checkThenWrite(3669, 3670, param, QStringLiteral("  آیا ثبت درصد ها را ادامه میدهید ؟ "),
                       QStringLiteral(" ویرایش انجام شد ")))
        accept();
}

} // namespace kv
