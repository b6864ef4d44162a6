/*
 * Shows a right-to-left dialog with a grid board that is read from server operation 2345, using
 * the day box and the user's code. The board is read again by the Refresh button and by a timer
 * whose interval comes from the interval box. The first show puts the server date in the day box,
 * loads the board and starts the timer; done() stops the timer and keeps the window's position.
 * The popup menu saves or deletes a grid layout file and a font file in the window's temp folder,
 * and refresh reapplies both after every load.
 */
#include "appointments/internal/all_time_f.h"

#include "appointments/internal/sepasrules.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/net/spparam.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/gridlayout.h"
#include "core/ui/menuitems.h"
#include "core/ui/windowparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextStream>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString formName = QStringLiteral("all_time_f");

// The board's cells are centred, whatever the column holds, on the grid's own backgrounds.
class CentredCells : public QStyledItemDelegate {
public:
    // The grid parents the delegate, so the grid deletes it.
    explicit CentredCells(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    // The base call fills the option from the index first, so only the alignment and, when the
    // grid gives one, the background are overridden.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
        if (const auto colour = m_grid->backgroundAt(index.row(), index.column()))
            option->backgroundBrush = *colour;
    }

private:
    DataGrid* m_grid;
};

const QColor silver{192, 192, 192};

// 24-hour hours and minutes, e.g. "09:05".
QString nowText() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

// A saved layout or font file is removed; the user is told only when there was one to remove.
void deleteSavedFile(const QString& path) {
    // The existence check comes first, so a file that is not there gives no message; a failed
    // removal gives none either.
    if (QFileInfo::exists(path) && QFile::remove(path))
        interaction().showMessage(QStringLiteral("Delete File :  ") + QFileInfo(path).absoluteFilePath() +
                                  QStringLiteral(" Done "));
}

} // namespace

Tall_time_f::Tall_time_f(QWidget* parent) : QDialog(parent) {
    setObjectName(formName);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("کلیه وقت ها"));
    m_board = new DataSet(QStringLiteral("CDS_all_time"), this);
    m_grid = new DataGrid(m_board, this);
    m_grid->setObjectName(QStringLiteral("DBG_all_time"));
    m_grid->setItemDelegate(new CentredCells(m_grid));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setCellColour([](const DataSet& t, int row, int) -> std::optional<QColor> {
        // Odd record numbers (the first, third, … row) on silver, once there are two rows.
        if (t.recordCount() < 2 || row % 2 != 0)
            return std::nullopt;
        return silver;
    });

    // The first show replaces this with programState().serverDate.
    m_day = new QLineEdit(QStringLiteral("1399/12/12"), this);
    m_day->setObjectName(QStringLiteral("E_sdate"));
    m_day->setMaximumWidth(100);
    // Sixty seconds, matching the timer's 60000 ms; the timer is not started until the first show.
    m_interval = new QLineEdit(QStringLiteral("60"), this);
    m_interval->setObjectName(QStringLiteral("E_Timer"));
    m_interval->setToolTip(QStringLiteral("Timer Secund"));
    m_interval->setMaximumWidth(60);
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("L_time"));
    QFont big = m_clock->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_clock->setFont(big);
    auto* refreshButton = formButton(this, "BB_Refresh", QStringLiteral("Refresh"));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer_mes"));
    m_timer->setInterval(60000);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_day);
    bar->addWidget(refreshButton);
    bar->addWidget(m_interval);
    bar->addStretch(1);
    bar->addWidget(m_clock);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_all_time"));
    auto item = [this](const char* name, const QString& caption, auto slot) {
        connect(addMenuItem(this, m_menu, name, caption), &QAction::triggered, this, slot);
    };
    item("MN_Change_Font", QStringLiteral("Change Font"), [this] { changeFont(); });
    item("MN_Save_Grid", QStringLiteral("Save Grid"), [this] { saveGrid(); });
    item("MN_Delete_Grid", QStringLiteral("Delete Grid"), [this] { deleteGrid(); });
    item("MN_Delete_Font", QStringLiteral("Delete Font"), [this] { deleteFont(); });
    popUpMenuOn(m_menu, {m_grid});

    connect(refreshButton, &QPushButton::clicked, this, &Tall_time_f::refresh);
    connect(m_timer, &QTimer::timeout, this, &Tall_time_f::refresh);
    // Leaving the interval box after changing it restarts the timer with the new interval.
    connect(m_interval, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the box loses focus unchanged; clearing the flag keeps a
        // later unchanged leave from restarting the timer.
        if (!m_interval->isModified())
            return;
        m_interval->setModified(false);
        setIntervalFromText();
    });

    resize(1000, 620);
    // Runs after resize so that a saved geometry wins over the default size.
    restoreLocationSize(this, windowLocationSizePath(formName));
}

