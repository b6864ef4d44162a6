#include "core/placeholders.h"

#include "core/openers.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

namespace {

// The windows of later subsystems. Caption and kind come from the opener table.
const QStringList& listedForms() {
    // A function-local static, built once on the first call and shared by reference afterwards;
    // since C++11 that first construction is thread-safe.
    static const QStringList forms = {
        // module windows
        QStringLiteral("Tdental_chart_f"),
        QStringLiteral("TPer_F"),
        QStringLiteral("TProfile_F"),
        QStringLiteral("Tfinancial_f"),
        QStringLiteral("Treception_0_f"),
        QStringLiteral("TReception_1_F"),
        QStringLiteral("Treception_2_f"),
        QStringLiteral("Tdeposit_f"),
        QStringLiteral("Tmes_f"),
        QStringLiteral("Tcalls_f"),
        QStringLiteral("Tattendance_f"),
        QStringLiteral("Tfinger_face_detect_f"),
        QStringLiteral("Tcheque_f"),
        QStringLiteral("TExaminiation_1_F"),
        QStringLiteral("TReport_1_F"),
        QStringLiteral("Ttest_f"),
        QStringLiteral("Texam_a_f"),
        QStringLiteral("Ttplan_f"),
        QStringLiteral("T_1060_tamin_f"),
        QStringLiteral("T_1063_behdasht_f"),
        QStringLiteral("T_1066_scan_identity_doc_f"),
        QStringLiteral("Timages_f"),
        QStringLiteral("TMyDoc_F"),
        QStringLiteral("Twarehouses_f"),
        QStringLiteral("Ttimeing_f"),
        QStringLiteral("Tdo_operation_f"),
        QStringLiteral("Treception_all_f"),
        QStringLiteral("Tdashboard_f"),
        QStringLiteral("Tcheckup_f"),
        QStringLiteral("Treferences_f"),
        QStringLiteral("Tperson_file_f"),
        QStringLiteral("Tbutton_f"),
        QStringLiteral("Texam_2_f"),
        // dialogs
        QStringLiteral("Tper_descr_f"),
        QStringLiteral("Tapplication_settings_f"),
        QStringLiteral("T_1053_consumption_formula_f"),
        QStringLiteral("Tser_restriction_f"),
        QStringLiteral("Tuser_permission_f"),
        QStringLiteral("Tself_select_payment_f"),
        QStringLiteral("Tself_button_select_payment_f"),
        QStringLiteral("Tper_insert_edit_f"),
        QStringLiteral("Ttimeing_insert_edit_f"),
        QStringLiteral("TPerson_Register_F"),
        QStringLiteral("Tsecond_password_f"),
        QStringLiteral("Ttooth_number_f"),
        QStringLiteral("Timages_show_two_picture_f"),
        QStringLiteral("Ttimeing_cansel_f"),
        QStringLiteral("Tper_num_branch_f"),
        QStringLiteral("Tdeposit_reception_f"),
        QStringLiteral("Tusers_f"),
        QStringLiteral("Tticketing_f"),
        QStringLiteral("Tper_ui_fast_f"),
        QStringLiteral("Treception_0_ui_f"),
        QStringLiteral("Tform_builder_f"),
        QStringLiteral("Twallet_f"),
        QStringLiteral("Twarehouses_ui_f"),
        QStringLiteral("Tinstallments_f"),
        QStringLiteral("Ttimeing_expert_restriction_f"),
        QStringLiteral("Tbranch_shift_select_f"),
        QStringLiteral("Texpert_f"),
        QStringLiteral("Tfinancial_codeing_f"),
        QStringLiteral("Tinsura_f"),
        QStringLiteral("TSaman_Kish_Send_To_Web_MyKV_F"),
        QStringLiteral("Tuser_select_f"),
        QStringLiteral("Tservice_select_f"),
        QStringLiteral("Tser_c_f"),
        QStringLiteral("Tall_time_f"),
        QStringLiteral("Tper_sub_f"),
        QStringLiteral("Tservice_cost_f"),
        QStringLiteral("Tservice_f"),
        QStringLiteral("Tnew_user_f"),
        QStringLiteral("Tcombined_medicine_f"),
        QStringLiteral("Tsend_pos_f"),
        QStringLiteral("Tusers_change_password_f"),
        QStringLiteral("Tinsura_ceiling_f"),
        QStringLiteral("Tinsura_introduction_letter_f"),
        QStringLiteral("Tsms_send_f"),
        QStringLiteral("Tabout_f"),
        QStringLiteral("Tden_lab_update_f"),
        QStringLiteral("Tdiscount_f"),
        QStringLiteral("Tupdate_percentage_reception_f"),
        QStringLiteral("Tdiffer_f"),
        QStringLiteral("Tcombobox_f"),
        QStringLiteral("Tden_lab_f"),
    };
    return forms;
}

} // namespace

std::optional<PlaceholderForm> findPlaceholder(const QString& formClass) {
    // The list is checked first, so a form that has an opener entry but is not listed (for
    // example, one already built) yields nullopt.
    if (!listedForms().contains(formClass))
        return std::nullopt;
    const OpenerEntry* entry = findOpenerOfForm(formClass);
    // A listed name with no opener entry also yields nothing, so it never appears in
    // placeholderForms and createPlaceholder returns nullptr for it.
    if (!entry)
        return std::nullopt;
    // modal is true only for FormKind::Dialog; every module window maps to false.
    return PlaceholderForm{entry->formClass, entry->caption, entry->kind == FormKind::Dialog};
}

QList<PlaceholderForm> placeholderForms() {
    QList<PlaceholderForm> left;
    for (const QString& formClass : listedForms())
        if (!isFormRegistered(formClass))
            if (auto form = findPlaceholder(formClass))
                left.append(*form);
    return left;
}

QWidget* createPlaceholder(const QString& formClass, QWidget* parent) {
    const auto form = findPlaceholder(formClass);
    if (!form)
        return nullptr;
    QWidget* window = nullptr;
    // Only the module-window branch sets WA_DeleteOnClose; the dialog is not marked to delete
    // itself when closed.
    if (form->modal) {
        auto* dialog = new QDialog(parent);
        dialog->setModal(true);
        window = dialog;
    } else {
        window = new QWidget(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The object name is the form class, as the header promises.
    window->setObjectName(formClass);
    window->setWindowTitle(form->caption);
    auto* layout = new QVBoxLayout(window);
    // The label and the layout are parented to the window, so both are destroyed with it.
    auto* text = new QLabel(QStringLiteral("This window is not available yet."), window);
    text->setObjectName(QStringLiteral("L_Not_Available"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // This is only a starting size; the layout can still grow the window to fit the label's
    // minimum size.
    window->resize(360, 140);
    return window;
}

} // namespace kv
