/*
 * Implements the module's shared entry points. These are window registration, text conversion for
 * the shared records, the identity read from the configuration file, the replaceable national
 * service and the shared exchange values. KvText values are read through UTF-16 views and replaced
 * by building the new text before the old one is released. The service in force is a file-local
 * pointer that falls back to the library-bound service while it is unset. The exchange values are
 * a function-local static, created on first use and shared by every caller.
 */
#include "ehealth/ehealth.h"

#include "core/base/clientconfig.h"
#include "core/base/inifile.h"
#include "core/base/interaction.h"
#include "core/data/dataset.h"
#include "core/ui/openers.h"
#include "ehealth/internal/behdasht_f.h"
#include "ehealth/internal/combined_medicine_f.h"
#include "ehealth/internal/nationalimports.h"
#include "ehealth/internal/tolvaneservice.h"

namespace kv {

// The exports of libTolvane that the program calls are bound with the program when it loads.
[[gnu::used]] static const auto bindNationalImports = &nationalImports;

void registerEHealthForms(FormRegistry& forms) {
    forms.add(QStringLiteral("T_1063_behdasht_f"),
              [](QWidget* parent) -> QWidget* { return new T_1063_behdasht_f(parent); });
    forms.add(QStringLiteral("Tcombined_medicine_f"), [](QWidget* parent) -> QWidget* {
        // The dialog edits the exchange window's drug rows: it needs the window with a drug row.
        auto* window = qobject_cast<T_1063_behdasht_f*>(parent);
        // When the parent is not the exchange window, the registered instance is looked up by its
        // form name.
        if (!window)
            window = qobject_cast<T_1063_behdasht_f*>(formInstance(QStringLiteral("T_1063_behdasht_f")));
        if (window) {
            // The drug tab is set up before the row count is read, so it is set up even when the
            // dialog then opens empty.
            window->Setup_Drug_Tab();
            if (window->drugTables().drugs->recordCount() > 0)
                return new Tcombined_medicine_f(window->drugTables(), parent);
        }
        // Opened without a drug row to compound: the dialog shows, empty, and changes nothing.
        return new Tcombined_medicine_f({}, parent);
    });
}

QString kvQString(KvText text) {
    const std::u16string_view units = kvTextView(text);
    // The length comes from the view, so the copy needs no terminator.
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

void setKvText(KvText& target, const QString& value) {
    // The new text is built before the old one is released, so `target` never holds a released
    // text.
    KvText text = newKvText(value);
    kvTextRelease(target);
    target = text;
}

void setIdentifier(RDO_IDENTIFIER& target, const QString& assigner, const QString& id, const QString& issuer,
                   const QString& type) {
    setKvText(target.Assigner, assigner);
    setKvText(target.ID, id);
    setKvText(target.Issuer, issuer);
    setKvText(target.Type_, type);
}

void setCodedText(RDO_CODED_TEXT& target, const QString& code, const QString& terminology, const QString& value) {
    setKvText(target.Coded_string, code);
    setKvText(target.Terminology_id, terminology);
    setKvText(target.Value, value);
}

NationalIdentity readNationalIdentity() {
    const IniFile ini(clientConfig().configFilePath);
    const QString section = QStringLiteral("Identity");
    // Every value is trimmed, so a key holding only spaces reads as empty.
    auto key = [&](const char* name) { return ini.readString(section, QLatin1String(name)).trimmed(); };
    NationalIdentity identity;
    identity.facilityId = key("FacilityID");
    identity.systemId = key("SystemID");
    identity.feedbackSystemId = key("FeedbackSystemID");
    identity.committerNationalCode = key("CommitterNationalCode");
    identity.instituteName = key("InstituteName");
    identity.dentalSystemId = key("DentalSystemID");
    identity.referralSystemId = key("ReferralSystemID");
    identity.province = {key("ProvinceCode"), key("ProvinceName")};
    identity.city = {key("CityCode"), key("CityName")};
    identity.town = {key("TownCode"), key("TownName")};
    identity.district = {key("DistrictCode"), key("DistrictName")};
    return identity;
}

// For example, key FacilityID with value "  " gives the message naming FacilityID and the file's
// path; any non-blank value gives an empty text.
QString identityRefusal(const QString& key, const QString& value) {
    if (!value.trimmed().isEmpty())
        return {};
    return QStringLiteral(" مقدار %1 در بخش [Identity] فایل تنظیمات خالی است \n\r%2")
        .arg(key, clientConfig().configFilePath);
}

namespace {
NationalService* installedService = nullptr;
}

NationalService& nationalService() {
    // While nothing is installed, every call goes to the service bound to libTolvane.
    return installedService ? *installedService : tolvaneService();
}

NationalService* setNationalService(NationalService* replacement) {
    // The previous pointer is returned so the caller can put it back later.
    NationalService* previous = installedService;
    installedService = replacement;
    return previous;
}

ExchangeValues& exchangeValues() {
    // Created on first use and shared by every caller for the rest of the run.
    static ExchangeValues values;
    return values;
}

} // namespace kv
