/*
 * Maps each window name of the person-file module to a factory that the form registry can call
 * with a parent widget, and so lets the rest of the program open these windows by name.
 */
#include "personfile/personfile.h"

#include "core/ui/openers.h"
#include "personfile/internal/attendance_f.h"
#include "personfile/internal/calls_f.h"
#include "personfile/internal/finger_face_detect_f.h"
#include "personfile/internal/images_f.h"
#include "personfile/internal/images_show_two_picture_f.h"
#include "personfile/internal/mes_f.h"
#include "personfile/internal/mydoc_f.h"
#include "personfile/internal/person_file_f.h"
#include "personfile/internal/references_f.h"
#include "personfile/internal/scan_identity_doc_f.h"
#include "personfile/internal/sms_send_f.h"

namespace kv {

// Each entry uses the class name as the key and builds the window under the given parent.
void registerPersonFileForms(FormRegistry& forms) {
    forms.add(QStringLiteral("Tperson_file_f"),
              [](QWidget* parent) -> QWidget* { return new Tperson_file_f(parent); });
    forms.add(QStringLiteral("Timages_f"), [](QWidget* parent) -> QWidget* { return new Timages_f(parent); });
    forms.add(QStringLiteral("Timages_show_two_picture_f"),
              [](QWidget* parent) -> QWidget* { return new Timages_show_two_picture_f(parent); });
    forms.add(QStringLiteral("TMyDoc_F"), [](QWidget* parent) -> QWidget* { return new TMyDoc_F(parent); });
    // Unlike the others, this entry uses the class's static create, which according to its header
    // makes nothing when the setting file is missing.
    forms.add(QStringLiteral("T_1066_scan_identity_doc_f"), &T_1066_scan_identity_doc_f::create);
    forms.add(QStringLiteral("Tfinger_face_detect_f"),
              [](QWidget* parent) -> QWidget* { return new Tfinger_face_detect_f(parent); });
    forms.add(QStringLiteral("Treferences_f"), [](QWidget* parent) -> QWidget* { return new Treferences_f(parent); });
    forms.add(QStringLiteral("Tcalls_f"), [](QWidget* parent) -> QWidget* { return new Tcalls_f(parent); });
    forms.add(QStringLiteral("Tmes_f"), [](QWidget* parent) -> QWidget* { return new Tmes_f(parent); });
    forms.add(QStringLiteral("Tsms_send_f"), [](QWidget* parent) -> QWidget* { return new Tsms_send_f(parent); });
    forms.add(QStringLiteral("Tattendance_f"), [](QWidget* parent) -> QWidget* { return new Tattendance_f(parent); });
}

} // namespace kv
