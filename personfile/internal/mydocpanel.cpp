/*
 * Builds two buttons for each kind listed by documentKinds(): one opens the chosen person's folder
 * under that kind's root, the other copies a picked file into that folder under a generated name.
 * Kind k is kept at slot k - 1 of the six arrays and in row k - 1 of the grid; root(),
 * readSettings() and writeSettings() use the same index. The person is read through the pointer
 * the host shares, at click time, so the host only has to update that object. Roots, button
 * visibility and the two switches come from and go to the host's settings file.
 */
#include "personfile/internal/mydocpanel.h"

#include "core/base/helpers.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/base/proglog.h"
#include "core/ui/formoptions.h"
#include "core/ui/windowparts.h"
#include "personfile/internal/personfilerules.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

// The button names double as settings sections for their Visible key, so a kind named X is read
// and written under "BB_X" and "BB_X_Insert".
QString openButtonName(int kind) {
    return QStringLiteral("BB_") + QString::fromUtf8(documentKind(kind).name);
}

QString insertButtonName(int kind) {
    return openButtonName(kind) + QStringLiteral("_Insert");
}

} // namespace

MyDocPanel::MyDocPanel(DocumentPerson* person, std::function<void()> focusSearch, QWidget* parent)
    : QWidget(parent), m_person(person), m_focusSearch(std::move(focusSearch)) {
    setObjectName(QStringLiteral("MyDoc_Panel"));
    m_descr = new QLineEdit(this);
    m_descr->setObjectName(QStringLiteral("E_descr"));
    m_descr->setPlaceholderText(QStringLiteral("توضیحات"));

    auto* grid = new QGridLayout;
    for (const DocumentKind& k : documentKinds()) {
        // Kinds are numbered from 1, so kind 1 sits in row 0 and slot 0.
        const int i = k.kind - 1;
        auto* open = new QPushButton(QString::fromUtf8(k.openCaption), this);
        open->setObjectName(openButtonName(k.kind));
        open->setToolTip(QString::fromUtf8(k.name));
        open->setAutoDefault(false);
        auto* insert = new QPushButton(QString::fromUtf8(k.insertHint), this);
        insert->setObjectName(insertButtonName(k.kind));
        insert->setToolTip(QString::fromUtf8(k.insertHint));
        insert->setAutoDefault(false);
        open->setMinimumWidth(110);
        insert->setMinimumWidth(110);
        grid->addWidget(open, i, 0);
        grid->addWidget(insert, i, 1);
        m_open[size_t(i)] = open;
        m_insert[size_t(i)] = insert;
        // Both buttons shown and the kind's default root until readSettings says otherwise.
        m_openShown[size_t(i)] = true;
        m_insertShown[size_t(i)] = true;
        m_roots[size_t(i)] = defaultDocumentRoot(k.kind);
        // The kind is captured by value so each button keeps its own kind after the loop.
        connect(open, &QPushButton::clicked, this, [this, kind = k.kind] { openKind(kind); });
        connect(insert, &QPushButton::clicked, this, [this, kind = k.kind] { Insert_Person_Document(kind); });
    }
    // An empty third column takes the spare width, so the two button columns keep their minimum
    // width.
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_descr);
    layout->addLayout(grid);
    layout->addStretch(1);
}

MyDocPanel::~MyDocPanel() {
    disconnectForDeletion(this);
}

void MyDocPanel::readSettings(const IniFile& ini, bool fileExists) {
    // Each call starts again from the defaults, so calling it with fileExists false undoes any
    // earlier file values.
    for (const DocumentKind& k : documentKinds()) {
        const size_t i = size_t(k.kind - 1);
        m_roots[i] = defaultDocumentRoot(k.kind);
        m_openShown[i] = m_insertShown[i] = true;
        if (fileExists) {
            // An empty or missing root takes the default.
            const QString root =
                optionText(ini, QStringLiteral("Form"), QString::fromUtf8(k.rootKey), QString()).trimmed();
            if (!root.isEmpty())
                m_roots[i] = root;
            // Visibility is read from the section named after each button and defaults to shown
            // when the key is missing.
            m_openShown[i] = optionBoolean(ini, openButtonName(k.kind), QStringLiteral("Visible"), true);
            m_insertShown[i] = optionBoolean(ini, insertButtonName(k.kind), QStringLiteral("Visible"), true);
        }
        m_open[i]->setVisible(m_openShown[i]);
        m_insert[i]->setVisible(m_insertShown[i]);
    }
    // Both switches are on without a file and also when the file lacks the key.
    m_descriptionRequired =
        !fileExists || optionBoolean(ini, QStringLiteral("File_Name_Description"), QStringLiteral("Enabled"), true);
    m_personName =
        !fileExists || optionBoolean(ini, QStringLiteral("File_Name_Person_Name"), QStringLiteral("Enabled"), true);
}

