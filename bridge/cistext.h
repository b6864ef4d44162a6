#pragma once

// The binary contract between Kv_Client and libTolvane: how texts, records and the service handle
// cross the library boundary. Both deliverables are built from this header and from the records
// header (bridge/cisrecords.h); nothing else of Tolvane is visible to the client.
//
// Texts
//   A text is a KvText: a pointer to one reference-counted block of UTF-16 code units, or null for
//   the empty text. The block is a KvTextBlock header (reference count, length in code units)
//   followed by the code units and a terminating 0. Blocks are allocated with std::malloc and
//   released with std::free: both deliverables run on the one C library heap of the process, which
//   is the memory manager they share, so a text made on one side may be released on the other.
//   A text is never empty and non-null: kvTextCreate gives null for the empty text.
//   Whoever holds a KvText holds one reference; kvTextAssign replaces what a variable holds (adding
//   a reference to the new text, releasing the old one); kvTextRelease drops a reference.
//   Counts are atomic, although the library is used from one thread.
//
// Records
//   A record is a plain struct R<Name> (bridge/cisrecords.h) of fields of these kinds, in the
//   declared order, with the compiler's natural alignment (not packed: both sides are compiled
//   from the same header by the same compiler for the same 64-bit target):
//     text                KvText
//     unsigned 8-bit      uint8_t
//     unsigned 16-bit     uint16_t
//     signed 32-bit       int32_t
//     64-bit floating     double
//     Boolean             bool (one byte, 0 or 1)
//     enumeration         uint8_t ordinal
//     nested record       the record, inline
//     list                R<Name>Array: Data[16] entries inline, then uint8_t Count
//   An all-zero record (every field 0, every text null, every list Count 0 with zero entries)
//   stands for an absent value. Records are zero-initialised with `R<Name> r{}` and passed by
//   address. Presence, copy and clear are computed field by field from each record's description,
//   never over raw bytes, so padding plays no part. A copy adds a reference to every text; clearing
//   releases every text and zeroes the record. Whoever holds a record owns its texts: a record that
//   Tolvane fills for the caller (a Return parameter) is released by the caller (Clear).
//
// Exports
//   Every export is extern "C". Its function result is the error text (a KvText owned by the
//   caller): null on success, "CIS is not ready" without a handle, "Exception: " and the message on
//   any failure (with a fallback when the message is empty); in validation-only mode it carries the
//   printed validation result. No C++ exception ever crosses the boundary.
//   The service handle is an opaque void* (`Srv`), made by CIS_Load and freed by CIS_Unload; null
//   means no service. Record inputs are passed as const R<Name>*; texts as KvText (borrowed, not
//   released by the callee); numbers and Booleans by value. `Return` is the last parameter, by
//   pointer: R<Name>*, KvText* (its old text is released), bool* or int32_t*.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

struct KvTextBlock {
    std::atomic<int32_t> references;
    int32_t length; // code units, without the terminating 0
    // followed by length + 1 char16_t
};
using KvText = KvTextBlock*;

inline char16_t* kvTextData(KvText text) {
    return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(text) + sizeof(KvTextBlock));
}

// A new text with one reference; null for the empty text.
inline KvText kvTextCreate(std::u16string_view units) {
    if (units.empty())
        return nullptr;
    void* memory = std::malloc(sizeof(KvTextBlock) + (units.size() + 1) * sizeof(char16_t));
    if (!memory)
        throw std::bad_alloc();
    KvText text = new (memory) KvTextBlock;
    text->references.store(1);
    text->length = static_cast<int32_t>(units.size());
    std::memcpy(kvTextData(text), units.data(), units.size() * sizeof(char16_t));
    kvTextData(text)[units.size()] = 0;
    return text;
}

inline void kvTextAddRef(KvText text) {
    if (text)
        text->references.fetch_add(1);
}

inline void kvTextRelease(KvText text) {
    if (text && text->references.fetch_sub(1) == 1) {
        text->~KvTextBlock();
        std::free(text);
    }
}

inline std::u16string_view kvTextView(KvText text) {
    return text ? std::u16string_view(kvTextData(text), static_cast<size_t>(text->length)) : std::u16string_view();
}

// Makes `target` hold `source` (one more reference to it), releasing what it held before.
inline void kvTextAssign(KvText& target, KvText source) {
    if (target == source)
        return;
    kvTextAddRef(source);
    kvTextRelease(target);
    target = source;
}

// Makes `target` hold a new text of these units, releasing what it held before.
inline void kvTextSet(KvText& target, std::u16string_view units) {
    KvText text = kvTextCreate(units);
    kvTextRelease(target);
    target = text;
}

// The one owner of a text received from the library (an error text): releases it when dropped.
class KvOwnedText {
public:
    KvOwnedText() = default;
    explicit KvOwnedText(KvText adopted) : m_text(adopted) {}
    KvOwnedText(const KvOwnedText&) = delete;
    KvOwnedText& operator=(const KvOwnedText&) = delete;
    KvOwnedText(KvOwnedText&& other) noexcept : m_text(other.m_text) { other.m_text = nullptr; }
    KvOwnedText& operator=(KvOwnedText&& other) noexcept {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~KvOwnedText() { kvTextRelease(m_text); }

    KvText get() const { return m_text; }
    std::u16string_view view() const { return kvTextView(m_text); }
    std::u16string str() const { return std::u16string(view()); }
    bool empty() const { return m_text == nullptr; }

private:
    KvText m_text = nullptr;
};
