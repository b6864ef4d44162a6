/*
 * Registers each finance window under its class name with a factory that creates it under the
 * given parent. Every entry but the deposit one constructs its window unconditionally. The deposit
 * entry first checks for its config file and, when the file is missing, shows the path and returns
 * nullptr instead of a window.
 */
#include "finance/finance.h"

#include "core/base/interaction.h"
#include "core/ui/openers.h"
#include "finance/internal/cheque_f.h"
#include "finance/internal/deposit_f.h"
#include "finance/internal/financial_codeing_f.h"
#include "finance/internal/financial_f.h"
#include "finance/internal/installments_f.h"
#include "finance/internal/samankishweb_f.h"
#include "finance/internal/self_button_select_payment_f.h"
#include "finance/internal/self_select_payment_f.h"
#include "finance/internal/send_pos_f.h"
#include "finance/internal/wallet_f.h"

#include <QFileInfo>

namespace kv {

void registerFinanceForms(FormRegistry& forms) {
    // The check runs on every open, so a config file added later is picked up the next time the
    // window is opened.
    forms.add(QStringLiteral("Tdeposit_f"), [](QWidget* parent) -> QWidget* {
        // The window lives by its config file: without it there is nothing to open.
        if (!QFileInfo::exists(Tdeposit_f::configPath())) {
            interaction().showMessage(QStringLiteral("No File \n\r") + Tdeposit_f::configPath());
            return nullptr;
        }
        return new Tdeposit_f(parent);
    });
    // The string keys match the class names exactly, and each factory passes the parent straight
    // to the constructor.
    forms.add(QStringLiteral("Tcheque_f"), [](QWidget* parent) -> QWidget* { return new Tcheque_f(parent); });
    forms.add(QStringLiteral("Tinstallments_f"),
              [](QWidget* parent) -> QWidget* { return new Tinstallments_f(parent); });
    forms.add(QStringLiteral("Twallet_f"), [](QWidget* parent) -> QWidget* { return new Twallet_f(parent); });
    forms.add(QStringLiteral("Tfinancial_codeing_f"),
              [](QWidget* parent) -> QWidget* { return new Tfinancial_codeing_f(parent); });
    forms.add(QStringLiteral("Tfinancial_f"), [](QWidget* parent) -> QWidget* { return new Tfinancial_f(parent); });
    forms.add(QStringLiteral("Tsend_pos_f"), [](QWidget* parent) -> QWidget* { return new Tsend_pos_f(parent); });
    forms.add(QStringLiteral("TSaman_Kish_Send_To_Web_MyKV_F"),
              [](QWidget* parent) -> QWidget* { return new TSaman_Kish_Send_To_Web_MyKV_F(parent); });
    forms.add(QStringLiteral("Tself_button_select_payment_f"),
              [](QWidget* parent) -> QWidget* { return new Tself_button_select_payment_f(parent); });
    forms.add(QStringLiteral("Tself_select_payment_f"),
              [](QWidget* parent) -> QWidget* { return new Tself_select_payment_f(parent); });
}

} // namespace kv
