#pragma once

// What every export of libTolvane shares: the handle test, the capture of every failure into the
// error text, and the validation-only mode of the message-saving exports. Used inside the library
// (and by its tests); the client sees only bridge/cisexports.h.

#include "bridge/cisconvert.h"
#include "bridge/cisrecords.h"
#include "bridge/proxies/sdkservice.h"
#include "bridge/tolvaneexport.h"

#include <exception>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

// The error text without a service handle: "CIS is not ready".
TOLVANE_API KvText cisNotReadyText();
// The error text of a failure: "Exception: " and the message (UTF-8), or a fallback when the message
// is empty, so that a failure never reads as success.
TOLVANE_API KvText cisFailureText(std::string_view utf8Message) noexcept;
TOLVANE_API std::u16string cisUtf16(std::string_view utf8);

// Runs `body` and turns every exception into the failure text; nothing escapes. A body returning
// nothing succeeds with the null text; a body returning a text makes it the error text (the
// validation-only mode), the empty text being success.
template <class Body> KvText cisGuard(Body&& body) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
            body();
            return nullptr;
        } else {
            return kvTextCreate(body());
        }
    } catch (const std::exception& failure) {
        return cisFailureText(failure.what());
    } catch (...) {
        return cisFailureText({});
    }
}

// The common body of every export that takes a service handle: without a handle "CIS is not
// ready" and nothing else happens (no .NET call, `Return` untouched); otherwise `body(service)`
// under cisGuard. The body writes `Return` last, after everything that may fail.
template <class Body> KvText cisExport(void* Srv, Body&& body) noexcept {
    if (!Srv)
        return cisNotReadyText();
    auto& service = *static_cast<TService*>(Srv);
    return cisGuard([&] { return body(service); });
}

// A record input as the export reads it: a null address stands for the absent (all-zero) record.
template <class Record> const Record& cisInput(const Record* given) {
    static const Record absent{};
    return given ? *given : absent;
}

// Makes sure the caller gave somewhere to hand the result back.
template <class T> T& cisReturn(T* Return) {
    if (!Return)
        throw std::invalid_argument("no Return to hand the result back in");
    return *Return;
}

// A record answer: `fill(work, report)` converts the answer into a fresh all-zero working record
// (on the heap: message records are large), which is then copied into `Return`, releasing what
// `Return` held. A list that had more entries than a record holds is reported after the copy:
// `Return` then carries the first MAXLEN and the error text says what was left out.
template <class Record, class Fill> void cisReturnRecord(Record* Return, Fill&& fill) {
    Record& target = cisReturn(Return);
    auto work = std::make_unique<Record>();
    struct Release {
        Record& record;
        ~Release() { Clear(record); }
    } release{*work};
    KvReadReport report;
    fill(*work, report);
    Copy(target, *work);
    if (!report.empty())
        throw std::runtime_error(report.text());
}

// The printed validation result: "{", then per field CR LF, its label and its text, then CR LF "}"
// CR LF. Nothing is escaped or quoted.
TOLVANE_API std::u16string Print_ValidationResultVO(const RValidationResultVO& value);

// The validation-only mode of the message-saving exports: has the service check `message` (no
// validation type) and gives the printed verdict, which the export returns as its error text.
TOLVANE_API std::u16string cisValidateOnly(TService& service, const TClrBaseObject& message);

} // namespace kv
