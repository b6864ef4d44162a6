/*
 * Builds the texts that the exports hand back as their error result. It decodes UTF-8 failure
 * messages into UTF-16, prints a validation verdict field by field, and runs the validation-only
 * check. In that check the service's verdict is read into a record, printed, and its texts are
 * released when the function returns.
 */
#include "bridge/cisframe.h"
#include "bridge/cisconversions.h"

#include <array>

namespace kv {

std::u16string cisUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Each ill-formed sequence yields one U+FFFD. A lone continuation byte, or a lead byte of
        // 0x80..0xC1 or 0xF5..0xFF, is replaced one byte at a time.
        char32_t c = 0xFFFD;
        size_t length = 1;
        if (byte < 0x80) {
            c = byte;
        } else if (byte >= 0xC2 && byte < 0xF5) {
            const size_t extra = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
            // The lead byte keeps 5, 4 or 3 payload bits: 0x3F >> 1 is 0x1F for two-byte forms, >>
            // 2 is 0x0F for three, and >> 3 is 0x07 for four.
            char32_t value = byte & (0x3F >> extra);
            size_t k = 1;
            for (; k <= extra && i + k < utf8.size(); ++k) {
                const auto next = static_cast<unsigned char>(utf8[i + k]);
                if ((next & 0xC0) != 0x80)
                    break;
                value = (value << 6) | (next & 0x3F);
            }
            // Consumes the lead byte plus the continuations accepted so far. A truncated sequence
            // thus becomes one U+FFFD, and the byte that stopped it is decoded afresh.
            length = k;
            // Rejects overlong forms and encoded surrogates, which stay U+FFFD. Example: E0 80 80
            // decodes to 0, below 0x800, so all three bytes give one U+FFFD.
            const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (k == extra + 1 && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                c = value;
        }
        if (c >= 0x10000) {
            // Example: U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800 + 0x3D = 0xD83D
            // and the low unit is 0xDC00 + 0x200 = 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

KvText cisNotReadyText() {
    return kvTextCreate(u"CIS is not ready");
}

KvText cisFailureText(std::string_view utf8Message) noexcept {
    // The fallback keeps an empty message from producing a bare prefix, so the result is never
    // null, which callers would read as success.
    const std::u16string message = utf8Message.empty() ? u"the call failed without a message" : cisUtf16(utf8Message);
    return kvTextCreate(u"Exception: " + message);
}

std::u16string Print_ValidationResultVO(const RValidationResultVO& value) {
    const std::array<std::pair<const char16_t*, KvText>, 8> fields{{
        {u"ErrorCategoryCritical: ", value.ErrorCategoryCritical},
        {u"ErrorCategorySource: ", value.ErrorCategorySource},
        {u"ErrorCategoryType: ", value.ErrorCategoryType},
        {u"ErrorDescription: ", value.ErrorDescription},
        {u"ErrorMessage: ", value.ErrorMessage},
        {u"ErrorSolution: ", value.ErrorSolution},
        {u"MessageID: ", value.MessageID},
        {u"NormalizedErrorMessage: ", value.NormalizedErrorMessage},
    }};
    std::u16string text = u"{";
    for (const auto& [label, field] : fields) {
        text += u"\r\n";
        text += label;
        text += kvTextView(field);
    }
    text += u"\r\n}\r\n";
    return text;
}

namespace {

// The verdict as a record; its texts are released when dropped.
struct ValidationRecord {
    RValidationResultVO value{};
    ~ValidationRecord() { Clear(value); }
};

} // namespace

std::u16string cisValidateOnly(TService& service, const TClrBaseObject& message) {
    const IValidationResultVO verdict = service.SepasValidator(ClrValue(message.Get_DefaultInterface()), nullptr);
    // Declared before the read, so its destructor releases whatever texts the read filled in, even
    // when printing throws.
    ValidationRecord record;
    KvReadReport report; // a verdict holds no lists
    Record_ValidationResultVO(verdict, record.value, report);
    return Print_ValidationResultVO(record.value);
}

} // namespace kv