// Roots go under the Form section, then each button's Visible, then the two switches, each boolean
// as -1 or 0.
void MyDocPanel::writeSettings(IniFile& ini) const {
    for (const DocumentKind& k : documentKinds()) {
        const size_t i = size_t(k.kind - 1);
        ini.writeString(QStringLiteral("Form"), QString::fromUtf8(k.rootKey), m_roots[i]);
    }
    for (const DocumentKind& k : documentKinds())
        ini.writeInteger(openButtonName(k.kind), QStringLiteral("Visible"), m_openShown[size_t(k.kind - 1)] ? -1 : 0);
    for (const DocumentKind& k : documentKinds())
        ini.writeInteger(insertButtonName(k.kind), QStringLiteral("Visible"),
                         m_insertShown[size_t(k.kind - 1)] ? -1 : 0);
    ini.writeInteger(QStringLiteral("File_Name_Description"), QStringLiteral("Enabled"), m_descriptionRequired ? -1 : 0);
    ini.writeInteger(QStringLiteral("File_Name_Person_Name"), QStringLiteral("Enabled"), m_personName ? -1 : 0);
}

void MyDocPanel::openKind(int kind) {
    const DocumentKind& k = documentKind(kind);
    const QString root = this->root(kind);
    // A root shorter than the kind's openMinimum shows the kind's message and leaves m_currentRoot
    // unchanged; were openMinimum 4, a root "D:" would be refused.
    if (root.size() < k.openMinimum) {
        interaction().showMessage(QString::fromUtf8(k.openMessage));
        return;
    }
    m_currentRoot = root;
    // The code is read from the shared person when clicked, so the host's latest choice is used.
    Open_Person_Document_Folder(m_person->cp);
}

// Uses m_currentRoot, so callers must set it first, as openKind and Insert_Person_Document do.
void MyDocPanel::Open_Person_Document_Folder(int cp) {
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" شخص انتخاب نشده "));
        return;
    }
    // A folder that cannot be made has been reported; nothing is opened then.
    const QString folder = Person_Folder_Path(m_currentRoot, cp);
    if (!folder.isEmpty())
        interaction().openPath(folder);
}

// Checks run in order: person, description, root, then the picked file and the folder; each
// failure returns early, and only a finished copy clears the description and opens the folder.
void MyDocPanel::Insert_Person_Document(int kind) {
    const int cp = m_person->cp;
    if (cp <= 0) {
        interaction().showMessage(QStringLiteral(" الزام انتخاب شخص برای سند"));
        // The callback may be empty, so it is tested before the call.
        if (m_focusSearch)
            m_focusSearch();
        return;
    }
    // A description of spaces only counts as empty.
    if (m_descriptionRequired && m_descr->text().trimmed().isEmpty()) {
        interaction().showMessage(QStringLiteral(" الزام ورود توضیحات برای سند "));
        m_descr->setFocus();
        return;
    }
    // The name joins the file's description only: the box keeps what was typed.
    const QString description =
        m_personName ? describedWithPersonName(m_descr->text(), m_person->np) : m_descr->text().trimmed();
    m_currentRoot = root(kind);
    // A root under four characters is refused: "D:/" (3) fails, "D:/a" (4) passes.
    if (m_currentRoot.size() < 4) {
        interaction().showMessage(documentInsertRootMessage(kind));
        return;
    }
    const QString source = interaction().chooseOpenFile(QString(), QString(), QString());
    // An empty path means the dialog was cancelled; nothing is reported.
    if (source.isEmpty())
        return;
    const QString folder = Person_Folder_Path(m_currentRoot, cp);
    if (folder.isEmpty())
        return; // reported; the file goes nowhere else
    const QString name =
        documentFileName(cp, Server_Date_Digits(), description, QDateTime::currentDateTime(), source);
    // The name has no folder part (separators became "_" and it begins with the code), so
    // the copy stays in the person's folder; a file of that name there is never replaced.
    const QString target = folder + QLatin1Char('/') + name;
    if (!copyFileNoReplace(source, target)) {
        interaction().showMessage(documentCopyFailedMessage(source, target));
        return;
    }
    // Cleared only after a good copy, so a failed copy keeps the typed text for another try.
    m_descr->clear();
    interaction().openPath(folder);
}

} // namespace kv
