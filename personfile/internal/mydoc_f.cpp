/*
 * Builds the documents window: a person search over the documents panel, plus a hidden set of six
 * pages whose switches and captions only round-trip through the window's settings file. Typing in
 * the search box fills m_found, and the grid lies over the panel while it has rows. Choosing a row
 * writes the person into the boxes, the program's selected person and the static windowPerson().
 * MyDocPanel holds that person's address, so it sees each choice without being called. Settings
 * are read once in the constructor and written from closeEvent.
 */
#include "personfile/internal/mydoc_f.h"

#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/programstate.h"
#include "core/data/dataset.h"
#include "core/session/optionfiles.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"
#include "core/ui/quickperson.h"
#include "core/ui/windowparts.h"
#include "personfile/internal/contactkit.h"
#include "personfile/internal/mydocpanel.h"
#include "personfile/internal/personfilerules.h"

#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// The object name, the settings file path, the tab sections and the config-file menu entry all
// come from this name, so changing it moves where every setting is read and written.
const QString formName = QStringLiteral("MyDoc_F");

} // namespace

// A function-local static: one DocumentPerson for every TMyDoc_F in the run, built on first call;
// the panel keeps its address, so the reference must stay valid after any window closes.
DocumentPerson& TMyDoc_F::windowPerson() {
    static DocumentPerson person;
    return person;
}

