#pragma once

#include "core/base/interaction.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv::test {

// Records what the program shows and answers its questions from a script.
// Installing it replaces the Qt dialogs for the lifetime of the object.
class RecordingInteraction : public Interaction {
public:
    struct Shown {
        QString kind; // "message", "error", "ask", "confirm", "input", "open", "start", "terminate", "file"
        QString text;
    };

    RecordingInteraction();
    ~RecordingInteraction() override;

    // Script: answers are taken in order; an empty queue answers No / cancel / "".
    QQueue<Answer> answers;
    QQueue<QString> inputs; // inputText answers (a null QString means cancel)
    QQueue<QString> files;  // chooser answers
    // Optional hook run on each confirmation dialog (tests of the real dialog use it).
    std::function<void(const QString&)> onConfirm;

    QList<Shown> shown;
    QStringList messages() const; // texts of "message" and "error" entries, in order
    QStringList of(const QString& kind) const;
    void clear() { shown.clear(); }

    void showMessage(const QString& text, Icon icon) override;
    void showError(const QString& text) override;
    Answer ask(const QString& text, const QString& caption, bool withCancel) override;
    void showConfirmMessage(const QString& text) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) override;
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList chooseOpenFiles(const QString& caption, const QString& folder,
                                const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    bool openPath(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
    void terminateProgram() override;

private:
    QString nextFile(const QString& caption);
    Interaction* m_previous;
};

} // namespace kv::test
