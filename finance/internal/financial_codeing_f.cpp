/*
 * Shows the account levels as stacked grids, one per level, where each lower list shows only the
 * children of the current row above. Any row move in a list calls followUp, which rewrites the
 * path label and narrows every lower list in turn. The opening load in showEvent runs while
 * m_loaded is false, so those moves wait until every list is open. Adding runs the level's add
 * operation under the current row of the level above and then reloads. Renaming takes two
 * activations of a grid: the first unlocks the name column, the second sends the new name under
 * the code kept from the first.
 */
#include "finance/internal/financial_codeing_f.h"

#include "core/base/errors.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/data/datasetmodel.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/application.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/windowparts.h"
#include "finance/internal/accountrules.h"
#include "finance/internal/financekit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("financial_codeing_f");

// Reads one of AccountLevel's const char* members through a pointer-to-member. The same helper
// therefore yields the code or the name column of any level.
QString column(int level, const char* AccountLevel::*member) {
    return QString::fromLatin1(accountLevel(level).*member);
}

} // namespace

Tfinancial_codeing_f::Tfinancial_codeing_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("کدینگ امور مالی"));
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // Each level gets its own list and grid. The lambdas capture level by value, so each grid's
    // activation and each list's scroll report their own index.
    for (int level = 0; level < accountLevelCount; ++level) {
        m_lists[level] = new DataSet(QString::fromLatin1(accountLevel(level).table), this);
        m_grids[level] = new DataGrid(m_lists[level], this);
        m_grids[level]->setObjectName(QString::fromLatin1(accountLevel(level).grid));
        m_grids[level]->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::EditKeyPressed);
        layout->addWidget(m_grids[level], 1);
        connect(m_grids[level], &DataGrid::activated, this, [this, level] { renameEnter(level); });
        // afterScroll drives the cascade: every row move in a list re-narrows the levels below it.
        m_lists[level]->afterScroll = [this, level](DataSet&) { followUp(level); };
    }
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("L_select_codeing"));
    layout->addWidget(m_path);
    m_levelBox = new QComboBox(this);
    m_levelBox->setObjectName(QStringLiteral("CB_finan_codeing"));
    for (int level = 0; level < accountLevelCount; ++level)
        m_levelBox->addItem(QString::fromUtf8(accountLevel(level).entry));
    m_levelBox->setCurrentIndex(0);
    m_name = makeBox(this, "E_n_codeing");
    auto* add = formButton(this, "BB_Insert_Person", QStringLiteral("ثبت"), QStringLiteral("New"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_levelBox);
    bar->addWidget(m_name, 1);
    bar->addWidget(add);
    layout->addLayout(bar);
    resize(900, 680);
    restoreLocationSize(this, windowLocationSizePath(formName));
    connect(add, &QPushButton::clicked, this, &Tfinancial_codeing_f::addAccount);
}

Tfinancial_codeing_f::~Tfinancial_codeing_f() {
    disconnectForDeletion(this);
}

// Saving the window place in done covers accept and reject alike, since both end the dialog
// through done.
void Tfinancial_codeing_f::done(int result) {
    keepLocationSize(this, windowLocationSizePath(formName));
    QDialog::done(result);
}

void Tfinancial_codeing_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // followUp(0) runs only after every level is open, so narrowing starts from the top with all
    // lists ready.
    m_firstShow([this] {
        for (int level = 0; level < accountLevelCount; ++level) {
            loadLevel(level);
            // An empty answer leaves its list closed; the levels below are loaded all the same.
            if (m_lists[level]->isActive())
                m_lists[level]->first();
        }
        m_loaded = true;
        followUp(0);
    });
}

void Tfinancial_codeing_f::loadLevel(int level) {
    openTable(*m_lists[level], accountLevel(level).list, accountListParam(Login_Session()));
    decorateList(m_grids[level], 100, nullptr, {}, {{2, 400}});
}

void Tfinancial_codeing_f::setPathLabel() {
    QStringList names;
    for (int level = 0; level < accountLevelCount; ++level)
        names << currentText(*m_lists[level], column(level, &AccountLevel::name));
    // The label holds one name per level, top level first, separated by two spaces.
    m_path->setText(names.join(QStringLiteral("  ")));
}

void Tfinancial_codeing_f::followUp(int level) {
    // The moves of the opening's loads wait for all five lists.
    if (!m_loaded)
        return;
    setPathLabel();
    // The call recurses downward: narrowing level + 1 can change its current row, so the label and
    // the next level are redone until the last level, where only the label is set.
    if (level >= accountLevelCount - 1)
        return;
    // An empty list or code narrows the level below to code 0: no child shows.
    const QString code = parentCodeOf(currentText(*m_lists[level], column(level, &AccountLevel::code)));
    narrowAccounts(*m_lists[level + 1], level + 1, code);
    followUp(level + 1);
}

void Tfinancial_codeing_f::addAccount() {
    // The combo was filled in level order, so its index is the level.
    const int level = m_levelBox->currentIndex();
    const QString name = m_name->text();
    if (!interaction().askYesNo(accountAddQuestion(level, name)))
        return;
    // A top-level account hangs under "0". A lower account hangs under the current code of the
    // level above, passed through parentCodeOf.
    const QString parent =
        level == 0 ? QStringLiteral("0")
                   : parentCodeOf(currentText(*m_lists[level - 1], column(level - 1, &AccountLevel::code)));
    // A result of zero or less means the operation did not succeed, and the lists are left as they
    // were.
    if (execOperation(accountLevel(level).add, accountAddParam(parent, name, Login_Session())) <= 0)
        return;
    loadLevel(level);
    // Following up from the parent level re-narrows the reloaded list to that parent's children.
    // Only then does the cursor move to its last row.
    followUp(level == 0 ? 0 : level - 1);
    if (m_lists[level]->isActive())
        m_lists[level]->last();
}

void Tfinancial_codeing_f::renameEnter(int level) {
    DataSet& list = *m_lists[level];
    DataGrid* grid = m_grids[level];
    auto* model = qobject_cast<DataSetModel*>(grid->model());
    // When not renaming, this activation asks and then unlocks editing. When already renaming, it
    // asks again and saves.
    if (!m_renaming[level]) {
        if (!hasRows(list) || !interaction().askYesNo(renameStartQuestion()))
            return;
        // Only the name is typed into: the account keeps the code it was loaded with.
        const QString nameColumn = column(level, &AccountLevel::name);
        // Every field except the name becomes read-only. The name match ignores case, like the
        // field lookups elsewhere.
        for (int i = 0; i < list.fieldCount(); ++i)
            list.fieldDef(i).readOnly = list.fieldDef(i).name.compare(nameColumn, Qt::CaseInsensitive) != 0;
        // The code is captured now, while the row is as loaded. The save later sends this code,
        // not whatever the row shows at that point.
        m_loadedCode[level] = currentText(list, column(level, &AccountLevel::code));
        m_renaming[level] = true;
        if (model)
            model->setEditable(true);
        return;
    }
    const QString name = currentText(list, column(level, &AccountLevel::name));
    if (!interaction().askYesNo(renameSaveQuestion(name)))
        return;
    // A refused rename leaves m_renaming set and the grid editable. The user can then correct the
    // name and activate the row again.
    if (execOperation(accountLevel(level).rename, accountRenameParam(m_loadedCode[level], name, Login_Session())) <= 0)
        return;
    // The row is posted only after the server accepts the rename.
    list.post();
    m_renaming[level] = false;
    if (model)
        model->setEditable(false);
    interaction().showMessage(QStringLiteral(" ذخیره شد "));
}

} // namespace kv
