#pragma once

#include "personfile/internal/contactkit.h"

#include <QWidget>
#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

namespace kv {

class IniFile;

// The documents panel: opens a person's folder of one of six kinds and copies a chosen
// file into it under a name made of the person, the server date, a description and
// the clock. The hub's Documents tab and the documents window each hold one.
class MyDocPanel : public QWidget {
    Q_OBJECT
public:
    // `person` outlives the panel; `focusSearch` puts the focus in the host's person search.
    MyDocPanel(DocumentPerson* person, std::function<void()> focusSearch, QWidget* parent = nullptr);
    ~MyDocPanel() override;

    // Roots, buttons and the two switches from the host's settings file (defaults when missing).
    void readSettings(const IniFile& ini, bool fileExists);
    // Written in one update with whatever else the host writes.
    void writeSettings(IniFile& ini) const;

    void Open_Person_Document_Folder(int cp);
    void Insert_Person_Document(int kind);
    void openKind(int kind);

    QString root(int kind) const { return m_roots.at(size_t(kind - 1)); }
    QString currentRoot() const { return m_currentRoot; }
    QLineEdit* descriptionBox() const { return m_descr; }
    bool descriptionRequired() const { return m_descriptionRequired; }
    bool personNameAppended() const { return m_personName; }

private:
    DocumentPerson* m_person;
    std::function<void()> m_focusSearch;
    QLineEdit* m_descr = nullptr;
    std::array<QPushButton*, 6> m_open{};
    std::array<QPushButton*, 6> m_insert{};
    std::array<bool, 6> m_openShown{};
    std::array<bool, 6> m_insertShown{};
    std::array<QString, 6> m_roots;
    QString m_currentRoot;
    bool m_descriptionRequired = true;
    bool m_personName = true;
};

} // namespace kv
