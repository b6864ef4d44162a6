// The desk's commands on the chosen person and on the current reception row.
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/maintables.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/openers.h"
#include "desk/desk.h"
#include "desk/internal/deskconfig.h"
#include "desk/internal/reception_0_f.h"
#include "reception/reception.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace kv {

namespace {

// Separates the lines of the questions and messages below; most questions end with the operation
// number they will send.
const QString br = QStringLiteral("\n\r");

// Both forms of operation parameter come from the login session, and each command picks one per
// operation. For example, the cancel 3638 packs its id with prefixed, while its undo 3639 uses
// userLast.
QString prefixed(const QStringList& values) {
    return Login_Session().withPrefix(values);
}

QString userLast(const QStringList& values) {
    return Login_Session().userLast(values);
}

// Returns true only on a yes; the row commands stop on a no before sending anything.
bool ask(const QString& text) {
    return interaction().askYesNo(text);
}

void say(const QString& text) {
    interaction().showMessage(text);
}

// Scans the cp column of the main expert table row by row; with no cp column, an empty table or no
// match it returns false. BB_Update_UIClick passes the result for the row's cp_expert to
// editRefusal.
bool expertListed(int cp) {
    const DataSet& experts = mainTables().CDS_expert;
    const int column = experts.fieldIndex(u"cp");
    if (column < 0)
        return false;
    for (int row = 0, n = experts.recordCount(); row < n; ++row)
        if (deskInteger(experts.valueAt(row, column)) == cp)
            return true;
    return false;
}

// Reads a percentage from the current row. A missing field or text that is not a number gives 0,
// and "/" is read as a decimal point, so " 12/5 " gives 12.5.
double percentOf(const DataSet& table, const char* field) {
    if (!table.hasField(QString::fromLatin1(field)))
        return 0;
    bool ok = false;
    const double value = table.value(QString::fromLatin1(field)).trimmed().replace(QLatin1Char('/'), QLatin1Char('.')).toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

bool Treception_0_f::detailHasRow() const {
    return hasRows(*m_detail);
}

QString Treception_0_f::rowText(const char* field) const {
    return currentText(*m_detail, QString::fromLatin1(field));
}

// The choices are cleared before Show_expert_f opens. Closing the picker without a choice
// therefore leaves selected_cp_expert at 0 and returns false, instead of reusing an earlier
// expert.
bool Treception_0_f::chooseExpert() {
    ProgramState& state = programState();
    state.expert_select_codes.clear();
    state.expert_select_names.clear();
    state.selected_cp_expert = 0;
    Show_expert_f();
    return state.selected_cp_expert > 0;
}

// ---------------------------------------------------------------- the reception editor

void Treception_0_f::BB_Insert_UIClick() {
    // Needs the desk's person (desk_cp above 0); otherwise the user is told, and focus goes to
    // m_fields[3].
    DeskState& desk = deskState();
    if (desk.desk_cp <= 0) {
        say(QStringLiteral(" لطفا شخص انتخاب شود "));
        m_fields[3]->setFocus();
        return;
    }
    // 3652 is sent before the editor opens, and its result is not checked.
    execOperation(3652, userLast({QString::number(desk.desk_cp)}));
    // The editor takes its person from the program's current person: make it the desk's.
    programState().selected_cp = desk.desk_cp;
    programState().selected_np = desk.desk_np;
    // The insert path hands over 0; BB_Update_UIClick hands over the row's id_hdr instead.
    receptionHandOff().id_hdr_to_edit = 0;
    Show_reception_0_ui_f();
    // Once Show_reception_0_ui_f returns, the title is reset from the desk's person, and the
    // receptions and sums are loaded again with the default list operation 2533.
    setWait(true);
    setWindowTitle(QString::number(desk.desk_cp) + QStringLiteral("  ") + desk.desk_np);
    const QString param = userLast({QString::number(desk.desk_cp)});
    loadReceptionsAndSums(param);
    setWait(false);
}

void Treception_0_f::BB_Update_UIClick() {
    if (!detailHasRow()) {
        say(QStringLiteral("  رکوردی جهت ویرایش وجود ندارد   "));
        return;
    }
    const DeskState& desk = deskState();
    const QString idHdr = rowText("id_hdr");
    execOperation(3653, userLast({QString::number(desk.desk_cp), idHdr, rowText("sdate")}));
    // The first right holds with either 8322 or 8352, the second with 8201.
    const EditRights rights{hasPermission(8322) || hasPermission(8352), hasPermission(8201)};
    // editRefusal judges the row's sdate against the server date and against whether the row's
    // expert is still in the expert table. Any non-empty text is shown and stops the edit.
    const QString refusal = editRefusal(rowText("sdate"), programState().serverDate,
                                        expertListed(deskInteger(rowText("cp_expert"))), rights);
    if (!refusal.isEmpty()) {
        say(refusal);
        return;
    }
    receptionHandOff().id_hdr_to_edit = deskInteger(idHdr);
    Show_reception_0_ui_f();
    // Cleared once the editor returns, so a later insert or edit does not inherit this header.
    receptionHandOff().id_hdr_to_edit = 0;
    const QString param = userLast({QString::number(desk.desk_cp)});
    loadReceptionsAndSums(param);
}

// ---------------------------------------------------------------- row commands

void Treception_0_f::MN_canceledClick() {
    // Toggles on the row's canceled flag: a set flag undoes with 3639, an unset one cancels with
    // 3638. The question comes before the permission check, and only a positive result from
    // execOperation reloads the card.
    if (!detailHasRow())
        return;
    const QString id = rowText("id_reception");
    if (deskFlag(rowText("canceled"))) {
        if (!ask(QStringLiteral("  برگشت از کنسلی  ? ") + br + br + QStringLiteral("3639")))
            return;
        if (!hasPermission(3639))
            return say(QStringLiteral(" عدم مجوز ") + br + QStringLiteral("3639"));
        if (execOperation(3639, userLast({id})) > 0)
            Person_Card_Reload();
    } else {
        if (!ask(QStringLiteral("  کنسلی سرویس انجام شود ? ") + br + QStringLiteral("3638")))
            return;
        if (!hasPermission(3638))
            return say(QStringLiteral(" عدم مجوز ") + br + QStringLiteral("3638"));
        if (execOperation(3638, prefixed({id})) > 0)
            Person_Card_Reload();
    }
}

void Treception_0_f::MN_ReturnClick() {
    if (!detailHasRow() ||
        !ask(QStringLiteral("  برگشت جهت ایجاد رکورد منفی انجام شود ؟  ") + br + QStringLiteral("3632")))
        return;
    if (execOperation(3632, prefixed({rowText("id_reception"), QStringLiteral("--RETERUN--")})) > 0)
        Person_Card_Reload();
}

void Treception_0_f::MN_undo_returnClick() {
    // The question names the operation it sends.
    if (!detailHasRow() || !ask(QStringLiteral("  لغو برگشتی انجام شود ؟  ") + br + QStringLiteral("3634")))
        return;
    if (execOperation(3634, prefixed({rowText("id_reception")})) > 0)
        Person_Card_Reload();
}

// Toggles on the finished flag like MN_canceledClick, but with no permission check. Success writes
// F or T into the current row instead of reloading the card.
void Treception_0_f::MN_FinishedClick() {
    if (!detailHasRow())
        return;
    const QString id = rowText("id_reception");
    if (deskFlag(rowText("finished"))) {
        if (!ask(QStringLiteral("  برگشت از اتمام انجام شود  ? ") + br + QStringLiteral("3642")))
            return;
        if (execOperation(3642, userLast({id})) > 0) {
            setRowFlag("finished", QStringLiteral("F"));
            say(QStringLiteral("  برگشت از اتمام انجام شد   "));
        }
    } else {
        if (!ask(QStringLiteral("  اتمام سرویس انجام شود  ? ") + br + QStringLiteral("3641")))
            return;
        if (execOperation(3641, userLast({id})) > 0) {
            setRowFlag("finished", QStringLiteral("T"));
            say(QStringLiteral("  اتمام سرویس انجام شد   "));
        }
    }
}

// Sends both the header id and the row id; the card reloads only on a positive result.
void Treception_0_f::MN_DeleteClick() {
    if (!detailHasRow() || !ask(QStringLiteral("  حذف رکورد انجام شود   ? ") + br + br + QStringLiteral("3629")))
        return;
    if (execOperation(3629, prefixed({rowText("id_hdr"), rowText("id_reception")})) > 0)
        Person_Card_Reload();
}

void Treception_0_f::N49Click() {
    // A picker closed without OK chose no teeth: nothing to change.
    if (!Show_tooth_number_f() || !detailHasRow())
        return;
    // The picked teeth are read from the picker's shared results after it closes with OK.
    const QString lnum = openerResults().toothNumbers->LNUM;
    if (!ask(QStringLiteral(" تعییر شماره دندان انام شود  ? ") + br + lnum))
        return;
    // e fills the five trailing slots, so 3691 carries eight values: row, header, teeth and five
    // empty ones.
    const QString e;
    if (execOperation(3691, prefixed({rowText("id_reception"), rowText("id_hdr"), lnum, e, e, e, e, e})) > 0) {
        setRowFlag("LNUM", lnum);
        say(QStringLiteral(" تغییر انجام شد    "));
    }
}

void Treception_0_f::MN_change_expertClick() {
    // Both the row and an expert are needed before the question is asked; a picker closed without
    // a choice stops silently.
    if (!detailHasRow() || !chooseExpert())
        return;
    if (!ask(QStringLiteral("  تغییر پزشک انجام شود   ? ") + br))
        return;
    if (execOperation(3692, prefixed({rowText("id_reception"), rowText("id_hdr"),
                                      QString::number(programState().selected_cp_expert)})) > 0) {
        // On success the desk chooses again from the default list grid, and the message asks the
        // user to refresh that list as well.
        choosePerson(m_defaultGrid);
        say(QStringLiteral(" .تغییر پزشک انجام شد   ") + br + QStringLiteral(" لطفا لیست پیش فرض اشخاص رفرش شود "));
    }
}

void Treception_0_f::MN_Change_time_cClick() {
    // Accepts the command only when the detail grid has focus or its popup was the last one
    // opened; otherwise the user is sent back to the grid.
    if (!m_detailGrid->hasFocus() && m_popupSource != m_detailGrid) {
        say(QStringLiteral(" لطفا از لیست ثبت های شخص رکورد امروز  را انتخاب نمایید "));
        m_detailGrid->setFocus();
        return;
    }
    if (!detailHasRow() || !ask(QStringLiteral("  تغییر ورود انجام شود ؟  ") + br + br + br + QStringLiteral("   ? ")))
        return;
    // Unlike MN_change_expertClick, the expert is chosen after the question, and a picker closed
    // without a choice is reported.
    if (!chooseExpert())
        return say(QStringLiteral(" هیچ پزشکی انتخاب نشد "));
    if (execOperation(3693, prefixed({rowText("id_reception"), rowText("id_hdr"),
                                      QString::number(programState().selected_cp_expert)})) > 0) {
        choosePerson(m_defaultGrid);
        say(QStringLiteral(" .  تغییر ورود انجام شد    ") + br +
            QStringLiteral(" لطفا لیست پیش فرض اشخاص رفرش شود "));
    }
}

// ---------------------------------------------------------------- entry and exit

void Treception_0_f::registerEntry(DataGrid* grid) {
    // Shared by the default list and the search grid; fromSearch picks the messages and what
    // follows the entry.
    DataSet& table = *grid->table();
    if (!hasRows(table))
        return;
    const bool fromSearch = grid == m_perGrid;
    const QString cp = table.value(u"cp");
    if (!ask(entryQuestion(currentText(table, u"num"), table.value(u"np"), fromSearch)))
        return;
    ProgramState& state = programState();
    // With showPerFormToEdit set, the person form opens first. selected_cp is cleared so that the
    // entry only goes on if the form saved this very person, meaning selected_cp equals the row's
    // cp afterwards.
    if (deskSettings().showPerFormToEdit) {
        state.person_cp_to_edit = deskInteger(cp);
        state.selected_cp = 0;
        Show_per_ui_fast_f();
        if (state.selected_cp != deskInteger(cp))
            return say(fromSearch ? QStringLiteral(" هیچ ذخیره ای انجام نشد ") : QStringLiteral(" هیچ موردی ذخیره نشد "));
    }
    if (!chooseExpert())
        return say(QStringLiteral(" هیچ پزشکی انتخاب نشد "));
    // 2348 records the entry for cp with the chosen expert; a result of 0 or less stops silently.
    if (execOperation(2348, prefixed({cp, QString::number(state.selected_cp_expert)})) <= 0)
        return;
    if (!fromSearch) {
        choosePerson(m_defaultGrid);
        say(QStringLiteral("   ورود انجام شد "));
        return;
    }
    // From the search, the person becomes the program's current person, the search grid is hidden
    // and the desk chooses from it. The default list reloads only when m_showList is checked.
    state.selected_cp = deskInteger(cp);
    showPersonGrid(false);
    choosePerson(m_perGrid);
    say(QStringLiteral("   ورود انجام شد "));
    if (m_showList->isChecked())
        Load_Default_Person_List();
}

void Treception_0_f::mn_time_c_2Click() {
    registerEntry(m_defaultGrid);
}

void Treception_0_f::MN_Time_c_from_perClick() {
    registerEntry(m_perGrid);
}

void Treception_0_f::MN_time_oClick() {
    // Works on the default list's current row and sends its cp together with its time_c to 3720.
    if (!hasRows(*m_defaultPer))
        return;
    const DataSet& list = *m_defaultPer;
    if (!ask(exitQuestion(currentText(list, u"num"), list.value(u"np"))))
        return;
    if (execOperation(3720, userLast({list.value(u"cp"), currentText(list, u"time_c")})) > 0)
        say(QStringLiteral("   اتمام و خروج انجام شد "));
}

// ---------------------------------------------------------------- persons

void Treception_0_f::MN_Insert_Person_FastClick() {
    // The five search fields are copied into program state for the fast form, then cleared once it
    // returns, so a later opening starts empty. selected_cp is zeroed first, so a value above 0
    // afterwards means the form saved a person.
    ProgramState& state = programState();
    state.fast_per_nid = m_fields[1]->text();
    state.fast_per_insura_num = m_fields[2]->text();
    state.fast_per_fname = m_fields[3]->text();
    state.fast_per_lname = m_fields[4]->text();
    state.fast_per_father = m_fields[5]->text();
    state.selected_cp = 0;
    Show_per_ui_fast_f();
    state.fast_per_nid.clear();
    state.fast_per_insura_num.clear();
    state.fast_per_fname.clear();
    state.fast_per_lname.clear();
    state.fast_per_father.clear();
    // Runs whether or not a person was saved.
    BB_Cancel_2Click();
    if (state.selected_cp <= 0 || !ask(quickEntryQuestion(state.selected_np, state.selected_cp)))
        return;
    const int cp = state.selected_cp;
    if (!chooseExpert())
        return say(QStringLiteral(" هیچ متخصصی انتخاب نشد "));
    if (execOperation(2348, prefixed({QString::number(cp), QString::number(state.selected_cp_expert)})) > 0)
        say(QStringLiteral("   ورود انجام شد    .لیست بروز شود "));
}

void Treception_0_f::MN_Insert_Person_CompeletClick() {
    ProgramState& state = programState();
    state.person_cp_to_edit = 0;
    // Cleared first, so that a registration closed without saving is told apart.
    state.selected_cp = 0;
    Show_Person_Register_F();
    if (state.selected_cp <= 0)
        return;
    // The card is reloaded with 2532 for the new person. Its cp and np, rather than what the form
    // left in program state, then set the edit boxes, the program's person and the desk's person.
    openTable(*m_card, 2532, userLast({QString::number(state.selected_cp)}));
    if (!hasRows(*m_card))
        return;
    DeskState& desk = deskState();
    m_selectedCp->setText(m_card->value(u"cp"));
    m_selectedNp->setText(m_card->value(u"np"));
    state.selected_cp = deskInteger(m_card->value(u"cp"));
    state.selected_np = m_card->value(u"np");
    desk.desk_cp = state.selected_cp;
    desk.desk_np = state.selected_np;
    setWait(true);
    setWindowTitle(QString::number(desk.desk_cp) + QStringLiteral("  ") + desk.desk_np);
    const QString param = userLast({QString::number(desk.desk_cp)});
    loadReceptionsAndSums(param);
    setWait(false);
}

void Treception_0_f::editPerson(DataSet& table) {
    // Puts the current row's cp up for editing and opens the fast form; nothing is reloaded
    // afterwards.
    if (!hasRows(table))
        return;
    programState().person_cp_to_edit = deskInteger(table.value(u"cp"));
    Show_per_ui_fast_f();
}

void Treception_0_f::MN_Update_Per_1Click() {
    editPerson(*m_per);
}

void Treception_0_f::MN_update_per_2Click() {
    editPerson(*m_defaultPer);
}

// ---------------------------------------------------------------- row dialogs

void Treception_0_f::rowDialog(void (*opener)(), bool percentages, bool laboratory) {
    // Hands the current reception row to a row dialog through deskHandOff. The header and row ids
    // always go; the four percentages go when percentages is set (0 for any missing or unreadable
    // one); the laboratory and its amount go when laboratory is set.
    if (!detailHasRow())
        return;
    DeskHandOff& h = deskHandOff();
    h.selected_id_hdr = deskInteger(rowText("id_hdr"));
    h.selected_id_reception = deskInteger(rowText("id_reception"));
    if (percentages) {
        h.selected_expert_perc = percentOf(*m_detail, "expert_perc");
        h.selected_expert_ser_perc = percentOf(*m_detail, "expert_ser_perc");
        h.selected_technician_perc = percentOf(*m_detail, "technician_perc");
        h.selected_technician_ser_perc = percentOf(*m_detail, "technician_ser_perc");
    }
    if (laboratory) {
        h.selected_cp_den_lab = deskInteger(rowText("cp_den_lab"));
        h.selected_a_lab = deskMoney(rowText("a_lab"));
    }
    // The dialogs send the program's current person: make it the desk's.
    if (deskState().desk_cp > 0) {
        programState().selected_cp = deskState().desk_cp;
        programState().selected_np = deskState().desk_np;
    }
    opener();
    // The card reloads after each dialog, whether or not it changed anything.
    Person_Card_Reload();
}

void Treception_0_f::MN_Insert_discountClick() {
    rowDialog(&Show_discount_f, false, false);
}

void Treception_0_f::MN_Insert_differClick() {
    rowDialog(&Show_differ_f, false, false);
}

void Treception_0_f::MN_update_PercentageClick() {
    rowDialog(&Show_update_percentage_reception_f, true, false);
}

void Treception_0_f::MN_labratvarClick() {
    rowDialog(&Show_den_lab_update_f, false, true);
}

// ---------------------------------------------------------------- other windows

void Treception_0_f::openForPerson(DataSet& table, void (*opener)()) {
    // An empty table opens nothing; otherwise the row's cp and np become the program's current
    // person before opener runs.
    if (!hasRows(table))
        return;
    programState().selected_cp = deskInteger(table.value(u"cp"));
    programState().selected_np = table.value(u"np");
    opener();
}

void Treception_0_f::MN_Num_In_BranchClick() {
    // Checks the program's current person, not the desk's: it needs both a positive cp and a
    // non-empty name.
    const ProgramState& state = programState();
    if (state.selected_cp <= 0 || state.selected_np.isEmpty())
        return say(QStringLiteral(" شخص انتخاب نشده است "));
    Show_per_num_branch_f();
}

void Treception_0_f::MN_deposit_receptionClick() {
    // Opens with no person or row check.
    Show_deposit_reception_f();
}

} // namespace kv
