#include "personfile/personfile.h"

#include "core/ui/openers.h"
#include "personfile/internal/images_f.h"
#include "personfile/internal/images_show_two_picture_f.h"
#include "personfile/internal/mydoc_f.h"
#include "personfile/internal/person_file_f.h"

namespace kv {

void registerPersonFileForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tperson_file_f"),
              [](QWidget* parent) -> QWidget* { return new Tperson_file_f(parent); });
    forms.add(QStringLiteral("Timages_f"), [](QWidget* parent) -> QWidget* { return new Timages_f(parent); });
    forms.add(QStringLiteral("Timages_show_two_picture_f"),
              [](QWidget* parent) -> QWidget* { return new Timages_show_two_picture_f(parent); });
    forms.add(QStringLiteral("TMyDoc_F"), [](QWidget* parent) -> QWidget* { return new TMyDoc_F(parent); });
}

} // namespace kv