TMyDoc_F::TMyDoc_F(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("   اسناد  "));
    setLayoutDirection(Qt::RightToLeft);
    m_found = new DataSet(QStringLiteral("CDS_per"), this);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Search_Per"));
    m_search->setToolTip(QStringLiteral("جستجو  و اضافه شخص"));
    m_search->setPlaceholderText(QStringLiteral(" شخص  "));
    m_search->setMinimumWidth(200);
    m_cpBox = new QLineEdit(this);
    m_cpBox->setObjectName(QStringLiteral("E_selected_cp"));
    m_cpBox->setToolTip(QStringLiteral("شماره شخص انتخابی"));
    m_cpBox->setReadOnly(true);
    m_npBox = new QLineEdit(this);
    m_npBox->setObjectName(QStringLiteral("E_selected_np"));
    m_npBox->setToolTip(QStringLiteral("نام شخص انتخابی"));
    m_npBox->setReadOnly(true);
    m_npBox->setMinimumWidth(200);
    auto* bbMenu = formButton(this, "BB_Menu", QStringLiteral("..."));
    bbMenu->setFixedWidth(40);
    auto* top = new QHBoxLayout;
    top->addWidget(m_search);
    top->addWidget(m_cpBox);
    top->addWidget(m_npBox, 1);
    top->addWidget(bbMenu);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // The panel gets the address of the static person, so choose() replacing windowPerson() is
    // seen by the panel at its next click; the callback lets the panel send focus back to the
    // search box when no person is chosen.
    m_docs = new MyDocPanel(&windowPerson(), [this] { m_search->setFocus(); }, panel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_docs);
    // The search result lies over the panel's top left corner.
    m_foundGrid = new DataGrid(m_found, panel);
    m_foundGrid->setObjectName(QStringLiteral("DBG_Per"));
    setBaseColour(m_foundGrid, infoBackground);
    // The grid is a child of the panel but is not in its layout, so this fixed rectangle places it
    // over the panel's corner and search() raises it above m_docs.
    m_foundGrid->setGeometry(5, 5, 600, 200);
    m_foundGrid->hide();
    m_foundGrid->installEventFilter(this);

    // Six pages that nothing shows: their switches and captions are kept for the settings file.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    for (int p = 0; p < 6; ++p) {
        // Page 0 is a list widget and the rest are plain widgets; each tab is captioned TabSheet0
        // to TabSheet5 until the settings file gives another caption.
        QWidget* page = p == 0 ? static_cast<QWidget*>(new QListWidget(m_pages)) : new QWidget(m_pages);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(p));
        m_pages->addTab(page, QStringLiteral("TabSheet%1").arg(p));
    }
    m_pages->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panel, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM"));
    // Makes a named action with its shortcut through addMenuItem and connects its trigger to the
    // given lambda; the slot is generic so each lambda keeps its own type.
    auto item = [this](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        connect(addMenuItem(this, m_menu, name, text, keys), &QAction::triggered, this, slot);
    };
    item("MN_Search_Per", QStringLiteral("جستجوی شخص"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { search(); });
    item("MN_Show_Menu", QStringLiteral("نمایش منو"), QKeySequence(Qt::Key_F1),
         [this] { m_menu->popup(mapToGlobal(QPoint(10, 50))); });
    item("MN_Exit", QStringLiteral("خروج"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    // m_option is only created further down this constructor; the lambda reads it when triggered,
    // by which time it exists.
    item("MN_Config_File", QStringLiteral("ConFig File"), {},
         [this] { openOptionFile(formName, m_option->fileName(), [this] { close(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });
    connect(bbMenu, &QPushButton::clicked, this, [this] { m_menu->popup(QCursor::pos()); });
    // textEdited fires on typing only, so the programmatic clear() in choose() does not start
    // another search.
    connect(m_search, &QLineEdit::textEdited, this, [this] { search(); });
    connect(m_foundGrid, &DataGrid::activated, this, [this] { choose(); });
    m_search->installEventFilter(this);
    // The description box is filtered only for the focus colouring in eventFilter.
    m_docs->descriptionBox()->installEventFilter(this);
    setBaseColour(m_search, skyBlue);
    setBaseColour(m_docs->descriptionBox(), skyBlue);

    mountWindow(this, parent);

    m_option = std::make_unique<IniFile>(windowOptionFilePath(formName));
    // The result decides whether the tab switches, captions and panel settings come from the file
    // or stay at their defaults.
    const bool exists = placeFromOptionFile(this, *m_option);
    if (exists) {
        // Each of the six sections gives Enabled (false when missing) and Caption (the current
        // TabSheetN text when missing).
        for (int p = 0; p < 6; ++p) {
            const QString section = tabSheetSection(p, formName);
            m_pageSwitch[p] = optionBoolean(*m_option, section, QStringLiteral("Enabled"), false);
            m_pages->setTabVisible(p, m_pageSwitch[p]);
            m_pages->setTabText(p, optionText(*m_option, section, QStringLiteral("Caption"), m_pages->tabText(p)));
        }
    }
    // The panel reads its roots, button visibility and switches from the same file; with exists
    // false it takes its defaults.
    m_docs->readSettings(*m_option, exists);
}

TMyDoc_F::~TMyDoc_F() {
    disconnectForDeletion(this);
}

QSize TMyDoc_F::sizeHint() const {
    return QSize(700, 420);
}

void TMyDoc_F::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show takes the program's selected person; later shows keep whatever was
    // chosen in this window.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    DocumentPerson& person = windowPerson();
    takeSelectedPerson(person, m_cpBox, m_npBox);
}

// Returns false when quickPersonSearch fails, leaving the grid as it was; otherwise shows and
// raises the grid when there are rows (every column 100 wide, column 0 300) and hides it when
// there are none.
bool TMyDoc_F::search() {
    if (!quickPersonSearch(*m_found, m_search->text()))
        return false;
    if (hasRows(*m_found)) {
        m_foundGrid->translateTitles();
        m_foundGrid->setColumnWidths(100, {{0, 300}});
        m_foundGrid->show();
        m_foundGrid->raise();
    } else {
        m_foundGrid->hide();
    }
    return true;
}

void TMyDoc_F::choose() {
    if (hasRows(*m_found)) {
        // Reads the current row's cp and np; with no rows the boxes and person are left as they
        // were and only the grid is hidden.
        const QString cp = currentText(*m_found, u"cp");
        const QString np = currentText(*m_found, u"np");
        m_cpBox->setText(cp);
        m_npBox->setText(np);
        // The code is trimmed and parsed, so " 12 " gives 12 and text that is not a number gives
        // 0.
        programState().selected_cp = cp.trimmed().toInt();
        programState().selected_np = np;
        // The whole person is replaced, so the panel's next open or insert uses this code and
        // name.
        windowPerson() = DocumentPerson{programState().selected_cp, np};
        m_search->clear();
    }
    m_foundGrid->hide();
}

bool TMyDoc_F::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the search box is always consumed, even when the search fails; focus moves to the
    // grid only when it has rows to pick from.
    if (watched == m_search && isEnterPress(event)) {
        if (search() && hasRows(*m_found))
            m_foundGrid->setFocus();
        return true;
    }
    if ((watched == m_search || watched == m_docs->descriptionBox()) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setBaseColour(static_cast<QWidget*>(watched), event->type() == QEvent::FocusIn ? Qt::white : skyBlue);
    return QWidget::eventFilter(watched, event);
}

void TMyDoc_F::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event, [this] {
        // The panel's keys and the six page sections are written inside the window-options
        // callback, so they go out with the window's own place into the one file.
        writeWindowOptions(this, formName, *m_option, [this] {
            m_docs->writeSettings(*m_option);
            for (int p = 0; p < 6; ++p) {
                const QString section = tabSheetSection(p, formName);
                // Booleans are stored as -1 for true and 0 for false.
                m_option->writeInteger(section, QStringLiteral("Enabled"), m_pageSwitch[p] ? -1 : 0);
                m_option->writeString(section, QStringLiteral("Caption"), m_pages->tabText(p));
            }
        });
    });
}

} // namespace kv
