#include "core/placeholders.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace kv {

const QList<PlaceholderForm>& placeholderForms() {
    static const QList<PlaceholderForm> forms = {
        {QStringLiteral("Tticketing_f"), QStringLiteral("تیکت"), true},
    };
    return forms;
}

const PlaceholderForm* findPlaceholder(const QString& formClass) {
    for (const auto& f : placeholderForms())
        if (f.formClass == formClass)
            return &f;
    return nullptr;
}

QWidget* createPlaceholder(const QString& formClass, QWidget* parent) {
    const PlaceholderForm* form = findPlaceholder(formClass);
    if (!form)
        return nullptr;
    QWidget* window = form->modal ? static_cast<QWidget*>(new QDialog(parent)) : new QWidget(parent);
    window->setObjectName(formClass);
    window->setWindowTitle(form->caption);
    window->setAttribute(Qt::WA_DeleteOnClose, !form->modal);
    auto* layout = new QVBoxLayout(window);
    auto* text = new QLabel(QStringLiteral("This window is not available yet."), window);
    text->setObjectName(QStringLiteral("L_Not_Available"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    window->resize(360, 140);
    return window;
}

void showPlaceholderDialog(const QString& formClass, QWidget* parent) {
    QWidget* window = createPlaceholder(formClass, parent);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        delete dialog;
    } else {
        delete window;
    }
}

} // namespace kv
