/*
 * Builds the desk's print menus and runs its reports, all through one template folder,
 * FR/reception_0_f. Each print point adds a submenu whose four actions share one handler: it calls
 * the caller's run function with the action's mode, or prints the named template as it is when no
 * run function is given. printFiltered turns a receptions filter on for one print and turns it off
 * when the call leaves, by return or by exception. Receipt_Print_Allowed checks the override
 * permission before the person's debt, and printReceipt loads 3602 into its table before printing
 * it.
 */
#include "desk/internal/deskprints.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/session/permissions.h"
#include "core/session/session.h"
#include "core/ui/formcalls.h"
#include "core/ui/reportprint.h"
#include "desk/desk.h"
#include "desk/internal/deskrules.h"

#include <QAction>
#include <QMenu>

namespace kv {

void printDeskTemplate(const QString& fileName, int mode) {
    Print_Report(clientConfig().programFolder, QStringLiteral("FR"), QStringLiteral("reception_0_f"), mode, fileName);
}

QMenu* addPrintPoint(QMenu* parent, const char* name, const QString& caption, const std::array<const char*, 4>& items,
                     const QString& fileName, const PrintRun& run) {
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    // The captions, the modes and the caller's item names are matched by index, so item 0 is
    // always the print mode and item 3 the folder mode.
    const QString captions[] = {QStringLiteral("Print"), QStringLiteral("Show"), QStringLiteral("Desgin"),
                                QStringLiteral("Target")};
    const int modes[] = {ReportPrint, ReportPreview, ReportDesign, ReportOpenFolder};
    for (int i = 0; i < 4; ++i) {
        QAction* a = menu->addAction(captions[i]);
        a->setObjectName(QLatin1String(items[size_t(i)]));
        const int mode = modes[i];
        // run and fileName are copied into the lambda, so the action keeps working after the
        // caller's arguments are gone; the menu is the context object, so the connection ends when
        // the menu is destroyed.
        QObject::connect(a, &QAction::triggered, menu, [run, fileName, mode] {
            if (run)
                run(mode);
            else
                printDeskTemplate(fileName, mode);
        });
    }
    return menu;
}

void printFiltered(DataSet& receptions, const Filter& filter, const QString& fileName, int mode) {
    receptions.setFilter(filter);
    receptions.setFiltered(true);
    // The filter lives for this print only, whatever the print does.
    struct Unfilter {
        DataSet& t;
        // Only the filtered switch is reset; the filter itself stays set on the table.
        ~Unfilter() { t.setFiltered(false); }
    } unfilter{receptions};
    printDeskTemplate(fileName, mode);
}

bool Receipt_Print_Allowed(DataSet& help) {
    // With 8399 the debt table is never opened. Without rows the print is refused with no message;
    // a remain that is no amount counts as 0 and allows it, while "1,500" gives 1500, which is
    // above 0, so the refusal message is shown.
    if (hasPermission(8399))
        return true;
    openTable(help, 2544, Login_Session().userLast({QString::number(deskState().desk_cp)}));
    if (!hasRows(help))
        return false;
    help.first();
    if (deskMoney(currentText(help, u"remain")) <= Money())
        return true;
    interaction().showMessage(QStringLiteral("  عدم مجوز چاپ  قبض شخص بدهکار  \n\r2544,8399"));
    return false;
}

void printReceipt(DataSet& receipt, int mode) {
    // The person and row reference are read from the desk state at call time, so the receipt
    // follows whatever reception is current.
    const DeskState& d = deskState();
    openTable(receipt, 3602,
              Login_Session().withPrefix({QString::number(d.desk_cp), QString::number(d.desk_ref_row),
                                          QStringLiteral("0"), QStringLiteral("0")}));
    printDeskTemplate(QStringLiteral("reception_0_3602.fr3"), mode);
}

} // namespace kv
