/*
 * Keeps a person's stored examination documents. Template files from a local exam folder are
 * listed on the left, and the chosen person's stored files (operation 2705) on the right. A new
 * document copies a template into a working copy and opens it, and fetching writes a stored file,
 * decoded from hex text, into a working copy and opens it. Upload reads the working copy back as
 * hex and inserts it (2701) or updates it (2703) on the server. The working copy record m_work
 * links these steps: new or fetch sets it, upload reads it, and a successful upload clears it.
 */
#include "dental/internal/examiniation_1_f.h"

#include "dental/internal/examrules.h"
#include "core/ui/windowparts.h"

#include "core/base/clientconfig.h"
#include "core/base/helpers.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/base/programstate.h"
#include "core/base/text.h"
#include "core/data/dataset.h"
#include "core/data/tableview.h"
#include "core/net/gateway.h"
#include "core/session/maintables.h"
#include "core/session/optionfiles.h"
#include "core/session/session.h"
#include "core/ui/datagrid.h"
#include "core/ui/formcalls.h"
#include "core/ui/formoptions.h"
#include "core/ui/menuitems.h"
#include "core/ui/openers.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

namespace {

// Keys the window's location and size file.
const QString formName = QStringLiteral("Examiniation_1_F");
const QString pleaseWait = QStringLiteral("Please wait ....");

// Blanks the wait label however the handler ends.
class WaitLabel {
public:
    explicit WaitLabel(QLabel* label) : m_label(label) { m_label->setText(pleaseWait); }
    ~WaitLabel() { m_label->clear(); }
    WaitLabel(const WaitLabel&) = delete;
    WaitLabel& operator=(const WaitLabel&) = delete;

private:
    QLabel* m_label;
};

} // namespace

