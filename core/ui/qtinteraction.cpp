#include "core/ui/qtinteraction.h"

#include "core/base/clientconfig.h"
#include "core/base/interaction.h"
#include "core/ui/confirmdialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace kv {

namespace {

QWidget* dialogParent() {
    return QApplication::activeWindow();
}

// The configured program name, as the main window shows it.
QString programCaption() {
    const QString name = clientConfig().programName.trimmed();
    return name.isEmpty() ? QApplication::applicationName() : name;
}

class QtInteraction final : public Interaction {
public:
    void showMessage(const QString& text, Icon icon) override {
        QMessageBox box(dialogParent());
        box.setWindowTitle(programCaption());
        box.setText(messageBoxText(text));
        switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::None:
            break;
        }
        box.exec();
    }

    void showError(const QString& text) override { showMessage(text, Icon::Error); }

    Answer ask(const QString& text, const QString& caption, bool withCancel) override {
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        const auto r = QMessageBox::question(dialogParent(), caption.isEmpty() ? programCaption() : caption,
                                             messageBoxText(text), buttons, QMessageBox::No);
        if (r == QMessageBox::Yes)
            return Answer::Yes;
        if (r == QMessageBox::No)
            return Answer::No;
        return Answer::Cancel;
    }

    void showConfirmMessage(const QString& text) override {
        Tconfirm_showmessage_f dialog(text, dialogParent());
        dialog.exec();
    }

    bool inputText(const QString& caption, const QString& prompt, QString& value, bool password) override {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(dialogParent(), caption, messageBoxText(prompt),
                                  password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
        if (ok)
            value = typed;
        return ok;
    }

    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override {
        return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
    }
    QStringList chooseOpenFiles(const QString& caption, const QString& folder,
                                const QString& filter) override {
        return QFileDialog::getOpenFileNames(dialogParent(), caption, folder, filter);
    }
    QString chooseSaveFile(const QString& caption, const QString& path, const QString& filter) override {
        return QFileDialog::getSaveFileName(dialogParent(), caption, path, filter);
    }
    QString chooseFolder(const QString& caption, const QString& folder) override {
        return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
    }

    bool openPath(const QString& path) override {
        const QUrl url = path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path);
        return QDesktopServices::openUrl(url);
    }

    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    void terminateProgram() override { QCoreApplication::quit(); }
};

QtInteraction& qtInteraction() {
    static QtInteraction instance;
    return instance;
}

} // namespace

QString messageBoxText(const QString& text) {
    // Texts are built with LF CR, CR LF or LF; a box would show LF CR as two breaks.
    static const QRegularExpression lineBreak(QStringLiteral("\n\r|\r\n|\r"));
    QString shown = text;
    return shown.replace(lineBreak, QStringLiteral("\n"));
}

void useQtInteraction() {
    setDefaultInteraction(&qtInteraction());
}

} // namespace kv
