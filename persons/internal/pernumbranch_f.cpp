/*
 * A fixed-size dialog that lists, through operation 3311, the file numbers of programState's
 * selected person in each branch. It saves a typed number for the grid's current branch through
 * 3315. The first show sets the caption and loads the list. Moving the grid's row while the grid
 * has the focus puts the branch name and the person's name in the label. A successful save loads
 * the list again so the new number shows.
 */
#include "persons/internal/pernumbranch_f.h"

#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/windowparts.h"
#include "persons/internal/personsrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

Tper_num_branch_f::Tper_num_branch_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("per_num_branch_f"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("شماره پرونده در شعبات"));
    // A fixed single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    m_numbers = new DataSet(QStringLiteral("CDS_3311"), this);
    m_grid = new DataGrid(m_numbers, this);
    m_grid->setObjectName(QStringLiteral("DBG_3311"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("E_num_a"));
    m_number->setPlaceholderText(QStringLiteral("شماره جدید"));
    m_name = new QLabel(QStringLiteral(" شعبه - نام و نام خانوادگی"), this);
    m_name->setObjectName(QStringLiteral("Label_Name"));
    m_ok = new QPushButton(QStringLiteral("ذخیره شماره "), this);
    m_ok->setObjectName(QStringLiteral("BB_OK"));
    m_ok->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_name, 1);
    bottom->addWidget(m_number);
    bottom->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    setFixedSize(640, 320);

    connect(m_ok, &QPushButton::clicked, this, &Tper_num_branch_f::saveNumber);
    connect(m_numbers, &DataSet::currentChanged, this, &Tper_num_branch_f::rowChanged);
}

Tper_num_branch_f::~Tper_num_branch_f() {
    disconnectForDeletion(this);
}

void Tper_num_branch_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets the caption and loads. A later show keeps the grid as it is.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    setWindowTitle(branchNumbersCaption(programState().selected_cp, programState().selected_np));
    loadNumbers();
}

void Tper_num_branch_f::loadNumbers() {
    // Without a selected person (code below 1), nothing is loaded and the grid stays empty.
    if (programState().selected_cp < 1) {
        interaction().showMessage(QStringLiteral(" هیچ شخصی انتخاب نشده است "));
        return;
    }
    openTable(*m_numbers, 3311, branchNumbersParam(programState().selected_cp));
    m_grid->translateTitles();
    m_grid->setColumnWidths(150);
}

void Tper_num_branch_f::rowChanged() {
    // Row changes while the grid lacks the focus leave the label as it is. So does a row whose
    // branch code is 0 or less.
    if (!m_grid->hasFocus())
        return;
    if (currentText(*m_numbers, u"c_branch_a").toInt() > 0)
        m_name->setText(currentText(*m_numbers, u"n_branch") + QStringLiteral("   ") + programState().selected_np);
}

void Tper_num_branch_f::saveNumber() {
    const QString branch = currentText(*m_numbers, u"c_branch_a");
    // Nothing happens without a loaded list, with a blank typed number, or when the current row
    // has no positive branch code.
    if (!m_numbers->isActive() || m_number->text().trimmed().isEmpty() || branch.toInt() <= 0)
        return;
    const ProgramState& state = programState();
    if (!interaction().askYesNo(branchNumberQuestion(state.selected_np, currentText(*m_numbers, u"n_branch"))))
        return;
    // The list is reloaded only when the save returns a value above 0.
    if (execOperation(3315, branchNumberSaveParam(state.selected_cp, branch, m_number->text())) > 0)
        loadNumbers();
}

} // namespace kv