Tall_time_f::~Tall_time_f() {
    disconnectForDeletion(this);
}

QString Tall_time_f::layoutFilePath() const {
    return windowTempFolder(formName) + QStringLiteral("/all_time_f_DBG_all_time.txt");
}

QString Tall_time_f::fontFilePath() const {
    return windowTempFolder(formName) + QStringLiteral("/all_time_f_DBG_all_time_font.txt");
}

void Tall_time_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows do nothing here, so reopening keeps the day typed and the running timer.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Must come before refresh, which reads the day box.
    m_day->setText(programState().serverDate);
    m_clock->setText(nowText());
    refresh();
    // Started after the first load, so the timer's first refresh comes one full interval later.
    setIntervalFromText();
}

void Tall_time_f::setIntervalFromText() {
    // Stopping and starting again restarts the countdown from zero with the new interval.
    m_timer->stop();
    m_timer->setInterval(boardIntervalMs(m_interval->text()));
    m_timer->start();
}

void Tall_time_f::refresh() {
    openTable(*m_board, 2345, spParam({m_day->text().trimmed(), Login_Session().userCodeText}));
    // An empty result leaves the columns as they were.
    if (hasRows(*m_board)) {
        // Field names as they come, every column shown: the saved layout, when there is one, replaces it.
        for (int c = 0; c < m_board->fieldCount(); ++c) {
            m_board->fieldDef(c).displayLabel.clear();
            m_grid->setColumnHidden(c, false);
        }
        m_grid->setColumnWidths(140);
    }
    // Loaded after the columns are reset, so a saved layout overrides the field names and the
    // widths of 140.
    if (QFileInfo::exists(layoutFilePath()))
        loadGridLayout(*m_grid, layoutFilePath());
    // The file holds the point size on its first line and the family on its second, in the order
    // changeFont writes them.
    QFile fontFile(fontFilePath());
    if (fontFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&fontFile);
        const QString sizeLine = in.readLine().trimmed();
        const QString name = in.readLine().trimmed();
        const std::optional<int> size = wholeNumberOf(sizeLine);
        // A file a person broke is left alone: the grid keeps the font it has.
        if (size && *size > 0 && !name.isEmpty()) {
            QFont font = m_grid->font();
            font.setFamily(name);
            font.setPointSize(*size);
            m_grid->setFont(font);
            m_grid->horizontalHeader()->setFont(font);
        }
    }
    m_clock->setText(nowText());
}

void Tall_time_f::changeFont() {
    const std::optional<QFont> chosen = interaction().chooseFont(m_grid->font());
    // A cancelled choice changes nothing and writes no file.
    if (!chosen)
        return;
    // Only the family and size are taken from the choice; the grid font's other settings stay as
    // they are.
    QFont font = m_grid->font();
    font.setFamily(chosen->family());
    font.setPointSize(chosen->pointSize());
    m_grid->setFont(font);
    m_grid->horizontalHeader()->setFont(font);
    // Creates the temp folder first, since opening for writing does not create missing folders.
    QDir().mkpath(windowTempFolder(formName));
    QFile file(fontFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        interaction().showError(QStringLiteral("Cannot write ") + file.fileName());
        return;
    }
    QTextStream out(&file);
    out << font.pointSize() << '\n' << font.family() << '\n';
}

void Tall_time_f::saveGrid() {
    if (!saveGridLayout(*m_grid, layoutFilePath())) {
        interaction().showError(QStringLiteral("Cannot write ") + layoutFilePath());
        return;
    }
    interaction().showMessage(QStringLiteral("Saved    "));
}

void Tall_time_f::deleteGrid() {
    deleteSavedFile(layoutFilePath());
}

void Tall_time_f::deleteFont() {
    deleteSavedFile(fontFilePath());
}

void Tall_time_f::done(int result) {
    // Stopped first, so no timed refresh fires while the dialog closes; the position is saved to
    // the same path the constructor restores from.
    m_timer->stop();
    keepLocationSize(this, windowLocationSizePath(formName));
    QDialog::done(result);
}

} // namespace kv
