/*
 * A modal placeholder dialog with two empty tab pages. On its first show it sets its caption and
 * shows the not-configured message; later shows repeat neither.
 */
#include "core/shell/formbuilder.h"

#include "core/base/interaction.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace kv {

Tform_builder_f::Tform_builder_f(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_builder_f"));
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    for (const char* name : {"TabSheet1", "TabSheet2"}) {
        auto* page = new QWidget(pages);
        page->setObjectName(QLatin1String(name));
        pages->addTab(page, QLatin1String(name));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    resize(640, 420);
}

Tform_builder_f::~Tform_builder_f() = default;

QString Tform_builder_f::caption() {
    return QStringLiteral(" فرم ساز ");
}

QString Tform_builder_f::notConfigured() {
    return QStringLiteral(". تنظیمات فرم ساز انجام نشده است  ");
}

void Tform_builder_f::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The guard keeps the message from reappearing when the dialog is hidden and shown again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    setWindowTitle(caption());
    interaction().showMessage(notConfigured());
}

} // namespace kv