TExaminiation_1_F::TExaminiation_1_F(QWidget* parent) {
    setObjectName(formName);
    setWindowTitle(QStringLiteral("Examiniation"));
    setLayoutDirection(Qt::RightToLeft);

    m_docs = new DataSet(QStringLiteral("CDS_Doc_File"), this);
    // A filtered view over the shared main person table. Filtering by the search box narrows this
    // view without touching the table other windows see.
    m_persons = new TableView(mainTables().CDS_per, this);
    m_persons->table().setFilterCaseInsensitive(true);

    auto* topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("Panel_Top"));
    auto* top = new QHBoxLayout(topPanel);
    top->setContentsMargins(2, 2, 2, 2);
    m_searchPer = new QLineEdit(topPanel);
    m_searchPer->setObjectName(QStringLiteral("E_Search_Per"));
    m_searchPer->setPlaceholderText(QStringLiteral("     شخص    "));
    m_searchPer->setFixedWidth(200);
    m_searchPer->installEventFilter(this);
    auto button = [topPanel](const char* name, const QString& caption, const QString& hint) {
        return formButton(topPanel, name, caption, hint);
    };
    auto* refreshPer = button("BB_Refresh_Per", QStringLiteral("Refresh"), QStringLiteral("Refresh"));
    m_cp = new QLabel(QStringLiteral("cp"), topPanel);
    m_cp->setObjectName(QStringLiteral("L_cp"));
    m_np = new QLabel(QStringLiteral("np"), topPanel);
    m_np->setObjectName(QStringLiteral("L_np"));
    m_np->setMinimumWidth(150);
    auto* insert = button("BB_Insert", QStringLiteral("جدید"), QStringLiteral("Insert Add"));
    auto* update = button("BB_update", QStringLiteral("ویرایش"), QStringLiteral("Update Edit"));
    m_save = button("BB_Save", QStringLiteral("ذخیره"), QStringLiteral("ذخيره (F8)"));
    m_save->setEnabled(false);
    auto* del = button("BB_Del", QStringLiteral("حذف"), QStringLiteral("Delete"));
    m_wait = new QLabel(topPanel);
    m_wait->setObjectName(QStringLiteral("L_Wait"));
    m_wait->setMinimumWidth(110);
    top->addWidget(m_searchPer);
    top->addWidget(refreshPer);
    top->addWidget(m_cp);
    top->addWidget(m_np);
    for (QPushButton* b : {insert, update, m_save, del})
        top->addWidget(b);
    top->addWidget(m_wait);
    top->addStretch(1);

    // The list page: the templates beside the stored documents.
    auto* list = new QWidget;
    auto* listLayout = new QHBoxLayout(list);
    listLayout->setContentsMargins(2, 2, 2, 2);
    auto* templatePanel = new QWidget(list);
    templatePanel->setFixedWidth(300);
    auto* templateLayout = new QVBoxLayout(templatePanel);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_searchFile = new QLineEdit(templatePanel);
    m_searchFile->setObjectName(QStringLiteral("E_Search_File_Name"));
    m_searchFile->setPlaceholderText(QStringLiteral("Search File name"));
    auto* location = formButton(templatePanel, "BB_Location", QStringLiteral("Location"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchFile, 1);
    searchRow->addWidget(location);
    m_templates = new QListWidget(templatePanel);
    m_templates->setObjectName(QStringLiteral("FileListBox_Temp"));
    m_templates->installEventFilter(this);
    templateLayout->addLayout(searchRow);
    templateLayout->addWidget(m_templates, 1);
    m_docGrid = new DataGrid(m_docs, list);
    m_docGrid->setObjectName(QStringLiteral("DBG_Doc_File"));
    // The title row stays hidden until the first double-click on the document list, which the
    // event filter handles.
    m_docGrid->horizontalHeader()->hide();
    m_docGrid->viewport()->installEventFilter(this);
    listLayout->addWidget(templatePanel);
    listLayout->addWidget(m_docGrid, 1);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PC"));
    pages->addTab(list, QStringLiteral("List"));
    pages->addTab(new QWidget, QStringLiteral("Config"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(topPanel);
    layout->addWidget(pages, 1);

    m_perGrid = new DataGrid(&m_persons->table(), this);
    m_perGrid->setObjectName(QStringLiteral("DBG_Per"));
    m_perGrid->hide();

    buildMenu();
    // The same context menu opens on the lists, the top panel and each of its buttons.
    popUpMenuOn(m_menu, {m_docGrid, m_templates, topPanel, insert, update, m_save, del});

    mountWindow(this, parent);
    restoreLocationSize(this, windowLocationSizePath(formName));

    connect(insert, &QPushButton::clicked, this, &TExaminiation_1_F::newDocument);
    connect(m_templates, &QListWidget::itemDoubleClicked, this, &TExaminiation_1_F::newDocument);
    connect(update, &QPushButton::clicked, this, &TExaminiation_1_F::fetchDocument);
    connect(m_docGrid, &DataGrid::activated, this, &TExaminiation_1_F::fetchDocument);
    connect(m_save, &QPushButton::clicked, this, &TExaminiation_1_F::uploadDocument);
    connect(del, &QPushButton::clicked, this, &TExaminiation_1_F::deleteDocument);
    connect(location, &QPushButton::clicked, this, &TExaminiation_1_F::openExamFolder);
    connect(m_searchFile, &QLineEdit::textChanged, this, &TExaminiation_1_F::filterTemplates);
    connect(m_searchPer, &QLineEdit::textChanged, this, &TExaminiation_1_F::filterPersons);
    connect(m_perGrid, &DataGrid::activated, this, &TExaminiation_1_F::choosePerson);
    connect(refreshPer, &QPushButton::clicked, this, &TExaminiation_1_F::refreshPersons);
}

TExaminiation_1_F::~TExaminiation_1_F() {
    disconnectForDeletion(this);
}

QSize TExaminiation_1_F::sizeHint() const {
    return QSize(1000, 560);
}

// Insert on F5 creates a document, Update on F7 and Save on F8 both upload the working copy, and
// Delete on F6 deletes the current row.
void TExaminiation_1_F::buildMenu() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PM_Exam"));
    connect(addMenuItem(this, m_menu, "Add1", QStringLiteral("Insert"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, &TExaminiation_1_F::newDocument);
    connect(addMenuItem(this, m_menu, "Edit1", QStringLiteral("Update"), QKeySequence(Qt::Key_F7)),
            &QAction::triggered, this, &TExaminiation_1_F::uploadDocument);
    connect(addMenuItem(this, m_menu, "Save1", QStringLiteral("Save"), QKeySequence(Qt::Key_F8)),
            &QAction::triggered, this, &TExaminiation_1_F::uploadDocument);
    connect(addMenuItem(this, m_menu, "Del1", QStringLiteral("Delete"), QKeySequence(Qt::Key_F6)),
            &QAction::triggered, this, &TExaminiation_1_F::deleteDocument);
}

QStringList TExaminiation_1_F::templateNames() const {
    // The visible template names, in list order.
    QStringList out;
    for (int i = 0; i < m_templates->count(); ++i)
        out << m_templates->item(i)->text();
    return out;
}

void TExaminiation_1_F::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_firstShow([this] {
        // On first show the exam folder is fixed and created, and the templates are listed. The
        // working copy is emptied with Save disabled. A person chosen elsewhere loads directly;
        // otherwise focus goes to the search box.
        titlePersons();
        m_examFolder = clientConfig().programFolder + QStringLiteral("Temp/Exam");
        makeExamFolders();
        filterTemplates();
        m_work = {};
        m_save->setEnabled(false);
        if (programState().selected_cp > 0)
            loadDocuments(programState().selected_cp);
        else
            m_searchPer->setFocus();
    });
}

void TExaminiation_1_F::closeEvent(QCloseEvent* event) {
    closeModuleWindow(this, event,
                      [this] { writeLocationSizeFile(windowLocationSizePath(formName), normalBounds(this)); });
}

// The working folder is made whenever it is missing, so that a new document
// or a fetch always has a place to go.
bool TExaminiation_1_F::makeExamFolders() {
    // Making TP creates the exam folder too. The result is false when the folders cannot be made.
    return QDir().mkpath(m_examFolder + QStringLiteral("/TP"));
}

void TExaminiation_1_F::filterTemplates() {
    // Remembers the selected template by name, refills the list through the search mask, and
    // selects the exact same name again if it is still listed.
    const QString current = m_templates->currentItem() ? m_templates->currentItem()->text() : QString();
    m_templates->clear();
    m_templates->addItems(examTemplates(m_examFolder, examTemplateMask(m_searchFile->text())));
    const auto same = m_templates->findItems(current, Qt::MatchExactly);
    if (!same.isEmpty())
        m_templates->setCurrentItem(same.first());
}

void TExaminiation_1_F::loadDocuments(qint64 cp) {
    // The person code goes bare, as the list operation expects it.
    openTable(*m_docs, 2705, QString::number(cp));
    for (int i = 0; i < m_docs->fieldCount(); ++i)
        m_docs->fieldDef(i).displayLabel.clear();
    m_docGrid->setColumnWidths(130, {{0, 80}, {1, 400}});
}

// ---------------------------------------------------------------- documents

void TExaminiation_1_F::newDocument() {
    // Needs a chosen person (code above 0) and a selected template.
    const qint64 cp = programState().selected_cp;
    if (cp <= 0)
        return;
    QListWidgetItem* item = m_templates->currentItem();
    if (!item) {
        m_templates->setFocus();
        interaction().showMessage(QStringLiteral(" Please select a file "));
        return;
    }
    const QString name = item->text();
    if (!interaction().askYesNo(QStringLiteral("    Add New file ?    ") + name))
        return;
    m_work.fileName = name;
    // The working copy path combines the exam folder, the person, a time stamp and the template
    // name. An id of 0 makes the later upload an insert.
    m_work.path = examWorkingCopyPath(m_examFolder, cp, Time_Stamp_Text(), name);
    m_work.id_file = 0;
    m_work.cp = cp;
    makeExamFolders();
    // QFile::copy does not overwrite an existing file, so any file already at the path is removed
    // first.
    if (QFileInfo::exists(m_work.path))
        QFile::remove(m_work.path);
    // A failed copy empties the working copy record, so Save cannot upload a file that was never
    // made.
    if (!QFile::copy(m_examFolder + QLatin1Char('/') + name, m_work.path)) {
        m_work = {};
        interaction().showMessage(QStringLiteral("Not Directory or write permission  write to  ") + m_examFolder +
                                  QStringLiteral("/TP/"));
        return;
    }
    interaction().openPath(m_work.path);
    m_save->setEnabled(true);
    m_save->setFocus();
}

void TExaminiation_1_F::fetchDocument() {
    // The guard clears the wait label on every return below, including the early ones.
    WaitLabel wait(m_wait);
    if (!m_docs->isActive() || !hasRows(*m_docs))
        return;
    const QString id = trimmedText(currentText(*m_docs, u"id_file"));
    // Ids that are not numbers, or not above 0, are ignored.
    if (id.toLongLong() <= 0)
        return;
    if (!interaction().askYesNo(QStringLiteral("  Update Record :  ") + id + QStringLiteral("  ?     Please Wait....")))
        return;
    const QString nfile = currentText(*m_docs, u"nfile");
    // The stored name becomes part of a local path: only a plain DOCX name may.
    if (!isExamDocumentName(nfile)) {
        interaction().showMessage(QStringLiteral(" File name is not allowed  ") + nfile);
        return;
    }
    const qint64 cp = trimmedText(currentText(*m_docs, u"cp")).toLongLong();
    const QString path = examWorkingCopyPath(m_examFolder, cp, Time_Stamp_Text(), nfile);
    const LoginSession& session = Login_Session();
    // Fetches the file's hex text with operation 2706 using the session token and user code.
    const QString text = Server_Get_File_Data(2706, id, session.sessionToken, session.userCodeText);
    // "0" (no answer) or anything else that is not a whole file must not become one.
    if (!isExamDocumentText(text)) {
        interaction().showMessage(QStringLiteral(" File not received  ") + id);
        return;
    }
    makeExamFolders();
    QFile file(path);
    // Truncate clears any older content at the path before the decoded bytes are written.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        interaction().showMessage(QStringLiteral(" File Not exit  ") + path);
        return;
    }
    Hex_Text_To_Stream(text.toLatin1(), file);
    file.close();
    if (!QFileInfo::exists(path)) {
        interaction().showMessage(QStringLiteral(" File Not exit  ") + path);
        return;
    }
    // Records the stored id, so the next upload updates this file instead of inserting a new one.
    m_work = ExamWorkingCopy{path, nfile, id.toLongLong(), cp};
    interaction().openPath(path);
    m_save->setEnabled(true);
    m_save->setFocus();
}

void TExaminiation_1_F::uploadDocument() {
    WaitLabel wait(m_wait);
    // Upload needs a working copy from new or fetch, and the file must still exist on disk.
    if (m_work.path.isEmpty()) {
        interaction().showMessage(QStringLiteral(" Exam_File_Name is Empty"));
        return;
    }
    if (!QFileInfo::exists(m_work.path)) {
        interaction().showMessage(QStringLiteral("Not Exit ") + m_work.path);
        return;
    }
    if (!interaction().askYesNo(QStringLiteral("  Save file ?       Please wait .... ")))
        return;
    QFile file(m_work.path);
    if (!file.open(QIODevice::ReadOnly)) {
        interaction().showMessage(QStringLiteral("Not Exit ") + m_work.path);
        return;
    }
    const QString hex = QString::fromLatin1(Stream_To_Hex_Text(file));
    file.close();
    const LoginSession& session = Login_Session();
    qint64 result = 0;
    // The document belongs to the person of its working copy, whoever is chosen now.
    if (m_work.id_file <= 0)
        result = Server_Insert_File(2701, QString::number(m_work.cp), hex, m_work.fileName, m_work.path,
                                    session.sessionToken, session.userCodeText);
    else
        result = Server_Update_File(2703, QString::number(m_work.id_file), hex, m_work.fileName, m_work.path,
                                    session.sessionToken, session.userCodeText);
    if (result <= 0)
        return; // the working copy stays, to be uploaded again
    // Success empties the working copy and disables Save. The list then reloads for the person
    // chosen now, which may differ from the uploaded file's person.
    m_work = {};
    m_save->setEnabled(false);
    if (programState().selected_cp > 0)
        loadDocuments(programState().selected_cp);
    m_docGrid->setFocus();
    interaction().showMessage(QStringLiteral("(: Saved Successfully "));
}

void TExaminiation_1_F::deleteDocument() {
    // The person of the row as it stands when Delete is pressed, for the list shown afterwards.
    const qint64 cp = hasRows(*m_docs) ? trimmedText(currentText(*m_docs, u"cp")).toLongLong() : 0;
    // Returning means no row was deleted: no message is shown and the list is not reloaded.
    if (!deleteCurrentRow(*m_docs, u"id_file", 2702))
        return;
    interaction().showMessage(QStringLiteral("(: Deleted Successfully "));
    if (cp > 0) {
        loadDocuments(cp);
        m_docGrid->setFocus();
    }
}

// The folders are made first, so the opened path always exists when creation succeeds.
void TExaminiation_1_F::openExamFolder() {
    makeExamFolders();
    interaction().openPath(m_examFolder);
}

// ---------------------------------------------------------------- persons

void TExaminiation_1_F::titlePersons() {
    // Only an opened person table gets its labels cleared and its widths set.
    DataSet& t = m_persons->table();
    if (!t.isActive())
        return;
    for (int i = 0; i < t.fieldCount(); ++i)
        t.fieldDef(i).displayLabel.clear();
    m_perGrid->setColumnWidths(100);
}

void TExaminiation_1_F::filterPersons() {
    const QString text = trimmedText(m_searchPer->text());
    // Empty search text removes the filter and hides the grid.
    if (text.isEmpty()) {
        m_persons->setFilter(Filter());
        m_perGrid->hide();
        return;
    }
    m_persons->setFilter(examPersonFilter(text));
    const int left = m_searchPer->mapTo(this, QPoint(0, 0)).x();
    // The grid is 500 by 300 at y=1, its x being the box's left edge minus 505, kept within 0 and
    // width-500. For example, with width 1000, left 800 gives 295, while left 300 gives -205,
    // which becomes 0.
    m_perGrid->setGeometry(qBound(0, left - 505, qMax(0, width() - 500)), 1, 500, 300);
    m_perGrid->setVisible(hasRows(m_persons->table()));
    m_perGrid->raise();
}

void TExaminiation_1_F::choosePerson() {
    const DataSet& t = m_persons->table();
    if (hasRows(t)) {
        // The code is narrowed to int for the shared program state.
        const qint64 cp = trimmedText(currentText(t, u"cp")).toLongLong();
        programState().selected_cp = int(cp);
        m_cp->setText(currentText(t, u"cp"));
        m_np->setText(currentText(t, u"np"));
        // Clearing the search text also clears the filter through filterPersons, so the full
        // person list is back for the next search.
        m_searchPer->clear();
        m_docGrid->setFocus();
        m_perGrid->hide();
        if (cp > 0)
            loadDocuments(cp);
    }
    // The grid hides even when no person row was there to choose.
    m_perGrid->hide();
}

void TExaminiation_1_F::refreshPersons() {
    m_searchPer->clear();
    m_persons->setFilter(Filter());
    // Reloads the shared person table with operation 2221 after the filter is removed, then
    // refreshes the view and titles on the new data.
    Server_Open_DataSet_Id_Only(mainTables().CDS_per, 2221);
    m_persons->refresh();
    titlePersons();
}

bool TExaminiation_1_F::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_searchPer && isEnterPress(event)) {
        // Enter is consumed only when there is text and the filtered view has rows; focus then
        // moves into the person grid.
        if (!trimmedText(m_searchPer->text()).isEmpty() && hasRows(m_persons->table())) {
            m_perGrid->show();
            m_perGrid->raise();
            m_perGrid->setFocus();
            return true;
        }
        return false;
    }
    // Enter on the template list starts a new document from the selected template.
    if (watched == m_templates && isEnterPress(event)) {
        newDocument();
        return true;
    }
    // The first double-click on the document list turns its title row on.
    if (watched == m_docGrid->viewport() && event->type() == QEvent::MouseButtonDblClick && !m_docTitlesShown) {
        // The double-click is not consumed, so the grid still handles it and can fetch the
        // document.
        m_docTitlesShown = true;
        m_docGrid->horizontalHeader()->show();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kv
